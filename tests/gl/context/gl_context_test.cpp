// One OpenGL context per process: the engine keeps what it learns of the
// first context for the rest of the run. tests/gl/extra.cmake runs each
// scenario under Xvfb with its own environment.

#include "../gl_testing.h"

#include "gl/calls.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/arb_draw_instanced.h"
#include "gl/extensions/arb_gpu_shader5.h"
#include "gl/extensions/arb_instanced_arrays.h"
#include "gl/extensions/arb_shader_objects.h"
#include "gl/extensions/arb_texture_swizzle.h"
#include "gl/extensions/arb_vertex_shader.h"
#include "gl/extensions/ext_framebuffer_object.h"
#include "gl/extensions/ext_gpu_shader4.h"
#include "gl/extensions/ext_texture_filter_anisotropic.h"
#include "gl/extensions/orv_clipping.h"
#include "gl/extensions/orv_legacy_features.h"
#include "gl/proc_address.h"
#include "gl/require.h"
#include "gl/support.h"
#include "graphics/display.h"
#include "graphics/gl_context.h"
#include "graphics/unsupported_gl_mode.h"
#include "graphics/window.h"
#include "graphics/window_private.h"
#include "platform/x11_connection.h"
#include "platform/x11_window.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Inside the engine's namespace, so that the entry-point pointers hide the
// system's functions of the same names.
namespace Orv::GL {
namespace {

using Graphics::GLOptions;
using Testing::held;
using Testing::text_of;
using Testing::thrown_text;

GLOptions core32()
{
    GLOptions options;
    options.core_profile = true;
    options.gl_version = {3, 2};
    return options;
}

struct Screen {
    explicit Screen(const GLOptions &options) : context(window, options) {}

