/*
 * Checks the Features record and what ProgramBuilder derives from it: the feature letters, the
 * enabled scopes, the function renames, the flag conditions and the standard variable table. load
 * feeds text through an in-memory stream into the data file parser and Features::Loader. Each call
 * therefore adds to or overwrites fields of the record it is given, which LoaderKeywords relies on
 * across several loads.
 */
#include "builder_testing.h"

#include "datafile/data_errors.h"
#include "datafile/parser.h"
#include "io/memory.h"

#include <cstring>
#include <functional>

namespace Orv::GL::Testing {
namespace {

void load(Features &features, const std::string &text)
{
    IO::Memory in(text.data(), static_cast<unsigned>(text.size()));
    DataFile::Parser parser(in, "features");
    Features::Loader loader(features);
    loader.load(parser);
}

TEST(BuilderLegacy, DefaultRecordHasOnlyTheBuiltinLetter)
{
    const Features features = features_at("1.20");
    EXPECT_TRUE(features.legacy);
    // A copied record keeps the legacy flag.
    const Features copy = features;
    EXPECT_TRUE(copy.legacy);
    const ProgramBuilder builder(features);
    // A legacy context with nothing else set yields the single letter g.
    EXPECT_EQ(builder.get_feature_flags(), "g");
    // Only the shadow lookup is renamed, to the legacy call and its channel.
    EXPECT_EQ(builder.get_renames(), (std::map<std::string, std::string>{{"shadow2D", "shadow2D(...).r"}}));
}

TEST(Builder, Letters)
{
    struct Case {
        std::function<void(Features &)> set;
        const char *letters;
    };
    // Letters come out in a fixed order whatever order the features were set in. Specular gives p
    // with lighting in the second case but nothing without it in the third, and geometry, the
    // counts and custom text add no letter.
    const Case cases[] = {
        {[](Features &) {}, ""},
        {[](Features &f) { f.texture = f.lighting = f.specular = f.fog = true; }, "tlpf"},
        {[](Features &f) { f.skylight = f.specular = f.normal_map = true; }, ""},
        {[](Features &f) {
             f.geometry = true;
             f.max_lights = 4;
             f.max_clip_planes = 3;
             f.custom = "uniform float Material::fade;";
         }, ""},
        {[](Features &f) {
             f.texture = f.material = f.lighting = f.skylight = f.fog = f.specular = f.normal_map = true;
             f.shadow = f.reflection = f.clipping = true;
         }, "tmlypnfsec"},
    };
    for (const Case &c: cases) {
        Features features = features_at("1.30");
        EXPECT_FALSE(features.legacy);
        c.set(features);
        EXPECT_EQ(ProgramBuilder(features).get_feature_flags(), c.letters);
    }
}

TEST(Builder, ScopesAndRenames)
{
    Features features = features_at("1.30");
    const ProgramBuilder plain(features);
    // All scope bits of the low eight are on except GEOMETRY, which features.geometry adds.
    EXPECT_EQ(plain.get_enabled_scopes(), 255U & ~(1U << ProgramBuilder::GEOMETRY));
    // On 1.30 every older lookup name, shadow2D included, maps to texture.
    const std::map<std::string, std::string> renames{{"shadow2D", "texture"}, {"texture1D", "texture"},
        {"texture2D", "texture"}, {"texture3D", "texture"}, {"textureCube", "texture"}};
    EXPECT_EQ(plain.get_renames(), renames);
    features.geometry = true;
    EXPECT_EQ(ProgramBuilder(features).get_enabled_scopes(), 255U);
}

TEST(Builder, LoaderKeywords)
{
    Features features = features_at("1.30");
    // Each keyword sets the field of the same name, and custom takes a quoted string.
    load(features, "clipping true; custom \"uniform float a;\"; fog true; geometry true; lighting true;"
                   " material true; max_clip_planes 3; max_lights 4; normal_map true; reflection true;"
                   " shadow true; skylight true; specular true; texture true;");
    EXPECT_TRUE(features.clipping && features.fog && features.geometry && features.lighting && features.material);
    EXPECT_TRUE(features.normal_map && features.reflection && features.shadow && features.skylight);
    EXPECT_TRUE(features.specular && features.texture);
    EXPECT_EQ(features.custom, "uniform float a;");
    EXPECT_EQ(features.max_clip_planes, 3U);
    EXPECT_EQ(features.max_lights, 4U);
    EXPECT_FALSE(features.legacy);

    // Two spellings of one field: the last one loaded wins.
    load(features, "normalmap false;");
    EXPECT_FALSE(features.normal_map);
    load(features, "normalmap true; normal_map false;");
    EXPECT_FALSE(features.normal_map);
    load(features, "normal_map false; normalmap true;");
    EXPECT_TRUE(features.normal_map);

    // The legacy flag follows the context only.
    EXPECT_THROW(load(features, "legacy true;"), DataFile::data_error);
    // The failed load leaves legacy as the context set it.
    EXPECT_FALSE(features.legacy);
}

TEST(Builder, EvaluateFlags)
{
    Features features = features_at("1.30");
    features.texture = features.material = features.lighting = features.skylight = true;
    const ProgramBuilder some(features);
    ASSERT_EQ(some.get_feature_flags(), "tmly");
    const ProgramBuilder none(features_at("1.30"));
    ASSERT_EQ(none.get_feature_flags(), "");

    struct Case {
        const char *condition;
        bool with_tmly;
        bool with_none;
    };
    // Each condition is checked against the tmly record and the empty one. Reading left to right,
    // !el on tmly is !e true then l true, so true; on the empty record l fails, so false. !y|e on
    // tmly gives !y false and e false, so false, while on the empty record !y is already true.
    const Case cases[] = {
        {nullptr, true, true},
        {"", true, true},
        {"t", true, false},
        {"|t", true, true},
        {"!t", false, true},
        {"o", false, false},
        // Read left to right without precedence.
        {"!e!l", false, true},
        {"!el", true, false},
        {"mlt", true, false},
        {"!y|e", false, true},
        {"y!e", true, false},
        {"!y|t", true, true},
        // Any other character before a letter makes the letter count for
        // nothing; after the last letter it does nothing.
        {" t", true, true},
        {"m t", true, false},
        {"Xe", true, true},
        {"t|", true, false},
    };
    for (const Case &c: cases) {
        const char *shown = c.condition ? c.condition : "(null)";
        EXPECT_EQ(some.evaluate_flags(c.condition), c.with_tmly) << shown;
        EXPECT_EQ(none.evaluate_flags(c.condition), c.with_none) << shown;
    }
}

// Compares two C strings that may be null: by text when both are set, otherwise equal only when
// both are null.
bool same_text(const char *a, const char *b)
{
    return a && b ? !std::strcmp(a, b) : a == b;
}

TEST(Builder, StandardTable)
{
    using D = ProgramBuilder::VariableDefinition;
    const D *table = ProgramBuilder::standard_variables;
    unsigned rows = 0;
    // The table ends at the first row whose scope is zero.
    while (table[rows].scope)
        ++rows;
    EXPECT_EQ(rows, 100U);
    const D &end = table[rows];
    EXPECT_TRUE(!end.name && !end.type && !end.expression && !end.condition);

    struct Row {
        unsigned number;
        D row;
    };
    // Spot checks of single rows, with nullptr where a field is absent; gl_ClipDistance[i] and the
    // MAX_LIGHTS array show how indexed rows are written.
    const Row samples[] = {
        {0, {ProgramBuilder::FRAGMENT, "gl_FragColor", "vec4", "frag_color", nullptr}},
        {2, {ProgramBuilder::FRAGMENT, "frag_color", "vec4",
             "vec4(mix(fog_color.rgb, incoming_color.rgb, fog_value), incoming_color.a)", "f"}},
        {38, {ProgramBuilder::FRAGMENT, "l_sky_specular", "float",
              "pow((1.0-pow(clamp(dot(zzz_reflect_dir, zzz_sky_dir)-horizon_limit, -1.0, 0.0), 2.0)), material.shininess/2.0)",
              nullptr}},
        {51, {ProgramBuilder::FRAGMENT, "n_tbn_normal", "vec3", "normal_sample*2.0-1.0", "n"}},
        {56, {ProgramBuilder::VERTEX, "gl_ClipDistance[i]", "float", "dot(eye_vertex, clip_planes[i].equation)", "c"}},
        {75, {ProgramBuilder::ATTRIBUTE, "tangent", "vec3", nullptr, nullptr}},
        {88, {ProgramBuilder::UNIFORM, "Lighting::light_sources", "LightSourceParameters[MAX_LIGHTS]",
              "gl_LightSource[i]", nullptr}},
        {98, {ProgramBuilder::TYPE, "MaterialParameters",
              "struct { vec4 ambient; vec4 diffuse; vec4 specular; float shininess; }", "gl_MaterialParameters",
              nullptr}},
        {99, {ProgramBuilder::TYPE, "ClipPlane", "struct { vec4 equation; }", nullptr, nullptr}},
    };
    for (const Row &s: samples) {
        const D &row = table[s.number];
        EXPECT_EQ(row.scope, s.row.scope) << s.number;
        EXPECT_TRUE(same_text(row.name, s.row.name)) << s.number;
        EXPECT_TRUE(same_text(row.type, s.row.type)) << s.number;
        EXPECT_TRUE(same_text(row.expression, s.row.expression)) << s.number;
        EXPECT_TRUE(same_text(row.condition, s.row.condition)) << s.number;
    }
}

} // namespace
} // namespace Orv::GL::Testing
