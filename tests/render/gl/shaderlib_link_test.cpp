// The built-in shader modules compiled for the driver and linked, in the
// scenarios of tests/render/extra.cmake; the shared full-screen quad and
// vertex shader.

#include "gl_harness.h"
#include "../shaderlib_modules.h"
#include "shaderlib_gl.h"

#include "datafile/directory_source.h"
#include "fs/path.h"
#include "gl/batch.h"
#include "gl/calls.h"
#include "gl/extensions/arb_vertex_shader.h"
#include "gl/programs/compiler/interface/target.h"
#include "gl/programs/compiler/program_compiler.h"
#include "gl/programs/program.h"
#include "gl/programs/shader.h"
#include "gl/render/post_processor.h"
#include "gl/resources.h"
#include "gl/scene/mesh.h"
#include "gl/support.h"
#include "gl/texture2d.h"
#include "io/memory.h"
#include "strings/regex.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Orv::GL {
namespace {

using ShaderlibLink = Testing::GLTest;
using Testing::link;

// What the renderer, materials, lighting, lights, clipping, the shadow map
// and the radiosity map write.
bool is_written_uniform(const std::string &name)
{
    // Only exact names live in this set; light and clip-plane members go through the pattern below
    // instead, so every array index is accepted without listing it.
    static const std::set<std::string> names{
        "projection_matrix", "eye_world_matrix", "eye_obj_matrix", "eye_obj_normal_matrix", "material.ambient",
        "material.diffuse",  "material.specular", "material.emission", "material.shininess", "reflectivity", "ambient_color",
        "sky_color",         "eye_zenith_dir",   "eye_sky_dir",         "horizon_limit", "fog_color",
        "fog_density",       "shadow_darkness",  "shd_eye_matrix",      "env_eye_matrix"};
    // The anchors make the whole name match: "light_sources[3].diffuse" and
    // "clip_planes[0].equation" pass, while "light_sources[3].ambient" or
    // "clip_planes[0].equation2" fail.
    static const Regex indexed(R"(^((light_sources\[[0-9]+\]\.(position|diffuse|specular))|(clip_planes\[[0-9]+\]\.equation))$)");
    return names.count(name) || bool(indexed.match(name));
}

// Samplers are bound to texture units rather than written as values, so any sampler of these four
// types is accepted whatever its name; other sampler types still fail the check.
bool is_sampler(GLenum type)
{
    return type == GL_SAMPLER_1D || type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_SHADOW || type == GL_SAMPLER_CUBE;
}

// Folds the version into one number so it can be compared with the threshold 130 used below; the
// major part outweighs the minor one as long as minor stays under 100.
unsigned glsl_version()
{
    const Version v = get_glsl_version();
    return v.major * 100 + v.minor;
}

void SinglepassSwitchesLink()
{
    // Each entry pairs a switch set with the plane count handed to singlepass_program; the plain
    // sets pass -1, and only the all-switches set is also tried with 2 planes, and only when
    // glsl_version() reaches 130.
    std::vector<std::pair<unsigned, int>> programs;
    for (unsigned set: Testing::each_switch_and_all())
        programs.emplace_back(set, -1);
    if (glsl_version() >= 130)
        programs.emplace_back(Testing::all_switches(), 2);
    for (auto [set, planes]: programs) {
        Program program;
        // ASSERT leaves the whole function on the first throw, so later sets are not tried once
        // one fails.
        ASSERT_NO_THROW(link(program, Testing::singlepass_program(set, planes))) << set;
        EXPECT_TRUE(program.is_linked()) << set;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << set;
        // Every active uniform must be one the renderer or its effects write, or a sampler; any
        // other uniform fails here, reported with its name and its set.
        for (const auto &[name, info]: program.get_uniforms())
            EXPECT_TRUE(is_written_uniform(name) || is_sampler(info.type)) << name << " in set " << set;
    }
}

void EffectPassesLink()
{
    std::vector<Testing::NamedProgram> effects = Testing::effect_programs();
    effects.insert(effects.end(), Testing::fixed_count_programs().begin(), Testing::fixed_count_programs().end());
    for (const Testing::NamedProgram &effect: effects) {
        // This one effect is skipped below 130; every other effect must link in every scenario.
        if (effect.name == "ambientocclusion_combine" && glsl_version() < 130)
            continue;
        Program program;
        ASSERT_NO_THROW(link(program, effect.text)) << effect.name;
        EXPECT_TRUE(program.is_linked()) << effect.name;
        // Effects draw the shared quad, whose vertices the post-processing path expects at
        // attribute location 0.
        EXPECT_EQ(program.get_attribute_location("vertex"), 0) << effect.name;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << effect.name;
    }
}

void PostprocessTakesTheQuadAtZero()
{
    Program program;
    // Takes the first library main, so library_mains() must not be empty.
    link(program, Testing::library_mains().front().text);
    EXPECT_EQ(glGetAttribLocation(program.get_id(), "vertex"), 0);
}

// Overrides only the two-texture render.
class TwoTextureProcessor: public PostProcessor {
public:
    // Records the exact texture addresses it receives, so the test can check that both arguments
    // were passed through unchanged and in order.
    void render(const Texture &color, const Texture &depth) override { calls.emplace_back(&color, &depth); }
    using PostProcessor::render;

