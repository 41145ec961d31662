// The DefaultPrecisionGenerator on OpenGL ES targets: one default
// precision statement per type in use, in front of the top-level
// statement that first needs it.

#include "compiled.h"
#include "tree_builder.h"

#include "strings/format.h"

#include <gtest/gtest.h>

namespace {

using namespace GlslTest;

// Format arguments are the stage name, the version and the output variable. The uniforms cover
// float, int and sampler2D types plus bool, which gets no default precision in the expected text.
const char *const declarations_source = "#pragma ORV stage(%s)\n"
                                        "#version %s\n"
                                        "uniform vec3 light;\n"
                                        "uniform float gain;\n"
                                        "uniform ivec2 size;\n"
                                        "uniform sampler2D image;\n"
                                        "uniform bool enabled;\n"
                                        "void main()\n"
                                        "{\n"
                                        "  bvec2 mask = bvec2(enabled);\n"
                                        "  %s = texture2D(image, vec2(size)*gain)*vec4(light, float(mask.x));\n"
                                        "}\n";

TEST(DefaultPrecisionGenerator, OneDefaultPerTypeInUse)
{
    // Each default sits right in front of the first top-level statement that uses its type. vec3
    // and float share the float default and ivec2 takes int. The #line directives switch between
    // generated lines and the source's own.
    const char *const expected = "#version 100\n"
                                 "precision %s float;\n"
                                 "#line 2 1\n"
                                 "uniform vec3 light;\n"
                                 "uniform float gain;\n"
                                 "#line 0 0\n"
                                 "precision %s int;\n"
                                 "#line 4 1\n"
                                 "uniform ivec2 size;\n"
                                 "#line 0 0\n"
                                 "precision lowp sampler2D;\n"
                                 "#line 5 1\n"
                                 "uniform sampler2D image;\n"
                                 "uniform bool enabled;\n"
                                 "void main()\n"
                                 "{\n"
                                 "  bvec2 mask = bvec2(enabled);\n"
                                 "  %s = texture2D(image, vec2(size)*gain)*vec4(light, float(mask.x));\n"
                                 "}";
    // Fragment stages get mediump for float and int, vertex stages highp; sampler2D is lowp in
    // both, as the expected text fixes.
    const struct {
        const char *stage;
        const char *version;
        const char *output;
        const char *precision;
    } cases[] = {
        {"fragment", "100", "gl_FragColor", "mediump"},
        {"vertex", "100", "gl_Position", "highp"},
    };
    std::vector<Orv::Testing::GlslText> texts;
    for (const auto &c: cases) {
        Prepared prepared({Orv::format(declarations_source, c.stage, c.version, c.output)},
                          preparation_passes(es(1, 0)));
        // The source names one stage, so it is the module's first.
        Stage &stage = prepared.module.stages.front();
        const std::string text = finish(stage, es(1, 0));
        EXPECT_EQ(text, Orv::format(expected, c.precision, c.precision, c.output));
        for (Precision *precision: all<Precision>(stage))
            EXPECT_EQ(precision->source, 0);
        // Both stages go to the validator together after the loop.
        texts.push_back(glsl_text(stage.type, text));
    }
    const std::vector<Orv::Testing::GlslCheck> checks = Orv::Testing::validate_glsl(texts);
    for (std::size_t i = 0; i < checks.size(); ++i)
        EXPECT_TRUE(checks[i].valid) << texts[i].text << "\n" << checks[i].log;
}

TEST(DefaultPrecisionGenerator, StatedDefaultsLocalsAndStructs)
{
    // The source's own default for float counts; a struct variable needs
    // none; a local's type gets its default in front of its function.
    Prepared prepared({"#pragma ORV stage(fragment)\n"
                       "#version 300\n"
                       "precision highp float;\n"
                       "struct Light\n"
                       "{\n"
                       "  vec3 position;\n"
                       "};\n"
                       "uniform Light light;\n"
                       "out vec4 color;\n"
                       "void main()\n"
                       "{\n"
                       "  int steps = 2;\n"
                       "  color = vec4(light.position, float(steps));\n"
                       "}\n"},
                      preparation_passes(es(3, 0)));
    Stage &fragment = prepared.stage(FRAGMENT);
    const std::string text = finish(fragment, es(3, 0));
    // The source's highp float default covers float and the struct's vec3 member, and the uniform
    // of struct type needs none. Only the local int in main gets a generated default, placed in
    // front of main.
    EXPECT_EQ(text, "#version 300 es\n"
                    "#line 2 1\n"
                    "precision highp float;\n"
                    "struct Light\n"
                    "{\n"
                    "  vec3 position;\n"
                    "};\n"
                    "uniform Light light;\n"
                    "out vec4 color;\n"
                    "#line 0 0\n"
                    "precision mediump int;\n"
                    "#line 9 1\n"
                    "void main()\n"
                    "{\n"
                    "  int steps = 2;\n"
                    "  color = vec4(light.position, float(steps));\n"
                    "}");
    // Two nodes: the source's float default and the generated int one.
    EXPECT_EQ(all<Precision>(fragment).size(), 2u);
    const Orv::Testing::GlslCheck check = Orv::Testing::validate_glsl("frag", text);
    EXPECT_TRUE(check.valid) << check.log;
}

TEST(DefaultPrecisionGenerator, ChosenByTheTargetsApi)
{
    // The same one-uniform stage goes through finalize_precision for an ES and a desktop target;
    // only the ES one gains a default, for float.
    for (const Target &target: {es(3, 0), gl(3, 30)}) {
        Stage stage(FRAGMENT);
        // The stage is built by hand, so no preparation passes run before finalize_precision.
        stage.content = block(uniform("float", "k"));
        Orv::GL::ProgramCompiler::finalize_precision(stage, target);
        EXPECT_EQ(all<Precision>(stage).size(), target.get_api() == OPENGL_ES ? 1u : 0u);
    }
}

} // namespace
