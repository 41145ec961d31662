#pragma once
// The OpenGL rendering context of one Window, with buffer swapping and the
// swap interval.
//
// The constructor makes the context current on the calling thread, where
// every GL call of the engine then runs; the window's buffers were chosen
// when the window was created, and the options are minimum requests checked
// against them. The window must outlive its context; the destructor leaves
// no context current.

#include "graphics/gl_options.h"

#include <sigc++/signal.h>

#include <memory>

namespace Orv::Graphics {

class Display;
class Window;

class GLContext {
public:
    // unsupported_gl_mode with the options when the window's buffers lack a
    // requested one or the server refuses the version, profile or flags.
    GLContext(Window &window, const GLOptions &options);
    ~GLContext();

    GLContext(const GLContext &) = delete;
    GLContext &operator=(const GLContext &) = delete;

    // std::runtime_error "wglSwapIntervalEXT not found" when the server
    // offers no swap control (as under Xvfb); asked anew at every call.
    void set_swap_interval(unsigned interval);
    // Emits signal_before_swap, then presents the back buffer.
    void swap_buffers();

    Display &get_display() const { return display; }
    Window &get_window() const { return window; }

    // The frame is complete and its back buffer still defined: after the
    // swap the back buffer is undefined, and a resize can reallocate it.
    sigc::signal<void()> signal_before_swap;

    struct Private;

private:
    Display &display;
    Window &window;
    std::unique_ptr<Private> priv;
};

} // namespace Orv::Graphics
