// Pipelines on a real context: what reaches the window's framebuffer, read
// back, and the targets made, counted in the call log.

#include "flat_vertex.h"
#include "renderer_testing.h"

#include "gl/blend.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/arb_texture_storage.h"
#include "gl/extensions/ext_framebuffer_multisample.h"
#include "gl/extensions/ext_framebuffer_object.h"
#include "gl/framebuffer.h"
#include "gl/programs/program_data.h"
#include "gl/render/depth_test.h"
#include "gl/render/pipeline.h"
#include "gl/render/post_processor.h"
#include "gl/render/renderer.h"
#include "gl/render_target.h"
#include "gl/scene/camera.h"
#include "gl/texture2d.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Orv::Testing::CallLog;
using Testing::flat_vertex;
using PipelineRender = Orv::Testing::GLTest;

// Every fragment takes the uniform colour as it is, so read-back values equal the quad's rgba.
const char *const flat_fragment = R"(#version 330
uniform vec4 color;
out vec4 frag_color;
void main() { frag_color = color; }
)";

// The unit quad in one colour, recording the tags it is drawn with.
class Quad: public Renderable {
public:
    // Only references to program and mesh are kept, so both must outlive the Quad. The colour goes
    // into the Quad's own ProgramData as "color".
    Quad(const Program &program, const Mesh &mesh, std::array<float, 4> rgba) : program(program), mesh(mesh)
    {
        data.uniform4("color", rgba.data());
    }

    // The tag is recorded before drawing, so tests can see which passes reached this renderable.
    // The push/pop keeps the program change from leaking to later renderables.
    void render(Renderer &renderer, const Tag &tag) const override
    {
        tags.push_back(tag);
        renderer.push_state();
        renderer.set_shader_program(&program, &data);
        mesh.draw(renderer);
        renderer.pop_state();
    }

    const Program &program;
    const Mesh &mesh;
    ProgramData data;
    // This is mutable because render is const.
    mutable std::vector<Tag> tags;
};

// Maps the quad's clip-space corners to texture coordinates: x = -1 gives 0 and x = 1 gives 1.
const char *const quad_vertex = R"(#version 330
layout(location = 0) in vec4 vertex;
out vec2 texcoord;
void main() { gl_Position = vertex; texcoord = vertex.xy * 0.5 + 0.5; }
)";

// Adds a constant to red, or inverts; notes whether depth test and blend
// were on.
class TestPost: public PostProcessor {
public:
    // The expression is spliced in as the fragment result, with c as the sampled colour. For
    // example, "vec4(1.0) - c" inverts the image and "c" copies it.
    explicit TestPost(const std::string &expression)
        : program(quad_vertex, "#version 330\nuniform sampler2D tex;\nin vec2 texcoord;\nout vec4 frag_color;\n"
                               "void main() { vec4 c = texture(tex, texcoord); frag_color = " +
                                   expression + "; }\n")
    {
    }

    // The depth-test and blend state are recorded on entry, before anything is drawn, so tests see
    // what the pipeline left on. The depth texture is ignored.
    void render(Renderer &renderer, const Texture &color, const Texture &) override
    {
        depth_on = glIsEnabled(GL_DEPTH_TEST);
        blend_on = glIsEnabled(GL_BLEND);
        renderer.push_state();
        renderer.set_texture(&color);
        renderer.set_shader_program(&program);
        get_fullscreen_quad().draw(renderer);
        renderer.pop_state();
        ++runs;
    }

    Program program;
    // These start true, so a post-processor that never ran fails the checks that expect false.
    bool depth_on = true;
    bool blend_on = true;
    // Counts calls to render.
    int runs = 0;
};

struct Fixture {
    Program program{flat_vertex, flat_fragment};
    Mesh mesh;
    Quad quad{program, mesh, {0.25f, 0.5f, 0.75f, 1}};
    // Clip space is world space.
    Camera camera;

    Fixture()
    {
        Testing::load_mesh(mesh, Testing::quad_mesh);
        // A 2 by 2 orthographic view with depth -1 to 1 makes world space equal clip space, so the
        // quad lands where its vertices say.
        camera.set_orthographic(2, 2);
        camera.set_depth_clip(-1, 1);
    }
};

// Reads one pixel of the current read framebuffer as floats, with y counted from the bottom.
std::array<float, 4> pixel(int x, int y)
{
    std::array<float, 4> rgba{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, rgba.data());
    return rgba;
}

