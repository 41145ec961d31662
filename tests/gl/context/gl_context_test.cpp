// One OpenGL context per process: the engine keeps what it learns of the
// first context for the rest of the run. tests/gl/extra.cmake runs each
// scenario under Xvfb with its own environment.

#include "gl_harness.h"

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
#include "graphics/gl_context.h"
#include "graphics/unsupported_gl_mode.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

// Inside the engine's namespace, so that the entry-point pointers hide the
// system's functions of the same names.
namespace Orv::GL {
namespace {

using Graphics::GLOptions;
using Testing::CallLog;
using Testing::GLScreen;
using Testing::held;
using Testing::text_of;
using Testing::thrown_text;

// Clears to red and swaps: the window shows red.
void expect_red_after_swap(GLScreen &screen)
{
    ASSERT_TRUE(screen.show());
    ::glClearColor(1, 0, 0, 1);
    ::glClear(GL_COLOR_BUFFER_BIT);
    screen.context.swap_buffers();
    EXPECT_EQ(screen.window_pixel(10, 10), 0xFF0000UL);
    EXPECT_EQ(screen.window_pixel(63, 47), 0xFF0000UL);
    EXPECT_EQ(::glGetError(), GLenum(GL_NO_ERROR));
}

void expect_missing(const Extension &extension)
{
    EXPECT_EQ(extension.get_level(), 0) << extension.get_name();
    EXPECT_EQ(thrown_text<unsupported_extension>([&] { Require require(extension); }),
              extension.get_name());
}

// The scenarios of the fixture open a core (3.2 asked) or a compatibility
// context; the others open their own.
using GLContext = Testing::GLTest;

TEST_F(GLContext, Core32)
{
    EXPECT_TRUE(get_gl_version() >= Version(3, 2)) << text_of(get_gl_version());
    EXPECT_EQ(get_gl_profile(), CORE_PROFILE);
    EXPECT_EQ(ORV_legacy_features.get_level(), 0);
    EXPECT_EQ(glMatrixMode, nullptr);
    EXPECT_EQ(ORV_clipping.get_level(), 0);
    EXPECT_EQ(ARB_direct_state_access.get_level(), 2);
    EXPECT_EQ(ARB_vertex_shader.get_level(), 2);

    // The wrappers call through the engine's own pointers, and the linked
    // functions directly.
    ASSERT_TRUE(ARB_shader_objects);
    const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    {
        CallLog log;
        ASSERT_TRUE(ORV_GL_WATCH(log, glGetShaderiv));
        EXPECT_EQ(get_shader_i(shader, GL_SHADER_TYPE), GL_VERTEX_SHADER);
        EXPECT_EQ(get_i(GL_MAX_TEXTURE_SIZE), 16384);
        enable(GL_BLEND);
        disable(GL_BLEND);
        EXPECT_EQ(log.count("glGetShaderiv", shader, GL_SHADER_TYPE), 1);
        EXPECT_EQ(log.count("glGetIntegerv", GL_MAX_TEXTURE_SIZE), 1);
        EXPECT_EQ(log.text(), "glGetShaderiv(" + Testing::Value::of(shader).text() +
                                  ", 0x8b4f, ptr) glGetIntegerv(0xd33, ptr) glEnable(0xbe2) glDisable(0xbe2)");
    }
    // The log's end gave the pointer back.
    EXPECT_EQ(held(glGetShaderiv), get_proc_address("glGetShaderiv"));
    glDeleteShader(shader);

    expect_red_after_swap(screen());
}

TEST(GLContextRequest, Compatibility)
{
    GLOptions options;
    options.alpha = true;
    options.stencil = true;
    options.doublebuffer = false;
    // Without a version a core profile asks for nothing.
    options.core_profile = true;
    GLScreen screen(options);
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

TEST(GLContextRequest, UnsupportedVersion)
{
    Graphics::Display display;
    Graphics::Window window(display, 64, 48, false);
    GLOptions options = Testing::core_options();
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
TEST_F(GLContext, ForcedVersion)
{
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
TEST_F(GLContext, ForcedVersionOnCore)
{
    EXPECT_EQ(text_of(get_gl_version()), "2.1");
    EXPECT_EQ(get_gl_profile(), COMPATIBILITY_PROFILE);
    EXPECT_FALSE(is_supported("GL_ARB_draw_instanced"));
    EXPECT_EQ(ARB_draw_instanced.get_level(), 0);
    EXPECT_EQ(::glGetError(), GLenum(GL_INVALID_ENUM)); // asking for that text
    EXPECT_EQ(::glGetError(), GLenum(GL_NO_ERROR));
}

// ORVGL_FORCE_VERSION=9.9 ORVGL_FORCE_GLSL_VERSION=1.30
TEST_F(GLContext, HigherForcedVersionIgnored)
{
    EXPECT_NE(text_of(get_gl_version()), "9.9");
    EXPECT_TRUE(get_gl_version() >= Version(3, 2));
    EXPECT_EQ(text_of(get_glsl_version()), "1.30");
}

// ORVGL_DISABLE_EXTENSIONS="GL_ARB_vertex_shader<tab>GL_EXT_gpu_shader4"
TEST_F(GLContext, DisabledExtensions)
{
    expect_missing(ARB_vertex_shader);
    expect_missing(EXT_gpu_shader4);
    EXPECT_EQ(glVertexAttribPointer, nullptr);
    EXPECT_EQ(ARB_shader_objects.get_level(), 2);
}

// MESA_GL_VERSION_OVERRIDE=3.2 MESA_GLSL_VERSION_OVERRIDE=150
TEST_F(GLContext, Mesa32)
{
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
    expect_red_after_swap(screen());
}

// The same with MESA_EXTENSION_OVERRIDE hiding three extensions.
TEST_F(GLContext, Mesa32Hidden)
{
    EXPECT_EQ(text_of(get_gl_version()), "3.2");
    expect_missing(ARB_gpu_shader5);
    expect_missing(EXT_texture_filter_anisotropic);
    expect_missing(ARB_instanced_arrays);
    EXPECT_EQ(glVertexAttribDivisor, nullptr);
}

// The signal comes once per swap, while the back buffer holds the frame and
// before the window shows it.
TEST_F(GLContext, SignalBeforeSwapSeesTheFrame)
{
    ASSERT_TRUE(screen().show());
    ::glClearColor(0, 0, 1, 1);
    ::glClear(GL_COLOR_BUFFER_BIT);
    screen().context.swap_buffers();
    ::glClearColor(1, 0, 0, 1);
    ::glClear(GL_COLOR_BUFFER_BIT);
    int calls = 0;
    unsigned char back[4] = {};
    unsigned long shown = 0;
    screen().context.signal_before_swap.connect([&] {
        ++calls;
        ::glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, back);
        shown = screen().window_pixel(5, 5);
    });
    screen().context.swap_buffers();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(back[0], 255);
    EXPECT_EQ(back[2], 0);
    EXPECT_EQ(shown, 0x0000FFUL);
    EXPECT_EQ(screen().window_pixel(5, 5), 0xFF0000UL);
}

// The GLX swap-control extensions are missing from Xvfb's server list.
TEST_F(GLContext, SwapIntervalWithoutSwapControl)
{
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(thrown_text<std::runtime_error>([&] { screen().context.set_swap_interval(1); }),
                  "wglSwapIntervalEXT not found")
            << "call " << i;
    expect_red_after_swap(screen());
}

} // namespace
} // namespace Orv::GL
