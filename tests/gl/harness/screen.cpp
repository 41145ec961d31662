/*
 * Opens a window with a current GL context for the GL tests and reads its pixels back through X.
 * GLTest::SetUp chooses a core or compatibility request from ORV_GL_TEST_CONTEXT, builds a
 * GLScreen and asks every engine extension for its level; TearDown checks the error state while
 * the context is still current, then closes the screen.
 */
#include "gl_harness.h"

#include "gl/engine_extensions.h"
#include "gl/extension.h"

#include "graphics/window_private.h"
#include "platform/x11_connection.h"
#include "platform/x11_window.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Orv::Testing {

// The members are built in declared order, display, window, context, and each takes the one
// before; reordering them would hand on unbuilt objects.
GLScreen::GLScreen(const Graphics::GLOptions &options, unsigned width, unsigned height)
    : window(display, width, height, false), context(window, options)
{
}

bool GLScreen::show()
{
    bool exposed = false;
    sigc::connection connection = window.signal_expose.connect(
        [&](int, int, unsigned, unsigned, const Graphics::Window::Event &) { exposed = true; });
    window.show();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waits at most five seconds, in 5 ms steps; false means no expose came.
    while (!exposed && std::chrono::steady_clock::now() < deadline) {
        display.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Disconnected before returning, as the handler refers to the local flag.
    connection.disconnect();
    return exposed;
}

// Asked on the engine's own connection, so that it comes after a swap.
unsigned long GLScreen::window_pixel(int x, int y)
{
    Platform::X11Window &native = *window.get_private().native;
    XImage *image = XGetImage(native.get_connection().get_xdisplay(), native.get_handle(), x, y, 1, 1,
                              AllPlanes, ZPixmap);
    if (!image)
        return ~0UL;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

Graphics::GLOptions core_options()
{
    Graphics::GLOptions options;
    options.core_profile = true;
    options.gl_version = {3, 2};
    return options;
}

Graphics::GLOptions compatibility_options()
{
    return Graphics::GLOptions();
}

void GLTest::SetUp()
{
    const char *kind = std::getenv("ORV_GL_TEST_CONTEXT");
    const std::string name = kind ? kind : "";
    ASSERT_TRUE(name == "core" || name == "compatibility")
        << "ORV_GL_TEST_CONTEXT is '" << name << "': declare the test as a CORE or COMPATIBILITY scenario";
    core = name == "core";
    opened = std::make_unique<GLScreen>(core ? core_options() : compatibility_options());
    for (GL::Extension *extension: GL::get_engine_extensions())
        extension->get_level();
}

void GLTest::TearDown()
{
    // opened stays null when SetUp's assertion failed, and then there is no context to ask.
    if (opened) {
        EXPECT_EQ(::glGetError(), GLenum(GL_NO_ERROR));
    }
    opened.reset();
}

} // namespace Orv::Testing
