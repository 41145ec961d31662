/*
 * Checks the variable graph that ProgramBuilder builds from a Features record. It covers which
 * standard rows are resolved and in what order, which variables are inlined, per-element or
 * accumulated, and how array sizes follow the light and clip-plane counts. It also covers how zzz
 * placeholder names take one space and how custom definitions replace standard rows or are
 * rejected. The local helpers keep only graph entries that carry a definition, so unresolved names
 * such as built-in functions drop out. The shared helpers graph_of, resolved, has_resolved and
 * names_where do the building and lookup.
 */
#include "builder_testing.h"

#include "support/thrown.h"

#include <functional>

namespace Orv::GL::Testing {
namespace {

using Orv::Testing::thrown_text;
using V = ProgramBuilder::GraphVariable;

// Collects the table row of each resolved variable in graph order. Entries without a definition
// are skipped, and custom definitions can give rows below zero, as ReplacementsOutOfOrder expects
// -1.
std::vector<int> rows_of(const Graph &graph)
{
    std::vector<int> rows;
    for (const V &v: graph)
        if (v.definition)
            rows.push_back(v.row);
    return rows;
}

// The resolved variables of one scope, in the order the text is written.
std::vector<std::string> in_scope(const Graph &graph, int scope)
{
    std::vector<std::string> names;
    for (const V &v: graph)
        if (v.definition && v.definition->scope == scope)
            names.push_back(v.resolved_name);
    return names;
}

// True for a used variable with an expression that does not start with gl_. rfind with position 0
// only matches at the start, so a forwarder such as gl_LightSource[i] is excluded.
bool has_users_and_expression(const V &v)
{
    return v.users && v.definition->expression && std::string(v.definition->expression).rfind("gl_", 0) != 0;
}

TEST(Builder, TextureOnly)
{
    Features features = features_at("1.30");
    features.texture = true;
    const Graph graph = graph_of(features);
    // Each variable goes to the front of the list as it is resolved.
    EXPECT_EQ(rows_of(graph), (std::vector<int>{86, 84, 77, 72, 71, 70, 66, 55, 54, 24, 4, 1}));
    // Inlined variables are written into their users' text, and of these only eye_vertex needs
    // parentheses around its expression.
    EXPECT_EQ(names_where(graph, [](const V &v) { return v.inlined; }),
              (std::set<std::string>{"texture_coord", "eye_vertex", "diffuse_sample", "basic_color", "incoming_color"}));
    EXPECT_EQ(names_where(graph, [](const V &v) { return v.inline_parentheses; }), (std::set<std::string>{"eye_vertex"}));
    // Uniform rows carry a Block::member name in the table, while the graph looks them up by the
    // bare member name.
    EXPECT_EQ(resolved(graph, "projection_matrix").definition->name, std::string("Transform::projection_matrix"));
    // Built-in functions and the legacy stand-ins stay unresolved names.
    EXPECT_FALSE(has_resolved(graph, "texture2D"));
    // texture2D is still in the graph, but only as an entry with no definition.
    EXPECT_TRUE(std::any_of(graph.begin(), graph.end(), [](const V &v) { return v.name == "texture2D"; }));
}

TEST(Builder, LightingGraph)
{
    // Texture, material, lighting and specular with two lights: what the
    // two stages compute, in order, and what is written into its users.
    Features features = features_at("1.30");
    features.texture = features.material = features.lighting = features.specular = true;
    features.max_lights = 2;
    const Graph graph = graph_of(features);
    // The vertex scope in written order, with gl_Position last.
    EXPECT_EQ(in_scope(graph, ProgramBuilder::VERTEX),
              (std::vector<std::string>{"texture_coord", "eye_normal", "eye_vertex", "eye_incident_dir",
                                        "eye_light_position", "eye_light_dir", "gl_Position"}));
    // Used, computed variables that stay named because they were not written into their users.
    EXPECT_EQ(names_where(graph, [](const V &v) { return has_users_and_expression(v) && !v.inlined; }),
              (std::set<std::string>{"eye_vertex", "eye_light_position", "diffuse_sample", "n_eye_normal",
                                     "rgb_light_diffuse", "rgb_light_specular"}));
    // Only the light-indexed values are per-element, and only the two rgb_light sums accumulate.
    EXPECT_EQ(names_where(graph, [](const V &v) { return v.per_element; }),
              (std::set<std::string>{"eye_light_position", "l_diffuse", "n_eye_light_dir", "l_specular", "n_eye_half_vec"}));
    EXPECT_EQ(names_where(graph, [](const V &v) { return v.accumulate; }),
              (std::set<std::string>{"rgb_light_diffuse", "rgb_light_specular"}));
    const std::vector<std::string> fragment = in_scope(graph, ProgramBuilder::FRAGMENT);
    // A name that is missing yields fragment.size(), so it can only fail the checks where it
    // stands on the left.
    auto position = [&](const std::string &name) { return std::find(fragment.begin(), fragment.end(), name) - fragment.begin(); };
    EXPECT_LT(position("diffuse_sample"), position("n_eye_normal"));
    EXPECT_LT(position("n_eye_normal"), position("rgb_light_diffuse"));
    EXPECT_LT(position("rgb_light_diffuse"), position("rgb_light_specular"));
    EXPECT_LT(position("rgb_light_specular"), position("frag_color"));
    // light_sources comes from row 88, and the types of it and of material are the last rows of
    // the standard table.
    EXPECT_EQ(resolved(graph, "light_sources").row, 88);
    EXPECT_EQ(resolved(graph, "light_sources").type_definition, &ProgramBuilder::standard_variables[97]);
    EXPECT_EQ(resolved(graph, "material").type_definition, &ProgramBuilder::standard_variables[98]);
}

TEST(Builder, PerLightSizes)
{
    // Every variable that depends on a light has one element per light, so its array size equals
    // max_lights.
    const std::vector<std::string> diffuse{"light_sources", "eye_light_position", "eye_light_dir",
                                           "n_eye_light_dir", "l_diffuse", "rgb_light_diffuse"};
    const std::vector<std::string> specular{"n_eye_half_vec", "l_specular", "rgb_light_specular"};
    // Six graphs in all: one, two and three lights, each with and without specular.
    for (unsigned lights: {1U, 2U, 3U}) {
        for (bool with_specular: {false, true}) {
            Features features = features_at("1.30");
            // Specular light needs the material's colour.
            features.lighting = features.material = true;
            features.specular = with_specular;
            features.max_lights = lights;
            const Graph graph = graph_of(features);
            for (const std::string &name: diffuse)
                EXPECT_EQ(resolved(graph, name).array_size, lights) << name << " " << lights;
            for (const std::string &name: specular)
                EXPECT_EQ(has_resolved(graph, name) ? resolved(graph, name).array_size : 0, with_specular ? lights : 0)
                    << name << " " << lights;
            // Nothing else is an array.
            for (const V &v: graph) {
                // Any other resolved array fails here, since both counts are then zero.
                if (v.definition && v.array_size) {
                    EXPECT_TRUE(std::count(diffuse.begin(), diffuse.end(), v.resolved_name)
                                + std::count(specular.begin(), specular.end(), v.resolved_name))
                        << v.resolved_name;
                }
            }
        }
    }
}

TEST(Builder, ClipPlaneSizes)
{
    // The built-in gl_ClipDistance and the clip_planes uniform both take their size from
    // max_clip_planes.
    for (unsigned planes: {1U, 4U}) {
        Features features = features_at("1.30");
        features.clipping = true;
        features.max_clip_planes = planes;
        const Graph graph = graph_of(features);
        EXPECT_EQ(resolved(graph, "gl_ClipDistance").array_size, planes);
        EXPECT_EQ(resolved(graph, "clip_planes").array_size, planes);
        EXPECT_EQ(resolved(graph, "clip_planes").definition->name, std::string("Clipping::clip_planes"));
        // The structure type matches the array type of the uniform.
        EXPECT_EQ(resolved(graph, "clip_planes").type_definition, &ProgramBuilder::standard_variables[99]);
    }
}

TEST(Builder, PlaceholderSpaces)
{
    // set turns on one case's features, space is the prefix each zzz placeholder must resolve to,
    // and names must all end up resolved.
    struct Case {
        std::function<void(Features &)> set;
        const char *space;
        std::vector<const char *> names;
    };
    const Case cases[] = {
        {[](Features &f) { f.normal_map = true; }, "tbn", {"tbn_light_dir", "n_tbn_normal", "n_tbn_light_dir"}},
        // Specular and sky light reach the colour through the material.
        {[](Features &f) { f.normal_map = f.specular = f.material = true; }, "tbn",
         {"tbn_light_dir", "tbn_incident_dir", "n_tbn_half_vec"}},
        {[](Features &f) { f.normal_map = f.skylight = f.material = true; }, "tbn", {"tbn_light_dir", "tbn_sky_dir"}},
        {[](Features &f) { f.specular = f.skylight = f.material = true; }, "eye",
         {"eye_light_dir", "eye_incident_dir", "eye_sky_dir", "n_eye_normal", "n_eye_half_vec"}},
        // The reflection's placeholder row meets a concrete name first.
        {[](Features &f) { f.reflection = true; }, "eye", {"eye_reflect_dir", "eye_incident_dir", "n_eye_normal"}},
        {[](Features &f) { f.reflection = f.normal_map = true; }, "tbn",
         {"eye_reflect_dir", "tbn_reflect_dir", "tbn_incident_dir", "n_tbn_normal"}},
        {[](Features &f) { f.normal_map = f.specular = f.skylight = f.material = f.texture = true; }, "tbn",
         {"tbn_light_dir", "tbn_incident_dir", "tbn_sky_dir", "n_tbn_normal"}},
    };
    for (const Case &c: cases) {
        Features features = features_at("1.30");
        // Lighting is on in every case, and each case adds its own features on top.
        features.lighting = true;
        c.set(features);
        const Graph graph = graph_of(features);
        for (const char *name: c.names)
            EXPECT_TRUE(has_resolved(graph, name)) << name;
        // Every resolved placeholder took the one space.
        for (const V &v: graph) {
            // Only resolved variables whose table name holds the zzz placeholder are checked.
            if (!v.definition || v.name.find("zzz") == std::string::npos)
                continue;
            EXPECT_EQ(v.resolved_name.find("zzz"), std::string::npos) << v.name;
            // The space must start exactly where zzz stood. For example, zzz_reflect_dir resolved
            // in the eye space becomes eye_reflect_dir, with both found at index 0.
            EXPECT_EQ(v.resolved_name.find(c.space), v.name.find("zzz")) << v.resolved_name;
        }
    }
}

TEST(Builder, CustomReplacement)
{
    Features features = features_at("1.30");
    features.fog = true;
    // Three custom definitions: a uniform, a fragment frag_color that replaces the standard one,
    // and a function prototype.
    features.custom = "uniform float Material::fade;\n"
                      "fragment vec4 frag_color = vec4(incoming_color.rgb, incoming_color.a*fade);\n"
                      "function vec3 tone_map (vec3 c);";
    const ProgramBuilder builder(features);
    const Graph graph = builder.describe_graph();
    const auto &custom = builder.get_custom_variables();
    // Definitions are compared by address into the builder's custom list, so builder is kept alive
    // beside graph. The indices follow that list, not the written order.
    EXPECT_EQ(resolved(graph, "frag_color").definition, &custom[1]);
    EXPECT_EQ(resolved(graph, "fade").definition, &custom[2]);
    // Rows 1 and 2 are replaced, and the fog no longer reaches the colour.
    for (int row: rows_of(graph))
        EXPECT_TRUE(row < 0 || row > 3) << row;
    // incoming_color, which the custom frag_color reads, still comes from standard row 4.
    EXPECT_EQ(resolved(graph, "incoming_color").row, 4);
    // Nothing uses the prototype, so it never enters the graph.
    EXPECT_FALSE(has_resolved(graph, "tone_map"));
}

TEST(BuilderLegacy, CustomReplacementWaitsForItsRow)
{
    // Legacy output starts from gl_FragColor, whose row makes frag_color;
    // the replacement must be taken after that row and before row 1.
    Features features = features_at("1.20");
    features.texture = true;
    features.custom = "fragment vec4 frag_color = incoming_color*0.5;";
    const ProgramBuilder builder(features);
    const Graph graph = builder.describe_graph();
    EXPECT_EQ(resolved(graph, "gl_FragColor").row, 0);
    // frag_color resolves to the single custom entry, while gl_FragColor keeps row 0.
    EXPECT_EQ(resolved(graph, "frag_color").definition, &builder.get_custom_variables()[0]);
    // The desktop built-ins stand in for attributes and uniforms.
    for (const char *name: {"vertex", "texcoord", "eye_obj_matrix", "projection_matrix"})
        EXPECT_TRUE(resolved(graph, name).inlined) << name;
    EXPECT_FALSE(resolved(graph, "diffuse_map").inlined);
}

TEST(Builder, ReplacementsOutOfOrder)
{
    Features features = features_at("1.30");
    // Later rows first: both are taken.
    features.custom = "fragment vec4 incoming_color = vec4(0.5); fragment vec4 frag_color = incoming_color;";
    EXPECT_EQ(resolved(graph_of(features), "incoming_color").row, -1);
    // Earlier rows first: frag_color would wait for a row already passed.
    features.custom = "fragment vec4 frag_color = incoming_color; fragment vec4 incoming_color = vec4(0.5);";
    // thrown_text returns the exception's text, which here names the definition that could not be
    // placed.
    EXPECT_EQ(thrown_text<invalid_variable_definition>([&] { graph_of(features); }), "frag_color");
}

TEST(Builder, ArraySizes)
{
    // The type declared for palette, and the expected array size or error text.
    struct Case {
        const char *type;
        const char *result;
    };
    const Case cases[] = {
        {"vec4[3]", "3"},
        {"vec4[MAX_LIGHTS]", "5"},
        {"vec4[MAX_CLIP_PLANES]", "7"},
        {"vec4[N]", "invalid array size"},
        {"vec4[4294967296]", "invalid array size"},
        // Indexed, but no array.
        {"vec4", "invalid array size"},
    };
    for (const Case &c: cases) {
        Features features = features_at("1.30");
        features.max_lights = 5;
        features.max_clip_planes = 7;
        // palette[i] forces an array size to be worked out. With max_lights 5 and max_clip_planes
        // 7, vec4[MAX_LIGHTS] gives 5 and vec4[MAX_CLIP_PLANES] gives 7, while 4294967296 is 2^32,
        // one past the largest 32-bit unsigned value.
        features.custom = std::string("uniform ") + c.type + " Colors::palette;"
                          " fragment vec4 frag_color = palette[i]*palette[i];";
        // A successful build is turned into an exception carrying the size, so both outcomes come
        // back as one string to compare.
        const std::string result = thrown_text<invalid_variable_definition>([&] {
            const Graph graph = graph_of(features);
            throw invalid_variable_definition(std::to_string(resolved(graph, "palette").array_size));
        });
        EXPECT_EQ(result, c.result) << c.type;
    }
}

TEST(Builder, KeepVariables)
{
    Features features = features_at("1.30");
    features.texture = features.material = features.lighting = features.specular = true;
    features.max_lights = 2;
    // With false as the second argument, the inlined set shrinks to the rgb sums, and nothing is
    // per-element or parenthesized.
    const Graph graph = graph_of(features, false);
    EXPECT_EQ(names_where(graph, [](const V &v) { return v.inlined; }),
              (std::set<std::string>{"rgb_surface", "rgb_illumination_diffuse", "rgb_illumination_specular",
                                     "rgb_illumination_specular_direct"}));
    EXPECT_TRUE(names_where(graph, [](const V &v) { return v.per_element || v.inline_parentheses; }).empty());

    // Texture only: of the five inlined in TextureOnly, just the two colour variables stay
    // inlined.
    features = features_at("1.30");
    features.texture = true;
    EXPECT_EQ(names_where(graph_of(features, false), [](const V &v) { return v.inlined; }),
              (std::set<std::string>{"basic_color", "incoming_color"}));
}

TEST(Builder, CyclesAreNotInlined)
{
    // Written into each other, these would never end.
    Features features = features_at("1.30");
    // b reads a and a reads b, a two-step cycle. The later text is a one-step cycle of frag_color
    // reading itself.
    features.custom = "fragment vec4 b = a; fragment vec4 a = b; fragment vec4 frag_color = a*2.0;";
    const Graph graph = graph_of(features);
    EXPECT_FALSE(resolved(graph, "a").inlined);
    EXPECT_FALSE(resolved(graph, "b").inlined);
    features.custom = "fragment vec4 frag_color = frag_color*0.5;";
    EXPECT_FALSE(resolved(graph_of(features), "frag_color").inlined);
}

} // namespace
} // namespace Orv::GL::Testing
