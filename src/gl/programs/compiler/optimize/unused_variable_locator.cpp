/*
 * Records reads, writes, declarations, scopes, calls and uses of struct and interface block types
 * during the walk. find then replays those records through WriteFlow to find unused variables,
 * writes whose value is never read, and aggregates that nothing uses. The walk opens a global
 * scope first, and every other scope is opened and closed by a function, conditional or loop. As a
 * result the global scope is still open when the records end, and find checks its entries last.
 * Each write is numbered, and its record lies inside the span of the statement or initializer that
 * makes it, so skipping a removed node drops its writes and reads together.
 */
#include "gl/programs/compiler/optimize/unused_variable_locator.h"

#include <algorithm>
#include <utility>

namespace Orv::GL {

using namespace ProgramSyntax;

// Follows the records of one walk: per scope an entry for each variable
// the scope reads or writes, chained to the variable's entry in the scope
// below, and the pending and called writes of each entry as lists linked
// through the writes, so that merging scopes moves no vectors.
class ProgramCompiler::UnusedVariableLocator::WriteFlow {
public:
    WriteFlow()
    {
        entries.reserve(256);
        active.reserve(256);
        starts.reserve(32);
        aside.reserve(64);
        aside_starts.reserve(16);
        pending_globals.reserve(64);
        unused_variables.reserve(128);
        unused_writes.reserve(128);
    }

    struct List {
        // Writes are linked from head to tail through next; a negative head marks an empty list,
        // and tail means something only when head is set.
        int head = -1;
        int tail = -1;
        bool empty() const { return head < 0; }
    };
    struct Entry {
        unsigned variable = 0;
        // The depth of the scope the entry belongs to. top may point to an entry of an outer
        // scope, and this is how entry tells them apart.
        unsigned depth = 0;
        // The variable's entry in a scope below, or -1.
        int below = -1;
        bool declared_here = false;
        // Set when the entry's writes may not run (one branch only, a loop, a function body), so
        // leaving the scope does not count earlier writes as overwritten.
        bool conditionally_assigned = false;
        bool referenced = false;
        // Scratch flag of join_aside: the other branch's entry was merged into this one.
        bool matched = false;
        // Set while the entry waits in aside for the other branch; call leaves its pending writes
        // alone meanwhile.
        bool aside = false;
        // In pending_globals.
        bool noted = false;
        // Writes nothing has read yet.
        List pending;
        // Writes of a global variable that a call may have read: no later
        // write overwrites them unread, but they go with the variable.
        List called;
    };

    // top is sized by the variable count and next by the write count, so variable and write
    // numbers index them directly. local is kept by pointer and must outlive the find.
    void reset(std::size_t variables, std::size_t writes, const std::vector<char> &local_variables)
    {
        local = &local_variables;
        entries.clear();
        top.assign(variables, -1);
        active.clear();
        starts.clear();
        aside.clear();
        aside_starts.clear();
        next.assign(writes, -1);
        unused_variables.clear();
        unused_writes.clear();
        pending_globals.clear();
    }

    Entry &operator[](int index) { return entries[index]; }

    unsigned get_depth() const { return static_cast<unsigned>(starts.size() - 1); }

    // Returns the variable's entry in the innermost scope, adding one chained to the outer entry
    // when there is none. Adding may move entries, so references to entries taken before a call
    // must not be used after it.
    int entry(unsigned variable)
    {
        const int found = top[variable];
        if (found >= 0 && entries[found].depth == get_depth())
            return found;
        Entry &added = entries.emplace_back();
        added.variable = variable;
        added.depth = get_depth();
        added.below = found;
        const int index = static_cast<int>(entries.size() - 1);
        top[variable] = index;
        active.push_back(index);
        return index;
    }

    // Links from onto the end of to in constant time and leaves from empty, so a write is in only
    // one list at a time.
    void append(List &to, List &from)
    {
        if (from.empty())
            return;
        if (to.empty())
            to = from;
        else {
            next[to.tail] = from.head;
            to.tail = from.tail;
        }
        from = List();
    }

