// The LegacyConverter on given targets: versions and extensions required,
// locations moved to the program, the older forms of outputs, texture
// functions and interface blocks.

#include "compiled.h"

#include "gl/exceptions.h"
#include "gl/extension.h"
#include "strings/format.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace GlslTest;

using Locations = decltype(Orv::GL::ProgramSyntax::Stage::locations);

// The names of a stage's required extensions, in order.
std::string extensions_of(const Stage &stage)
{
    // Joins the extension names with single spaces, e.g. "A B" for two, and gives an empty string
    // when none are required.
    std::string names;
    for (const Orv::GL::Extension *extension: stage.required_extensions)
        names += std::string(names.empty() ? "" : " ") + extension->get_name();
    return names;
}

// Every text is checked by the validator but those that need an extension
// it does not know.
void expect_valid(const std::vector<Orv::Testing::GlslText> &texts)
{
    // Texts are skipped by a substring search over the whole text, not only its #extension lines,
    // so any mention of these names drops the text.
    std::vector<Orv::Testing::GlslText> checked;
    for (const Orv::Testing::GlslText &text: texts) {
        if (text.text.find("GL_EXT_gpu_shader4") == std::string::npos &&
            text.text.find("GL_EXT_texture_array") == std::string::npos &&
            text.text.find("GL_ARB_gpu_shader5") == std::string::npos)
            checked.push_back(text);
    }
    const std::vector<Orv::Testing::GlslCheck> checks = Orv::Testing::validate_glsl(checked);
    for (std::size_t i = 0; i < checks.size(); ++i)
        EXPECT_TRUE(checks[i].valid) << checked[i].text << "\n" << checks[i].log;
}

// Each case puts a location into locations_source and runs the preparation passes for its target.
// It then checks each stage's required version and extensions and the locations maps. A location
// that is not written as a layout qualifier is moved into a stage's locations map, keyed by
// variable name.
TEST(LegacyConverter, LocationsOnEveryTarget)
{
    const struct {
        Target target;
        int location;
        const char *version;
        const char *extensions;
        Locations vertex_locations;
        Locations fragment_locations;
    } cases[] = {
        {gl(4, 50), 0, "3.30", "", {}, {}},
        {gl(4, 50), 1, "3.30", "", {}, {}},
        // attribute and varying take no layout, even with the extension.
        {gl(1, 20, {"GL_ARB_explicit_attrib_location"}), 0, "0.0", "", {{"vertex", 0}}, {{"frag_color", 0}}},
        {gl(1, 20, {"GL_EXT_gpu_shader4"}), 0, "0.0", "", {{"vertex", 0}}, {{"frag_color", 0}}},
        {gl(1, 20, {"GL_EXT_gpu_shader4"}), 1, "0.0", "", {{"vertex", 0}}, {{"frag_color", 1}}},
        {gl(1, 20), 0, "0.0", "", {{"vertex", 0}}, {{"frag_color", 0}}},
        {gl(3, 30), 2, "3.30", "", {}, {}},
        {gl(1, 50, {"GL_ARB_explicit_attrib_location", "GL_EXT_gpu_shader4"}), 2, "1.30",
         "GL_ARB_explicit_attrib_location", {}, {}},
    };
    std::vector<Orv::Testing::GlslText> texts;
    for (const auto &c: cases) {
        Prepared prepared({Orv::format(locations_source, c.location)}, preparation_passes(c.target));
        const std::string label = Orv::format("%d.%d location %d %s", c.target.get_glsl_version().major,
                                              c.target.get_glsl_version().minor, c.location, c.extensions);
        for (Stage &stage: prepared.module.stages) {
            // "%d.%02d" prints 3 and 30 as "3.30" and a stage with no required version as "0.00",
            // which is why the case's "0.0" is mapped to that text.
            EXPECT_EQ(Orv::format("%d.%02d", stage.required_version.major, stage.required_version.minor),
                      std::string(c.version) == "0.0" ? "0.00" : c.version)
                << label;
            EXPECT_EQ(extensions_of(stage), c.extensions) << label;
        }
        EXPECT_EQ(prepared.stage(VERTEX).locations, c.vertex_locations) << label;
        EXPECT_EQ(prepared.stage(FRAGMENT).locations, c.fragment_locations) << label;
        // finish_all gives one finished text per stage. Texts from all cases are validated
        // together after the loop.
        for (const auto &text: finish_all(prepared, c.target))
            texts.push_back(text);
    }
    expect_valid(texts);
}

