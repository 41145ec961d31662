// Views: clearing and unbinding around a frame, the renderer a content
// gets, the window view's size and aspect ratio, its swap, and the first
// lit frame in a window. Each test is a scenario of its own (see
// tests/scene/extra.cmake).

#include "gl_harness.h"

#include "gl/exceptions.h"
#include "gl/framebuffer.h"
#include "gl/programs/program.h"
#include "gl/programs/program_builder.h"
#include "gl/programs/program_data.h"
#include "gl/programs/uniform.h"
#include "gl/render/light.h"
#include "gl/render/lighting.h"
#include "gl/render/renderable.h"
#include "gl/render/renderer.h"
#include "gl/render/winding_test.h"
#include "gl/render_target.h"
#include "gl/scene/box_builder.h"
#include "gl/scene/camera.h"
#include "gl/scene/mesh.h"
#include "gl/scene/offscreen_view.h"
#include "gl/scene/window_view.h"
#include "graphics/window_private.h"
#include "platform/x11_connection.h"
#include "platform/x11_window.h"
#include "support/thrown.h"

#include <GL/glext.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace Orv::GL {
namespace {

using Orv::Testing::CallLog;
using Orv::Testing::thrown_text;
using ViewFrames = Orv::Testing::GLTest;
using WindowViews = Orv::Testing::GLTest;

GLint framebuffer_binding()
{
    GLint name = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
    return name;
}

// Fills a buffer of the bound framebuffer without touching the clear
// values, which a view must find at OpenGL's initial ones.
void clear_buffer(GLenum buffer, const float *value)
{
    static const auto fill = reinterpret_cast<PFNGLCLEARBUFFERFVPROC>(
        glXGetProcAddress(reinterpret_cast<const GLubyte *>("glClearBufferfv")));
    fill(buffer, 0, value);
}

// Resizes the X window as a user would and waits for the engine's window
// to signal the new size.
void resize(Orv::Testing::GLScreen &screen, unsigned width, unsigned height)
{
    Platform::X11Window &native = *screen.window.get_private().native;
    ::Display *x = native.get_connection().get_xdisplay();
    XResizeWindow(x, native.get_handle(), width, height);
    XSync(x, False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((screen.window.get_width() != width || screen.window.get_height() != height) &&
           std::chrono::steady_clock::now() < deadline) {
        screen.display.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(screen.window.get_width(), width);
    ASSERT_EQ(screen.window.get_height(), height);
}

// A content made of functions; it logs the frame calls.
struct Content: Renderable {
    std::function<void(Renderer &, const Tag &)> draw = [](Renderer &, const Tag &) {};
    mutable std::string log;

    void setup_frame(Renderer &) override { log += "setup "; }
    void render(Renderer &renderer, const Tag &tag) const override
    {
        log += "render " + std::to_string(tag.id) + " ";
        draw(renderer, tag);
    }
    void finish_frame() override { log += "finish "; }
};

const Matrix &projection_of(const Renderer &renderer)
{
    const auto &u = dynamic_cast<const UniformMatrix<float, 4, 4> &>(
        renderer.get_standard_data().get_uniform("projection_matrix"));
    static Matrix m;
    m = Matrix(u.get_values());
    return m;
}

TEST_F(ViewFrames, ClearsColourAndDepthOnly)
{
    RenderTarget target(64, 64, (RENDER_COLOR, RENDER_DEPTH));
    // Filled without touching the clear values the view relies on.
    target.get_framebuffer().bind();
    const float red[] = {1, 0, 0, 1}, half = 0.5f;
    clear_buffer(GL_COLOR, red);
    clear_buffer(GL_DEPTH, &half);
    Framebuffer::unbind();

    OffscreenView view(target);
    EXPECT_EQ(view.get_width(), 64u);
    EXPECT_EQ(view.get_height(), 64u);
    CallLog log;
    view.render();
    EXPECT_EQ(log.count("glClear"), 1);
    EXPECT_EQ(log.count("glClear", GLbitfield(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)), 1);
    EXPECT_EQ(framebuffer_binding(), 0);

    target.get_framebuffer().bind();
    unsigned char rgba[4] = {9, 9, 9, 9};
    float depth = -1;
    glReadPixels(31, 17, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glReadPixels(31, 17, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    Framebuffer::unbind();
    EXPECT_EQ(rgba[0] + rgba[1] + rgba[2] + rgba[3], 0);
    EXPECT_EQ(depth, 1.0f);
}

TEST_F(ViewFrames, ContentGetsARendererOnTheCamera)
{
    RenderTarget target(64, 32, (RENDER_COLOR, RENDER_DEPTH));
    OffscreenView view(target);
    Camera camera;
    camera.set_position(Camera::Vector3(1, 2, 3));
    view.set_camera(&camera);
    EXPECT_EQ(camera.get_aspect_ratio(), 2.0f);

    Content content;
    const Camera *seen = nullptr;
    Matrix modelview, projection;
    content.draw = [&](Renderer &r, const Tag &) {
        seen = r.get_camera();
        modelview = r.get_matrix();
        projection = projection_of(r);
        EXPECT_EQ(framebuffer_binding(), GLint(target.get_framebuffer().get_id()));
    };
    view.set_content(&content);
    view.render();
    EXPECT_EQ(content.log, "setup render 0 finish ");
    EXPECT_EQ(seen, &camera);
    EXPECT_EQ(modelview, camera.get_view_matrix());
    EXPECT_EQ(projection, camera.get_projection_matrix());

    view.set_camera(nullptr);
    view.render();
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(modelview, Matrix());
    EXPECT_EQ(projection, Matrix());
    EXPECT_EQ(framebuffer_binding(), 0);

    // A target still without size leaves the aspect as it was.
    Framebuffer empty;
    OffscreenView unsized(empty);
    unsized.set_camera(&camera);
    unsized.synchronize_camera_aspect(camera);
    EXPECT_EQ(camera.get_aspect_ratio(), 2.0f);
}

TEST_F(ViewFrames, FailedFramesUnbindTheTarget)
{
    struct Case {
        const char *name;
        std::function<void(Renderer &)> draw;
        const char *text;
    };
    const Case cases[] = {
        {"state left pushed", [](Renderer &r) { r.push_state(); }, "Renderer::end"},
        {"content throws",
         [](Renderer &r) {
             r.push_state(); // dropped quietly with the renderer
             throw std::runtime_error("content");
         },
         "content"},
    };
    RenderTarget target(16, 16, RENDER_COLOR);
    OffscreenView view(target);
    for (const Case &c: cases) {
        Content content;
        content.draw = [&](Renderer &r, const Tag &) { c.draw(r); };
        view.set_content(&content);
        if (std::string(c.text) == "Renderer::end")
            EXPECT_EQ(thrown_text<invalid_operation>([&] { view.render(); }), c.text) << c.name;
        else
            EXPECT_EQ(thrown_text<std::runtime_error>([&] { view.render(); }), c.text) << c.name;
        EXPECT_EQ(framebuffer_binding(), 0) << c.name;
        EXPECT_EQ(Framebuffer::current(), &Framebuffer::system()) << c.name;
    }
    // The view still draws afterwards.
    Content fine;
    view.set_content(&fine);
    view.render();
    EXPECT_EQ(fine.log, "setup render 0 finish ");
}

TEST_F(WindowViews, FollowTheWindowSize)
{
    resize(screen(), 800, 600);
    WindowView view(screen().window, screen().context);
    EXPECT_EQ(view.get_width(), 800u);
    EXPECT_EQ(view.get_height(), 600u);
    Camera camera, follower;
    view.set_camera(&camera);
    EXPECT_EQ(camera.get_aspect_ratio(), 1.3333334f);
    view.synchronize_camera_aspect(follower);
    EXPECT_EQ(follower.get_aspect_ratio(), 1.3333334f);

    resize(screen(), 1000, 500);
    EXPECT_EQ(camera.get_aspect_ratio(), 2.0f);
    EXPECT_EQ(follower.get_aspect_ratio(), 2.0f);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::to_string(viewport[0]) + " " + std::to_string(viewport[1]) + " " + std::to_string(viewport[2]) +
                  " " + std::to_string(viewport[3]),
              "0 0 1000 500");

    // Minimised: no infinite aspect.
    view.window_resized(1000, 0);
    EXPECT_EQ(camera.get_aspect_ratio(), 2.0f);
    EXPECT_EQ(follower.get_aspect_ratio(), 2.0f);
    EXPECT_FALSE(std::isnan(camera.get_projection_matrix()(0, 0)));
    view.window_resized(1000, 500);
}

TEST_F(WindowViews, SwapsOnlyFinishedFrames)
{
    ASSERT_TRUE(screen().show());
    WindowView view(screen().window, screen().context);
    const auto fill = [](float r, float g, float b) {
        const float colour[] = {r, g, b, 1};
        clear_buffer(GL_COLOR, colour);
    };
    Content red;
    red.draw = [&](Renderer &, const Tag &) { fill(1, 0, 0); };
    view.set_content(&red);
    view.render();
    EXPECT_EQ(screen().window_pixel(10, 10), 0xff0000u);

    Content failing;
    failing.draw = [&](Renderer &, const Tag &) {
        fill(0, 1, 0);
        throw std::runtime_error("late");
    };
    view.set_content(&failing);
    EXPECT_EQ(thrown_text<std::runtime_error>([&] { view.render(); }), "late");
    EXPECT_EQ(screen().window_pixel(10, 10), 0xff0000u) << "swapped a failed frame";
}

// A box seen face on, lit by one directional light through a standard
// program, as content of a window view.
struct LitBox: Renderable {
    Mesh mesh{(NORMAL3, VERTEX3)};
    Program program{[] {
        ProgramBuilder::StandardFeatures features;
        features.lighting = true;
        return features;
    }()};
    Light light;
    Lighting lighting;

    LitBox()
    {
        BoxBuilder(1, 1, 1).build(mesh);
        mesh.set_winding(&WindingTest::counterclockwise());
        light.set_position(1, 2, 2, 0);
        light.set_diffuse(Color{1, 0.5f, 0.25f, 1});
        light.set_specular(Color{0, 0, 0, 1});
        lighting.attach(0, light);
    }

    void render(Renderer &renderer, const Tag &) const override
    {
        renderer.push_state();
        renderer.set_lighting(&lighting);
        renderer.set_shader_program(&program);
        mesh.draw(renderer);
        renderer.pop_state();
    }
};

// Its own window of the frame's size: the driver picks up a resize of the
// X window only at the next swap, so a resized window's first frame would
// still have the old size.
TEST(FirstFrame, LitBoxInAWindow)
{
    Orv::Testing::GLScreen screen(Orv::Testing::core_options(), 640, 360);
    ASSERT_TRUE(screen.show());
    WindowView view(screen.window, screen.context);
    Camera camera;
    camera.set_position(Camera::Vector3(0, 0, 3));
    camera.look_at(Camera::Vector3(0, 0, 0));
    view.set_camera(&camera);
    LitBox box;
    view.set_content(&box);
    view.render();

    // The +z face: the normal (0, 0, 1) against the light direction (1, 2,
    // 2) / 3 (the view only moves along z) gives 2/3 of the light's diffuse colour.
    const float lit = 2.0f / 3.0f;
    const float expected[3] = {1.0f * lit, 0.5f * lit, 0.25f * lit};
    const unsigned long centre = screen.window_pixel(320, 180);
    for (unsigned c = 0; c < 3; ++c) {
        const int got = int((centre >> (16 - 8 * c)) & 0xff);
        EXPECT_NEAR(got, expected[c] * 255.0f, 2.0) << "channel " << c << " of " << std::hex << centre;
    }
    EXPECT_EQ(screen.window_pixel(2, 2), 0u);
    EXPECT_EQ(screen.window_pixel(637, 357), 0u);
    EXPECT_EQ(framebuffer_binding(), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
} // namespace Orv::GL
