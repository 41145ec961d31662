#include "gl/programs/compiler/constant_condition_eliminator.h"

#include <utility>

namespace Orv::GL {

using namespace ProgramSyntax;

void ProgramCompiler::ConstantConditionEliminator::visit(Block &block)
{
    ++scope_level;
    const std::size_t outer = valued.size();
    BlockModifier::visit(block);
    for (std::size_t i = outer; i < valued.size(); ++i)
        values.erase(valued[i]);
    valued.resize(outer);
    --scope_level;
}

void ProgramCompiler::ConstantConditionEliminator::forget(Expression &written)
{
    Expression *root = &written;
    for (;;) {
        if (auto *member = dynamic_cast<MemberAccess *>(root))
            root = member->left.get();
        else if (auto *binary = dynamic_cast<BinaryExpression *>(root); binary && binary->oper == "[")
            root = binary->left.get();
        else if (auto *parexpr = dynamic_cast<ParenthesizedExpression *>(root))
            root = parexpr->expression.get();
        else
            break;
    }
    if (auto *var = dynamic_cast<VariableReference *>(root); var && var->declaration)
        values.erase(var->declaration);
}

void ProgramCompiler::ConstantConditionEliminator::visit(UnaryExpression &unary)
{
    if (unary.oper == "++" || unary.oper == "--") {
        if (auto *var = dynamic_cast<VariableReference *>(unary.expression.get()); var && var->declaration)
            values.erase(var->declaration);
    }
}

void ProgramCompiler::ConstantConditionEliminator::visit(Assignment &assign)
{
    if (assign.target_declaration)
        values.erase(assign.target_declaration);
}

// The callee may write its "out" and "inout" arguments.
void ProgramCompiler::ConstantConditionEliminator::visit(FunctionCall &call)
{
    if (call.declaration) {
        const auto &parameters = call.declaration->parameters;
        for (std::size_t i = 0; i < call.arguments.size() && i < parameters.size(); ++i) {
            const std::string &interface = parameters[i]->interface;
            if (interface == "out" || interface == "inout")
                forget(*call.arguments[i]);
        }
    }
    Visitor::visit(call);
}

void ProgramCompiler::ConstantConditionEliminator::visit(VariableDeclaration &var)
{
    // Without an initializer the value stays unknown, as it was.
    if ((var.constant || scope_level > 1) && var.initializer) {
        values[&var] = var.initializer.get();
        valued.push_back(&var);
    }
}

void ProgramCompiler::ConstantConditionEliminator::visit(Conditional &cond)
{
    if (!in_loop) {
        ExpressionEvaluator evaluator(values);
        if (std::optional<float> value = evaluator.evaluate(*cond.condition)) {
            // Not 0 takes the body; NaN compares unequal, so it does too.
            Block &taken = *value != 0 ? cond.body : cond.else_body;
            for (const RefPtr<Statement> &statement: taken.statements)
                insert_nodes.push_back(statement);
            remove_node = true;
            changed = true;
            return;
        }
    }
    BlockModifier::visit(cond);
}

void ProgramCompiler::ConstantConditionEliminator::visit(Iteration &iter)
{
    auto *loop_variable = dynamic_cast<VariableDeclaration *>(iter.init_statement.get());
    if (in_loop) {
        BlockModifier::visit(iter);
    } else {
        if (iter.condition) {
            if (iter.init_statement)
                iter.init_statement->visit(*this);
            ExpressionEvaluator evaluator(values);
            std::optional<float> value = evaluator.evaluate(*iter.condition);
            if (value && *value == 0) {
                remove_node = true;
                changed = true;
                if (loop_variable)
                    values.erase(loop_variable);
                return;
            }
        }

        // A first walk forgets whatever the loop changes, a second one folds
        // with what is left. The initialiser's value was taken above (or
        // there is none to take) and is not taken again: the body may
        // change it.
        in_loop = true;
        BlockModifier::visit(iter);
        in_loop = false;
        // The loop variable belongs to the body's scope, which just ended.
        if (loop_variable)
            values.erase(loop_variable);
        if (iter.condition)
            iter.condition->visit(*this);
        if (iter.loop_expression)
            iter.loop_expression->visit(*this);
        visit(iter.body);
    }
    if (loop_variable)
        values.erase(loop_variable);
}

} // namespace Orv::GL