    void push(List &to, unsigned write)
    {
        next[write] = -1;
        List single{static_cast<int>(write), static_cast<int>(write)};
        append(to, single);
    }

    // With mark_unused, every write of the list goes to unused_writes, because its value is
    // dropped without having been read.
    void clear(List &list, bool mark_unused)
    {
        if (mark_unused)
            for (int i = list.head; i >= 0; i = i == list.tail ? -1 : next[i])
                unused_writes.push_back(i);
        list = List();
    }

    void write(unsigned variable, unsigned node, bool partial)
    {
        Entry &info = entries[entry(variable)];
        // A full write overwrites what is pending, so those values were never read. A partial
        // write (an element, a member or a self-referencing write) leaves them pending alongside
        // it.
        if (!partial)
            clear(info.pending, true);
        push(info.pending, node);
        // The write runs whenever this scope runs; a branch, loop or function ending marks it
        // conditional later.
        info.conditionally_assigned = false;
        note_pending(info);
    }

    void read(unsigned variable)
    {
        Entry &info = entries[entry(variable)];
        info.referenced = true;
        // Any pending value may be the one read, so none of them counts as unused.
        clear(info.pending, false);
    }

    // A function of the source may read any global variable: what is
    // pending for one when the call runs is read. Entries set aside are
    // not in the branch that calls.
    void call()
    {
        // Compacts pending_globals in place. Entries set aside stay listed; the others move their
        // pending writes to called and may be noted again by a later write.
        std::size_t kept = 0;
        for (int index: pending_globals) {
            Entry &info = entries[index];
            if (info.aside)
                pending_globals[kept++] = index;
            else {
                append(info.called, info.pending);
                info.noted = false;
            }
        }
        pending_globals.resize(kept);
    }

    void enter() { starts.push_back(active.size()); }

    // The innermost scope's entries.
    std::size_t scope_begin() const { return starts.back(); }
    std::size_t scope_end() const { return active.size(); }
    int scope_entry(std::size_t i) const { return active[i]; }

    // Sets the innermost scope's entries aside for the other branch.
    void set_aside()
    {
        // Each entry leaves active and top falls back to the outer entry, so the else branch
        // starts from what was known before the if body.
        aside_starts.push_back(aside.size());
        for (std::size_t i = starts.back(); i < active.size(); ++i) {
            top[entries[active[i]].variable] = entries[active[i]].below;
            entries[active[i]].aside = true;
            aside.push_back(active[i]);
        }
        active.resize(starts.back());
    }

    // Joins the entries set aside with those of the other branch.
    void join_aside()
    {
        const std::size_t other_end = active.size();
        for (std::size_t i = aside_starts.back(); i < aside.size(); ++i) {
            Entry &taken = entries[aside[i]];
            taken.aside = false;
            const int found = top[taken.variable];
            // Only the first branch touched the variable. Its entry comes back marked conditional,
            // since the branch may not run.
            if (found < 0 || entries[found].depth != get_depth()) {
                taken.conditionally_assigned = true;
                taken.below = found;
                top[taken.variable] = aside[i];
                active.push_back(aside[i]);
                continue;
            }
            // Both branches touched the variable. The pending writes of either may be the value
            // seen afterwards, and the assignment is definite only if it was definite in both.
            Entry &info = entries[found];
            append(info.pending, taken.pending);
            note_pending(info);
            append(info.called, taken.called);
            info.conditionally_assigned = info.conditionally_assigned || taken.conditionally_assigned;
            info.referenced = info.referenced || taken.referenced;
            info.matched = true;
        }
        // Entries made only by the else branch are conditional for the same reason.
        for (std::size_t i = starts.back(); i < other_end; ++i) {
            Entry &info = entries[active[i]];
            if (!info.matched)
                info.conditionally_assigned = true;
            info.matched = false;
        }
        aside.resize(aside_starts.back());
        aside_starts.pop_back();
    }

