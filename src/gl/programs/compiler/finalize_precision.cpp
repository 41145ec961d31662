/*
 * Picks the precision pass by API: OpenGL ES stages go through DefaultPrecisionGenerator, and all
 * others through PrecisionRemover.
 */
#include "gl/programs/compiler/default_precision_generator.h"
#include "gl/programs/compiler/precision_remover.h"
#include "gl/programs/compiler/target.h"

namespace Orv::GL {

void ProgramCompiler::finalize_precision(ProgramSyntax::Stage &stage, const Target &target)
{
    if (target.get_api() == OPENGL_ES)
        apply<DefaultPrecisionGenerator>(stage);
    else
        apply<PrecisionRemover>(stage);
}

} // namespace Orv::GL
