#pragma once
// Removes a set of nodes found by an earlier pass: statements (erased from
// their Blocks after their own contents were cleaned), initializers of
// declarations and loop initialisers (dropped).
//
// A removed declaration also leaves the stage's interface when apply runs
// the pass: the in and out maps lose their entries for it (entries of
// another declaration of the same name stay), and with them its location.
// A declaration of the neighbouring stage linked to it loses its link.
// Nodes are deleted when their last owner lets go. Nodes inside expressions
// are not looked for: no expression holds a statement.

#include "gl/programs/compiler/syntax/pointer_table.h"
#include "gl/programs/compiler/syntax/visitor.h"

#include <utility>

namespace Orv::GL {

class ProgramCompiler::NodeRemover: public Visitor {
public:
    // Keeps its own copy of the set.
    explicit NodeRemover(const NodeSet &to_remove);
    explicit NodeRemover(NodeSet &&to_remove);
    explicit NodeRemover(ProgramSyntax::PointerSet<ProgramSyntax::Node> &&to_remove): to_remove(std::move(to_remove)) {}

    using Visitor::visit;

    void apply(ProgramSyntax::Stage &stage) override;
    // Gives the set back, for its buffer, when the pass is done.
    ProgramSyntax::PointerSet<ProgramSyntax::Node> release() { return std::move(to_remove); }

    void visit(ProgramSyntax::Block &block) override;
    // Does not visit the declaration's children.
    void visit(ProgramSyntax::VariableDeclaration &var) override;
    void visit(ProgramSyntax::Iteration &iter) override;
    void visit(ProgramSyntax::Conditional &cond) override;
    void visit(ProgramSyntax::ExpressionStatement &) override {}
    void visit(ProgramSyntax::Passthrough &) override {}
    void visit(ProgramSyntax::Return &) override {}

private:
    bool removes(const ProgramSyntax::Node *node) const { return to_remove.contains(node); }

    ProgramSyntax::PointerSet<ProgramSyntax::Node> to_remove;
};

} // namespace Orv::GL