    void leave()
    {
        // top is restored for the whole scope first, so the lookups below see the outer scope's
        // entries.
        const std::size_t begin = starts.back();
        starts.pop_back();
        const unsigned depth = get_depth();
        for (std::size_t i = begin; i < active.size(); ++i)
            top[entries[active[i]].variable] = entries[active[i]].below;
        std::size_t kept = begin;
        for (std::size_t i = begin; i < active.size(); ++i) {
            Entry &info = entries[active[i]];
            // A variable declared in the leaving scope ends here, and its entry is dropped rather
            // than merged.
            if (info.declared_here) {
                // Values still pending when the variable goes out of scope
                // are never read.
                if (!info.referenced)
                    unused_variables.push_back(info.variable);
                clear(info.pending, true);
                continue;
            }
            const int found = top[info.variable];
            // When there is no outer entry at that depth, the entry itself moves down one scope,
            // keeping its lists and flags.
            if (found < 0 || entries[found].depth != depth) {
                info.depth = depth;
                info.below = found;
                top[info.variable] = active[i];
                active[kept++] = active[i];
                continue;
            }
            Entry &below = entries[found];
            // When merging into the outer entry: an inner read may have read the outer pending
            // writes, so they stay unmarked. An inner definite write with no read overwrote them,
            // so they are unused. A conditional inner write leaves them pending.
            if (info.referenced)
                clear(below.pending, false);
            else if (!info.conditionally_assigned)
                clear(below.pending, true);
            below.referenced = below.referenced || info.referenced;
            below.conditionally_assigned = info.conditionally_assigned;
            append(below.pending, info.pending);
            append(below.called, info.called);
            note_pending(below);
        }
        active.resize(kept);
    }

    std::size_t buffer_bytes() const
    {
        return entries.capacity() * sizeof(Entry) +
               (pending_globals.capacity() + top.capacity() + active.capacity() + aside.capacity() +
                next.capacity() + unused_variables.capacity() + unused_writes.capacity()) *
                   sizeof(int) +
               (starts.capacity() + aside_starts.capacity()) * sizeof(std::size_t);
    }

    std::vector<unsigned> &get_unused_variables() { return unused_variables; }
    const std::vector<unsigned> &get_unused_writes() const { return unused_writes; }

private:
    // Keeps the entries of global variables with pending writes listed
    // for the calls, which would otherwise look at every entry.
    void note_pending(Entry &info)
    {
        // Only globals with pending writes are listed, once each while noted, since a call cannot
        // read local variables.
        if (!info.noted && !info.pending.empty() && !(*local)[info.variable]) {
            info.noted = true;
            pending_globals.push_back(static_cast<int>(&info - entries.data()));
        }
    }

