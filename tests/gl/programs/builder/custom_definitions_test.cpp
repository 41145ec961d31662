/*
 * These tests cover the builder's parsing of the custom definition text in StandardFeatures, both
 * through the errors its constructor throws and through the variables it then lists. Malformed
 * text throws invalid_variable_definition, whose message is either the rest of the text from the
 * failing point, the offending keyword, or a short reason. A parsed definition gives its scope,
 * name, type, expression and condition. All features are read from a driver that reports GLSL
 * 1.30.
 */
#include "builder_testing.h"

#include "support/thrown.h"

#include <type_traits>

namespace Orv::GL::Testing {
namespace {

using Orv::Testing::thrown_text;

// Parsing happens in the constructor, so building the builder is enough to get the error text.
std::string custom_error(const std::string &custom)
{
    Features features = features_at("1.30");
    features.custom = custom;
    return thrown_text<invalid_variable_definition>([&] { ProgramBuilder builder(features); });
}

TEST(Builder, CustomTextErrors)
{
    struct Case {
        const char *custom;
        const char *message;
    };
    // Keywords are matched case-sensitively, so "Uniform" is rejected as it stands, like the
    // unknown "varying".
    const Case cases[] = {
        // Without its ";" a definition is reported with the rest of the text.
        {"uniform float fade", "uniform float fade"},
        {"uniform float a;\n  vertex vec4 b = a*2.0\n", "vertex vec4 b = a*2.0\n"},
        {"varying vec4 color;", "varying"},
        {"uniform float a; Uniform float b;", "Uniform"},
        {"function vec3 tone_map (vec3 c) = c;", "function with expression"},
        {"function vec3 tone_map = c;", "function with expression"},
        {"function vec3 tone_map;", "no argument list"},
        // The name must stand apart from its parameter list.
        {"function vec3 tone_map(vec3 c);", "no argument list"},
        {"function vec3 tone_map (vec3 c; uniform float a;)", "no argument list"},
        {"fragment vec4 tint =;", "no expression"},
        {"fragment vec4 tint = \t\n ;", "no expression"},
        // A stage variable is assigned its value.
        {"fragment vec4 tint;", "no expression"},
        {"uniform float a; vertex vec3 offset ;", "no expression"},
        {"uniform float;", "no name"},
        {"fragment vec4 = vec4(1.0);", "no name"},
        {"= vec4(1.0);", "no name"},
        {"function vec3 (vec3 c) tone_map;", "no name"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(custom_error(c.custom), c.message) << c.custom;
}

// The definitions point into the builder's own copy of the custom text.
static_assert(!std::is_copy_constructible_v<ProgramBuilder> && !std::is_move_constructible_v<ProgramBuilder>);
static_assert(!std::is_copy_assignable_v<ProgramBuilder> && !std::is_move_assignable_v<ProgramBuilder>);

TEST(Builder, CustomDefinitions)
{
    Features features = features_at("1.30");
    // Empty statements and surrounding whitespace are skipped, a qualified name is kept whole, and
    // words after a name are ignored.
    features.custom = ";; uniform float Material::fade;\n"
                      "fragment vec4 frag_color = vec4(incoming_color.rgb, incoming_color.a*fade);\n"
                      "  ;\tfunction vec3 tone_map (vec3 c);\n"
                      "attribute vec4 weights extra words;";
    const ProgramBuilder builder(features);
    const auto &custom = builder.get_custom_variables();
    // The assertion stops the test before custom is indexed beyond its size.
    ASSERT_EQ(custom.size(), 4U);

    struct Expected {
        int scope;
        const char *name;
        const char *type;
        const char *expression;
        const char *condition;
    };
    // The variables come back in the reverse of their order in the text. A function's expression
    // holds its parameter list.
    const Expected expected[] = {
        {ProgramBuilder::ATTRIBUTE, "weights", "vec4", nullptr, nullptr},
        {ProgramBuilder::FUNCTION, "tone_map", "vec3", "vec3 c", nullptr},
        {ProgramBuilder::FRAGMENT, "frag_color", "vec4", "vec4(incoming_color.rgb, incoming_color.a*fade)", "o"},
        {ProgramBuilder::UNIFORM, "Material::fade", "float", nullptr, nullptr},
    };
    for (unsigned i = 0; i < 4; ++i) {
        const auto &d = custom[i];
        const Expected &e = expected[i];
        EXPECT_EQ(d.scope, e.scope) << i;
        EXPECT_STREQ(d.name, e.name);
        EXPECT_STREQ(d.type, e.type);
        // Fields that are not set must be null pointers rather than empty strings.
        if (e.expression)
            EXPECT_STREQ(d.expression, e.expression);
        else
            EXPECT_EQ(d.expression, nullptr) << i;
        if (e.condition)
            EXPECT_STREQ(d.condition, e.condition);
        else
            EXPECT_EQ(d.condition, nullptr) << i;
    }
}

} // namespace
} // namespace Orv::GL::Testing