    std::vector<std::pair<const Texture *, const Texture *>> calls;
};

void ThreeArgumentRenderCallsTheTwoTextureOne()
{
    TwoTextureProcessor processor;
    Texture2D color;
    Texture2D depth;
    // Calling through a base reference picks PostProcessor's three-argument overload, which must
    // forward to the two-texture override above.
    PostProcessor &base = processor;
    // The renderer is not looked at; only its address passes.
    base.render(*reinterpret_cast<Renderer *>(&processor), color, depth);
    ASSERT_EQ(processor.calls.size(), 1u);
    EXPECT_EQ(processor.calls[0].first, &color);
    EXPECT_EQ(processor.calls[0].second, &depth);
}

void DataDirectoryDoesNotShadowTheModules()
{
    Testing::TempDir dir;
    // A data file with the module's own name and invalid text; linking must still succeed, so the
    // built-in module is used instead of this file.
    std::ofstream(dir / "singlepass.glsl") << "this is not a shader\n";
    Resources resources;
    DataFile::DirectorySource directory;
    directory.add_directory(FS::Path(dir.path()), false);
    resources.add_source(directory);
    Program program;
    EXPECT_NO_THROW(link(program, Testing::singlepass_program(Testing::all_switches()), &resources));
    EXPECT_TRUE(program.is_linked());
}

void FullscreenQuadAndVertexShader()
{
    // A shared instance: a second call must return the same address.
    Mesh &quad = PostProcessor::get_fullscreen_quad();
    EXPECT_EQ(&PostProcessor::get_fullscreen_quad(), &quad);
    ASSERT_EQ(quad.get_n_vertices(), 4u);
    // Two floats a vertex, nothing else.
    EXPECT_EQ(quad.get_vertices().get_stride(), 2u);
    const std::vector<float> corners(quad.get_vertices().get_data(), quad.get_vertices().get_data() + 8);
    // Corners in strip order (-1,1), (-1,-1), (1,1), (1,-1): the triangles 0-1-2 and 1-2-3
    // together cover the whole clip square.
    EXPECT_EQ(corners, (std::vector<float>{-1, 1, -1, -1, 1, 1, 1, -1}));
    ASSERT_EQ(quad.get_batches().size(), 1u);
    EXPECT_EQ(quad.get_batches().front().get_type(), TRIANGLE_STRIP);
    EXPECT_EQ(quad.get_batches().front().size(), 4u);

    VertexShader &shader = PostProcessor::get_fullscreen_vertex_shader();
    EXPECT_EQ(&PostProcessor::get_fullscreen_vertex_shader(), &shader);
    Program program;
    program.attach_shader(shader);
    program.attach_shader_owned(new FragmentShader("varying vec2 texcoord;\n"
                                                   "void main() { gl_FragColor = vec4(texcoord, 0.0, 1.0); }\n"));
    // Bound before link so the location applies; the check after link confirms it took effect.
    program.bind_attribute(0, "vertex");
    program.link();
    EXPECT_EQ(program.get_attribute_location("vertex"), 0);
}

// The quad (bound, with its buffers made) and the vertex shader are
// destroyed at exit, after the context; the process must still end
// cleanly.
TEST(PostProcessorExit, QuadAndVertexShaderOutliveTheContext)
{
    // Held in a unique_ptr so the context can be destroyed explicitly at the end while the quad
    // and shader, which are process-wide, stay alive.
    auto screen = std::make_unique<Testing::GLScreen>(Testing::core_options());
    Mesh &quad = PostProcessor::get_fullscreen_quad();
    quad.bind();
    Program program;
    program.attach_shader(PostProcessor::get_fullscreen_vertex_shader());
    program.attach_shader_owned(new FragmentShader("void main() { gl_FragColor = vec4(1.0); }\n"));
    program.bind_attribute(0, "vertex");
    program.link();
    program.bind();
    EXPECT_EQ(::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The context goes away here; the quad and vertex shader are only destroyed later, at process
    // exit.
    screen.reset();
}

// Each scenario is its own test process, so each has its own test names.
#define SHADERLIB_SCENARIO(suffix) \
    TEST_F(ShaderlibLink, SinglepassSwitchesLink##suffix) { SinglepassSwitchesLink(); } \
    TEST_F(ShaderlibLink, EffectPassesLink##suffix) { EffectPassesLink(); } \
    TEST_F(ShaderlibLink, PostprocessTakesTheQuadAtZero##suffix) { PostprocessTakesTheQuadAtZero(); } \
    TEST_F(ShaderlibLink, DataDirectoryDoesNotShadowTheModules##suffix) { DataDirectoryDoesNotShadowTheModules(); } \
    TEST_F(ShaderlibLink, FullscreenQuadAndVertexShader##suffix) { FullscreenQuadAndVertexShader(); } \
    TEST_F(ShaderlibLink, ThreeArgumentRenderCallsTheTwoTextureOne##suffix) { ThreeArgumentRenderCallsTheTwoTextureOne(); }

// Each scenario expands the six tests once, and the suffix keeps their names distinct.
SHADERLIB_SCENARIO(Core45)
SHADERLIB_SCENARIO(Core32)
SHADERLIB_SCENARIO(Glsl120)

} // namespace
} // namespace Orv::GL
