/*
 * Walks a block's statements. Each visit may queue statements to insert or mark its own statement
 * for removal, and those edits are applied before the walk moves on.
 */
#include "gl/programs/compiler/block_modifier.h"

namespace Orv::GL {

using namespace ProgramSyntax;

void ProgramCompiler::BlockModifier::visit(Block &block)
{
    for (auto i = block.statements.begin(); i != block.statements.end();) {
        (*i)->visit(*this);
        apply_and_increment(block, i);
    }
}

// The queued statements go in before i and are not visited by this walk, because i then moves past
// them or is erased. Only the current statement is removed, and the flag is reset for the next
// one.
void ProgramCompiler::BlockModifier::apply_and_increment(Block &block, NodeList<Statement>::iterator &i)
{
    // Splicing moves the list nodes themselves: nothing is copied.
    block.statements.splice(i, insert_nodes);
    if (remove_node) {
        i = block.statements.erase(i);
        remove_node = false;
    } else {
        ++i;
    }
}

} // namespace Orv::GL
