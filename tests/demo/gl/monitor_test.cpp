// Monitors: the screen target and texturing, post targets read back from
// GL, the objects refused, the program of each pass, what setup_frame
// leaves bound, and a mini demo's picture on a screen in a window.

#include "gl_harness.h"
#include "minidemo_testing.h"

#include "core/exceptions.h"
#include "demo/mini_demo.h"
#include "demo/monitor.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_multitexture.h"
#include "gl/programs/program_data.h"
#include "gl/programs/uniform.h"
#include "gl/render/pipeline.h"
#include "gl/render/renderer.h"
#include "gl/render_target.h"
#include "gl/scene/camera.h"
#include "gl/scene/window_view.h"
#include "platform/glx_context.h"
#include "support/leak_check.h"
#include "support/missing_item.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace Orv;
using Orv::Testing::level_parameter;
using Orv::Testing::MiniDemoResources;
using Orv::Testing::minidemo_fixtures;
using Orv::Testing::missing_item_text;
using Orv::Testing::nothing_thrown;
using Orv::Testing::ScreenObject;
using Orv::Testing::thrown_text;

using MonitorState = Orv::Testing::GLTest;
using MonitorFrame = Orv::Testing::GLTest;

// Asks GL itself, not the wrapper, for the binding. 0 is the default framebuffer.
GLint bound_framebuffer()
{
    GLint name = -1;
    ::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
    return name;
}

// The texture GL has on the unit, the active unit kept.
GLint texture_on_unit(unsigned unit)
{
    // Saves the active unit, switches to the queried unit, and restores the saved one. Otherwise
    // later texture calls by the caller would go to the queried unit.
    GLint active = 0, name = -1;
    ::glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    GL::glActiveTexture(GL_TEXTURE0 + unit);
    ::glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    GL::glActiveTexture(GLenum(active));
    return name;
}

// The colour of a target's pixel, 0xRRGGBB; the system framebuffer is bound
// afterwards.
unsigned target_pixel(const GL::RenderTarget &target, int x, int y)
{
    target.get_framebuffer().bind();
    unsigned char rgba[4] = {};
    ::glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    GL::Framebuffer::unbind();
    // Packs the pixel as 0xRRGGBB and drops alpha.
    return unsigned(rgba[0]) << 16 | unsigned(rgba[1]) << 8 | rgba[2];
}

