/*
 * Walks a stage once with one map per open scope, from each touched variable to its unread writes,
 * whether it was read and whether its last write may not have run. Closing a function, branch or
 * loop merges its map outward: an inner read consumes earlier writes, and an inner unconditional
 * write makes them unused. apply settles the stage's globals last, so the result is complete only
 * after it returns.
 */
#include "gl/programs/compiler/unused_variable_locator.h"

#include <utility>

namespace Orv::GL {

using namespace ProgramSyntax;

void ProgramCompiler::UnusedVariableLocator::apply(Stage &current)
{
    scopes.emplace_back();
    Visitor::apply(current);
    // Visitor::apply has put the previous stage back by now, but is_kept_output reads the stage
    // type.
    stage = &current;
    // A global never read loses its declaration and every write, including those a call might have
    // read, since those go with the variable.
    for (auto &[var, info]: scopes.back()) {
        if (!info.referenced && !is_kept_output(*var, info)) {
            unused.insert(var);
            clear_assignments(info, true);
            unused.insert(info.called_assignments.begin(), info.called_assignments.end());
        }
    }
    scopes.pop_back();
    stage = nullptr;
}

bool ProgramCompiler::UnusedVariableLocator::is_kept_output(const VariableDeclaration &var,
                                                            const VariableInfo &info) const
{
    if (var.interface != "out")
        return false;
    // A redeclared built-in output goes when nothing writes it: GL declares
    // it anyway, and the redeclaration may be sized by a constant that made
    // every write vanish (an array of 0).
    if (var.name.compare(0, 3, "gl_") == 0)
        return !info.pending_assignments.empty() || !info.called_assignments.empty() || info.conditionally_assigned;
    // An unread non-built-in output stays in a fragment stage or when linked_declaration is set;
    // in any other stage, one with neither is dropped.
    return stage->type == FRAGMENT || var.linked_declaration;
}

// mark_unused is true when the pending writes were overwritten or lost, and false when a read took
// them.
void ProgramCompiler::UnusedVariableLocator::clear_assignments(VariableInfo &info, bool mark_unused)
{
    if (mark_unused)
        unused.insert(info.pending_assignments.begin(), info.pending_assignments.end());
    info.pending_assignments.clear();
}

// Always records into the innermost scope, even for an outer variable; merge_down_variables
// carries the entry outward later.
void ProgramCompiler::UnusedVariableLocator::record_assignment(VariableDeclaration &variable, Node &node, bool partial)
{
    VariableInfo &info = scopes.back()[&variable];
    // A whole write makes every earlier pending value unused; a partial one (member, element or
    // self-referencing) keeps them, since part of their value survives.
    if (!partial)
        clear_assignments(info, true);
    info.pending_assignments.push_back(&node);
    // This write runs whenever its scope does, so on merging it can overwrite earlier writes.
    info.conditionally_assigned = false;
}

void ProgramCompiler::UnusedVariableLocator::merge_down_variables()
{
    BlockVariableMap &inner = scopes.back();
    BlockVariableMap &outer = scopes[scopes.size() - 2];
    for (auto &[var, info]: inner) {
        if (info.declared_here) {
            // Values still pending when the variable goes out of scope are
            // never read.
            if (!info.referenced)
                unused.insert(var);
            clear_assignments(info, true);
            continue;
        }
        auto i = outer.find(var);
        if (i == outer.end()) {
            outer.emplace(var, std::move(info));
            continue;
        }
        VariableInfo &below = i->second;
        // A read inside took the earlier writes; an unconditional inner write overwrote them; a
        // conditional one leaves them pending beside its own.
        if (info.referenced)
            clear_assignments(below, false);
        else if (!info.conditionally_assigned)
            clear_assignments(below, true);
        below.referenced = below.referenced || info.referenced;
        below.conditionally_assigned = info.conditionally_assigned;
        below.pending_assignments.insert(below.pending_assignments.end(), info.pending_assignments.begin(),
                                         info.pending_assignments.end());
        below.called_assignments.insert(below.called_assignments.end(), info.called_assignments.begin(),
                                        info.called_assignments.end());
    }
    scopes.pop_back();
}

void ProgramCompiler::UnusedVariableLocator::visit(VariableReference &var)
{
    if (var.declaration) {
        if (auto i = aggregates.find(var.declaration); i != aggregates.end())
            unused.erase(i->second);
    } else if (auto i = instances.find(var.name); i != instances.end()) {
        unused.erase(i->second);
    }
    // A name being written is recorded by its statement, not here; an unresolved name has no entry
    // to track.
    if (!var.declaration || assignment_target)
        return;
    // Only the innermost scope's pending writes are consumed here; those of enclosing scopes go
    // when this scope merges down, through referenced.
    VariableInfo &info = scopes.back()[var.declaration];
    info.referenced = true;
    clear_assignments(info, false);
}

void ProgramCompiler::UnusedVariableLocator::visit(MemberAccess &memacc)
{
    if (assignment_target)
        partial_target = true;
    memacc.left->visit(*this);
    if (memacc.declaration) {
        unused.erase(memacc.declaration);
        if (auto i = aggregates.find(memacc.declaration); i != aggregates.end())
            unused.erase(i->second);
    }
}

void ProgramCompiler::UnusedVariableLocator::visit(BinaryExpression &binary)
{
    if (binary.oper != "[") {
        Visitor::visit(binary);
        return;
    }
    if (assignment_target)
        partial_target = true;
    binary.left->visit(*this);
    // The index is read even inside a target: in a[i] = 0, i counts as read.
    const bool target = std::exchange(assignment_target, false);
    binary.right->visit(*this);
    assignment_target = target;
}

void ProgramCompiler::UnusedVariableLocator::visit(Assignment &assign)
{
    partial_target = false;
    // A self-referencing assignment reads its target, so its left side is then walked as a read.
    const bool target = std::exchange(assignment_target, !assign.self_referencing);
    assign.left->visit(*this);
    assignment_target = target;
    assign.right->visit(*this);
    // Set after the right side: in a = b = c, the statement records the write to a, not to b.
    assignment = &assign;
}

// A function of the source may read any global variable: what is pending
// for one when the call runs is read.
void ProgramCompiler::UnusedVariableLocator::visit(FunctionCall &call)
{
    Visitor::visit(call);
    if (!call.declaration)
        return;
    auto is_local = [this](VariableDeclaration *var) {
        for (std::size_t i = 1; i < scopes.size(); ++i) {
            auto entry = scopes[i].find(var);
            if (entry != scopes[i].end() && entry->second.declared_here)
                return true;
        }
        return false;
    };
    // Pending writes of globals become called ones: no later write can make them unused, but they
    // are dropped with the variable if it is never read.
    for (BlockVariableMap &scope: scopes) {
        for (auto &[var, info]: scope) {
            if (!info.pending_assignments.empty() && !is_local(var)) {
                info.called_assignments.insert(info.called_assignments.end(), info.pending_assignments.begin(),
                                               info.pending_assignments.end());
                info.pending_assignments.clear();
            }
        }
    }
}

void ProgramCompiler::UnusedVariableLocator::visit(ExpressionStatement &expr)
{
    assignment = nullptr;
    Visitor::visit(expr);
    // The statement node itself is recorded, so dropping the write drops the whole statement.
    if (assignment && assignment->target_declaration)
        record_assignment(*assignment->target_declaration, expr, assignment->self_referencing || partial_target);
    assignment = nullptr;
}

void ProgramCompiler::UnusedVariableLocator::visit(StructDeclaration &strct)
{
    // Presumed unused until a variable of this type or an access to one of its members erases it.
    unused.insert(&strct);
    Statement *outer = std::exchange(aggregate, &strct);
    Visitor::visit(strct);
    aggregate = outer;
}

void ProgramCompiler::UnusedVariableLocator::visit(InterfaceBlock &iface)
{
    unused.insert(&iface);
    // References through the instance name resolve to no declaration, so visit(VariableReference)
    // finds them by name.
    if (!iface.instance_name.empty())
        instances[iface.instance_name] = &iface;
    Statement *outer = std::exchange(aggregate, &iface);
    Visitor::visit(iface);
    aggregate = outer;
}

void ProgramCompiler::UnusedVariableLocator::visit(VariableDeclaration &var)
{
    // Members go into aggregates instead of scopes, so apply never marks them unused on their own.
    if (aggregate) {
        aggregates[&var] = aggregate;
    } else {
        scopes.back()[&var].declared_here = true;
        // The initializer expression is the pending node, so an overwritten initializer can be
        // removed alone.
        if (var.initializer)
            record_assignment(var, *var.initializer, false);
    }
    if (var.type_declaration)
        unused.erase(var.type_declaration);
    // Sizes and initializers of members are no members of their own.
    Statement *outer = std::exchange(aggregate, nullptr);
    Visitor::visit(var);
    aggregate = outer;
}

void ProgramCompiler::UnusedVariableLocator::visit(FunctionDeclaration &func)
{
    scopes.emplace_back();
    Visitor::visit(func);
    // The function may not run: its writes overwrite nothing outside it.
    for (auto &entry: scopes.back())
        entry.second.conditionally_assigned = true;
    for (const RefPtr<VariableDeclaration> &parameter: func.parameters) {
        VariableInfo &info = scopes.back()[parameter.get()];
        info.referenced = true;
        // The caller reads what is left in these.
        if (parameter->interface == "out" || parameter->interface == "inout")
            clear_assignments(info, false);
    }
    merge_down_variables();
}

void ProgramCompiler::UnusedVariableLocator::visit(Conditional &cond)
{
    cond.condition->visit(*this);
    scopes.emplace_back();
    visit(cond.body);
    // Each branch starts from an empty scope; the clear removes whatever the move left in the map.
    BlockVariableMap body = std::move(scopes.back());
    scopes.back().clear();
    visit(cond.else_body);
    // A variable touched in one branch only is conditional; one touched in both keeps both
    // branches' writes. With if (c) x = 1; else x = 2; the result is unconditional, so merging
    // makes an earlier pending write of x unused.
    for (auto &[var, info]: scopes.back()) {
        auto taken = body.find(var);
        if (taken == body.end()) {
            info.conditionally_assigned = true;
            continue;
        }
        const VariableInfo &other = taken->second;
        info.pending_assignments.insert(info.pending_assignments.end(), other.pending_assignments.begin(),
                                        other.pending_assignments.end());
        info.called_assignments.insert(info.called_assignments.end(), other.called_assignments.begin(),
                                       other.called_assignments.end());
        info.conditionally_assigned = info.conditionally_assigned || other.conditionally_assigned;
        info.referenced = info.referenced || other.referenced;
        body.erase(taken);
    }
    for (auto &[var, info]: body) {
        info.conditionally_assigned = true;
        scopes.back().emplace(var, std::move(info));
    }
    merge_down_variables();
}

void ProgramCompiler::UnusedVariableLocator::visit(Iteration &iter)
{
    scopes.emplace_back();
    Visitor::visit(iter);
    for (auto &entry: scopes.back()) {
        VariableInfo &info = entry.second;
        // A value written in the loop can be read by its next round.
        if (!info.declared_here && info.referenced)
            clear_assignments(info, false);
        // The loop may run no round at all.
        info.conditionally_assigned = true;
    }
    // With every entry conditional, merging keeps the earlier writes of outer variables pending
    // beside the loop's.
    merge_down_variables();
}

} // namespace Orv::GL
