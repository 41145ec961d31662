/*
 * Carries one pending copy, inline_result, through the walk. A Return in the first statement of a
 * body entered from a call clones its expression, the call leaves it set, and visit_and_inline
 * wraps it in parentheses and puts it in the call's slot. Every other visit drops it, so only a
 * call directly in a slot is replaced. extract_countdown marks the entered body's first statement,
 * and locals with function_start track the names that could capture a copy.
 */
#include "gl/programs/compiler/optimize/function_inliner.h"

#include <algorithm>
#include <utility>

namespace Orv::GL {

using namespace ProgramSyntax;

bool ProgramCompiler::FunctionInliner::inlines_any(const InlineableFunctionLocator::FunctionSet &functions)
{
    bool found = false;
    functions.for_each([&found](const FunctionDeclaration *func) {
        const NodeList<Statement> &statements = func->body.statements;
        // E.g. a body "return a * 2;" counts, while one starting with a declaration or with
        // "return;" does not.
        const auto *ret = statements.empty() ? nullptr : dynamic_cast<const Return *>(statements.front().get());
        found = found || (ret && ret->expression);
    });
    return found;
}

void ProgramCompiler::FunctionInliner::apply(Stage &stage)
{
    if (inlineable.empty())
        return;
    if (walk_all) {
        Visitor::apply(stage);
        return;
    }
    // Other statements hold no call that could be replaced: walking them
    // would change nothing.
    for (const RefPtr<Statement> &statement: stage.content.statements) {
        if (callers.contains(statement.get())) {
            statement->visit(*this);
            // A result must not reach the next statement.
            drop_result();
            if (extract_countdown > 0)
                --extract_countdown;
        }
    }
}

void ProgramCompiler::FunctionInliner::visit_and_inline(RefPtr<Expression> &slot)
{
    drop_result();
    slot->visit(*this);
    if (inline_result) {
        // The printer adds no parentheses of its own.
        NodePtr<ParenthesizedExpression> parexpr = make_node<ParenthesizedExpression>();
        parexpr->expression = std::move(inline_result);
        // E.g. "a + f()" with f returning "b * 2" becomes "a + (b * 2)".
        slot = parexpr;
        drop_result();
    }
}

namespace {

// Whether an expression reads a variable or calls a function of one of the
// names.
class NamesAny: public TraversingVisitor {
public:
    NamesAny(const Word *begin, const Word *end): begin(begin), end(end) {}

    using TraversingVisitor::visit;

    // A name matches both variables and called functions, so a local named like a called function
    // also keeps the call.
    void visit(VariableReference &var) override { found = found || named(var.name); }
    void visit(FunctionCall &call) override
    {
        found = found || named(call.name);
        TraversingVisitor::visit(call);
    }

    bool found = false;

private:
    bool named(const Word &name) const { return std::find(begin, end, name) != end; }

    const Word *begin;
    const Word *end;
};

} // namespace

bool ProgramCompiler::FunctionInliner::reads_hidden(Expression &expression) const
{
    if (locals.size() == function_start)
        return false;
    // Only the caller's locals seen at the call count: a callee returning a global x, called after
    // the caller declares its own x, stays a call.
    NamesAny names(locals.data() + function_start, locals.data() + locals.size());
    expression.visit(names);
    return names.found;
}

void ProgramCompiler::FunctionInliner::visit(Block &block)
{
    // Locals declared in the block are forgotten at its end.
    const std::size_t scope = locals.size();
    if (extract_countdown > 0)
        --extract_countdown;
    // Only a body entered from a call whose first statement is a return
    // hands a result out; a call elsewhere may have left one of its own.
    bool first_return = extract_countdown > 0;
    for (const RefPtr<Statement> &statement: block.statements) {
        // Stays true only while the first statement is visited, and only if it is a Return.
        first_return = first_return && dynamic_cast<Return *>(statement.get());
        statement->visit(*this);
        if (!first_return)
            drop_result();
        first_return = false;
        // After the first statement the count is 0, so a later Return clones nothing.
        if (extract_countdown > 0)
            --extract_countdown;
    }
    locals.resize(scope);
}

void ProgramCompiler::FunctionInliner::visit(MemberAccess &memacc)
{
    visit_and_inline(memacc.left);
    drop_result();
}

void ProgramCompiler::FunctionInliner::visit(UnaryExpression &unary)
{
    visit_and_inline(unary.expression);
    drop_result();
}

void ProgramCompiler::FunctionInliner::visit(BinaryExpression &binary)
{
    visit_and_inline(binary.left);
    visit_and_inline(binary.right);
    drop_result();
}

void ProgramCompiler::FunctionInliner::visit(FunctionCall &call)
{
    for (RefPtr<Expression> &argument: call.arguments)
        visit_and_inline(argument);

    FunctionDeclaration *definition = call.declaration ? call.declaration->definition : nullptr;
    if (definition && inlineable.contains(definition) && !entered.contains(definition)) {
        entered.insert(definition);
        drop_result();
        // The body Block takes this to 1 on entry and to 0 after its first statement.
        extract_countdown = 2;
        definition->visit(*this);
        entered.erase(definition);
        // Here the copy would read the local instead.
        if (inline_result && reads_hidden(*inline_result))
            drop_result();
    } else {
        drop_result();
    }
}

void ProgramCompiler::FunctionInliner::visit(VariableDeclaration &var)
{
    if (var.initializer)
        visit_and_inline(var.initializer);
    drop_result();
    // Seen from after its initializer on.
    if (in_function)
        locals.push_back(var.name);
}

void ProgramCompiler::FunctionInliner::visit(FunctionDeclaration &func)
{
    // An entered definition sees none of its caller's locals.
    const std::size_t outer_start = std::exchange(function_start, locals.size());
    const bool outer_in_function = std::exchange(in_function, true);
    Visitor::visit(func);
    locals.resize(function_start);
    function_start = outer_start;
    in_function = outer_in_function;
}

void ProgramCompiler::FunctionInliner::visit(Iteration &iter)
{
    // The loop variable lives in the loop.
    const std::size_t scope = locals.size();
    Visitor::visit(iter);
    locals.resize(scope);
}

void ProgramCompiler::FunctionInliner::visit(Return &ret)
{
    if (!ret.expression)
        return;
    // Visited directly rather than through visit_and_inline, so a call that is the whole returned
    // expression stays, though calls among its operands and arguments are inlined.
    ret.expression->visit(*this);
    // A call in the returned expression that entered a body with statements has spent the count,
    // so this call gets no copy in this round.
    if (extract_countdown > 0)
        inline_result = RefPtr<Expression>(ret.expression->clone());
}

} // namespace Orv::GL