// At 1.20, and at 1.50 with only GL_ARB_uniform_buffer_object, location 1 for the fragment output
// makes preparation throw unsupported_extension naming GL_EXT_gpu_shader4. With that extension the
// same location ends up in the locations map instead.
TEST(LegacyConverter, FragmentDataLocationsNeedGpuShader4)
{
    for (const Target &target: {gl(1, 20), gl(1, 50, {"GL_ARB_uniform_buffer_object"})}) {
        EXPECT_EQ(Orv::Testing::thrown_text<Orv::GL::unsupported_extension>([&] {
                      Prepared prepared({Orv::format(locations_source, 1)}, preparation_passes(target));
                  }),
                  "GL_EXT_gpu_shader4");
    }
}

// With no version needed at 1.20, in and out become attribute and varying. The fragment output
// becomes gl_FragColor and texture becomes texture2D. The expected text starts at a #line, with no
// #version line.
TEST(LegacyConverter, OneTwentyTakesTheOldForms)
{
    const Target target = gl(1, 20, {"GL_EXT_gpu_shader4"});
    Prepared prepared({Orv::format(locations_source, 0)}, preparation_passes(target));
    Stage &fragment = prepared.stage(FRAGMENT);
    EXPECT_EQ(finish(prepared.stage(VERTEX), target), "#line 1 1\n"
                                                       "attribute vec4 vertex;\n"
                                                       "#line 0 0\n"
                                                       "varying vec2 texcoord;\n"
                                                       "#line 2 1\n"
                                                       "void main()\n"
                                                       "{\n"
                                                       "  gl_Position = vertex;\n"
                                                       "  texcoord = vertex.xy;\n"
                                                       "}");
    EXPECT_EQ(finish(fragment, target), "#line 8 1\n"
                                        "uniform sampler2D tex;\n"
                                        "#line 0 0\n"
                                        "varying vec2 texcoord;\n"
                                        "#line 10 1\n"
                                        "void main()\n"
                                        "{\n"
                                        "  gl_FragColor = texture2D(tex, texcoord);\n"
                                        "}");
    // The frag_color declaration is removed. gl_FragColor is left unbound, both as a reference and
    // as the assignment's target.
    EXPECT_TRUE(named<VariableDeclaration>(fragment, "frag_color").empty());
    VariableReference *output = named<VariableReference>(fragment, "gl_FragColor").at(0);
    EXPECT_EQ(output->declaration, nullptr);
    EXPECT_EQ(all<Assignment>(fragment).at(0)->target_declaration, nullptr);
}

