/*
 * Walks each statement of a Block and, after its visit, applies the inserts or erasure that visit
 * requested.
 */
#include "gl/programs/compiler/syntax/block_modifier.h"

namespace Orv::GL {

using namespace ProgramSyntax;

void ProgramCompiler::BlockModifier::visit(Block &block)
{
    // There is no increment here: apply_and_increment moves i, since erasing the statement
    // invalidates it.
    for (auto i = block.statements.begin(); i != block.statements.end();) {
        (*i)->visit(*this);
        apply_and_increment(block, i);
    }
}

} // namespace Orv::GL
