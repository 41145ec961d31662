/*
 * Binds variable references to declarations using a stack of Blocks, innermost last. The same walk
 * resolves the struct types of declarations and member accesses, and records each assignment's
 * single target and whether it reads itself. notes counts unresolved or out references, in or out
 * declarations, and passthroughs. With marks, each statement whose walk raised notes is listed in
 * front of the marked statements within it. With again, only the listed top-level statements are
 * walked again. With functions, the FunctionResolver's bind and declare run in the same walk.
 */
#include "gl/programs/compiler/resolve/variable_resolver.h"

#include "gl/programs/compiler/resolve/function_resolver.h"
#include "gl/programs/compiler/syntax/words.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace Orv::GL {

using namespace ProgramSyntax;

namespace {

// A name's bit in a mask of the lengths of struct names; the longest share
// the last.
std::uint64_t name_bit(const std::string &name)
{
    // Example: "vec4" sets bit 4. A mask hit may come from another name of the same length, but
    // struct_names is never cleared here, so a miss is certain.
    return std::uint64_t(1) << std::min<std::size_t>(name.size(), 63);
}

// Pops the scope it pushed, also when the visit throws. Adds the struct
// names the scope holds already to the mask.
class Scope {
public:
    Scope(CachedVector<Block *> &blocks, Block &block, std::uint64_t &struct_names): blocks(blocks)
    {
        blocks.push_back(&block);
        for (const auto &[name, strct]: block.struct_types)
            struct_names |= name_bit(name);
    }
    ~Scope() { blocks.pop_back(); }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    CachedVector<Block *> &blocks;
};

} // namespace

void ProgramCompiler::VariableResolver::apply(Stage &current)
{
    // The built-ins were resolved when they were made: looked in, never
    // visited.
    std::optional<Scope> builtins;
    // The built-in scope sits below the stage's scope, so stage names shadow built-ins. It is
    // popped when apply returns.
    if (Stage *builtin = get_builtin_stage(current.type))
        builtins.emplace(blocks, builtin->content, struct_names);
    if (!again) {
        // Most of the stage's statements declare a name: the stage's map
        // then grows once.
        current.content.variables.reserve(current.content.statements.size());
        Visitor::apply(current);
        return;
    }
    // The content's variables are kept, so names from the earlier walk stay visible to the
    // statements visited again.
    Scope scope(blocks, current.content, struct_names);
    for (const RefPtr<Statement> &statement: current.content.statements) {
        if (again->contains(statement.get()))
            statement->visit(*this);
    }
}

void ProgramCompiler::VariableResolver::visit(Block &block)
{
    Scope scope(blocks, block, struct_names);
    // The map is refilled as the walk goes, so a reference sees only the declarations walked
    // before it.
    block.variables.clear();
    for (const RefPtr<Statement> &statement: block.statements)
        visit_statement(*statement);
}

void ProgramCompiler::VariableResolver::visit_statement(Statement &statement)
{
    if (!marks) {
        statement.visit(*this);
        return;
    }
    // In front of the statements within, which its walk marked.
    const std::size_t before = notes;
    const std::size_t place = marks->size();
    statement.visit(*this);
    if (notes != before)
        marks->insert(marks->begin() + static_cast<std::ptrdiff_t>(place), &statement);
}

template<class Declare>
void ProgramCompiler::VariableResolver::visit_scope(Block &body, Declare declare)
{
    Scope scope(blocks, body, struct_names);
    // Parameters or the loop's init statement are declared in the body's scope before the body's
    // statements.
    body.variables.clear();
    declare();
    for (const RefPtr<Statement> &statement: body.statements)
        visit_statement(*statement);
}

void ProgramCompiler::VariableResolver::visit(VariableReference &var)
{
    // Reset first, so a name that no longer resolves keeps no stale binding.
    var.declaration = nullptr;
    type = nullptr;
    // The innermost scope wins, so an inner declaration shadows an outer one.
    for (auto i = blocks.rbegin(); i != blocks.rend(); ++i) {
        if (VariableDeclaration *declaration = (*i)->variables.lookup(var.name)) {
            var.declaration = declaration;
            type = declaration->type_declaration;
            break;
        }
    }
    if (!var.declaration || is_word(var.declaration->interface, "out"))
        ++notes;

    // In target-recording mode, the first reference is the assignment's target.
    if (record_target) {
        Target &target = targets.back();
        if (!target.recorded) {
            target.declaration = var.declaration;
            target.recorded = true;
        } else {
            // Two variables on the left side: no single target.
            target.declaration = nullptr;
            record_target = false;
        }
    } else if (var.declaration) {
        // Any open assignment, nested ones included, whose target appears here is marked as
        // reading it.
        for (Target &target: targets) {
            if (target.declaration == var.declaration)
                target.referenced = true;
        }
    }
}