// At 1.40 without the uniform buffer extension both blocks are flattened into plain declarations
// at the members' lines. With the extension only the uniform block is kept. At 1.50 both blocks
// stay. The 1.40 targets print "#version 130".
TEST(LegacyConverter, InterfaceBlocks)
{
    const std::string source = "#pragma ORV stage(vertex)\n"
                               "in vec4 vertex;\n"
                               "uniform Transform\n"
                               "{\n"
                               "  mat4 matrix;\n"
                               "};\n"
                               "out Surface\n"
                               "{\n"
                               "  vec4 color;\n"
                               "};\n"
                               "void main()\n"
                               "{\n"
                               "  gl_Position = matrix*vertex;\n"
                               "  color = vertex;\n"
                               "}\n";
    const struct {
        Target target;
        std::vector<std::string> globals;
        const char *extensions;
        const char *header;
    } cases[] = {
        {gl(1, 40),
         {"vertex", "matrix", "color", "main{}"},
         "",
         "#version 130\n#line 1 1\nin vec4 vertex;\n#line 4 1\nuniform mat4 matrix;\n#line 8 1\nout vec4 color;\n"},
        {gl(1, 40, {"GL_ARB_uniform_buffer_object"}),
         {"vertex", "block Transform", "color", "main{}"},
         "GL_ARB_uniform_buffer_object",
         "#version 130\n#extension GL_ARB_uniform_buffer_object: require\n\n#line 1 1\nin vec4 vertex;\nuniform Transform\n"},
        {gl(1, 50), {"vertex", "block Transform", "block Surface", "main{}"}, "", "#version 150\n#line 1 1\n"},
    };
    std::vector<Orv::Testing::GlslText> texts;
    for (const auto &c: cases) {
        Prepared prepared({source}, preparation_passes(c.target));
        Stage &vertex = prepared.stage(VERTEX);
        EXPECT_EQ(global_names(vertex), c.globals) << c.extensions;
        EXPECT_EQ(extensions_of(vertex), c.extensions);
        const std::string text = finish(vertex, c.target);
        EXPECT_TRUE(text.starts_with(c.header)) << text;
        texts.push_back(glsl_text(VERTEX, text));
    }
    expect_valid(texts);
}

// At 3.30 without GL_ARB_gpu_shader5 the sample qualifier is dropped and centroid kept. With the
// extension it stays and the extension is required. At 4.50 the stage prints "#version 400".
TEST(LegacyConverter, SamplingQualifiers)
{
    const std::string source = "#pragma ORV stage(fragment)\n"
                               "#version 150\n"
                               "centroid in vec2 uv;\n"
                               "sample in vec4 tint;\n"
                               "out vec4 color;\n"
                               "void main()\n"
                               "{\n"
                               "  color = tint*uv.x;\n"
                               "}\n";
    const struct {
        Target target;
        const char *text;
    } cases[] = {
        {gl(3, 30), "#version 150\n#line 2 1\ncentroid in vec2 uv;\nin vec4 tint;\n"},
        {gl(3, 30, {"GL_ARB_gpu_shader5"}),
         "#version 150\n#extension GL_ARB_gpu_shader5: require\n\n#line 2 1\ncentroid in vec2 uv;\nsample in vec4 tint;\n"},
        {gl(4, 50), "#version 400\n#line 3 1\ncentroid in vec2 uv;\nsample in vec4 tint;\n"},
    };
    std::vector<Orv::Testing::GlslText> texts;
    for (const auto &c: cases) {
        Prepared prepared({source}, preparation_passes(c.target));
        const std::string text = finish(prepared.stage(FRAGMENT), c.target);
        EXPECT_TRUE(text.starts_with(c.text)) << text;
        texts.push_back(glsl_text(FRAGMENT, text));
    }
    expect_valid(texts);
}

