#pragma once
// The base of the passes that find unused nodes: a Visitor that numbers,
// as it walks, every node NodeRemover could take out (each statement of a
// Block, a loop initialiser, an initializer), with the node enclosing it.
//
// Removing a node can leave more unused, which another walk would find.
// A pass records what it sees under the current node (owner) in one
// walk, and then, for a set of nodes taken as removed, skips what was seen
// under them (find_removed) instead of walking a smaller tree again.

#include "gl/programs/compiler/visitor.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Orv::GL {

// Numbers pointers 0, 1, 2 ... in the order first met: an open-addressing
// table, as the passes look up every reference they see.
class PointerNumbers {
public:
    // Room for about 2^bits / 2 pointers before the table grows.
    explicit PointerNumbers(unsigned bits = 9): keys(std::size_t(1) << bits), values(keys.size()), shift(64 - bits) {}

    // The pointer's number and whether it got it now.
    std::pair<unsigned, bool> add(const void *pointer);
    // -1 for a pointer never added.
    int find(const void *pointer) const;
    unsigned size() const { return count; }

private:
    std::size_t slot(const void *pointer) const
    {
        return (reinterpret_cast<std::uintptr_t>(pointer) >> 4) * 0x9E3779B97F4A7C15u >> shift;
    }
    void grow();

    std::vector<const void *> keys;
    std::vector<unsigned> values;
    unsigned count = 0;
    unsigned shift;
};

class RemovableNodeVisitor: public ProgramCompiler::Visitor {
public:
    using Visitor::visit;

    void visit(ProgramSyntax::Block &block) override;
    void visit(ProgramSyntax::Iteration &iter) override;
    void visit(ProgramSyntax::VariableDeclaration &var) override;

protected:
    // Visits the node as a removable one enclosed by the current one.
    void visit_removable(ProgramSyntax::Statement &statement);
    // The number of the declaration's initializer, which must have one;
    // the same number while the declaration is visited.
    unsigned initializer_owner(const ProgramSyntax::VariableDeclaration &var);

    // Entry i: whether node i or one enclosing it is in removed.
    void find_removed(const ProgramCompiler::NodeSet &removed, std::vector<char> &gone) const;

    // The number of the node being walked; 0 is the stage, never removed.
    unsigned owner = 0;

private:
    void number(const ProgramSyntax::Node &node);

    // Per numbered node, its number in nodes (a node may be met twice).
    std::vector<unsigned> node_numbers{0};
    PointerNumbers nodes;
    std::vector<unsigned> enclosing{0};
    const ProgramSyntax::Node *numbered_initializer = nullptr;
    unsigned initializer_number = 0;
};

} // namespace Orv::GL
