#pragma once
// The settings a window is opened with; the window keeps them current.

#include "graphics/monitor.h"

namespace Orv::Graphics {

struct WindowOptions {
    int x = 0; // left edge, used only with user_position
    int y = 0; // top edge, used only with user_position
    bool user_position = false; // else the system places the window
    unsigned width = 640;       // of the client area
    unsigned height = 480;
    // Borderless over a monitor switched to a mode of width x height.
    bool fullscreen = false;
    const Monitor *fullscreen_monitor = nullptr; // null: the desktop mode's monitor
    bool mode_hint = true; // passed to Display::set_mode, which ignores it here
    bool resizable = false;
};

} // namespace Orv::Graphics