// Clears the window to the given colour and resets the clear colour to 0 afterwards. Later clears
// of pipeline targets therefore stay black rather than taking the window's colour.
void fill_window(float r, float g, float b)
{
    Framebuffer::system().bind();
    glClearColor(r, g, b, 1);
    Framebuffer::system().clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
}

// Watches both the direct-state and the bind-then-edit entry points for names and storage, so the
// counts hold whichever path the driver takes.
void watch_creation(CallLog &log)
{
    ORV_GL_WATCH(log, glCreateFramebuffers);
    ORV_GL_WATCH(log, glGenFramebuffers);
    ORV_GL_WATCH(log, glCreateRenderbuffers);
    ORV_GL_WATCH(log, glGenRenderbuffers);
    ORV_GL_WATCH(log, glCreateTextures);
    ORV_GL_WATCH(log, glTexStorage2D);
    ORV_GL_WATCH(log, glTextureStorage2D);
    ORV_GL_WATCH(log, glRenderbufferStorage);
    ORV_GL_WATCH(log, glRenderbufferStorageMultisample);
    ORV_GL_WATCH(log, glNamedRenderbufferStorage);
    ORV_GL_WATCH(log, glNamedRenderbufferStorageMultisample);
}

// Every name made and every storage given.
int objects_made(const CallLog &log)
{
    int n = log.count("glGenTextures");
    for (const char *name: {"glCreateFramebuffers", "glGenFramebuffers", "glCreateRenderbuffers",
                            "glGenRenderbuffers", "glCreateTextures", "glTexStorage2D", "glTextureStorage2D",
                            "glRenderbufferStorage", "glRenderbufferStorageMultisample",
                            "glNamedRenderbufferStorage", "glNamedRenderbufferStorageMultisample"})
        n += log.count(name);
    return n;
}

// Counts framebuffers made through either entry point.
int framebuffers_made(const CallLog &log)
{
    return log.count("glCreateFramebuffers") + log.count("glGenFramebuffers");
}

TEST_F(PipelineRender, WithoutTargetsThePassesDrawIntoTheBoundFramebuffer)
{
    Fixture f;
    Pipeline pipeline(Framebuffer::system());
    // The pass is added without a renderable, and add_renderable then feeds the quad to it.
    pipeline.add_pass("main");
    pipeline.add_renderable(f.quad);
    fill_window(0, 1, 0);
    Renderer renderer(&f.camera);
    // A tag that names no pass draws nothing.
    pipeline.render(renderer, Tag("other"));
    EXPECT_TRUE(f.quad.tags.empty());
    // The empty tag renders every pass.
    pipeline.render(renderer, Tag());
    renderer.end();
    // Drawing straight into the system framebuffer with no post-processors needs no targets.
    EXPECT_EQ(pipeline.get_target(0), nullptr);
    EXPECT_EQ(pipeline.get_multisample_target(), nullptr);
    // The centre of the 64 by 48 window shows the quad's colour, 0.25 red and 0.75 blue.
    const auto centre = pixel(32, 24);
    EXPECT_NEAR(centre[0], 0.25, 0.01);
    EXPECT_NEAR(centre[2], 0.75, 0.01);
    // The corner keeps the window's green.
    const auto corner = pixel(2, 2);
    EXPECT_NEAR(corner[0], 0, 0.01);
    EXPECT_NEAR(corner[1], 1, 0.01);
}

TEST_F(PipelineRender, PostProcessorsChainThroughTwoTargets)
{
    Fixture f;
    Pipeline pipeline(Framebuffer::system());
    pipeline.add_pass("main", f.quad);
    TestPost a("c + vec4(0.25, 0, 0, 0)"), b("c + vec4(0.25, 0, 0, 0)"), c("c + vec4(0.25, 0, 0, 0)");
    // The first post-processor needs target 0 and the second needs target 1. The third alternates
    // between the two, so it makes no framebuffer.
    for (auto [post, made]: {std::pair{&a, 1}, std::pair{&b, 1}, std::pair{&c, 0}}) {
        CallLog log;
        watch_creation(log);
        pipeline.add_postprocessor(*post);
        EXPECT_EQ(framebuffers_made(log), made);
    }
    EXPECT_NE(pipeline.get_target(1), nullptr);

    // The first frame may create objects lazily. The second must create none.
    for (int frame = 0; frame < 2; ++frame) {
        fill_window(0, 1, 0);
        CallLog log;
        watch_creation(log);
        Renderer renderer(&f.camera);
        pipeline.render(renderer, Tag());
        renderer.end();
        if (frame == 1) {
            EXPECT_EQ(objects_made(log), 0) << "an unchanged pipeline makes nothing";
        }
    }
    // Rendering leaves the system framebuffer bound.
    EXPECT_EQ(Framebuffer::current(), &Framebuffer::system());
    const auto centre = pixel(32, 24);
    // The quad's 0.25 red plus three additions of 0.25 gives 1.0. Green stays at 0.5.
    EXPECT_NEAR(centre[0], 1.0, 0.01);
    EXPECT_NEAR(centre[1], 0.5, 0.01);
    // Targets start black: the corner is 0.75 red, no green.
    const auto corner = pixel(2, 2);
    EXPECT_NEAR(corner[0], 0.75, 0.01);
    EXPECT_NEAR(corner[1], 0, 0.01);
    // The first and the last post-processor both found depth test and blend off.
    EXPECT_FALSE(a.depth_on || a.blend_on || c.depth_on || c.blend_on);
}

