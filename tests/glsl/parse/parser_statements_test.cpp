/*
 * Tests the statement grammar inside function bodies: conditionals and their braces, for and while
 * loops, returns, jumps and local declarations, and the errors for malformed statements. Body
 * parses a text and takes its last top-level statement as the function whose statements the tests
 * index by position.
 */
#include "parser_probe.h"

#include <gtest/gtest.h>

namespace {

using namespace GlslTest;

// The body of the last function of a text.
struct Body {
    // parsed is declared before statements, so it is constructed first. statements is a reference
    // into parsed's module and is only valid once that parse exists.
    Parsed parsed;
    NodeList<Statement> &statements;

    // The last top-level statement must be a FunctionDeclaration, otherwise Parsed::at throws
    // std::logic_error. Leading statements, such as the struct in Loops, are allowed.
    explicit Body(const std::string &text)
        : parsed(text), statements(parsed.at<FunctionDeclaration>(parsed.content().size() - 1).body.statements)
    {
    }

    template<class T>
    T &at(std::size_t n)
    {
        auto it = statements.begin();
        std::advance(it, n);
        // A cast to a reference throws std::bad_cast on a wrong class, where Parsed::at would
        // throw std::logic_error.
        return dynamic_cast<T &>(**it);
    }
};

TEST(ParserStatements, ConditionalsAndTheirBraces)
{
    Body body("void main() {\n"
              "  if (a) x = 1; else y = 2;\n"
              "  if (b) { }\n"
              "  if (c) { x = 1; } else if (d) { x = 2; y = 3; }\n"
              "}\n");
    const auto &first = body.at<Conditional>(0);
    EXPECT_EQ(show(*first.condition), "a");
    EXPECT_EQ(first.body.statements.size(), 1u);
    // A branch written as a single statement without braces reports use_braces false on both
    // sides.
    EXPECT_FALSE(first.body.use_braces);
    EXPECT_EQ(first.else_body.statements.size(), 1u);
    EXPECT_FALSE(first.else_body.use_braces);

    const auto &empty = body.at<Conditional>(1);
    EXPECT_TRUE(empty.body.statements.empty());
    EXPECT_TRUE(empty.body.use_braces);
    // An if without an else leaves else_body empty.
    EXPECT_TRUE(empty.else_body.statements.empty());

    const auto &chain = body.at<Conditional>(2);
    // This braced one-statement body is expected to report use_braces false, while the empty body
    // and the two-statement body report true.
    EXPECT_FALSE(chain.body.use_braces);
    ASSERT_EQ(chain.else_body.statements.size(), 1u);
    // "else if" is parsed as a nested Conditional that is the only statement in else_body.
    const auto &inner = dynamic_cast<Conditional &>(*chain.else_body.statements.front());
    EXPECT_EQ(show(*inner.condition), "d");
    EXPECT_EQ(inner.body.statements.size(), 2u);
    EXPECT_TRUE(inner.body.use_braces);
}

TEST(ParserStatements, Loops)
{
    Body body("struct S { float f; };\n"
              "void main() {\n"
              "  for (;;) break;\n"
              "  for (int i = 0; i < n; ++i) { continue; }\n"
              "  for (i = 0; ; ) discard;\n"
              "  for (S s = S(1.0); s.f < 2.0; s.f += 1.0) x = s.f;\n"
              "  while (k > 0) k--;\n"
              "}\n");
    const auto &forever = body.at<Iteration>(0);
    // "for (;;)" leaves all three header parts null.
    EXPECT_EQ(forever.init_statement.get(), nullptr);
    EXPECT_EQ(forever.condition.get(), nullptr);
    EXPECT_EQ(forever.loop_expression.get(), nullptr);
    EXPECT_EQ(dynamic_cast<Jump &>(*forever.body.statements.front()).keyword, "break");

    const auto &counted = body.at<Iteration>(1);
    const auto &i = dynamic_cast<VariableDeclaration &>(*counted.init_statement);
    EXPECT_EQ(i.name, "i");
    EXPECT_EQ(show(i), "0");
    EXPECT_EQ(show(*counted.condition), "(< i n)");
    EXPECT_EQ(show(*counted.loop_expression), "(++pre i)");
    EXPECT_FALSE(counted.body.use_braces);

    const auto &assigned = body.at<Iteration>(2);
    // An initialiser that is not a declaration becomes an expression statement, which
    // show(Statement) renders as its expression.
    EXPECT_EQ(show(*assigned.init_statement), "[= i 0]");
    EXPECT_EQ(assigned.condition.get(), nullptr);
    EXPECT_EQ(dynamic_cast<Jump &>(*assigned.body.statements.front()).keyword, "discard");

    // A declared struct starts a declaration too.
    EXPECT_EQ(dynamic_cast<VariableDeclaration &>(*body.at<Iteration>(3).init_statement).type, "S");

    const auto &loop = body.at<Iteration>(4);
    // A while loop is an Iteration with only a condition; its init statement and loop expression
    // are both null.
    EXPECT_EQ(loop.init_statement.get(), nullptr);
    EXPECT_EQ(show(*loop.condition), "(> k 0)");
    EXPECT_EQ(loop.loop_expression.get(), nullptr);
    EXPECT_EQ(show(*loop.body.statements.front()), "(--post k)");
}

TEST(ParserStatements, ReturnsJumpsAndLocalDeclarations)
{
    Body body("float f() {\n"
              "  out vec4 color;\n"
              "  const float k = 2.0;\n"
              "  return;\n"
              "  return k * 2.0;\n"
              "  continue;\n"
              "}\n");
    // A local declaration keeps its interface qualifier, here "out".
    EXPECT_EQ(body.at<VariableDeclaration>(0).interface, "out");
    EXPECT_TRUE(body.at<VariableDeclaration>(1).constant);
    // A return without a value has a null expression.
    EXPECT_EQ(body.at<Return>(2).expression.get(), nullptr);
    EXPECT_EQ(show(*body.at<Return>(3).expression), "(* k 2.0)");
    EXPECT_EQ(body.at<Jump>(4).keyword, "continue");
}

TEST(ParserStatements, Errors)
{
    // Each case is wrapped in "void main() { " and " }", so the errors name tokens from that
    // wrapper. For example, "return 1" meets the closing '}', and "while (a) {" uses up that brace
    // and then hits the end of the text, shown as ''.
    const std::vector<ErrorCase> cases = {
        {"for (;;) ;", "x.glsl:1: Syntax error at ';': expected an expression"},
        {"for (const int i = 0;;) {}", "x.glsl:1: Syntax error at 'int': expected an operator"},
        {"if a {}", "x.glsl:1: Syntax error at 'a': expected '('"},
        {"while (a) {", "x.glsl:1: Syntax error at '': expected a statement"},
        {"return 1", "x.glsl:1: Syntax error at '}': expected an operator"},
        {"break", "x.glsl:1: Syntax error at '}': expected ';'"},
        {"switch (a) { }", "x.glsl:1: Syntax error at '{': expected an operator"},
    };
    expect_errors(cases, "void main() { ", " }");
}

} // namespace
