// Which line each statement records: that of the furthest token read when
// it is made, which for global declarations decided by look-ahead is a
// later token than the first.

#include "parser_probe.h"

#include <gtest/gtest.h>

namespace {

using namespace GlslTest;

TEST(ParserLines, GlobalDeclarations)
{
    const struct {
        const char *text;
        int line;
    } cases[] = {
        {"import\nlib\n;", 1},
        {"precision\nhighp\nfloat;", 1},
        {"struct\nS\n{ float a; };", 1},
        {"uniform\nfloat\nk;", 2},
        {"const\nfloat\nk = 1.0;", 1},
        {"float\nk\n;", 3},
        {"void\nmain\n(\n) {}", 3},
        {"uniform\nBlock\n{ float a; };", 2},
        {"layout(triangles)\nin\n;", 3},
        {"layout(location = 0)\nout\nvec4\ncolor;", 3},
        {"layout(location = 0)\nvec4\ncolor;", 2},
        {"layout(location = 0)\nconst\nvec4\ncolor;", 2},
        {"\n\n// comment\n/* block\n */ float k;", 5},
    };
    for (const auto &c: cases) {
        Parsed parsed(c.text);
        const Statement &statement = *parsed.content().front();
        EXPECT_EQ(statement.line, c.line) << c.text;
        // Parsed gives source index 1.
        EXPECT_EQ(statement.source, 1) << c.text;
    }

    // The source index is the one given to parse.
    Orv::GL::ProgramParser parser;
    EXPECT_EQ(parser.parse("float k;", "lib.glsl", 4)->shared.content.statements.front()->source, 4);
}

TEST(ParserLines, StatementsInFunctionsRecordTheirFirstToken)
{
    Parsed parsed("void main()\n"
                  "{\n"
                  "  if\n (a) x = 1;\n"
                  "  for\n (;;) break;\n"
                  "  while\n (a) continue;\n"
                  "  return\n;\n"
                  "  discard\n;\n"
                  "  x\n = 1;\n"
                  "  float\n y;\n"
                  "  passthrough\n;\n"
                  "}\n");
    const auto &main = parsed.at<FunctionDeclaration>(0);
    std::vector<int> lines;
    for (const auto &statement: main.body.statements)
        lines.push_back(statement->line);
    // Each statement records the line of its first token; every keyword here is followed by a line
    // break, so the lines run 3, 5 … 17.
    EXPECT_EQ(lines, (std::vector<int>{3, 5, 7, 9, 11, 13, 15, 17}));
    const auto &conditional = dynamic_cast<Conditional &>(*main.body.statements.front());
    EXPECT_EQ(conditional.body.statements.front()->line, 4);
}

TEST(ParserLines, ParametersAndForExpressionInitialisersKeepTheDefaults)
{
    Parsed parsed("\n\nvoid f(float a,\n float b)\n{\n"
                  "  for (i = 0; i < 2; ++i) x = 1;\n"
                  "  for (int j = 0; j < 2; ++j) x = 1;\n"
                  "}\n");
    const auto &f = parsed.at<FunctionDeclaration>(0);
    for (const auto &parameter: f.parameters) {
        EXPECT_EQ(parameter->source, 0);
        EXPECT_EQ(parameter->line, 1);
    }
    auto statement = f.body.statements.begin();
    const auto &by_expression = dynamic_cast<Iteration &>(**statement++);
    // An expression initializer in a for keeps the defaults too, while a declaration initializer
    // records source 1 and its own line, 7.
    EXPECT_EQ(by_expression.init_statement->source, 0);
    EXPECT_EQ(by_expression.init_statement->line, 1);
    const auto &by_declaration = dynamic_cast<Iteration &>(**statement);
    EXPECT_EQ(by_declaration.init_statement->source, 1);
    EXPECT_EQ(by_declaration.init_statement->line, 7);
}

} // namespace
