#pragma once
// Merges repeated global declarations once a module's or a section's
// statements have been appended to a stage, so that an importing source
// can redeclare what a module declares and the later declaration wins.
//
// Only the first Block visited is worked on (the stage's content); nested
// Blocks are not entered. Run as a visitor, it combines a whole stage, and
// runs again over the whole stage after each append. append instead keeps
// what it has seen of one stage from call to call and combines only the
// statements it adds, with the same result. A later definition of a function becomes the definition of every
// earlier declaration of its name, and the bodies of earlier definitions
// are discarded (they print as prototypes). A repeated variable is erased;
// the first declaration keeps its place and takes the later one's type
// text, its initializer and its layout qualifiers (the later value of each
// identifier), sharing the later nodes, never copying them. Other
// qualifiers of the later declaration are dropped with it.

#include "gl/programs/compiler/syntax/block_modifier.h"

#include <string>

namespace Orv::GL {

class ProgramCompiler::DeclarationCombiner: public BlockModifier {
public:
    using BlockModifier::visit;

    void visit(ProgramSyntax::Block &block) override;
    void visit(ProgramSyntax::FunctionDeclaration &func) override;
    void visit(ProgramSyntax::VariableDeclaration &var) override;

    // Moves the statements to the end of the stage's content and combines
    // them with the statements earlier appends through this combiner put
    // there (the stage's content must hold nothing else). Leaves statements
    // empty.
    void append(ProgramSyntax::Stage &stage, ProgramSyntax::NodeList<ProgramSyntax::Statement> &statements);

private:
    bool toplevel = true;
    // Keyed by the address of the name's one text (see Word).
    ProgramSyntax::CachedMap<const std::string *, ProgramSyntax::CachedVector<ProgramSyntax::FunctionDeclaration *>>
        functions;
    // The first declaration of each name.
    ProgramSyntax::NameMap<ProgramSyntax::VariableDeclaration *> variables;
};

} // namespace Orv::GL
