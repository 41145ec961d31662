/*
 * Picks the precision pass by target API: on OpenGL ES, DefaultPrecisionGenerator adds default
 * precisions; on other APIs, PrecisionRemover is applied to the stage.
 */
#include "gl/programs/compiler/interface/default_precision_generator.h"
#include "gl/programs/compiler/interface/precision_remover.h"
#include "gl/programs/compiler/interface/target.h"

namespace Orv::GL {

void ProgramCompiler::finalize_precision(ProgramSyntax::Stage &stage, const Target &target)
{
    if (target.get_api() == OPENGL_ES)
        apply<DefaultPrecisionGenerator>(stage);
    else
        apply<PrecisionRemover>(stage);
}

} // namespace Orv::GL
