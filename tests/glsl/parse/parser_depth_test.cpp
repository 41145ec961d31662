// The tree is at most 1000 nodes deep, however the depth comes about: later
// passes walk it recursively.

#include "parser_probe.h"

#include <gtest/gtest.h>

namespace {

using namespace GlslTest;

std::string repeat(const std::string &text, std::size_t count)
{
    std::string out;
    out.reserve(text.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += text;
    return out;
}

const std::string too_deep = "x.glsl:1: Nesting deeper than 1000";

TEST(ParserDepth, DeepInputFails)
{
    // The sizes the limit must hold against, and other ways to nest.
    const std::string cases[] = {
        "float a = " + repeat("(", 100000),
        "float a = " + repeat("a+", 200000) + "a;",
        "float a = " + repeat("-", 100000) + "a;",
        "void main() { " + repeat("if (a) ", 100000) + "x = 1; }",
        "float a = " + repeat("a=", 5000) + "a;",
        "float a = " + repeat("f(", 5000),
        "float a = a" + repeat("[0]", 5000) + ";",
        "float a = a" + repeat(".x", 5000) + ";",
        "float a = a" + repeat("++", 5000) + ";",
        "float a = " + repeat("a?a:", 5000) + "a;",
        "void main() { " + repeat("while (a) ", 5000) + "x = 1; }",
        "void main() { " + repeat("for (;;) ", 5000) + "x = 1; }",
    };
    for (const std::string &text: cases)
        EXPECT_EQ(parse_error(text), too_deep) << text.substr(0, 40);
}

TEST(ParserDepth, LimitCountsNodesBelowTheStage)
{
    // The declaration is level 1 and its initializer begins at level 2, so
    // 998 parentheses put the name at level 1000.
    Parsed parsed("float a = " + repeat("(", 998) + "b" + repeat(")", 998) + ";");
    const Expression *expression = parsed.at<VariableDeclaration>(0).initializer.get();
    int levels = 1;
    while (auto paren = dynamic_cast<const ParenthesizedExpression *>(expression)) {
        expression = paren->expression.get();
        ++levels;
    }
    EXPECT_EQ(levels, 999);
    EXPECT_EQ(parse_error("float a = " + repeat("(", 999) + "b" + repeat(")", 999) + ";"), too_deep);

    // A long but shallow text is fine.
    EXPECT_EQ(parse_error(repeat("float a = (b + c) * d;\n", 500)), Orv::Testing::nothing_thrown);
}

} // namespace