    const std::vector<char> *local = nullptr;
    std::vector<int> pending_globals;
    std::vector<Entry> entries;
    // Per variable its entry in the innermost scope that has one, or -1.
    std::vector<int> top;
    // Entries of the scopes being walked, innermost last, and where each
    // scope's start.
    std::vector<int> active;
    std::vector<std::size_t> starts;
    // Entries of the branches walked before their other one.
    std::vector<int> aside;
    std::vector<std::size_t> aside_starts;
    std::vector<int> next;
    // Each once.
    std::vector<unsigned> unused_variables;
    std::vector<unsigned> unused_writes;
};


ProgramCompiler::UnusedVariableLocator::UnusedVariableLocator(): flow(std::make_unique<WriteFlow>())
{
    // Enough for most stages: growing step by step costs more.
    records.reserve(512);
    variables.reserve(256);
    local.reserve(256);
    writes.reserve(256);
}

ProgramCompiler::UnusedVariableLocator::~UnusedVariableLocator() = default;

void ProgramCompiler::UnusedVariableLocator::record(Event event, unsigned first, unsigned second, bool flag)
{
    records.push_back({event, flag, first, second});
    ++recorded;
}

unsigned ProgramCompiler::UnusedVariableLocator::number(VariableDeclaration *var)
{
    // variables and local grow with each new number, so both are indexed by the number that
    // variable_numbers gives.
    auto [number, added] = variable_numbers.add(var);
    if (added) {
        variables.push_back({var});
        local.push_back(false);
    }
    return number;
}

auto ProgramCompiler::UnusedVariableLocator::get_output(Variable &variable) -> Output
{
    // Computed once per variable and cached in it. An out variable not named gl_, outside the
    // fragment stage and with no linked declaration, is NONE and can be found unused.
    if (variable.output == Output::UNKNOWN) {
        const VariableDeclaration &var = *variable.declaration;
        variable.output = Output::NONE;
        // Outputs of the fragment stage and outputs another stage reads
        // are read by definition.
        if (var.interface == "out") {
            if (var.name.str().starts_with("gl_"))
                variable.output = Output::BUILT_IN;
            else if (fragment || var.linked_declaration)
                variable.output = Output::KEPT;
        }
    }
    return variable.output;
}

unsigned ProgramCompiler::UnusedVariableLocator::number_write(Node &node)
{
    writes.push_back(&node);
    // Writes are numbered in walk order; the number indexes writes here and the write links in
    // WriteFlow.
    return static_cast<unsigned>(writes.size() - 1);
}

void ProgramCompiler::UnusedVariableLocator::apply(Stage &current)
{
    fragment = current.type == FRAGMENT;
    // The first record opens the global scope, which no record closes; find checks its entries
    // after the loop, and WriteFlow needs an open scope for its depth.
    record(Event::ENTER_SCOPE);
    RemovableNodeVisitor::apply(current);
}

void ProgramCompiler::UnusedVariableLocator::reset()
{
    RemovableNodeVisitor::reset();
    records.clear();
    variable_numbers.clear();
    variables.clear();
    local.clear();
    aggregates.clear();
    writes.clear();
    instance_names.clear();
    depth = 0;
    aggregate = nullptr;
    initialized = nullptr;
    assignment = nullptr;
    assignment_target = false;
    partial_target = false;
}

std::size_t ProgramCompiler::UnusedVariableLocator::buffer_bytes() const
{
    return RemovableNodeVisitor::buffer_bytes() + flow->buffer_bytes() + records.capacity() * sizeof(Record) +
           variable_numbers.buffer_bytes() + variables.capacity() * sizeof(Variable) + local.capacity() +
           aggregates.buffer_bytes() + writes.capacity() * sizeof(Node *) + aggregate_unused.capacity() +
           (aggregate_of.capacity() + instances.capacity()) * sizeof(int) +
           instance_names.capacity() * sizeof(Word);
}

void ProgramCompiler::UnusedVariableLocator::find()
{
    WriteFlow &flow = *this->flow;
    // The flow and the per-aggregate, per-variable and per-instance tables are rebuilt on every
    // find, as assume_removed replays the same records with different skips.
    flow.reset(variables.size(), writes.size(), local);
    aggregate_unused.assign(aggregates.size(), false);
    aggregate_of.assign(variables.size(), -1);
    instances.assign(instance_names.size(), -1);
    const std::uint32_t *skips = skip.empty() ? nullptr : skip.data();
    const Record *const first = records.data();
    for (std::size_t i = 0, end = records.size(); i < end;) {
        // skips[i] is the record just past a removed node that starts at i, always after i.
        if (skips && skips[i]) {
            i = skips[i];
            continue;
        }
        const Record &r = first[i++];
        switch (r.event) {
        case Event::DECLARE:
            flow[flow.entry(r.first)].declared_here = true;
            break;
        case Event::WRITE:
            // r.second is the write's number and r.flag tells whether the write is partial.
            flow.write(r.first, r.second, r.flag);
            break;
        case Event::READ:
            flow.read(r.first);
            break;
        case Event::CALL:
            flow.call();
            break;
        case Event::ENTER_SCOPE:
            flow.enter();
            break;
        // Marked conditional, the function's entries merge into the global ones without making
        // earlier global writes count as overwritten.
        case Event::LEAVE_FUNCTION:
            // The function may not run: its writes overwrite nothing
            // outside it.
            for (std::size_t i = flow.scope_begin(), end = flow.scope_end(); i < end; ++i)
                flow[flow.scope_entry(i)].conditionally_assigned = true;
            break;
        case Event::PARAMETER: {
            WriteFlow::Entry &info = flow[flow.entry(r.first)];
            // Parameters count as read, so they are never found unused; what is left pending in an
            // in parameter is still marked unused when LEAVE_SCOPE drops its entry.
            info.referenced = true;
            // The caller reads what is left in these.
            if (r.flag)
                flow.clear(info.pending, false);
            break;
        }
        case Event::ELSE:
            // The if body's entries wait aside while the else body is replayed in the same scope.
            flow.set_aside();
            break;
        case Event::LEAVE_CONDITIONAL:
            // Joins the two branches, then merges the result into the scope around the
            // conditional.
            flow.join_aside();
            flow.leave();
            break;
        case Event::LEAVE_ITERATION:
            // For example, in a loop whose body reads x and then writes it, the write at the end
            // of one round is read at the start of the next.
            for (std::size_t i = flow.scope_begin(), end = flow.scope_end(); i < end; ++i) {
                WriteFlow::Entry &info = flow[flow.scope_entry(i)];
                // A value written in the loop can be read by its next round.
                if (!info.declared_here && info.referenced)
                    flow.clear(info.pending, false);
                // The loop may run no round at all.
                info.conditionally_assigned = true;
            }
            flow.leave();
            break;
        case Event::LEAVE_SCOPE:
            flow.leave();
            break;
        case Event::MEMBER:
            // r.first is the member's number and r.second its aggregate's.
            aggregate_of[r.first] = static_cast<int>(r.second);
            break;
        case Event::USE_MEMBER:
            // aggregate_of stays -1 when the member's MEMBER record has not been replayed or was
            // skipped; such a use then marks nothing.
            if (aggregate_of[r.first] >= 0)
                aggregate_unused[aggregate_of[r.first]] = false;
            break;
        case Event::USE_AGGREGATE:
            aggregate_unused[r.first] = false;
            break;
        case Event::ADD_AGGREGATE:
            // Each aggregate starts unused at its own record. If that record is skipped, the
            // aggregate stays false, so a removed aggregate is not found again.
            aggregate_unused[r.first] = true;
            break;
        case Event::NAME_INSTANCE:
            // A later NAME_INSTANCE for the same name replaces the earlier binding.
            instances[r.first] = static_cast<int>(r.second);
            break;
        case Event::USE_INSTANCE:
            if (instances[r.first] >= 0)
                aggregate_unused[instances[r.first]] = false;
            break;
        }
    }

    std::vector<unsigned> &unused_variables = flow.get_unused_variables();
    // Only the global scope is still open. leave has merged into its entries what the closed
    // scopes did to variables outside them.
    for (std::size_t i = flow.scope_begin(), end = flow.scope_end(); i < end; ++i) {
        WriteFlow::Entry &info = flow[flow.scope_entry(i)];
        if (info.referenced)
            continue;
        const Output output = get_output(variables[info.variable]);
        // A redeclared built-in output goes when nothing writes it: GL
        // declares it anyway, and the redeclaration may be sized by a
        // constant that made every write vanish (an array of 0).
        if (output == Output::KEPT ||
            (output == Output::BUILT_IN &&
             (!info.pending.empty() || !info.called.empty() || info.conditionally_assigned)))
            continue;
        // Writes made in a function reach the global entry marked conditional, so any write still
        // replayed keeps a built-in. An unused variable takes all its writes with it, including
        // those a call may have read.
        unused_variables.push_back(info.variable);
        flow.clear(info.pending, true);
        flow.clear(info.called, true);
    }

    // found lists declarations first, then write nodes (statements or initializers), then
    // aggregates.
    found.clear();
    for (unsigned i: unused_variables)
        found.push_back(variables[i].declaration);
    for (unsigned i: flow.get_unused_writes())
        found.push_back(writes[i]);
    for (std::size_t i = 0; i < aggregates.size(); ++i)
        if (aggregate_unused[i])
            found.push_back(aggregates[i]);
}

void ProgramCompiler::UnusedVariableLocator::visit(VariableReference &var)
{
    // A name with no declaration may be an interface block's instance name. It is looked up in
    // instance_names order, and a name not found there records nothing.
    if (!var.declaration) {
        auto name = std::find(instance_names.begin(), instance_names.end(), var.name);
        if (name != instance_names.end())
            record(Event::USE_INSTANCE, static_cast<unsigned>(name - instance_names.begin()));
        return;
    }
    const unsigned number = this->number(var.declaration);
    // Only a member recorded before can be one when the records are
    // followed.
    if (variables[number].member)
        record(Event::USE_MEMBER, number);
    // The target of a plain assignment is not read. Self-referencing assignments and index
    // expressions turn assignment_target off where a read happens.
    if (!assignment_target)
        record(Event::READ, number);
}

void ProgramCompiler::UnusedVariableLocator::visit(MemberAccess &memacc)
{
    // Writing a member changes only part of the variable, so earlier writes stay pending.
    if (assignment_target)
        partial_target = true;
    memacc.left->visit(*this);
    // Members are never found unused themselves, only their aggregate.
    if (memacc.declaration)
        record(Event::USE_MEMBER, number(memacc.declaration));
}

void ProgramCompiler::UnusedVariableLocator::visit(BinaryExpression &binary)
{
    // Only indexing needs care. Writing one element keeps earlier writes pending, and the index
    // expression is always a read, even inside a target.
    if (binary.oper != "[") {
        RemovableNodeVisitor::visit(binary);
        return;
    }
    if (assignment_target)
        partial_target = true;
    binary.left->visit(*this);
    const bool target = std::exchange(assignment_target, false);
    binary.right->visit(*this);
    assignment_target = target;
}

void ProgramCompiler::UnusedVariableLocator::visit(Assignment &assign)
{
    partial_target = false;
    // In a += b, a is read too: a self-referencing assignment walks its left side as a read, and
    // ExpressionStatement makes its write partial.
    const bool target = std::exchange(assignment_target, !assign.self_referencing);
    assign.left->visit(*this);
    assignment_target = target;
    assign.right->visit(*this);
    // This is set after the right side is walked, so when assignments nest, the outermost one is
    // the one left for ExpressionStatement.
    assignment = &assign;
}

void ProgramCompiler::UnusedVariableLocator::visit(FunctionCall &call)
{
    // CALL follows the records of the call's walk, so values passed as arguments are read before
    // the call moves pending global writes to called.
    RemovableNodeVisitor::visit(call);
    // Emitting a vertex reads every output as it stands, as a call of the
    // source may read any global.
    if (call.declaration || call.name == "EmitVertex" || call.name == "EmitStreamVertex")
        record(Event::CALL);
}

void ProgramCompiler::UnusedVariableLocator::visit(ExpressionStatement &expr)
{
    assignment = nullptr;
    RemovableNodeVisitor::visit(expr);
    // The WRITE record comes last in the statement, after its reads and inside its span, so
    // removing the statement removes both.
    if (assignment && assignment->target_declaration)
        record(Event::WRITE, number(assignment->target_declaration), number_write(expr),
               assignment->self_referencing || partial_target);
    assignment = nullptr;
}

void ProgramCompiler::UnusedVariableLocator::visit(StructDeclaration &strct)
{
    record(Event::ADD_AGGREGATE, aggregates.add(&strct));
    // Members are walked with aggregate set, so their declarations record MEMBER rather than
    // DECLARE; the outer value is restored afterwards for nesting.
    Statement *outer = std::exchange(aggregate, &strct);
    RemovableNodeVisitor::visit(strct);
    aggregate = outer;
}

void ProgramCompiler::UnusedVariableLocator::visit(InterfaceBlock &iface)
{
    const unsigned number = aggregates.add(&iface);
    record(Event::ADD_AGGREGATE, number);
    if (!iface.instance_name.empty()) {
        auto name = std::find(instance_names.begin(), instance_names.end(), iface.instance_name);
        // Each instance name is kept once and appended at the end, so its index stays fixed for
        // the rest of the walk.
        if (name == instance_names.end())
            name = instance_names.insert(name, iface.instance_name);
        record(Event::NAME_INSTANCE, static_cast<unsigned>(name - instance_names.begin()), number);
    }
    Statement *outer = std::exchange(aggregate, &iface);
    RemovableNodeVisitor::visit(iface);
    aggregate = outer;
}

void ProgramCompiler::UnusedVariableLocator::visit(VariableDeclaration &var)
{
    if (aggregate) {
        const unsigned number = this->number(&var);
        variables[number].member = true;
        record(Event::MEMBER, number, aggregates.add(aggregate));
    } else {
        const unsigned number = this->number(&var);
        // Declarations inside a function, branch or loop are local, and no call can read them.
        if (depth > 0)
            local[number] = true;
        record(Event::DECLARE, number);
    }
    // Declaring a variable of a struct or block type uses that type. This record comes before the
    // initializer's span, so removing the initializer keeps the use.
    if (var.type_declaration)
        record(Event::USE_AGGREGATE, aggregates.add(var.type_declaration));
    // Sizes and initializers of members are no members of their own.
    VariableDeclaration *outer_initialized = std::exchange(initialized, aggregate ? nullptr : &var);
    Statement *outer = std::exchange(aggregate, nullptr);
    // During the walk, initialized names the declaration whose initializer enter_initializer may
    // record as a write; members get none.
    RemovableNodeVisitor::visit(var);
    aggregate = outer;
    initialized = outer_initialized;
}

// The write goes with the initializer when that is removed; it comes
// after the use of the type, which is no write.
void ProgramCompiler::UnusedVariableLocator::enter_initializer(VariableDeclaration &var)
{
    if (initialized == &var)
        record(Event::WRITE, number(&var), number_write(*var.initializer));
}

void ProgramCompiler::UnusedVariableLocator::visit(FunctionDeclaration &func)
{
    // Everything the function's walk records falls inside its own scope, at a depth that makes its
    // declarations local.
    record(Event::ENTER_SCOPE);
    ++depth;
    RemovableNodeVisitor::visit(func);
    --depth;
    record(Event::LEAVE_FUNCTION);
    // PARAMETER records come after LEAVE_FUNCTION and before the scope closes, so the last writes
    // to an out parameter count as read by the caller.
    for (const RefPtr<VariableDeclaration> &parameter: func.parameters)
        record(Event::PARAMETER, number(parameter.get()), 0,
               parameter->interface == "out" || parameter->interface == "inout");
    record(Event::LEAVE_SCOPE);
}

void ProgramCompiler::UnusedVariableLocator::visit(Conditional &cond)
{
    // The condition is read in the enclosing scope, since it runs whichever branch is taken.
    cond.condition->visit(*this);
    record(Event::ENTER_SCOPE);
    ++depth;
    visit(cond.body);
    // ELSE is recorded even when the else body is empty; the join then marks every entry of the if
    // body conditional.
    record(Event::ELSE);
    visit(cond.else_body);
    --depth;
    record(Event::LEAVE_CONDITIONAL);
}

void ProgramCompiler::UnusedVariableLocator::visit(Iteration &iter)
{
    // The scope opens before the init statement, so loop variables are local to it and the
    // condition's reads count as reads within the loop.
    record(Event::ENTER_SCOPE);
    ++depth;
    RemovableNodeVisitor::visit(iter);
    --depth;
    record(Event::LEAVE_ITERATION);
}

} // namespace Orv::GL
