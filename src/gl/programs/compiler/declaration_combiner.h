#pragma once
// Merges repeated global declarations once a module's or a section's
// statements have been appended to a stage, so that an importing source
// can redeclare what a module declares and the later declaration wins.
//
// Only the first Block visited is worked on (the stage's content); nested
// Blocks are not entered, so it runs again over the whole stage after each
// append. A later definition of a function becomes the definition of every
// earlier declaration of its name, and the bodies of earlier definitions
// are discarded (they print as prototypes). A repeated variable is erased;
// the first declaration keeps its place and takes the later one's type
// text, its initializer and its layout qualifiers (the later value of each
// identifier), sharing the later nodes, never copying them. Other
// qualifiers of the later declaration are dropped with it.

#include "gl/programs/compiler/block_modifier.h"

#include <map>
#include <string>
#include <vector>

namespace Orv::GL {

class ProgramCompiler::DeclarationCombiner: public BlockModifier {
public:
    using BlockModifier::visit;

    void visit(ProgramSyntax::Block &block) override;
    void visit(ProgramSyntax::FunctionDeclaration &func) override;
    void visit(ProgramSyntax::VariableDeclaration &var) override;

private:
    bool toplevel = true;
    ProgramSyntax::CachedMap<std::string, ProgramSyntax::CachedVector<ProgramSyntax::FunctionDeclaration *>> functions;
    // The first declaration of each name.
    ProgramSyntax::CachedMap<std::string, ProgramSyntax::VariableDeclaration *> variables;
};

} // namespace Orv::GL
