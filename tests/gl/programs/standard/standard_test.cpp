// The texts of chosen standard programs, what they link to, and the names
// the builder binds, on real contexts.

#include "standard_testing.h"

#include "gl/extensions/arb_shader_objects.h"
#include "gl/extensions/arb_vertex_shader.h"
#include "gl/extensions/ext_gpu_shader4.h"
#include "gl/programs/program.h"
#include "gl/programs/shader.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

namespace Orv::GL::Testing {
namespace {

using Orv::Testing::CallLog;
using Orv::Testing::thrown_text;

std::string golden(const std::string &name)
{
    std::ifstream file(ORV_SOURCE_DIR "/tests/gl/programs/standard/golden/" + name, std::ios::binary);
    EXPECT_TRUE(file) << name;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Compiles, binds and links what the builder makes of the features.
std::unique_ptr<Program> linked(const Features &features)
{
    std::unique_ptr<Program> program(ProgramBuilder(features).create_program());
    program->link();
    return program;
}

// The texts equal the golden files name.vert and name.frag; then the
// program is linked.
std::unique_ptr<Program> golden_program(const Features &features, const std::string &name)
{
    const Sources sources = sources_of(features);
    EXPECT_EQ(sources.vertex, golden(name + ".vert"));
    EXPECT_EQ(sources.fragment, golden(name + ".frag"));
    return linked(features);
}

int attribute(const Program &program, const char *name)
{
    return glGetAttribLocation(program.get_id(), name);
}

using StandardCore = Orv::Testing::GLTest;
using StandardCore32 = Orv::Testing::GLTest;
using StandardPlainUniforms = Orv::Testing::GLTest;
using StandardLegacy = Orv::Testing::GLTest;

TEST_F(StandardPlainUniforms, TextureText)
{
    Features features;
    features.texture = true;
    const std::unique_ptr<Program> program = golden_program(features, "texture");
    EXPECT_EQ(attribute(*program, "vertex"), 0);
    EXPECT_EQ(attribute(*program, "texcoord"), 8);
    EXPECT_EQ(glGetFragDataLocation(program->get_id(), "frag_color"), 0);
    // Plain uniforms only, in the default block.
    EXPECT_EQ(program->get_uniform_blocks().size(), 1u);
    EXPECT_EQ(program->get_uniform_blocks().at("").uniforms.size(), 3u);
}

TEST_F(StandardCore, LitSpecularTextureText)
{
    Features features;
    features.texture = features.material = features.lighting = features.specular = true;
    features.max_lights = 2;
    const std::unique_ptr<Program> program = golden_program(features, "lit_specular_texture_two_lights");
    EXPECT_EQ(attribute(*program, "vertex"), 0);
    EXPECT_EQ(attribute(*program, "normal"), 2);
    EXPECT_EQ(attribute(*program, "texcoord"), 8);
    EXPECT_EQ(glGetFragDataLocation(program->get_id(), "frag_color"), 0);
    for (const char *block: {"Lighting", "Material", "Transform"})
        EXPECT_EQ(program->get_uniform_blocks().count(block), 1u) << block;
}

TEST_F(StandardCore, Texts)
{
    struct Case {
        std::function<void(Features &)> set;
        std::vector<const char *> vertex_has, vertex_lacks, fragment_has, fragment_lacks;
    };
    const Case cases[] = {
        // Fog is computed from the eye depth the vertex stage passes on;
        // its block stays out of the stage that reads none of it.
        {[](Features &f) { f.fog = true; },
         {"out float v_fog_coord;\n", "\tv_fog_coord = -eye_vertex.z;\n"},
         {"Lighting"},
         {"uniform Lighting\n{\n\tfloat fog_density;\n\tvec4 fog_color;\n};\n", "in float v_fog_coord;\n",
          "\tfrag_color = vec4(mix(fog_color.rgb, vec4(1.0).rgb, exp(-v_fog_coord*fog_density)), vec4(1.0).a);\n"},
         {}},
        // One light: no loop, and the uniform array read at its element 0.
        {[](Features &f) { f.lighting = true; },
         {"out vec3 v_eye_light_dir;\n", "\tvec4 eye_light_position = light_sources[0].position;\n"},
         {"for("},
         {"in vec3 v_eye_light_dir;\n", "*light_sources[0].diffuse.rgb"},
         {"for("}},
        // A block is declared whole wherever one of its members is used.
        {[](Features &f) { f.lighting = f.fog = true; },
         {"uniform Lighting\n{\n\tfloat fog_density;\n\tvec4 fog_color;\n\tLightSourceParameters light_sources[1];\n};\n"},
         {},
         {"uniform Lighting\n{\n\tfloat fog_density;\n\tvec4 fog_color;\n\tLightSourceParameters light_sources[1];\n};\n"},
         {}},
        // One clip plane still makes a loop and a sized declaration.
        {[](Features &f) { f.clipping = true; },
         {"struct ClipPlane { vec4 equation; };\n", "out float gl_ClipDistance[1];\n",
          "\tfor(int i=0; i<1; ++i)\n\t{\n\t\tgl_ClipDistance[i] = dot(eye_vertex, clip_planes[i].equation);\n\t}\n"},
         {},
         {"\tfrag_color = vec4(1.0);\n"},
         {"Clipping", "ClipPlane"}},
        {[](Features &f) {
             f.clipping = true;
             f.max_clip_planes = 3;
         },
         {"out float gl_ClipDistance[3];\n", "\tfor(int i=0; i<3; ++i)\n", "\tClipPlane clip_planes[3];\n"},
         {},
         {},
         {}},
        // Behind a geometry stage the fragment stage reads its names.
        {[](Features &f) { f.texture = f.geometry = true; },
         {"out vec2 v_texture_coord;\n"},
         {"g_"},
         {"in vec2 g_texture_coord;\n", "\tfrag_color = texture(diffuse_map, g_texture_coord);\n"},
         {"v_"}},
        // Normal mapping: light directions in tangent space, the normal
        // from the map.
        {[](Features &f) { f.lighting = f.normal_map = true; },
         {"in vec3 binormal;\n", "in vec3 tangent;\n", "out vec3 v_tbn_light_dir;\n", "out vec2 v_texture_coord;\n"},
         {"v_eye_light_dir"},
         {"uniform sampler2D normal_map;\n", "in vec3 v_tbn_light_dir;\n", "texture(normal_map, v_texture_coord).xyz*2.0-1.0"},
         {"v_eye_normal"}},
        // Sampling calls take the one name of the newer language.
        {[](Features &f) { f.shadow = f.reflection = true; },
         {"out vec3 v_shd_vertex;\n"},
         {},
         {"texture(shadow, v_shd_vertex)", "texture(environment, "},
         {"shadow2D", "textureCube"}},
        // Material without lighting reads the vertex colour.
        {[](Features &f) { f.material = true; },
         {"in vec4 color;\n", "out vec4 v_color;\n", "\tv_color = color;\n"},
         {"Material"},
         {"in vec4 v_color;\n", "\tfrag_color = v_color;\n"},
         {}},
    };
    for (const Case &c: cases) {
        Features features;
        c.set(features);
        const Sources sources = sources_of(features);
        const std::string context = name_of(features) + "\n" + show(sources);
        for (const char *text: c.vertex_has)
            EXPECT_NE(sources.vertex.find(text), std::string::npos) << text << "\n" << context;
        for (const char *text: c.vertex_lacks)
            EXPECT_EQ(sources.vertex.find(text), std::string::npos) << text << "\n" << context;
        for (const char *text: c.fragment_has)
            EXPECT_NE(sources.fragment.find(text), std::string::npos) << text << "\n" << context;
        for (const char *text: c.fragment_lacks)
            EXPECT_EQ(sources.fragment.find(text), std::string::npos) << text << "\n" << context;
        EXPECT_TRUE(sources.vertex.ends_with("\n}")) << context;
        EXPECT_TRUE(sources.fragment.ends_with("\n}")) << context;
    }
}

TEST_F(StandardCore, NamesAfterLink)
{
    // Material without lighting binds the colour; a normal map the tangent
    // and the binormal at indices of their own.
    Features material;
    material.material = true;
    EXPECT_EQ(attribute(*linked(material), "color"), 3);

    Features mapped;
    mapped.lighting = mapped.normal_map = true;
    const std::unique_ptr<Program> program = linked(mapped);
    EXPECT_EQ(attribute(*program, "normal"), 2);
    EXPECT_EQ(attribute(*program, "texcoord"), 8);
    EXPECT_EQ(attribute(*program, "tangent"), 4);
    EXPECT_EQ(attribute(*program, "binormal"), 5);

    // Reflection reads the normal without lighting, from the same index.
    Features reflecting;
    reflecting.reflection = reflecting.material = true;
    const std::unique_ptr<Program> reflector = linked(reflecting);
    EXPECT_EQ(attribute(*reflector, "normal"), 2);
    EXPECT_EQ(attribute(*reflector, "color"), 3);
}

TEST_F(StandardCore, CustomDefinitions)
{
    // A uniform added to a standard block, a function whose body another
    // shader brings, and the fragment colour replaced by a formula over
    // both. The replacement comes last: definitions are taken from the end
    // of the text, and the function must be taken after its user.
    Features features;
    features.material = features.lighting = true;
    features.custom = "uniform float Material::fade;\n"
                      "function vec3 tone_map (vec3 c);\n"
                      "fragment vec4 frag_color = vec4(tone_map(incoming_color.rgb), incoming_color.a*fade);\n";
    const Sources sources = sources_of(features);
    const std::string context = show(sources);
    EXPECT_NE(sources.fragment.find("vec3 tone_map(vec3 c);\n"), std::string::npos) << context;
    EXPECT_NE(sources.fragment.find("uniform Material\n{\n\tMaterialParameters material;\n\tfloat fade;\n};\n"),
              std::string::npos)
        << context;
    EXPECT_NE(sources.fragment.find("\tfrag_color = vec4(tone_map(incoming_color.rgb), incoming_color.a*fade);\n"),
              std::string::npos)
        << context;
    EXPECT_EQ(sources.vertex.find("tone_map"), std::string::npos) << context;

    Program program;
    ProgramBuilder(features).add_shaders(program);
    program.attach_shader_owned(new FragmentShader("#version 130\nvec3 tone_map(vec3 c) { return c/(c+1.0); }\n"));
    program.link();
    EXPECT_EQ(program.get_uniform_info("fade").block->name, "Material");
}

TEST_F(StandardCore, CompileErrors)
{
    // An unknown function in the fragment colour: the driver refuses the
    // fragment text.
    Features features;
    features.custom = "fragment vec4 frag_color = undefined_color();";

    Program program;
    const std::string error = thrown_text<compile_error>([&] { ProgramBuilder(features).add_shaders(program); });
    EXPECT_NE(error.find("undefined_color"), std::string::npos) << error;
    // The vertex shader attached before the failure stays.
    ASSERT_EQ(program.get_attached_shaders().size(), 1u);

    // A program made for the caller is deleted with the failure, and with
    // it the vertex shader it owned.
    CallLog log;
    ASSERT_TRUE(ORV_GL_WATCH(log, glCreateProgram));
    ASSERT_TRUE(ORV_GL_WATCH(log, glDeleteProgram));
    ASSERT_TRUE(ORV_GL_WATCH(log, glDeleteShader));
    EXPECT_NE(thrown_text<compile_error>([&] { delete ProgramBuilder(features).create_program(); }),
              Orv::Testing::nothing_thrown);
    EXPECT_EQ(log.count("glCreateProgram"), 1);
    EXPECT_EQ(log.count("glDeleteProgram"), 1);
    EXPECT_EQ(log.count("glDeleteShader"), 2);

    // Without errors, the program comes unlinked with both shaders.
    features.custom.clear();
    const std::unique_ptr<Program> made(ProgramBuilder(features).create_program());
    EXPECT_FALSE(made->is_linked());
    EXPECT_EQ(made->get_attached_shaders().size(), 2u);
}

// The texture-only program with a geometry stage between: the vertex text
// is the one without geometry, and the fragment text reads what this
// passthrough stage writes.
void link_with_geometry()
{
    Features features;
    features.texture = features.geometry = true;
    Program program;
    ProgramBuilder(features).add_shaders(program);
    program.attach_shader_owned(new GeometryShader("#version 150\n"
                                                   "layout(triangles) in;\n"
                                                   "layout(triangle_strip, max_vertices=3) out;\n"
                                                   "in vec2 v_texture_coord[];\n"
                                                   "out vec2 g_texture_coord;\n"
                                                   "void main()\n"
                                                   "{\n"
                                                   "\tfor(int i=0; i<3; ++i)\n"
                                                   "\t{\n"
                                                   "\t\tgl_Position = gl_in[i].gl_Position;\n"
                                                   "\t\tg_texture_coord = v_texture_coord[i];\n"
                                                   "\t\tEmitVertex();\n"
                                                   "\t}\n"
                                                   "\tEndPrimitive();\n"
                                                   "}\n"));
    program.link();
    EXPECT_TRUE(program.is_linked());
    EXPECT_EQ(attribute(program, "texcoord"), 8);
    EXPECT_EQ(program.get_uniform_info("diffuse_map").type, GLenum(GL_SAMPLER_2D));
}

TEST_F(StandardCore, LinksWithGeometry) { link_with_geometry(); }
TEST_F(StandardCore32, LinksWithGeometry) { link_with_geometry(); }

TEST_F(StandardLegacy, Texts)
{
    Features features;
    ASSERT_TRUE(features.legacy);
    features.texture = features.material = features.lighting = features.normal_map = true;
    features.shadow = features.clipping = true;
    const Sources sources = sources_of(features);
    const std::string context = show(sources);
    const std::vector<const char *> vertex_has = {
        "attribute vec3 binormal;\n", "attribute vec3 tangent;\n", "varying vec2 v_texture_coord;\n",
        "\tv_texture_coord = gl_MultiTexCoord0.xy;\n", "\tvec4 eye_vertex = gl_ModelViewMatrix*gl_Vertex;\n",
        "gl_LightSource[0].position", "\tgl_ClipVertex = eye_vertex;\n"};
    const std::vector<const char *> fragment_has = {"varying vec2 v_texture_coord;\n",
                                                    "shadow2D(shadow, v_shd_vertex).r", "\tgl_FragColor = "};
    // No version line, no in or out, and nothing the built-ins stand for.
    const std::vector<const char *> both_lack = {"#version", "\nin ", "\nout ", "uniform mat4 eye_obj_matrix",
                                                 "projection_matrix", "vec4 vertex;", "gl_ClipDistance", "frag_color",
                                                 "uniform Lighting", "texture("};
    for (const char *text: vertex_has)
        EXPECT_NE(sources.vertex.find(text), std::string::npos) << text << "\n" << context;
    for (const char *text: fragment_has)
        EXPECT_NE(sources.fragment.find(text), std::string::npos) << text << "\n" << context;
    for (const char *text: both_lack) {
        EXPECT_EQ(sources.vertex.find(text), std::string::npos) << text << "\n" << context;
        EXPECT_EQ(sources.fragment.find(text), std::string::npos) << text << "\n" << context;
    }

    CallLog log;
    ASSERT_TRUE(ORV_GL_WATCH(log, glBindAttribLocation));
    const std::unique_ptr<Program> program = linked(features);
    EXPECT_TRUE(program->uses_legacy_variables());
    // Only the attributes without a built-in are bound.
    EXPECT_EQ(log.count("glBindAttribLocation"), 2);
    EXPECT_EQ(attribute(*program, "tangent"), 4);
    EXPECT_EQ(attribute(*program, "binormal"), 5);
    EXPECT_EQ(attribute(*program, "vertex"), -1);
}

// 0xRRGGBB of the back buffer.
unsigned pixel(int x, int y)
{
    unsigned char rgba[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return unsigned(rgba[0]) << 16 | unsigned(rgba[1]) << 8 | rgba[2];
}

TEST_F(StandardLegacy, ClipVertexMeetsFixedFunctionPlanes)
{
    // The clip planes of the fixed-function state cut what the legacy
    // program draws: a white quad over the window, cut at x = 0.
    Features features;
    features.clipping = true;
    const std::unique_ptr<Program> program = linked(features);
    program->bind();
    glViewport(0, 0, 64, 48);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLdouble keep_right[4] = {1, 0, 0, 0};
    glClipPlane(GL_CLIP_PLANE0, keep_right);
    auto draw = [] {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_QUADS);
        glVertex2f(-1, -1);
        glVertex2f(1, -1);
        glVertex2f(1, 1);
        glVertex2f(-1, 1);
        glEnd();
    };
    glEnable(GL_CLIP_PLANE0);
    draw();
    EXPECT_EQ(pixel(8, 24), 0x000000u);
    EXPECT_EQ(pixel(56, 24), 0xffffffu);
    glDisable(GL_CLIP_PLANE0);
    draw();
    EXPECT_EQ(pixel(8, 24), 0xffffffu);
    EXPECT_EQ(pixel(56, 24), 0xffffffu);
    Program::unbind();
}

} // namespace
} // namespace Orv::GL::Testing
