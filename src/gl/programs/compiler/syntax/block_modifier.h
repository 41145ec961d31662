#pragma once
// The base of passes that replace statements or add statements in front of
// them, at any depth.
//
// While a statement of a Block is visited (its nested nodes included), a
// visit may queue statements on insert_nodes and may set remove_node. Once
// the statement's visit is over, the queued statements are inserted in
// front of it, in queue order, and it is erased when remove_node is set;
// the walk then goes on with the statement that followed it, so inserted
// statements are not visited. Nested Blocks are walked the same way by
// their own statements' visits, so a request always applies to the
// innermost statement being walked: a flag set while visiting a loop's
// initialiser (which is not in a Block) applies to the loop.

#include "gl/programs/compiler/syntax/visitor.h"

namespace Orv::GL {

class ProgramCompiler::BlockModifier: public Visitor {
public:
    using Visitor::visit;

    void visit(ProgramSyntax::Block &block) override;

protected:
    // Carries out the requests about the statement at i (inserts, then
    // erasure) and moves i to the statement that followed it. For passes
    // that walk a Block in their own way.
    void apply_and_increment(ProgramSyntax::Block &block, ProgramSyntax::NodeList<ProgramSyntax::Statement>::iterator &i)
    {
        // Splicing moves the list nodes themselves: nothing is copied.
        if (!insert_nodes.empty())
            block.statements.splice(i, insert_nodes);
        if (remove_node) {
            i = block.statements.erase(i);
            remove_node = false;
        } else {
            ++i;
        }
    }

    bool remove_node = false;
    ProgramSyntax::NodeList<ProgramSyntax::Statement> insert_nodes;
};

} // namespace Orv::GL
