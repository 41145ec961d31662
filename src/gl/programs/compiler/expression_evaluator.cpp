/*
 * Folds an expression to a float, with true as 1 and false as 0. evaluate clears the state and
 * visits; each visit leaves result and result_valid. Literals, parentheses, names with a known
 * value, "!" and comparison or logic operators fold, and anything else leaves the result invalid.
 */
#include "gl/programs/compiler/expression_evaluator.h"

#include "strings/lexical.h"

#include <cstdlib>

namespace Orv::GL {

using namespace ProgramSyntax;

namespace {

// GLSL writes suffixes ("2u", "1.0f", "1.0lf") and hexadecimal or octal
// integers that the float conversion does not take; the conversion's error
// is kept for anything else.
float literal_value(const std::string &token)
{
    // Suffixes are stripped from the end: "2u" becomes "2" and "1.0lf" becomes "1.0".
    std::string digits = token;
    while (!digits.empty() && (digits.back() == 'u' || digits.back() == 'U' || digits.back() == 'f' ||
                               digits.back() == 'F' || digits.back() == 'l' || digits.back() == 'L'))
        digits.pop_back();
    const bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    const bool octal = digits.size() > 1 && digits[0] == '0' &&
                       digits.find_first_not_of("01234567") == std::string::npos;
    // strtoull with base 0 reads the 0x or leading-0 prefix: "0x1Au" gives 26 and "017" gives 15.
    // A lone "0" is neither and goes through lexical_cast.
    if (hex || octal)
        return static_cast<float>(std::strtoull(digits.c_str(), nullptr, 0));
    return lexical_cast<float>(digits.empty() ? token : digits);
}

} // namespace

std::optional<float> ProgramCompiler::ExpressionEvaluator::evaluate(Expression &expression)
{
    result_valid = false;
    references = 0;
    expression.visit(*this);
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
    // With a values map only the declarations mapped in it have a value and their initializers are
    // ignored; without one the initializer is used.
    if (values) {
        auto i = values->find(var.declaration);
        if (i != values->end())
            value = i->second;
    } else {
        value = var.declaration->initializer.get();
    }
    if (!value)
        return;
    // references counts every name followed during one evaluate, so a chain that leads back to
    // itself, such as a = b and b = a, stops after max_references.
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
    // Only logical not folds: "!0" gives 1 and "!2.5" gives 0. Any other unary operator, such as
    // "-", makes the result invalid.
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
    // Comparisons and logic fold to 1 or 0; an arithmetic operator makes the result invalid.
    result = value ? 1 : 0;
}

} // namespace Orv::GL