// For each sampler type the unified texture call must become the older named function, and an
// array sampler needs GL_EXT_texture_array only when the target offers it. The call at index 1 is
// the inner sampling call.
TEST(LegacyConverter, TextureFunctionsBySampler)
{
    const struct {
        const char *sampler;
        const char *coordinate;
        const char *function;
    } cases[] = {
        {"sampler1D", "0.5", "texture1D"},
        {"sampler2D", "vec2(0.5)", "texture2D"},
        {"sampler3D", "vec3(0.5)", "texture3D"},
        {"samplerCube", "vec3(0.5)", "textureCube"},
        {"sampler1DShadow", "vec3(0.5)", "shadow1D"},
        {"sampler2DShadow", "vec3(0.5)", "shadow2D"},
        {"sampler1DArray", "vec2(0.5)", "texture1DArray"},
        {"sampler2DArray", "vec3(0.5)", "texture2DArray"},
        {"sampler1DArrayShadow", "vec3(0.5)", "shadow1DArray"},
        {"sampler2DArrayShadow", "vec4(0.5)", "shadow2DArray"},
    };
    for (const bool has_array: {false, true}) {
        const Target target = has_array ? gl(1, 20, {"GL_EXT_texture_array"}) : gl(1, 20);
        std::vector<Orv::Testing::GlslText> texts;
        for (const auto &c: cases) {
            const std::string source = Orv::format("#pragma ORV stage(fragment)\n"
                                                   "uniform %s s;\n"
                                                   "void main()\n"
                                                   "{\n"
                                                   "  gl_FragColor = vec4(texture(s, %s));\n"
                                                   "}\n",
                                                   c.sampler, c.coordinate);
            Prepared prepared({source}, preparation_passes(target));
            Stage &fragment = prepared.stage(FRAGMENT);
            EXPECT_EQ(all<FunctionCall>(fragment).at(1)->name, c.function);
            // Array samplers are told apart by "Array" in the type name, which matches exactly the
            // four array rows.
            const bool array = std::string(c.sampler).find("Array") != std::string::npos;
            EXPECT_EQ(extensions_of(fragment), array && has_array ? "GL_EXT_texture_array" : "") << c.sampler;
            const std::string text = finish(fragment, target);
            // 1.20 has array samplers only through the extension, which the
            // validator lacks.
            if (!array)
                texts.push_back(glsl_text(FRAGMENT, text));
        }
        expect_valid(texts);
    }

    // A function of the source named texture is no sampling function.
    Prepared prepared({"#pragma ORV stage(fragment)\n"
                       "uniform sampler2D s;\n"
                       "vec4 texture(sampler2D t, float f)\n"
                       "{\n"
                       "  return vec4(f);\n"
                       "}\n"
                       "void main()\n"
                       "{\n"
                       "  gl_FragColor = texture(s, 0.5);\n"
                       "}\n"},
                      preparation_passes(gl(1, 20)));
    // A call to a function the source defines keeps the name texture and is not converted.
    EXPECT_EQ(named<FunctionCall>(prepared.stage(FRAGMENT), "texture").size(), 1u);
    expect_valid(finish_all(prepared, gl(1, 20)));
}

TEST(LegacyConverter, ShadowLookupsGiveTheirFirstComponent)
{
    // Where texture() gives a float, the vec4 of shadow2D() gives its first
    // component; a member access or a constructor of its own takes the
    // vec4 as it is.
    const struct {
        const char *expression;
        const char *converted;
    } cases[] = {
        {"c ? texture(s, p) : 1.0", "c?shadow2D(s, p).r:1.0"},
        {"texture(s, p)*0.5", "shadow2D(s, p).r*0.5"},
        {"max(texture(s, p), 0.25)", "max(shadow2D(s, p).r, 0.25)"},
        {"(texture(s, p))", "(shadow2D(s, p).r)"},
        {"vec4(texture(s, p)).g", "vec4(shadow2D(s, p)).g"},
        {"float(texture(s, p))", "float(shadow2D(s, p))"},
        {"vec2(texture(s, p), 1.0).x", "vec2(shadow2D(s, p).r, 1.0).x"},
        {"shade()", "shade()"},
    };
    std::vector<Orv::Testing::GlslText> texts;
    // shade returns texture(s, p) as a float, so each case also expects its return to take the
    // first component.
    for (const auto &c: cases) {
        const std::string source = Orv::format("#pragma ORV stage(fragment)\n"
                                               "uniform sampler2DShadow s;\n"
                                               "uniform bool c;\n"
                                               "uniform vec3 p;\n"
                                               "float shade()\n"
                                               "{\n"
                                               "  return texture(s, p);\n"
                                               "}\n"
                                               "void main()\n"
                                               "{\n"
                                               "  float v = %s;\n"
                                               "  gl_FragColor = vec4(v);\n"
                                               "}\n",
                                               c.expression);
        Prepared prepared({source}, preparation_passes(gl(1, 20)));
        const std::string text = finish(prepared.stage(FRAGMENT), gl(1, 20));
        EXPECT_NE(text.find(std::string("  float v = ") + c.converted + ";\n"), std::string::npos) << text;
        // The lookup inside shade is converted the same way in every case, whatever expression v
        // is given.
        EXPECT_NE(text.find("  return shadow2D(s, p).r;\n"), std::string::npos) << text;
        texts.push_back(glsl_text(FRAGMENT, text));
    }
    expect_valid(texts);
}

