/*
 * Implements the pointer numbering table and the walk that brackets each removable node's records
 * with a span. visit_removable notes the record count before and after walking a node, both in the
 * pass and in any follower, so entry i of spans refers to the same removable in both.
 * assume_removed turns the spans of removed nodes into forward jumps in skip and calls find again,
 * which replays the records without them. The numbering of removables is built at the first
 * assume_removed that names nodes, and is kept until reset.
 */
#include "gl/programs/compiler/optimize/removable_node_visitor.h"

#include <algorithm>
#include <utility>

namespace Orv::GL {

using namespace ProgramSyntax;

int PointerNumbers::find(const void *pointer) const
{
    if (slots.empty())
        return -1;
    const std::size_t mask = slots.size() - 1;
    // add grows the table before it gets more than half full, so probing from the hashed slot
    // always reaches an empty slot and the loop ends.
    for (std::size_t i = slot(pointer); slots[i]; i = (i + 1) & mask)
        if (keys[slots[i] - 1] == pointer)
            return static_cast<int>(slots[i] - 1);
    return -1;
}

void PointerNumbers::clear()
{
    if (count == 0)
        return;
    // Only the slots are zeroed. keys keeps stale pointers, and add overwrites each one by number
    // before any slot points to it again.
    std::fill(slots.begin(), slots.end(), 0u);
    count = 0;
}

void PointerNumbers::grow()
{
    if (slots.empty()) {
        // First allocation: 2^(64 - shift) slots, for example 512 with the default 9 bits, and
        // keys for half as many pointers, the most add lets in before it grows.
        slots.resize(std::size_t(1) << (64 - shift));
        keys.resize(slots.size() / 2);
        return;
    }
    slots.assign(slots.size() * 2, 0u);
    keys.resize(slots.size() / 2);
    // One less shift takes one more bit of the hash, matching the doubled slot count; every number
    // is then placed again by its pointer.
    --shift;
    const std::size_t mask = slots.size() - 1;
    for (std::size_t number = 0; number < count; ++number) {
        std::size_t i = slot(keys[number]);
        while (slots[i])
            i = (i + 1) & mask;
        slots[i] = static_cast<unsigned>(number + 1);
    }
}

void RemovableNodeVisitor::visit_removable(Node &node, Node &walked)
{
    const std::size_t index = spans.size();
    removables.push_back(&node);
    // The span opens at the pass's current record count. The follower opens one at its own count
    // at the same index, so both spans vectors stay in step.
    spans.push_back({static_cast<std::uint32_t>(recorded), 0});
    if (follower)
        follower->spans.push_back({static_cast<std::uint32_t>(follower->recorded), 0});
    if (&walked == &node)
        node.visit(*this);
    else {
        // Here walked is the declaration holding this initializer, since only the
        // VariableDeclaration visit passes a different node. enter_initializer runs inside the
        // span, so what it records goes with the initializer.
        enter_initializer(static_cast<VariableDeclaration &>(walked));
        node.visit(*this);
    }
    // spans is indexed again rather than held by reference, because nested removables push to it
    // during the walk and may move it.
    spans[index].end = static_cast<std::uint32_t>(recorded);
    if (follower)
        follower->spans[index].end = static_cast<std::uint32_t>(follower->recorded);
}

void RemovableNodeVisitor::visit(FunctionCall &call)
{
    // Children are walked first, so the call's own records come after those of its arguments.
    Visitor::visit(call);
    leave(call);
    if (follower)
        follower->leave(call);
}

void RemovableNodeVisitor::visit(FunctionDeclaration &func)
{
    // A declaration's own records come after everything recorded in its body.
    Visitor::visit(func);
    leave(func);
    if (follower)
        follower->leave(func);
}

void RemovableNodeVisitor::visit(Block &block)
{
    for (const RefPtr<Statement> &statement: block.statements)
        visit_removable(*statement, *statement);
}

void RemovableNodeVisitor::visit(Iteration &iter)
{
    if (iter.init_statement)
        visit_removable(*iter.init_statement, *iter.init_statement);
    if (iter.condition)
        iter.condition->visit(*this);
    if (iter.loop_expression)
        iter.loop_expression->visit(*this);
    // The body's statements are removable; the condition and loop expression are walked but are
    // never taken out on their own.
    visit(iter.body);
}

void RemovableNodeVisitor::visit(VariableDeclaration &var)
{
    if (var.layout)
        var.layout->visit(*this);
    if (var.initializer)
        visit_removable(*var.initializer, var);
    if (var.array_size)
        var.array_size->visit(*this);
}

void RemovableNodeVisitor::apply(Stage &stage)
{
    // Enough for most stages: growing step by step costs more.
    removables.reserve(128);
    spans.reserve(128);
    if (follower)
        follower->spans.reserve(128);
    Visitor::apply(stage);
    // With defer_find the pass leaves finding to its first assume_removed. A follower finds anyway
    // and is tied to this one walk only.
    if (!deferred)
        find();
    if (follower) {
        follower->find();
        follower = nullptr;
    }
}

void RemovableNodeVisitor::reset()
{
    found.clear();
    recorded = 0;
    skip.clear();
    removables.clear();
    spans.clear();
    first_met.clear();
    next_met.clear();
    nodes.clear();
    follower = nullptr;
    walker = nullptr;
    deferred = false;
}

std::size_t RemovableNodeVisitor::buffer_bytes() const
{
    return (found.capacity() + removables.capacity()) * sizeof(Node *) + skip.capacity() * sizeof(std::uint32_t) +
           spans.capacity() * sizeof(Span) + (first_met.capacity() + next_met.capacity()) * sizeof(int) +
           nodes.buffer_bytes();
}

void RemovableNodeVisitor::follow(RemovableNodeVisitor &leader)
{
    leader.follower = this;
    walker = &leader;
}

void RemovableNodeVisitor::number_removables()
{
    // Numbered only when needed: many walks find nothing to take away.
    if (first_met.empty()) {
        first_met.reserve(removables.size());
        next_met.assign(removables.size(), -1);
        for (std::size_t i = 0; i < removables.size(); ++i) {
            const auto [number, added] = nodes.add(removables[i]);
            if (added) {
                first_met.push_back(static_cast<int>(i));
                continue;
            }
            // Example: removables A, B, A give first_met 0, 1 and next_met 2, -1, -1.
            int last = first_met[number];
            while (next_met[last] >= 0)
                last = next_met[last];
            next_met[last] = static_cast<int>(i);
        }
    }
}

void RemovableNodeVisitor::assume_removed(const std::vector<Node *> &removed)
{
    // deferred is cleared in every case: only the first call after a deferred apply must find even
    // when it adds no jumps.
    const bool first = std::exchange(deferred, false);
    if (removed.empty()) {
        if (first)
            find();
        return;
    }
    // A follower keeps no removables, so it uses the numbering of the walk it followed, whose
    // entries match its own spans by index.
    RemovableNodeVisitor &numbered = walker ? *walker : *this;
    numbered.number_removables();
    // Extends skip to cover every record while keeping the jumps set by earlier calls, so removals
    // add up until reset.
    skip.resize(recorded, 0);
    bool skips_more = first;
    for (Node *node: removed) {
        const int number = numbered.nodes.find(node);
        if (number < 0)
            continue;
        for (int i = numbered.first_met[number]; i >= 0; i = numbered.next_met[i]) {
            const Span span = spans[i];
            // An empty span has nothing to skip. A jump that already reaches as far is kept, for
            // example one set by an enclosing removed node that starts at the same record. Jumps
            // always lead forward, since end exceeds begin.
            if (span.begin < span.end && skip[span.begin] < span.end) {
                skip[span.begin] = span.end;
                skips_more = true;
            }
        }
    }
    // The same records give the same result.
    if (skips_more)
        find();
}

} // namespace Orv::GL