TEST_F(MonitorState, ScreenTargetAndTexturing)
{
    MiniDemoResources resources;
    ScreenObject screen(resources);
    // The screen picture is 400x280. The object's surface stays on unit 0.
    Monitor monitor(resources, screen.object, 400, 280);

    const GL::RenderTarget &target = monitor.get_screen_target();
    EXPECT_EQ(target.get_width(), 400u);
    EXPECT_EQ(target.get_height(), 280u);
    const GL::Texture2D &color = target.get_target_texture(GL::RENDER_COLOR);
    // The colour texture matches the screen size in RGBA8. The depth texture below holds 32 bits.
    EXPECT_EQ(level_parameter(color, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    EXPECT_EQ(level_parameter(color, GL_TEXTURE_WIDTH), 400);
    EXPECT_EQ(level_parameter(color, GL_TEXTURE_HEIGHT), 280);
    const GL::Texture2D &depth = target.get_target_texture(GL::RENDER_DEPTH);
    EXPECT_EQ(level_parameter(depth, GL_TEXTURE_DEPTH_SIZE), 32);
    // The monitor's view draws into the screen target's framebuffer.
    EXPECT_EQ(&monitor.get_view().get_target(), &target.get_framebuffer());

    const GL::Texturing &texturing = monitor.get_texturing();
    // Unit 0 holds the object's own surface and unit 1 the screen picture. "screen_map" holds 1 so
    // the screen program samples unit 1, and it is the only uniform the monitor adds.
    EXPECT_EQ(texturing.get_n_attachments(), 2u);
    EXPECT_EQ(texturing.get_attached_texture(0), &screen.surface);
    EXPECT_EQ(texturing.get_attached_texture(1), &color);
    EXPECT_EQ(monitor.get_post_target(), nullptr);
    const auto &screen_map = dynamic_cast<const GL::UniformScalar<int> &>(
        monitor.get_shader_data().get_uniform("screen_map"));
    EXPECT_EQ(screen_map.get_value(), 1);
    EXPECT_EQ(monitor.get_shader_data().get_uniform_names(), std::vector<std::string>({"screen_map"}));
}

TEST_F(MonitorState, PostTargets)
{
    Platform::keep_gl_driver_loaded();
    {
        // Everything in this block is destroyed before the leak check at its end.
        MiniDemoResources resources;
        ScreenObject screen(resources);
        GL::Program post;

        // The production's rows.
        struct Case {
            unsigned width, height, scale;
            GLint post_width, post_height;
        };
        // The post size is the screen size times the scale. For example, 400 by 4 gives 1600 and
        // 280 by 4 gives 1120, and 160 by 6 gives 960 and 144 by 6 gives 864.
        const Case cases[] = {{400, 280, 4, 1600, 1120}, {320, 256, 4, 1280, 1024}, {160, 144, 6, 960, 864}};
        for (const Case &c: cases) {
            Monitor monitor(resources, screen.object, c.width, c.height);
            // An empty Program is enough here, because only the target's size and format are
            // checked and nothing is drawn.
            monitor.set_postprocess(&post, c.scale);
            ASSERT_NE(monitor.get_post_target(), nullptr);
            const GL::Texture2D &color = monitor.get_post_target()->get_target_texture(0);
            EXPECT_EQ(level_parameter(color, GL_TEXTURE_WIDTH), c.post_width) << c.width;
            EXPECT_EQ(level_parameter(color, GL_TEXTURE_HEIGHT), c.post_height) << c.width;
            EXPECT_EQ(level_parameter(color, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB8) << c.width;
            EXPECT_EQ(monitor.get_post_target()->get_format().size(), 1u);
            // The post picture takes the screen picture's place on unit 1.
            EXPECT_EQ(monitor.get_texturing().get_attached_texture(1), &color);
            // The post program may blend neighbours in one lookup.
            EXPECT_EQ(monitor.get_screen_target().get_target_texture(0).get_mag_filter(), GL::LINEAR) << c.width;
        }

        GL::Program other;
        Monitor monitor(resources, screen.object, 160, 144);
        monitor.set_postprocess(&post, 6);
        // A second call replaces the first target with one at the new scale: 160 by 2 = 320 and
        // 144 by 2 = 288.
        monitor.set_postprocess(&other, 2);
        const GL::RenderTarget *second = monitor.get_post_target();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->get_width(), 320u);
        EXPECT_EQ(second->get_height(), 288u);
        EXPECT_EQ(monitor.get_texturing().get_attached_texture(1), &second->get_target_texture(0));

        // A null program drops the post target and puts the screen texture back on unit 1.
        monitor.set_postprocess(nullptr, 0);
        EXPECT_EQ(monitor.get_post_target(), nullptr);
        EXPECT_EQ(monitor.get_texturing().get_attached_texture(1),
                  &monitor.get_screen_target().get_target_texture(0));
        // Shown directly, the picture keeps its pixels.
        EXPECT_EQ(monitor.get_screen_target().get_target_texture(0).get_mag_filter(), GL::NEAREST);
        EXPECT_EQ(monitor.get_screen_target().get_target_texture(0).get_min_filter(), GL::NEAREST);
        EXPECT_EQ(monitor.get_texturing().get_attached_texture(0), &screen.surface);
    }
    // Runs after every monitor, target and program in the block has been destroyed.
    EXPECT_TRUE(Orv::Testing::no_leak_now());
}

TEST_F(MonitorState, ObjectsRefused)
{
    MiniDemoResources resources;
    GL::Mesh &mesh = *resources.get<GL::Mesh>("screen_quad.mesh");
    GL::Texture2D texture;
    texture.storage(GL::RGBA8, 1, 1, 1);

    // An object without a technique is refused in the constructor.
    GL::Object without_technique(&mesh, nullptr);
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { Monitor m(resources, without_technique, 64, 64); }),
              "Monitor::Monitor");

    // A default pass without textures, and one with a texture on unit 1
    // only.
    GL::Technique bare;
    bare.add_pass(GL::Tag());
    GL::Technique second_unit;
    second_unit.add_pass(GL::Tag()).set_texture(1, &texture);
    // A default pass needs a texture on unit 0. Neither of these two techniques provides one.
    for (const GL::Technique *technique: {&bare, &second_unit}) {
        GL::Object object(&mesh, technique);
        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { Monitor m(resources, object, 64, 64); }),
                  "Monitor::Monitor");
    }

    GL::Technique shadow_only;
    shadow_only.add_pass("shadow").set_texture(0, &texture);
    GL::Object without_default(&mesh, &shadow_only);
    // The monitor passes on the same key_error that looking up the default pass throws by itself.
    EXPECT_EQ(thrown_text<key_error>([&] { Monitor m(resources, without_default, 64, 64); }),
              thrown_text<key_error>([&] { shadow_only.get_pass(GL::Tag()); }));

    // The ScreenObject comes from the full resources, because it needs the quad mesh and
    // green_demo.glsl. Only the monitor searches the bare set, which lacks "screen.glsl".
    MiniDemoResources bare_resources({}, false);
    ScreenObject screen(resources);
    EXPECT_EQ(thrown_text<key_error>([&] { Monitor m(bare_resources, screen.object, 64, 64); }),
              missing_item_text({minidemo_fixtures}, "screen.glsl"));
}

