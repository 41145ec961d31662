#pragma once
// Gives an OpenGL ES stage a default precision for every type it declares
// a variable of without one: lowp for samplers, mediump for float and int
// in the fragment stage, highp elsewhere. Vectors and matrices count as
// their component type; struct types, bool and its vectors take none.
//
// The new "precision" statements (source 0) go into the top-level Block in
// front of the top-level statement whose visit needed them, so a function
// that declares the first vec3 gets "precision ... float;" in front of it.
// A type whose default the stage states itself gets no second one; that
// statement must come first, as the stage's order of declarations has it.

#include "gl/programs/compiler/syntax/block_modifier.h"

#include <set>
#include <string>

namespace Orv::GL {

class ProgramCompiler::DefaultPrecisionGenerator: public BlockModifier {
public:
    using BlockModifier::visit;

    void visit(ProgramSyntax::Block &block) override;
    void visit(ProgramSyntax::Precision &prec) override;
    // Its children are not visited.
    void visit(ProgramSyntax::VariableDeclaration &var) override;

private:
    bool toplevel = true;
    std::set<std::string> have_default;
};

} // namespace Orv::GL
