/*
 * Evaluates by visiting: each handled node leaves its value in result and sets result_valid, and a
 * parent reads both right after visiting a child. evaluate starts each run from an invalid result
 * and no references. A reference visits its known value expression in place, so a chain of
 * variables is followed inside the same walk.
 */
#include "gl/programs/compiler/optimize/expression_evaluator.h"

#include "strings/lexical.h"

#include <cstdlib>

namespace Orv::GL {

using namespace ProgramSyntax;

namespace {

// GLSL reads an integer with a leading zero as octal.
float literal_value(const std::string &token)
{
    // Only a token made of octal digits and longer than one character is read this way: "017"
    // gives 15, while "0", "08" and "0.5" go to lexical_cast.
    if (token.size() > 1 && token[0] == '0' && token.find_first_not_of("01234567") == std::string::npos)
        return static_cast<float>(std::strtoull(token.c_str(), nullptr, 8));
    return lexical_cast<float>(token);
}

} // namespace

std::optional<float> ProgramCompiler::ExpressionEvaluator::evaluate(Expression &expression)
{
    result_valid = false;
    references = 0;
    expression.visit(*this);
    // references only grows, so once the limit is passed the run stays invalid even where a later
    // operand set result_valid again.
    if (!is_result_valid())
        return std::nullopt;
    return result;
}

void ProgramCompiler::ExpressionEvaluator::visit(Literal &literal)
{
    if (literal.token == "true")
        result = 1;
    else if (literal.token == "false")
        result = 0;
    else
        result = literal_value(literal.token);
    result_valid = true;
}

void ProgramCompiler::ExpressionEvaluator::visit(ParenthesizedExpression &parexpr)
{
    parexpr.expression->visit(*this);
}

void ProgramCompiler::ExpressionEvaluator::visit(VariableReference &var)
{
    if (!var.declaration)
        return;
    Expression *value = nullptr;
    // With a map, only its entries count and the initializer is not looked at.
    if (values) {
        if (Expression *const *known = values->find(var.declaration))
            value = *known;
    } else {
        value = var.declaration->initializer.get();
    }
    // No value leaves result_valid false, since evaluate and the operators clear it before
    // visiting.
    if (!value)
        return;
    if (++references > max_references) {
        result_valid = false;
        return;
    }
    value->visit(*this);
}

void ProgramCompiler::ExpressionEvaluator::visit(UnaryExpression &unary)
{
    result_valid = false;
    unary.expression->visit(*this);
    if (!result_valid)
        return;
    if (unary.oper == "!")
        result = result == 0 ? 1 : 0;
    else
        result_valid = false;
}

void ProgramCompiler::ExpressionEvaluator::visit(BinaryExpression &binary)
{
    result_valid = false;
    binary.left->visit(*this);
    const bool left_valid = result_valid;
    const float l = result;
    result_valid = false;
    binary.right->visit(*this);
    // Both sides are always visited and neither is short-circuited, so "false && u" with u unknown
    // is invalid.
    if (!left_valid || !result_valid) {
        result_valid = false;
        return;
    }
    const float r = result;

    const std::string &op = binary.oper;
    bool value = false;
    if (op == "<")
        value = l < r;
    else if (op == "<=")
        value = l <= r;
    else if (op == ">")
        value = l > r;
    else if (op == ">=")
        value = l >= r;
    else if (op == "==")
        value = l == r;
    else if (op == "!=")
        value = l != r;
    else if (op == "&&")
        value = l != 0 && r != 0;
    else if (op == "||")
        value = l != 0 || r != 0;
    else {
        result_valid = false;
        return;
    }
    result = value ? 1 : 0;
}

} // namespace Orv::GL