TEST_F(PipelineRender, OnePostProcessorReadsTargetZero)
{
    Fixture f;
    Pipeline pipeline(64, 48);
    DepthTest depth;
    Blend blend(ONE, ONE);
    // The pass turns on depth testing and additive blending. The post-processor must still find
    // both off.
    Pipeline::Pass &pass = pipeline.add_pass("main", f.quad);
    pass.set_depth_test(&depth);
    pass.set_blend(&blend);
    TestPost invert("vec4(1.0) - c");
    pipeline.add_postprocessor(invert);
    // A single post-processor reads only target 0, so no second target is made.
    EXPECT_NE(pipeline.get_target(0), nullptr);
    EXPECT_EQ(pipeline.get_target(1), nullptr);
    fill_window(0, 1, 0);
    Renderer renderer(&f.camera);
    pipeline.render(renderer, Tag());
    renderer.end();
    EXPECT_FALSE(invert.depth_on);
    EXPECT_FALSE(invert.blend_on);
    const auto centre = pixel(32, 24);
    // Inverting 0.25 red gives 0.75, and inverting 0.75 blue gives 0.25.
    EXPECT_NEAR(centre[0], 0.75, 0.01);
    EXPECT_NEAR(centre[2], 0.25, 0.01);
    // The black target inverted gives 1 in every channel, so green is 1 here as well.
    EXPECT_NEAR(pixel(2, 2)[1], 1, 0.01);
}

// Leaves the texture bound on the active unit and reads level 0 only.
GLint level_parameter(const Texture2D &texture, GLenum name)
{
    glBindTexture(GL_TEXTURE_2D, texture.get_id());
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
    return value;
}

TEST_F(PipelineRender, FormatsAndSamplesRemakeTheTargets)
{
    Pipeline pipeline(64, 48);
    TestPost post("c");
    pipeline.add_postprocessor(post);
    {
        CallLog log;
        watch_creation(log);
        // Turning hdr on remakes target 0 with one new framebuffer. Setting the same value again
        // makes no call at all.
        pipeline.set_hdr(true);
        EXPECT_EQ(framebuffers_made(log), 1);
        log.clear();
        pipeline.set_hdr(true);
        EXPECT_EQ(log.text(), "");
    }
    // hdr without alpha gives RGB16F, and adding alpha gives RGBA16F. With hdr off the target
    // keeps an alpha channel.
    EXPECT_EQ(level_parameter(pipeline.get_target(0)->get_target_texture(RENDER_COLOR), GL_TEXTURE_INTERNAL_FORMAT),
              GL_RGB16F);
    pipeline.set_alpha(true);
    EXPECT_EQ(level_parameter(pipeline.get_target(0)->get_target_texture(RENDER_COLOR), GL_TEXTURE_INTERNAL_FORMAT),
              GL_RGBA16F);
    pipeline.set_hdr(false);
    EXPECT_GT(level_parameter(pipeline.get_target(0)->get_target_texture(RENDER_COLOR), GL_TEXTURE_ALPHA_SIZE), 0);

    const RenderTarget *target0 = pipeline.get_target(0);
    // Multisampling adds a separate target and keeps target 0 as the same object.
    pipeline.set_multisample(4);
    EXPECT_EQ(pipeline.get_target(0), target0) << "samples keep target 0";
    ASSERT_NE(pipeline.get_multisample_target(), nullptr);
    EXPECT_EQ(pipeline.get_multisample_target()->get_samples(), 4u);
}