    Graphics::Display display;
    Graphics::Window window{display, 64, 48, false};
    Graphics::GLContext context;
};

// Shows the window and waits for its first expose: only then does the
// window keep what a swap puts on it.
bool show(Screen &screen)
{
    bool exposed = false;
    screen.window.signal_expose.connect(
        [&](int, int, unsigned, unsigned, const Graphics::Window::Event &) { exposed = true; });
    screen.window.show();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!exposed && std::chrono::steady_clock::now() < deadline) {
        screen.display.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return exposed;
}

// The colour of a pixel of the window as the X server shows it, asked on
// the engine's own connection so that it comes after the swap.
unsigned long window_pixel(Screen &screen, int x, int y)
{
    Platform::X11Window &native = *screen.window.get_private().native;
    XImage *image = XGetImage(native.get_connection().get_xdisplay(), native.get_handle(), x, y, 1, 1,
                              AllPlanes, ZPixmap);
    if (!image)
        return ~0UL;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

// Clears to red and swaps: the window shows red.
void expect_red_after_swap(Screen &screen)
{
    ASSERT_TRUE(show(screen));
    ::glClearColor(1, 0, 0, 1);
    ::glClear(GL_COLOR_BUFFER_BIT);
    screen.context.swap_buffers();
    EXPECT_EQ(window_pixel(screen, 10, 10), 0xFF0000UL);
    EXPECT_EQ(window_pixel(screen, 63, 47), 0xFF0000UL);
    EXPECT_EQ(::glGetError(), GLenum(GL_NO_ERROR));
}

void expect_missing(const Extension &extension)
{
    EXPECT_EQ(extension.get_level(), 0) << extension.get_name();
    EXPECT_EQ(thrown_text<unsupported_extension>([&] { Require require(extension); }),
              extension.get_name());
}

int get_shader_iv_calls = 0;
PFNGLGETSHADERIVPROC real_get_shader_iv = nullptr;

void APIENTRY counting_get_shader_iv(GLuint shader, GLenum parameter, GLint *value)
{
    ++get_shader_iv_calls;
    real_get_shader_iv(shader, parameter, value);
}

TEST(GLContext, Core32)
{
    Screen screen(core32());
    EXPECT_TRUE(get_gl_version() >= Version(3, 2)) << text_of(get_gl_version());
    EXPECT_EQ(get_gl_profile(), CORE_PROFILE);
    EXPECT_EQ(ORV_legacy_features.get_level(), 0);
    EXPECT_EQ(glMatrixMode, nullptr);
    EXPECT_EQ(ORV_clipping.get_level(), 0);
    EXPECT_EQ(ARB_direct_state_access.get_level(), 2);
    EXPECT_EQ(ARB_vertex_shader.get_level(), 2);

    // The wrappers call through the engine's own pointers.
    ASSERT_TRUE(ARB_shader_objects);
    real_get_shader_iv = glGetShaderiv;
    glGetShaderiv = counting_get_shader_iv;
    const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    EXPECT_EQ(get_shader_i(shader, GL_SHADER_TYPE), GL_VERTEX_SHADER);
    EXPECT_EQ(get_shader_iv_calls, 1);
    glDeleteShader(shader);
    glGetShaderiv = real_get_shader_iv;

    expect_red_after_swap(screen);
}

TEST(GLContext, Compatibility)
{
    GLOptions options;
    options.alpha = true;
    options.stencil = true;
    options.doublebuffer = false;
    // Without a version a core profile asks for nothing.
    options.core_profile = true;
    Screen screen(options);
    EXPECT_EQ(get_gl_profile(), COMPATIBILITY_PROFILE);
    EXPECT_EQ(ORV_legacy_features.get_level(), 2);
    EXPECT_EQ(ORV_clipping.get_level(), 2);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(identity);
    EXPECT_EQ(::glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_GE(get_i(GL_STENCIL_BITS), 1);
    EXPECT_GE(get_i(GL_ALPHA_BITS), 1);
    expect_red_after_swap(screen);
}

TEST(GLContext, UnsupportedVersion)
{
    Graphics::Display display;
    Graphics::Window window(display, 64, 48, false);
    GLOptions options = core32();
    options.gl_version = {9, 9};
    options.multisample = 4;
    const auto create = [&] { Graphics::GLContext context(window, options); };
    EXPECT_EQ(thrown_text<Graphics::unsupported_gl_mode>(create),
              "{ .alpha=false, .stencil=false, .doublebuffer=true, .multisample=4, "
              ".forward_compatible=false, .core_profile=true, .gl_version=9.9 }");
    // Nothing was left current.
    EXPECT_THROW(get_gl_version(), std::runtime_error);
}

// ORVGL_FORCE_VERSION=2.1
TEST(GLContext, ForcedVersion)
{
    Screen screen{GLOptions()};
    EXPECT_EQ(text_of(get_gl_version()), "2.1");
    EXPECT_EQ(get_gl_profile(), COMPATIBILITY_PROFILE);
    // Read from the single extension text.
    EXPECT_EQ(ARB_draw_instanced.get_level(), 1);
    EXPECT_EQ(held(glDrawArraysInstanced), get_proc_address("glDrawArraysInstancedARB"));
    EXPECT_EQ(EXT_framebuffer_object.get_level(), 2);
    EXPECT_EQ(held(glBindFramebuffer), get_proc_address("glBindFramebuffer"));
    EXPECT_EQ(::glGetError(), GLenum(GL_NO_ERROR));
}

// ORVGL_FORCE_VERSION=2.1 on a core profile: the single extension text does
// not exist there, so no extension is listed.
TEST(GLContext, ForcedVersionOnCore)
{
    Screen screen(core32());
    EXPECT_EQ(text_of(get_gl_version()), "2.1");
    EXPECT_EQ(get_gl_profile(), COMPATIBILITY_PROFILE);
    EXPECT_FALSE(is_supported("GL_ARB_draw_instanced"));
    EXPECT_EQ(ARB_draw_instanced.get_level(), 0);
    EXPECT_EQ(::glGetError(), GLenum(GL_INVALID_ENUM)); // asking for that text
    EXPECT_EQ(::glGetError(), GLenum(GL_NO_ERROR));
}

// ORVGL_FORCE_VERSION=9.9 ORVGL_FORCE_GLSL_VERSION=1.30
TEST(GLContext, HigherForcedVersionIgnored)
{
    Screen screen(core32());
    EXPECT_NE(text_of(get_gl_version()), "9.9");
    EXPECT_TRUE(get_gl_version() >= Version(3, 2));
    EXPECT_EQ(text_of(get_glsl_version()), "1.30");
}

// ORVGL_DISABLE_EXTENSIONS="GL_ARB_vertex_shader<tab>GL_EXT_gpu_shader4"
TEST(GLContext, DisabledExtensions)
{
    Screen screen(core32());
    expect_missing(ARB_vertex_shader);
    expect_missing(EXT_gpu_shader4);
    EXPECT_EQ(glVertexAttribPointer, nullptr);
    EXPECT_EQ(ARB_shader_objects.get_level(), 2);
}

// MESA_GL_VERSION_OVERRIDE=3.2 MESA_GLSL_VERSION_OVERRIDE=150
TEST(GLContext, Mesa32)
{
    Screen screen(core32());
    EXPECT_EQ(text_of(get_gl_version()), "3.2");
    EXPECT_EQ(text_of(get_glsl_version()), "1.50");
    EXPECT_EQ(get_gl_profile(), CORE_PROFILE);
    // Listed, though not core before 4.5, 4.0 and 3.3.
    EXPECT_EQ(ARB_direct_state_access.get_level(), 2);
    EXPECT_EQ(ARB_gpu_shader5.get_level(), 2);
    EXPECT_EQ(ARB_texture_swizzle.get_level(), 2);
    EXPECT_EQ(ARB_instanced_arrays.get_level(), 1);
    EXPECT_EQ(held(glVertexAttribDivisor), get_proc_address("glVertexAttribDivisorARB"));
    EXPECT_EQ(EXT_texture_filter_anisotropic.get_level(), 1);
    expect_red_after_swap(screen);
}

// The same with MESA_EXTENSION_OVERRIDE hiding three extensions.
TEST(GLContext, Mesa32Hidden)
{
    Screen screen(core32());
    EXPECT_EQ(text_of(get_gl_version()), "3.2");
    expect_missing(ARB_gpu_shader5);
    expect_missing(EXT_texture_filter_anisotropic);
    expect_missing(ARB_instanced_arrays);
    EXPECT_EQ(glVertexAttribDivisor, nullptr);
}

// The GLX swap-control extensions are missing from Xvfb's server list.
TEST(GLContext, SwapIntervalWithoutSwapControl)
{
    Screen screen(core32());
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(thrown_text<std::runtime_error>([&] { screen.context.set_swap_interval(1); }),
                  "wglSwapIntervalEXT not found")
            << "call " << i;
    expect_red_after_swap(screen);
}

} // namespace
} // namespace Orv::GL
