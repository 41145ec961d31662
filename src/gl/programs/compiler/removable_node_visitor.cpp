/*
 * Numbers the removable nodes a walk meets and records, for each entry, the entry that encloses
 * it. A set of removed nodes can then be widened to everything under them without a second walk.
 * PointerNumbers is an open-addressing table with linear probing and a power-of-two size, kept at
 * most half full; slot takes the top bits of a multiplicative hash. Each entry in node_numbers and
 * enclosing stands for one meeting with a node, and entry 0 is the stage.
 */
#include "gl/programs/compiler/removable_node_visitor.h"

#include <utility>

namespace Orv::GL {

using namespace ProgramSyntax;

std::pair<unsigned, bool> PointerNumbers::add(const void *pointer)
{
    // Load stays at or below one half, so every probe meets an empty slot. With 512 slots, adding
    // the 257th pointer (count 256, 257 * 2 = 514 > 512) grows the table first.
    if ((count + 1) * 2 > keys.size())
        grow();
    std::size_t i = slot(pointer);
    const std::size_t mask = keys.size() - 1;
    // A null key marks an empty slot, so probing stops at the first one.
    for (; keys[i]; i = (i + 1) & mask)
        if (keys[i] == pointer)
            return {values[i], false};
    keys[i] = pointer;
    values[i] = count;
    return {count++, true};
}

int PointerNumbers::find(const void *pointer) const
{
    const std::size_t mask = keys.size() - 1;
    for (std::size_t i = slot(pointer); keys[i]; i = (i + 1) & mask)
        if (keys[i] == pointer)
            return static_cast<int>(values[i]);
    return -1;
}

void PointerNumbers::grow()
{
    // New arrays twice the size are swapped in, so old_keys holds the entries to reinsert. One
    // less shift gives slot one more bit, matching the doubled size. Numbers are kept unchanged.
    std::vector<const void *> old_keys(keys.size() * 2, nullptr);
    std::vector<unsigned> old_values(keys.size() * 2, 0);
    old_keys.swap(keys);
    old_values.swap(values);
    --shift;
    const std::size_t mask = keys.size() - 1;
    for (std::size_t j = 0; j < old_keys.size(); ++j) {
        if (!old_keys[j])
            continue;
        std::size_t i = slot(old_keys[j]);
        while (keys[i])
            i = (i + 1) & mask;
        keys[i] = old_keys[j];
        values[i] = old_values[j];
    }
}

void RemovableNodeVisitor::number(const Node &node)
{
    // A node met twice gets the same pointer number but a new entry, enclosed by whatever owner is
    // current at that time.
    node_numbers.push_back(nodes.add(&node).first);
    enclosing.push_back(owner);
}

void RemovableNodeVisitor::visit_removable(Statement &statement)
{
    number(statement);
    // owner is the entry index, not the pointer number. The statement's children are recorded as
    // enclosed by it.
    const unsigned outer = std::exchange(owner, static_cast<unsigned>(node_numbers.size() - 1));
    statement.visit(*this);
    owner = outer;
}

unsigned RemovableNodeVisitor::initializer_owner(const VariableDeclaration &var)
{
    // Repeated calls during one declaration's visit return the entry made on the first call.
    if (numbered_initializer != var.initializer.get()) {
        numbered_initializer = var.initializer.get();
        initializer_number = static_cast<unsigned>(node_numbers.size());
        number(*var.initializer);
    }
    return initializer_number;
}

void RemovableNodeVisitor::visit(Block &block)
{
    for (const RefPtr<Statement> &statement: block.statements)
        visit_removable(*statement);
}

void RemovableNodeVisitor::visit(Iteration &iter)
{
    if (iter.init_statement)
        visit_removable(*iter.init_statement);
    if (iter.condition)
        iter.condition->visit(*this);
    if (iter.loop_expression)
        iter.loop_expression->visit(*this);
    // The body goes through this class's Block visit, so each of its statements is numbered as
    // removable.
    visit(iter.body);
}

void RemovableNodeVisitor::visit(VariableDeclaration &var)
{
    if (var.layout)
        var.layout->visit(*this);
    if (var.initializer) {
        const unsigned outer = std::exchange(owner, initializer_owner(var));
        var.initializer->visit(*this);
        owner = outer;
    }
    if (var.array_size)
        var.array_size->visit(*this);
}

void RemovableNodeVisitor::find_removed(const ProgramCompiler::NodeSet &removed, std::vector<char> &gone) const
{
    std::vector<char> taken(nodes.size(), false);
    // Removed nodes the walk never numbered are ignored.
    for (Node *node: removed)
        if (const int found = nodes.find(node); found >= 0)
            taken[found] = true;
    gone.assign(node_numbers.size(), false);
    // Nodes are numbered before the nodes they enclose.
    for (std::size_t i = 1; i < node_numbers.size(); ++i)
        gone[i] = gone[enclosing[i]] || taken[node_numbers[i]];
}

} // namespace Orv::GL