// A slanted triangle: along its edge the resolved image has values between
// the colour and the background.
TEST_F(PipelineRender, MultisampleResolvesAndReachesTheOutput)
{
    Fixture f;
    Mesh slant;
    // Both edges that leave (1, -0.6) are slanted, so edge pixels are partly covered.
    Testing::load_mesh(slant, R"(
vertices NORMAL3 VERTEX3
{
    normal 0 0 1;
    vertex -1 -1 0;
    vertex 1 -0.6 0;
    vertex -1 1 0;
};
batch TRIANGLES { indices 0 1 2; };
)");
    Quad triangle(f.program, slant, {1, 1, 1, 1});
    // Runs with and without a post-processor, so the resolve must reach the output both directly
    // and through a post-processor.
    for (bool with_post: {false, true}) {
        Pipeline pipeline(64, 48);
        pipeline.add_pass("main", triangle);
        pipeline.set_multisample(4);
        TestPost post("c");
        if (with_post)
            pipeline.add_postprocessor(post);
        fill_window(0, 1, 0);
        Renderer renderer(&f.camera);
        pipeline.render(renderer, Tag());
        renderer.end();
        EXPECT_EQ(Framebuffer::current(), &Framebuffer::system());
        // The whole frame is read and the red channel checked. With the triangle white and the
        // target black, only partly covered edge pixels fall between 0.05 and 0.95.
        std::vector<float> red(64 * 48 * 4);
        glReadPixels(0, 0, 64, 48, GL_RGBA, GL_FLOAT, red.data());
        int between = 0;
        for (std::size_t i = 0; i < red.size(); i += 4)
            between += red[i] > 0.05f && red[i] < 0.95f;
        EXPECT_GT(between, 10) << "post-processor " << with_post;
        // A pixel at the left middle lies inside the triangle.
        EXPECT_NEAR(pixel(5, 24)[0], 1, 0.01);
        // The top-right pixel lies outside it.
        EXPECT_NEAR(pixel(60, 45)[1], 0, 0.01) << "the target's black, not the window's green";
    }
}

TEST_F(PipelineRender, SlotsFollowTheirTags)
{
    Fixture f;
    Quad other(f.program, f.mesh, {1, 0, 0, 1});
    Pipeline pipeline(64, 48);
    // The "shadow" pass has no slot renderable. add_renderable_for_pass gives it the quad alone,
    // while "main" draws only other.
    pipeline.add_pass("shadow");
    pipeline.add_pass("main", other);
    pipeline.add_renderable_for_pass(f.quad, "shadow");
    Renderer renderer(&f.camera);
    pipeline.render(renderer, Tag());
    EXPECT_EQ(f.quad.tags, std::vector<Tag>{Tag("shadow")});
    EXPECT_EQ(other.tags, std::vector<Tag>{Tag("main")});
    f.quad.tags.clear();
    // Added to every pass, the quad is drawn once per pass in pass order. "shadow" does not draw
    // it twice.
    pipeline.add_renderable(f.quad);
    pipeline.render(renderer, Tag());
    EXPECT_EQ(f.quad.tags, (std::vector<Tag>{Tag("shadow"), Tag("main")}));
    f.quad.tags.clear();
    // remove_renderable takes the quad out of both passes.
    pipeline.remove_renderable(f.quad);
    {
        CallLog log;
        pipeline.render(renderer, Tag("main"));
        EXPECT_EQ(log.text(), "");
    }
    pipeline.render(renderer, Tag());
    EXPECT_TRUE(f.quad.tags.empty());
    renderer.end();
}

// setup_frame and finish_frame reach every renderable; render_frame ends
// its renderer, leaving no program bound.
class Counting: public Quad {
public:
    using Quad::Quad;
    // setup_frame and finish_frame count their calls. Drawing still records tags through Quad.
    void setup_frame(Renderer &) override { ++setups; }
    void finish_frame() override { ++finishes; }
    int setups = 0;
    int finishes = 0;
};

TEST_F(PipelineRender, RenderFrame)
{
    Fixture f;
    Counting counting(f.program, f.mesh, {1, 1, 1, 1});
    Pipeline pipeline(Framebuffer::system());
    // The same object is the pass's slot renderable and is also added through add_renderable, so
    // it is set up, finished and drawn twice.
    pipeline.add_pass("main", counting);
    pipeline.add_renderable(counting);
    // render_frame makes its own renderer from the camera set here.
    pipeline.set_camera(&f.camera);
    pipeline.render_frame();
    EXPECT_EQ(counting.setups, 2);
    EXPECT_EQ(counting.finishes, 2);
    EXPECT_EQ(counting.tags.size(), 2u);
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
}

} // namespace
} // namespace Orv::GL
