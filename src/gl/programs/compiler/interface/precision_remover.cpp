/*
 * Marks each precision statement for removal and clears the precision qualifier of every
 * declaration.
 */
#include "gl/programs/compiler/interface/precision_remover.h"

namespace Orv::GL {

void ProgramCompiler::PrecisionRemover::visit(ProgramSyntax::Precision &)
{
    remove_node = true;
}

void ProgramCompiler::PrecisionRemover::visit(ProgramSyntax::VariableDeclaration &var)
{
    var.precision.clear();
}

} // namespace Orv::GL