TEST_F(MonitorState, ProgramOfEachPass)
{
    MiniDemoResources resources;
    ScreenObject screen(resources);
    Monitor monitor(resources, screen.object, 32, 32);
    const GL::Program &screen_program = *resources.get<GL::Program>("screen.glsl");

    GL::Renderer renderer;
    // The default pass binds the screen program, the surface on unit 0 and the screen picture on
    // unit 1.
    monitor.render(renderer, GL::Tag());
    GLint current = 0;
    ::glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(GLuint(current), screen_program.get_id());
    EXPECT_EQ(GLuint(texture_on_unit(0)), screen.surface.get_id());
    EXPECT_EQ(GLuint(texture_on_unit(1)), monitor.get_screen_target().get_target_texture(0).get_id());

    // The "shadow" pass binds that pass's own program instead of the screen program.
    monitor.render(renderer, "shadow");
    ::glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(GLuint(current), screen.shadow_program->get_id());
    renderer.end();
}

// What the monitor's view shows: a function run in its frame.
struct Probe: GL::Renderable {
    // A no-op by default, so a Probe works without a callback.
    std::function<void()> on_setup = [] {};
    int frames = 0;

    void setup_frame(GL::Renderer &) override
    {
        ++frames;
        on_setup();
    }
    void render(GL::Renderer &, const GL::Tag &) const override {}
};

TEST_F(MonitorFrame, EndsTheRendererFirst)
{
    MiniDemoResources resources;
    ScreenObject screen(resources);
    Monitor monitor(resources, screen.object, 32, 32);
    Probe probe;
    monitor.get_view().set_content(&probe);

    GL::Renderer renderer;
    // Although LOD 3 was set outside, the probe reads 0 inside the monitor's frame. The inner
    // frame does not see the outer renderer's LOD.
    renderer.set_object_lod(3);
    unsigned lod_seen = 99;
    probe.on_setup = [&] { lod_seen = renderer.get_object_lod(); };
    monitor.setup_frame(renderer);
    EXPECT_EQ(probe.frames, 1);
    EXPECT_EQ(lod_seen, 0u);

    // With a state pushed nothing renders.
    renderer.push_state();
    Orv::Testing::CallLog log;
    EXPECT_EQ(thrown_text<GL::invalid_operation>([&] { monitor.setup_frame(renderer); }), "Renderer::end");
    EXPECT_EQ(probe.frames, 1);
    EXPECT_EQ(log.count("glClear"), 0);
    // Pops the state so the renderer is balanced again.
    renderer.pop_state();
}

TEST_F(MonitorFrame, LeavesTheSystemFramebufferBound)
{
    MiniDemoResources resources;
    ScreenObject screen(resources);
    Monitor monitor(resources, screen.object, 40, 30);
    MiniDemo green(resources, *resources.get<GL::Technique>("green_demo.tech"));
    // The green demo fills the monitor's 40x30 view.
    green.setup_view(monitor.get_view());
    monitor.get_view().set_content(green.get_pipeline());
    GL::RenderTarget outer(16, 16, GL::RENDER_COLOR);
    GL::Renderer renderer;

    // Another framebuffer is bound first. Binding 0 afterwards shows that setup_frame binds the
    // system framebuffer rather than restoring the previous binding.
    outer.get_framebuffer().bind();
    monitor.setup_frame(renderer);
    EXPECT_EQ(bound_framebuffer(), 0);
    EXPECT_EQ(GL::Framebuffer::current(), &GL::Framebuffer::system());
    // (20, 15) is the centre of the 40x30 screen picture.
    EXPECT_EQ(target_pixel(monitor.get_screen_target(), 20, 15), 0x00ff00u);

    // Through the scanlines: every fourth row, from row 3 on, is the dark
    // line at 60 %.
    monitor.set_postprocess(resources.get<GL::Program>("scanlines.glsl"), 4);
    outer.get_framebuffer().bind();
    monitor.setup_frame(renderer);
    EXPECT_EQ(bound_framebuffer(), 0);
    EXPECT_EQ(GL::Framebuffer::current(), &GL::Framebuffer::system());
    const GL::RenderTarget &post = *monitor.get_post_target();
    EXPECT_EQ(target_pixel(post, 80, 60), 0x00ff00u);
    EXPECT_EQ(target_pixel(post, 80, 63), 0x009900u);
    EXPECT_EQ(target_pixel(post, 159, 119), 0x009900u);

    // A post program that never linked fails in the draw.
    GL::Program unlinked;
    // The failure surfaces inside setup_frame, and the system framebuffer is still bound after the
    // throw.
    monitor.set_postprocess(&unlinked, 2);
    outer.get_framebuffer().bind();
    EXPECT_EQ(thrown_text<GL::invalid_operation>([&] { monitor.setup_frame(renderer); }), "Program::bind");
    EXPECT_EQ(bound_framebuffer(), 0);
    EXPECT_EQ(GL::Framebuffer::current(), &GL::Framebuffer::system());
    renderer.end();
}

