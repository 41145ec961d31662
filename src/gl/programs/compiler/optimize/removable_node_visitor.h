#pragma once
// The base of the passes that find unused nodes: a Visitor that numbers,
// as it walks, every node NodeRemover could take out (each statement of a
// Block, a loop initialiser, an initializer), with the node enclosing it.
//
// Removing a node can leave more unused, which another walk would find.
// A pass records what it sees in one walk (apply), and then, for nodes
// taken as removed (assume_removed), skips what it recorded while walking
// them instead of walking a smaller tree again.
//
// A pass can follow another's walk instead of walking itself: it records
// the calls and function declarations that walk meets, and finds when the
// walk's apply ends. Both number the same removable nodes, once.
//
// reset lets one pass walk stage after stage with the same buffers.

#include "gl/programs/compiler/syntax/visitor.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Orv::GL {

// Numbers pointers 0, 1, 2 ... in the order first met: an open-addressing
// table, as the passes look up every reference they see. A slot holds a
// number, the pointers are kept by number: the table is a third of what
// pointers and numbers side by side would take, fewer lines to fill and
// clear. It is allocated at the first add.
class PointerNumbers {
public:
    // Room for about 2^bits / 2 pointers before the table grows.
    explicit PointerNumbers(unsigned bits = 9): shift(64 - bits) {}

    // The pointer's number and whether it got it now.
    std::pair<unsigned, bool> add(const void *pointer)
    {
        if ((count + 1) * 2 > slots.size())
            grow();
        const std::size_t mask = slots.size() - 1;
        std::size_t i = slot(pointer);
        for (; slots[i]; i = (i + 1) & mask)
            if (keys[slots[i] - 1] == pointer)
                return {slots[i] - 1, false};
        keys[count] = pointer;
        slots[i] = ++count;
        return {count - 1, true};
    }
    // -1 for a pointer never added.
    int find(const void *pointer) const;
    // The pointer numbered so.
    const void *operator[](std::size_t number) const { return keys[number]; }
    std::size_t size() const { return count; }
    // Keeps the table's size.
    void clear();
    // What its table holds on to.
    std::size_t buffer_bytes() const
    {
        return slots.capacity() * sizeof(unsigned) + keys.capacity() * sizeof(const void *);
    }

private:
    std::size_t slot(const void *pointer) const
    {
        return (reinterpret_cast<std::uintptr_t>(pointer) >> 4) * 0x9E3779B97F4A7C15u >> shift;
    }
    void grow();

    // Per slot a number + 1, or 0 when empty.
    std::vector<unsigned> slots;
    // Room for as many as the table takes before it grows.
    std::vector<const void *> keys;
    unsigned count = 0;
    unsigned shift;
};

// Numbers pointers and keeps them by number.
template<class T>
class NumberedPointers {
public:
    explicit NumberedPointers(unsigned bits = 9): numbers(bits) {}

    unsigned add(T *pointer) { return numbers.add(pointer).first; }
    T *operator[](std::size_t number) const { return static_cast<T *>(const_cast<void *>(numbers[number])); }
    std::size_t size() const { return numbers.size(); }
    void clear() { numbers.clear(); }
    std::size_t buffer_bytes() const { return numbers.buffer_bytes(); }

private:
    PointerNumbers numbers;
};

class RemovableNodeVisitor: public ProgramCompiler::Visitor {
public:
    using Visitor::visit;

    // Walks the stage and finds; so does a follower.
    void apply(ProgramSyntax::Stage &stage) override;
    // Forgets the stage walked, keeping the buffers, to walk another.
    virtual void reset();
    // Records during the leader's next apply, before any walk of its own.
    void follow(RemovableNodeVisitor &leader);
    // The next apply only walks (a follower still finds): the pass finds
    // at its first assume_removed, which can skip from the start what the
    // follower found instead of finding twice.
    void defer_find() { deferred = true; }
    // Takes these nodes as removed too, with what they enclose, and finds
    // again.
    void assume_removed(const std::vector<ProgramSyntax::Node *> &removed);
    // Each node once; after assume_removed, removed ones may be among them.
    const std::vector<ProgramSyntax::Node *> &get_result() const { return found; }
    // About what the buffers kept for the next walk hold.
    virtual std::size_t buffer_bytes() const;

    void visit(ProgramSyntax::Block &block) override;
    void visit(ProgramSyntax::Iteration &iter) override;
    void visit(ProgramSyntax::VariableDeclaration &var) override;
    void visit(ProgramSyntax::FunctionCall &call) override;
    void visit(ProgramSyntax::FunctionDeclaration &func) override;

protected:
    // Called after the walk of a call or of a declaration.
    virtual void leave(ProgramSyntax::FunctionCall &) {}
    virtual void leave(ProgramSyntax::FunctionDeclaration &) {}
    // Fills found from the records, skipping as skip says.
    virtual void find() = 0;
    // Called with the initializer as the current node, before its walk.
    virtual void enter_initializer(ProgramSyntax::VariableDeclaration &) {}

    std::vector<ProgramSyntax::Node *> found;
    // How many records the pass has made so far, counted by the pass as it
    // makes them: what it records while a node is walked goes with the node.
    std::size_t recorded = 0;
    // Entry i: past the records of removed nodes (and of what they
    // enclose) that start at record i, or 0. Empty before assume_removed.
    std::vector<std::uint32_t> skip;

private:
    void visit_removable(ProgramSyntax::Node &node, ProgramSyntax::Node &walked);
    void number_removables();

    // A removable node's first record and the one after its last.
    struct Span {
        std::uint32_t begin;
        std::uint32_t end;
    };
    // Per removable node met, in the order met: the node (not kept by a
    // follower) and its records.
    std::vector<ProgramSyntax::Node *> removables;
    std::vector<Span> spans;
    // Per distinct node, its first entry in removables, and per entry the
    // next one of the same node (a node may be met twice), or -1.
    std::vector<int> first_met;
    std::vector<int> next_met;
    PointerNumbers nodes{8};
    RemovableNodeVisitor *follower = nullptr;
    bool deferred = false;
    // The walk followed: it numbers the removables, met in the same order.
    RemovableNodeVisitor *walker = nullptr;
};

} // namespace Orv::GL