TEST(LegacyConverter, SamplingInFunctionBodiesRaisesTheVersion)
{
    // A texture() call deep in a function body is the stage's only use of
    // the unified syntax: it alone raises the version, whether the stage
    // required none or an older one; a stage at a newer version keeps it.
    const struct {
        const char *version;
        const char *required;
    } cases[] = {{"", "1.30"}, {"#version 120\n", "1.30"}, {"#version 150\n", "1.50"}};
    for (const auto &c: cases) {
        // The stage has only sample_at and no main, so the texture call sits in a branch of a
        // function body.
        Prepared prepared({std::string(c.version) + "#pragma ORV stage(fragment)\n"
                                                     "uniform sampler2D s;\n"
                                                     "float sample_at(float x)\n"
                                                     "{\n"
                                                     "  if(x > 0.0)\n"
                                                     "    return texture(s, vec2(x)).r;\n"
                                                     "  return 0.0;\n"
                                                     "}\n"},
                          preparation_passes(gl(1, 50)));
        const Stage &fragment = prepared.stage(FRAGMENT);
        // "%d.%02d" gives "1.30" for a version raised from none or from 1.20, and "1.50" for one
        // already at 1.50.
        EXPECT_EQ(Orv::format("%d.%02d", fragment.required_version.major, fragment.required_version.minor),
                  c.required)
            << c.version;
        // The call keeps the name texture, because the raised version allows it.
        EXPECT_EQ(named<FunctionCall>(prepared.stage(FRAGMENT), "texture").size(), 1u) << c.version;
    }
}

TEST(LegacyConverter, FragmentOutputsBelowOneThirty)
{
    // gl_FragCoord stays as it is; of two outputs, only the last one's
    // uses become gl_FragColor; an out parameter keeps its word and is no
    // output.
    Prepared prepared({"#pragma ORV stage(fragment)\n"
                       "out vec4 glow;\n"
                       "out vec4 color;\n"
                       "void shade(in vec4 c, out vec4 result)\n"
                       "{\n"
                       "  result = c;\n"
                       "}\n"
                       "void main()\n"
                       "{\n"
                       "  shade(gl_FragCoord, color);\n"
                       "  glow = color;\n"
                       "}\n"},
                      preparation_passes(gl(1, 20)));
    Stage &fragment = prepared.stage(FRAGMENT);
    // The expected text has no output declarations. color's uses and the out argument of shade
    // become gl_FragColor, while glow is left as a plain name.
    EXPECT_EQ(finish(fragment, gl(1, 20)), "#line 3 1\n"
                                           "void shade(in vec4 c, out vec4 result)\n"
                                           "{\n"
                                           "  result = c;\n"
                                           "}\n"
                                           "void main()\n"
                                           "{\n"
                                           "  shade(gl_FragCoord, gl_FragColor);\n"
                                           "  glow = gl_FragColor;\n"
                                           "}");
    // The stage still requires no version, so nothing here raises it.
    EXPECT_TRUE(fragment.required_version.is_none());
    FunctionDeclaration *shade = named<FunctionDeclaration>(fragment, "shade").at(0);
    // shade's body is left alone: one statement, and its second parameter still carries out.
    EXPECT_EQ(shade->body.statements.size(), 1u);
    EXPECT_EQ(shade->parameters.at(1)->interface, "out");
    // Nothing points at the removed outputs any more.
    EXPECT_TRUE(fragment.out_variables.empty());
    // (glow is left for the driver to reject.)
    for (VariableReference *reference: all<VariableReference>(fragment)) {
        if (reference->declaration) {
            EXPECT_EQ(reference->declaration->name, reference->name);
        }
    }
    // The only assignment that still has a target declaration is result inside shade. The
    // assignment to glow is left unbound.
    for (Assignment *assignment: all<Assignment>(fragment)) {
        if (assignment->target_declaration) {
            EXPECT_EQ(assignment->target_declaration->name, "result");
        }
    }
}

} // namespace
