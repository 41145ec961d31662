#pragma once
// One monitor of the desktop, with the video modes it offers.

#include "graphics/video_mode.h"

#include <string>
#include <vector>

namespace Orv::Graphics {

struct Monitor {
    // A configuration of the monitor. Only mode is read from the system;
    // the rotation stays ROTATE_NORMAL and the position (0, 0).
    struct Settings {
        const VideoMode *mode = nullptr;
        VideoRotation rotation = ROTATE_NORMAL;
        int x = 0;
        int y = 0;
    };

    unsigned index = 0; // position in the display's monitors
    std::string name;   // the system's name for the device (the RandR output)
    std::vector<const VideoMode *> video_modes; // into the display's modes, in the system's order
    // What was in force when the display was opened; mode is null when no
    // listed mode matched it.
    Settings desktop_settings;
    // What is in force now: mode follows every successful Display::set_mode.
    Settings current_settings;
};

} // namespace Orv::Graphics
