#pragma once
// The platform part of a Window, for the graphics module's own classes.

#include "graphics/window.h"
#include "platform/x11_window.h"

#include <memory>

namespace Orv::Graphics {

struct Window::Private {
    bool cursor_in_client = false; // the pointer was over the window at the last WM_SETCURSOR
    bool cursor_visible = true;
    std::unique_ptr<Platform::X11Window> native;
};

} // namespace Orv::Graphics
