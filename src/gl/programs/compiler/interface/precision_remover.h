#pragma once
// Removes every precision statement and qualifier of a stage, parameters
// and locals included: desktop GLSL before 1.30 knows no precision.

#include "gl/programs/compiler/syntax/block_modifier.h"

namespace Orv::GL {

class ProgramCompiler::PrecisionRemover: public BlockModifier {
public:
    using BlockModifier::visit;

    void visit(ProgramSyntax::Precision &prec) override;
    // Its children are not visited.
    void visit(ProgramSyntax::VariableDeclaration &var) override;
};

} // namespace Orv::GL
