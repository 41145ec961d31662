#include "parser_probe.h"

#include "strings/lexical.h"

#include <gtest/gtest.h>

namespace {

using namespace GlslTest;

std::string version_text(const Stage &stage)
{
    return std::to_string(stage.required_version.major) + "." + std::to_string(stage.required_version.minor);
}

TEST(ParserDirectives, VersionSetsTheCurrentStage)
{
    const struct {
        const char *text;
        const char *shared;
    } cases[] = {
        {"#version 150\n", "1.50"},
        {"#version 330 // core\n", "3.30"},
        {"#version 300", "3.0"},
        {"float a; #version 130\n", "1.30"},
        {"#version 120\n#version 410\n", "4.10"},
        {"#version 330 /* comment\nfloat a;\n", "3.30"},
        {"", "0.0"},
    };
    for (const auto &c: cases) {
        Parsed parsed(c.text);
        EXPECT_EQ(version_text(parsed.module->shared), c.shared) << c.text;
    }

    Parsed sections("#version 150\n#pragma ORV stage(vertex)\n#version 330\n");
    EXPECT_EQ(version_text(sections.module->shared), "1.50");
    EXPECT_EQ(version_text(sections.module->stages.front()), "3.30");
}

TEST(ParserDirectives, VersionThatIsNoNumberPassesTheConversionErrorThrough)
{
    Orv::GL::ProgramParser parser;
    EXPECT_THROW(parser.parse("#version three\n", "x.glsl", 1), Orv::lexical_error);
    const std::string text = parse_error("#version three\n");
    EXPECT_EQ(text.find("x.glsl"), std::string::npos) << text;
}

TEST(ParserDirectives, OtherPragmasAndEmptyDirectivesAreSkipped)
{
    Parsed parsed("#\n#pragma once\n#pragma optimize(off) (((\n#pragma\nfloat a;\n");
    EXPECT_EQ(parsed.content().size(), 1u);
    EXPECT_EQ(parsed.at<VariableDeclaration>(0).line, 5);
}

TEST(ParserDirectives, DirectiveQuirks)
{
    // A '#' after tokens on the same line begins a directive.
    EXPECT_EQ(version_text(Parsed("float a; #version 330\n").module->shared), "3.30");
    // On the last line of a block comment that spans lines it is a token.
    EXPECT_EQ(parse_error("/*\n*/ #version 330\n"), "x.glsl:2: Syntax error at '#': expected a global declaration");
    // A block comment opened on a directive line ends with that line: the
    // rest is source text.
    EXPECT_EQ(parse_error("#pragma x /* comment\nfloat a;\n*/\n"),
              "x.glsl:3: Syntax error at '*': expected a global declaration");
    Parsed cut("#pragma x /* comment\nfloat a;\n");
    EXPECT_EQ(cut.at<VariableDeclaration>(0).name, "a");
}

TEST(ParserDirectives, StageMarkersBecomeStagePragmas)
{
    Parsed parsed("float a;\n//////vertex\nvoid main() {}\n////// fragment\nvoid main() {}\n");
    ASSERT_EQ(parsed.module->stages.size(), 2u);
    EXPECT_EQ(parsed.at<FunctionDeclaration>(0, VERTEX).line, 3);
    EXPECT_EQ(parsed.at<FunctionDeclaration>(0, FRAGMENT).line, 5);

    // Any run of six slashes is a marker; the rest of its line is the name,
    // itself rewritten where it holds another run.
    const std::vector<ErrorCase> cases = {
        {"///////\n", "x.glsl:1: Syntax error at '/': expected an identifier"},
        {"////////////\n", "x.glsl:1: Syntax error at '#': expected an identifier"},
        {"float a;\n/////////////// heading\n", "x.glsl:2: Syntax error at '#': expected an identifier"},
        {"// ////// note\nfloat a;\n", Orv::Testing::nothing_thrown.c_str()},
        {"//////vertex x\n", "x.glsl:1: Syntax error at 'x': expected ')'"},
        {"//////\n", "x.glsl:1: Syntax error at ')': expected an identifier"},
    };
    expect_errors(cases);
}

TEST(ParserDirectives, StageMarkerRewriteIsLinear)
{
    // A rewrite that searches the text from its start for every marker
    // would not finish here.
    EXPECT_EQ(parse_error(std::string(1 << 20, '/')), "x.glsl:1: Syntax error at '#': expected an identifier");
    std::string lines;
    for (int i = 0; i < 100000; ++i)
        lines += "//////vertex\n";
    EXPECT_EQ(parse_error(lines), "x.glsl:2: Stage 'vertex' not allowed here");
}

} // namespace
