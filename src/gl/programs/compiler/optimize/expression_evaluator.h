#pragma once
// The value of a constant condition, as a float (true is 1, false is 0).
//
// Understands literals, parentheses, "!", the comparisons, "&&" and "||",
// and references to variables whose value expression is known: from the
// value map when one is given, else from the declaration's initializer.
// Anything else (arithmetic, calls, members, unknown variables) leaves the
// result invalid. Integers are compared as floats, so they are exact only
// up to 2^24. At most max_references references are followed in one
// evaluation; past that the value is unknown, so a long or cyclic chain of
// initializers costs neither the stack nor time.
//
// A literal that is no number throws the conversion's lexical_error.

#include "gl/programs/compiler/program_compiler.h"
#include "gl/programs/compiler/syntax/node_visitor.h"
#include "gl/programs/compiler/syntax/pointer_table.h"

#include <optional>

namespace Orv::GL {

class ProgramCompiler::ExpressionEvaluator: public ProgramSyntax::NodeVisitor {
public:
    // A variable's known value; a null expression or none means unknown.
    using ValueMap = ProgramSyntax::PointerMap<ProgramSyntax::VariableDeclaration, ProgramSyntax::Expression *>;

    static constexpr unsigned max_references = 1000;

    ExpressionEvaluator() = default;
    // Keeps a pointer to the map: it must outlive the evaluator.
    explicit ExpressionEvaluator(const ValueMap &values): values(&values) {}

    using NodeVisitor::visit;

    void visit(ProgramSyntax::Literal &literal) override;
    void visit(ProgramSyntax::ParenthesizedExpression &parexpr) override;
    void visit(ProgramSyntax::VariableReference &var) override;
    void visit(ProgramSyntax::UnaryExpression &unary) override;
    void visit(ProgramSyntax::BinaryExpression &binary) override;

    // Evaluates the expression from an invalid result.
    std::optional<float> evaluate(ProgramSyntax::Expression &expression);

    float get_result() const { return result; }
    bool is_result_valid() const { return result_valid && references <= max_references; }

private:
    const ValueMap *values = nullptr;
    float result = 0;
    bool result_valid = false;
    unsigned references = 0;
};

} // namespace Orv::GL
