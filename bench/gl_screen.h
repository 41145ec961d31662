#pragma once
// A 64 × 48 window with a 3.2 core context, opened once for a benchmark
// program. Needs a display (xvfb-run -a -s '-screen 0 1280x720x24').

#include "graphics/display.h"
#include "graphics/gl_context.h"
#include "graphics/gl_options.h"
#include "graphics/window.h"

namespace Orv::Bench {

struct GLScreen {
    GLScreen() : window(display, 64, 48, false), context(window, options()) {}

    static Graphics::GLOptions options()
    {
        Graphics::GLOptions o;
        o.core_profile = true;
        o.gl_version = {3, 2};
        return o;
    }

    Graphics::Display display;
    Graphics::Window window;
    Graphics::GLContext context;
};

inline GLScreen &screen()
{
    static GLScreen s;
    return s;
}

} // namespace Orv::Bench
