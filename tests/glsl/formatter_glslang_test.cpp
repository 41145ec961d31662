// Printed stages read by glslangValidator: plain GLSL sources pass, and
// its error lines name the dialect's source index and line.

#include "parse/parser_probe.h"
#include "printed.h"

#include "strings/format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace GlslTest;
using Orv::Testing::GlslCheck;
using Orv::Testing::GlslText;
using Orv::Testing::validate_glsl;

// Every stage of a source parsed as source index, printed for api.
std::vector<GlslText> printed_stages(const std::string &source, int index = 1, GLApi api = OPENGL)
{
    // The index passed to the parser is the source index that #line directives in the printed text
    // carry, and so the one glslangValidator reports. Each stage is printed for api and tagged
    // with its type so the validator knows which stage it reads.
    Orv::GL::ProgramParser parser;
    Module *module = parser.parse(source, "x.glsl", index);
    std::vector<GlslText> texts;
    for (Stage &stage: module->stages)
        texts.push_back(glsl_text(stage.type, print(stage, api)));
    return texts;
}

TEST(FormatterGlslang, ErrorsNameTheSourceLine)
{
    const std::string source = "#pragma ORV stage(fragment)\n"
                               "#version %d\n"
                               "out vec4 color;\n"
                               "\n"
                               "void main()\n"
                               "{\n"
                               "  color = vec4(missing);\n"
                               "}\n";
    const struct {
        int version;
        int index;
    } cases[] = {{330, 1}, {330, 2}, {150, 1}, {150, 2}};
    std::vector<GlslText> texts;
    // Each source has one fragment stage, so front() is its only text and texts[i] matches
    // cases[i].
    for (const auto &c: cases)
        texts.push_back(printed_stages(Orv::format(source, c.version), c.index).front());

    // One validation call covers every text, and checks[i] answers texts[i].
    const std::vector<GlslCheck> checks = validate_glsl(texts);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_FALSE(checks[i].valid) << texts[i].text;
        // The expected message is formatted with the case's own index, so a text that reports the
        // wrong source index fails, as well as one that reports the wrong line.
        EXPECT_NE(checks[i].log.find(Orv::format("ERROR: %d:7: 'missing' : undeclared identifier", cases[i].index)),
                  std::string::npos)
            << texts[i].text << "\n"
            << checks[i].log;
    }
}

TEST(FormatterGlslang, PlainSourcesPass)
{
    std::vector<GlslText> texts;
    // Adds every stage a source prints. The 1.20 source adds two texts, one vertex and one
    // fragment.
    const auto add = [&texts](const std::string &source, GLApi api = OPENGL) {
        for (GlslText &text: printed_stages(source, 1, api))
            texts.push_back(std::move(text));
    };
    // Statements on shared lines, gaps, else-if, loops, and prefix signs
    // that would read as "--" and "++" when printed together.
    add("#pragma ORV stage(fragment)\n"
        "#version 330\n"
        "uniform float k; out vec4 color;\n"
        "\n"
        "\n"
        "void main()\n"
        "{\n"
        "  float sum = 0.0;\n"
        "  for (int i = 0; i < 4; ++i) { sum += k; sum *= 0.5; }\n"
        "  for (;;) { break; }\n"
        "  while (sum > 1.0) sum -= 1.0;\n"
        "  if (k > 0.0)\n"
        "    color = vec4(- -k, k - -k, k + +k, 1.0);\n"
        "  else if (k < 0.0)\n"
        "    color = vec4(-(k + 1.0) * 2.0);\n"
        "  else\n"
        "  {\n"
        "    color = vec4(0.0);\n"
        "  }\n"
        "}\n");
    // Structs, a uniform block with an instance name, a prototype.
    add("#pragma ORV stage(fragment)\n"
        "#version 330\n"
        "struct Light { vec3 color; float range; };\n"
        "uniform Lights { vec4 ambient; } lights;\n"
        "uniform Light light;\n"
        "layout(location = 0) out vec4 color;\n"
        "float shade(in float d);\n"
        "void main() { color = ambient * shade(light.range); }\n"
        "float shade(in float d) { return d; }\n");
    // Version 1.20: attribute and varying, parameters keep in.
    add("#pragma ORV stage(vertex)\n"
        "#version 120\n"
        "in vec4 position;\n"
        "out vec4 tint;\n"
        "vec4 scale(in vec4 v, in float f) { return v * f; }\n"
        "void main() { tint = scale(position, 0.5); gl_Position = position; }\n"
        "#pragma ORV stage(fragment)\n"
        "#version 120\n"
        "in vec4 tint;\n"
        "void main() { gl_FragColor = tint; }\n");
    // No version: desktop GLSL 1.10.
    add("#pragma ORV stage(vertex)\n"
        "in vec4 position;\n"
        "void main() { gl_Position = position; }\n");
    // A geometry stage with its layouts and arrays.
    add("#pragma ORV stage(geometry)\n"
        "#version 150\n"
        "layout(triangles) in;\n"
        "layout(triangle_strip, max_vertices = 3) out;\n"
        "in vec4 color[];\n"
        "out vec4 tint;\n"
        "void main()\n"
        "{\n"
        "  for (int i = 0; i < 3; i++)\n"
        "  {\n"
        "    tint = color[i];\n"
        "    gl_Position = gl_in[i].gl_Position;\n"
        "    EmitVertex();\n"
        "  }\n"
        "  EndPrimitive();\n"
        "}\n");
    // OpenGL ES headers.
    add("#pragma ORV stage(fragment)\n"
        "#version 100\n"
        "precision mediump float;\n"
        "uniform vec4 c;\n"
        "void main() { gl_FragColor = c; }\n",
        OPENGL_ES);
    // Printed for OPENGL_ES, version 3.0 gets the " es" suffix, as the Headers cases in the
    // formatter tests show. Version 1.0 gets none.
    add("#pragma ORV stage(fragment)\n"
        "#version 300\n"
        "precision mediump float;\n"
        "out vec4 c;\n"
        "void main() { c = vec4(1.0); }\n",
        OPENGL_ES);

    // The size is asserted first because the loop indexes checks by each text's position.
    const std::vector<GlslCheck> checks = validate_glsl(texts);
    ASSERT_EQ(checks.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_TRUE(checks[i].valid) << texts[i].text << "\n" << checks[i].log;
}

} // namespace
