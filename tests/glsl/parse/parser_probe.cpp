/*
 * Turns parsed expression and statement trees into the compact grouping text that the header's
 * legend describes, and runs batches of error cases through parse_error. A Shower visitor sets its
 * text for one node. For each child it calls show, which makes a fresh Shower, so nested nodes are
 * rendered depth first with no state shared between levels.
 */
#include "parser_probe.h"

#include "gl/programs/compiler/syntax/node_visitor.h"

#include <gtest/gtest.h>

namespace GlslTest {

namespace {

class Shower: public NodeVisitor {
public:
    std::string text;

    void visit(Literal &node) override { text = node.token; }
    void visit(VariableReference &node) override { text = node.name; }
    // The angle brackets mark parentheses that were written in the source, so "(a)" shows as "<a>"
    // and stays distinct from the grouping that operators imply.
    void visit(ParenthesizedExpression &node) override { text = "<" + show(*node.expression) + ">"; }
    void visit(MemberAccess &node) override { text = "(. " + show(*node.left) + " " + node.member + ")"; }
    void visit(UnaryExpression &node) override
    {
        text = "(" + node.oper + (node.prefix ? "pre " : "post ") + show(*node.expression) + ")";
    }
    void visit(BinaryExpression &node) override
    {
        // node.after is written straight after the operator, so a subscript with oper "[" and
        // after "]" shows as "([] a i)" as in the legend.
        text = "(" + node.oper + node.after + " " + show(*node.left) + " " + show(*node.right) + ")";
    }
    void visit(Assignment &node) override
    {
        text = "[" + node.oper + " " + show(*node.left) + " " + show(*node.right) + "]";
    }
    void visit(FunctionCall &node) override
    {
        // A call flagged as a constructor gets "!" before its brace, T!{...}; arguments are joined
        // with ", ", and a call without arguments shows as "f{}".
        text = node.name + (node.constructor ? "!{" : "{");
        for (std::size_t i = 0; i < node.arguments.size(); ++i)
            text += (i ? ", " : "") + show(*node.arguments[i]);
        text += "}";
    }
    void visit(ExpressionStatement &node) override { text = show(*node.expression); }
    void visit(VariableDeclaration &node) override
    {
        // A declaration without an initializer shows as an empty string, so a test compares only
        // the initializer, as with "int i = 0" giving "0".
        text = node.initializer ? show(*node.initializer) : "";
    }
};

} // namespace

void expect_errors(const std::vector<ErrorCase> &cases, const std::string &before, const std::string &after)
{
    for (const ErrorCase &c: cases)
        EXPECT_EQ(parse_error(before + c.text + after), c.error) << c.text;
}

std::string show(const Expression &expression)
{
    Shower shower;
    // visit takes a non-const node, so the const qualifier is cast away; the Shower overrides
    // shown here only read the node's fields.
    const_cast<Expression &>(expression).visit(shower);
    return shower.text;
}

std::string show(const Statement &statement)
{
    Shower shower;
    const_cast<Statement &>(statement).visit(shower);
    return shower.text;
}

} // namespace GlslTest