TEST_F(MonitorFrame, HandheldShades)
{
    MiniDemoResources resources;
    ScreenObject screen(resources);
    Monitor monitor(resources, screen.object, 40, 30);
    MiniDemo green(resources, *resources.get<GL::Technique>("green_demo.tech"));
    green.setup_view(monitor.get_view());
    monitor.get_view().set_content(green.get_pipeline());
    // The post target is 240x180. Each picture pixel covers a 6 by 6 block.
    monitor.set_postprocess(resources.get<GL::Program>("gb_screen.glsl"), 6);
    GL::Renderer renderer;
    monitor.setup_frame(renderer);
    renderer.end();

    // Pure green is the second lightest shade; the first column and row of
    // each picture pixel are the grid, 15 % darker.
    const GL::RenderTarget &post = *monitor.get_post_target();
    const auto expect_near = [&](int x, int y, float r, float g, float b) {
        const unsigned pixel = target_pixel(post, x, y);
        EXPECT_NEAR(int(pixel >> 16), r * 255, 1) << x << "," << y;
        EXPECT_NEAR(int((pixel >> 8) & 0xff), g * 255, 1) << x << "," << y;
        EXPECT_NEAR(int(pixel & 0xff), b * 255, 1) << x << "," << y;
    };
    // The expected shade as fractions. The comparison allows 1 step of rounding per channel.
    const float r = 112 / 255.0f, g = 160 / 255.0f, b = 48 / 255.0f;
    // (3, 3) and (123, 45) lie inside a block. x = 120 = 6 × 20 is a block's first column and y =
    // 42 = 6 × 7 is a block's first row, so those two pixels are on the grid.
    expect_near(3, 3, r, g, b);
    expect_near(123, 45, r, g, b);
    expect_near(120, 45, r * 0.85f, g * 0.85f, b * 0.85f);
    expect_near(123, 42, r * 0.85f, g * 0.85f, b * 0.85f);
}

// A screen filling a window of its own with a plain camera, the mini demo
// in the monitor's view.
TEST(MonitorPicture, GreenOnTheScreen)
{
    // A 128x128 window of its own rather than the shared fixture.
    Orv::Testing::GLScreen window(Orv::Testing::core_options(), 128, 128);
    ASSERT_TRUE(window.show());
    MiniDemoResources resources;
    ScreenObject screen(resources);
    MiniDemo green(resources, *resources.get<GL::Technique>("green_demo.tech"));
    Monitor monitor(resources, screen.object, 400, 280);
    // Moved to z = -1 so the plain camera below sees it at the window's centre.
    monitor.set_matrix(GL::Matrix::translation(0, 0, -1));
    green.setup_view(monitor.get_view());
    // The monitor's view uses the mini demo's camera, as use_stage arranged in the sequence test.
    monitor.get_view().set_camera(&green.get_camera());
    monitor.get_view().set_content(green.get_pipeline());

    GL::WindowView view(window.window, window.context);
    GL::Camera camera;
    view.set_camera(&camera);
    view.set_content(&monitor);

    const auto expect_green = [&](const char *how) {
        view.render();
        const unsigned long centre = window.window_pixel(64, 64);
        // Bits 8-15 are read as green. The checks are thresholds rather than exact values: green
        // must be high, red and blue low.
        EXPECT_GT((centre >> 8) & 0xff, 150u) << how << std::hex << " " << centre;
        EXPECT_LT((centre >> 16) & 0xff, 80u) << how << std::hex << " " << centre;
        EXPECT_LT(centre & 0xff, 80u) << how << std::hex << " " << centre;
    };
    expect_green("plain");
    // The same check with the scanline post program between the demo and the screen.
    monitor.set_postprocess(resources.get<GL::Program>("scanlines.glsl"), 4);
    expect_green("scanlines");
    // No GL error was raised during the test.
    EXPECT_EQ(::glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
