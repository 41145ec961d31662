/*
 * Replaces a call to an inlineable function whose body starts with a return of a value by a
 * parenthesized clone of that value. visit(FunctionCall) sets extract_countdown to 2 and walks the
 * definition. The return in its body leaves the clone in inline_result, and visit_and_inline of
 * the slot holding the call takes it. entered keeps a function from being walked again inside its
 * own walk.
 */
#include "gl/programs/compiler/function_inliner.h"

#include <utility>

namespace Orv::GL {

using namespace ProgramSyntax;

// True when any function in the set starts with a return of a value, the only body from which the
// walk takes an expression.
bool ProgramCompiler::FunctionInliner::inlines_any(const InlineableFunctionLocator::FunctionSet &functions)
{
    bool found = false;
    functions.for_each([&found](const FunctionDeclaration *func) {
        const NodeList<Statement> &statements = func->body.statements;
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
            // A result left by this statement is dropped so that it cannot replace a slot in the
            // next one.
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
        slot = parexpr;
        drop_result();
    }
}

void ProgramCompiler::FunctionInliner::visit(Block &block)
{
    // The countdown stays above zero only at the start of a body just entered from a call. The
    // call sets 2, entering the block takes one, and the end of the first statement takes the
    // other, so only a leading return clones its expression.
    if (extract_countdown > 0)
        --extract_countdown;
    // Only a body entered from a call whose first statement is a return
    // hands a result out; a call elsewhere may have left one of its own.
    bool first_return = extract_countdown > 0;
    for (const RefPtr<Statement> &statement: block.statements) {
        first_return = first_return && dynamic_cast<Return *>(statement.get());
        statement->visit(*this);
        if (!first_return)
            drop_result();
        first_return = false;
        if (extract_countdown > 0)
            --extract_countdown;
    }
}

void ProgramCompiler::FunctionInliner::visit(MemberAccess &memacc)
{
    visit_and_inline(memacc.left);
    // The member access itself is never replaced; only its left operand can be.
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
        extract_countdown = 2;
        definition->visit(*this);
        entered.erase(definition);
    } else {
        drop_result();
    }
}

void ProgramCompiler::FunctionInliner::visit(VariableDeclaration &var)
{
    if (var.initializer)
        visit_and_inline(var.initializer);
    drop_result();
}

void ProgramCompiler::FunctionInliner::visit(Return &ret)
{
    if (!ret.expression)
        return;
    ret.expression->visit(*this);
    if (extract_countdown > 0)
        inline_result = RefPtr<Expression>(ret.expression->clone());
}

} // namespace Orv::GL
