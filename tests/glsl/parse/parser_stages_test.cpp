#include "parser_probe.h"

#include <gtest/gtest.h>

namespace {

using namespace GlslTest;

TEST(ParserStages, EmptyOrCommentOnlyTextGivesAnEmptyModule)
{
    // Text that is empty, holds only comments, or holds only blank lines must still give a module
    // with a shared section and no stages.
    for (const char *text: {"", "// nothing\n/* at all */\n", "\n\n"}) {
        Parsed parsed(text);
        EXPECT_TRUE(parsed.content().empty()) << text;
        EXPECT_TRUE(parsed.module->stages.empty()) << text;
        EXPECT_EQ(parsed.module->shared.type, SHARED);
    }
}

TEST(ParserStages, SectionsFillTheirStagesInOrder)
{
    Parsed parsed("import lib;\n"
                  "uniform float k;\n"
                  "#pragma ORV stage(vertex)\n"
                  "void main() {}\n"
                  "#pragma ORV stage(geometry)\n"
                  "#pragma ORV stage(fragment)\n"
                  "out vec4 color;\n"
                  "void main() {}\n");
    // The two shared statements are the import and the uniform declaration.
    EXPECT_EQ(parsed.content().size(), 2u);
    ASSERT_EQ(parsed.module->stages.size(), 3u);
    auto stage = parsed.module->stages.begin();
    const Stage &vertex = *stage++;
    const Stage &geometry = *stage++;
    const Stage &fragment = *stage;
    EXPECT_EQ(vertex.type, VERTEX);
    EXPECT_EQ(vertex.previous, nullptr);
    EXPECT_EQ(vertex.content.statements.size(), 1u);
    EXPECT_EQ(geometry.type, GEOMETRY);
    EXPECT_EQ(geometry.previous, &vertex);
    EXPECT_TRUE(geometry.content.statements.empty());
    EXPECT_EQ(fragment.type, FRAGMENT);
    EXPECT_EQ(fragment.previous, &geometry);
    EXPECT_EQ(fragment.content.statements.size(), 2u);
    EXPECT_EQ(parsed.at<VariableDeclaration>(0, FRAGMENT).name, "color");
}

TEST(ParserStages, StagesMayBeLeftOutAndEndEmpty)
{
    Parsed parsed("#pragma ORV stage(vertex)\nvoid main() {}\n#pragma ORV stage(fragment)\n");
    ASSERT_EQ(parsed.module->stages.size(), 2u);
    EXPECT_EQ(parsed.module->stages.back().previous, &parsed.module->stages.front());
    EXPECT_TRUE(parsed.module->stages.back().content.statements.empty());
}

TEST(ParserStages, StageErrors)
{
    const std::vector<ErrorCase> cases = {
        {"#pragma ORV stage(fragment)\n#pragma ORV stage(vertex)\n", "x.glsl:2: Stage 'vertex' not allowed here"},
        {"#pragma ORV stage(vertex)\n#pragma ORV stage(vertex)\n", "x.glsl:2: Stage 'vertex' not allowed here"},
        {"void main()\n{\n#pragma ORV stage(vertex)\n}\n", "x.glsl:3: Changing stage not allowed here"},
        {"uniform\n#pragma ORV stage(vertex)\nfloat k;\n", "x.glsl:2: Changing stage not allowed here"},
        {"#pragma ORV stage(vertex)\nimport lib;\n", "x.glsl:2: Imports are only allowed in the shared section"},
        {"#pragma ORV stage(compute)\n", "x.glsl:1: Syntax error at 'compute': expected stage identifier"},
        {"#pragma ORV stage vertex\n", "x.glsl:1: Syntax error at 'vertex': expected '('"},
    };
    expect_errors(cases);
}

TEST(ParserStages, PassthroughTakesASubscriptOnlyInTheGeometryStage)
{
    Parsed parsed("#pragma ORV stage(vertex)\nvoid main() { passthrough; }\n"
                  "#pragma ORV stage(geometry)\nvoid main() { passthrough[i]; }\n");
    const auto &vertex = parsed.at<FunctionDeclaration>(0, VERTEX);
    // Outside the geometry stage, passthrough takes no subscript, and its subscript pointer is
    // null.
    EXPECT_EQ(dynamic_cast<Passthrough &>(*vertex.body.statements.front()).subscript.get(), nullptr);
    const auto &geometry = parsed.at<FunctionDeclaration>(0, GEOMETRY);
    EXPECT_EQ(show(*dynamic_cast<Passthrough &>(*geometry.body.statements.front()).subscript), "i");

    // In the geometry stage the subscript is required, so a bare passthrough fails at its ';'.
    EXPECT_EQ(parse_error("#pragma ORV stage(geometry)\nvoid main() { passthrough; }"),
              "x.glsl:2: Syntax error at ';': expected '['");
    // In the shared section a subscript is refused, and the error is reported at the '['.
    EXPECT_EQ(parse_error("void main() { passthrough[0]; }"), "x.glsl:1: Syntax error at '[': expected ';'");
}

} // namespace