void ProgramCompiler::VariableResolver::visit(MemberAccess &memacc)
{
    type = nullptr;
    memacc.left->visit(*this);
    memacc.declaration = nullptr;
    // When the left side's struct type is unknown, the member stays unresolved.
    if (!type)
        return;
    memacc.declaration = type->members.variables.lookup(memacc.member);
    // The type flows on, so a.b.c resolves each step in the previous step's type.
    type = memacc.declaration ? memacc.declaration->type_declaration : nullptr;
}

void ProgramCompiler::VariableResolver::visit(BinaryExpression &binary)
{
    if (is_word(binary.oper, "[")) {
        // The index is read, never assigned; the array last, so that a
        // member access on the element resolves in the array's type.
        {
            // In a[i] = x the target is a, so the index is walked with recording off.
            const bool recording = std::exchange(record_target, false);
            binary.right->visit(*this);
            record_target = recording;
        }
        type = nullptr;
        binary.left->visit(*this);
    } else {
        binary.left->visit(*this);
        binary.right->visit(*this);
        // The result type of any other binary expression is unknown here.
        type = nullptr;
    }
}

void ProgramCompiler::VariableResolver::visit(Assignment &assign)
{
    targets.emplace_back();
    {
        const bool recording = std::exchange(record_target, true);
        assign.left->visit(*this);
        record_target = recording;
    }
    // Only the right side decides whether the assignment reads its target.
    targets.back().referenced = false;
    assign.right->visit(*this);
    const Target target = targets.back();
    targets.pop_back();
    assign.target_declaration = target.declaration;
    // Example: x += 1 reads itself through its operator, and x = x * 2 through referenced.
    assign.self_referencing = target.referenced || !is_word(assign.oper, "=");
    type = nullptr;
}

void ProgramCompiler::VariableResolver::visit(FunctionCall &call)
{
    if (functions)
        functions->bind(call);
    Visitor::visit(call);
    // A call's value has no struct type that is known here.
    type = nullptr;
}

void ProgramCompiler::VariableResolver::visit(StructDeclaration &strct)
{
    // The members are resolved first. The struct is then registered in the current scope.
    visit(strct.members);
    set_entry(blocks.back()->struct_types, strct.name, &strct);
    struct_names |= name_bit(strct.name);
}

void ProgramCompiler::VariableResolver::visit(VariableDeclaration &var)
{
    // Most types are no struct's: no struct name has their length.
    const bool maybe_struct = struct_names & name_bit(var.type);
    for (auto i = blocks.rbegin(); maybe_struct && i != blocks.rend(); ++i) {
        if (StructDeclaration *strct = (*i)->struct_types.lookup(var.type)) {
            var.type_declaration = strct;
            break;
        }
    }
    // Members of an interface block take the block's interface when they have none of their own.
    if (block_interface && var.interface.empty())
        var.interface = *block_interface;
    if (is_word(var.interface, "in") || is_word(var.interface, "out"))
        ++notes;

    Visitor::visit(var);

    // Entered after its own initializer is walked, so a use of the same name in the initializer
    // resolves to an outer declaration.
    set_entry(blocks.back()->variables, var.name, &var);
    // An interface block's members also go into the scope outside the members Block, so they
    // resolve by bare name.
    if (block_interface && blocks.size() >= 2)
        set_entry(blocks[blocks.size() - 2]->variables, var.name, &var);
}

void ProgramCompiler::VariableResolver::visit(InterfaceBlock &iface)
{
    const Word *outer_interface = std::exchange(block_interface, &iface.interface);
    visit(iface.members);
    block_interface = outer_interface;
}

void ProgramCompiler::VariableResolver::visit(FunctionDeclaration &func)
{
    // Declared before the body is walked, so a call to itself binds to this function.
    if (functions)
        functions->declare(func);
    visit_scope(func.body, [&] {
        for (const RefPtr<VariableDeclaration> &parameter: func.parameters)
            parameter->visit(*this);
    });
}

void ProgramCompiler::VariableResolver::visit(Iteration &iter)
{
    visit_scope(iter.body, [&] {
        if (iter.init_statement)
            iter.init_statement->visit(*this);
        if (iter.condition)
            iter.condition->visit(*this);
        if (iter.loop_expression)
            iter.loop_expression->visit(*this);
    });
}

void ProgramCompiler::VariableResolver::visit(Passthrough &pass)
{
    // Every passthrough counts a note.
    ++notes;
    Visitor::visit(pass);
}

} // namespace Orv::GL
