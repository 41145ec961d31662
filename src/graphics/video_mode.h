#pragma once
// A video mode: the size and refresh rate a monitor can run at, or a
// request for one.

namespace Orv::Graphics {

struct Monitor;

// LEFT and RIGHT are quarter turns: a monitor so turned runs modes with
// width and height exchanged.
enum VideoRotation {
    ROTATE_ANY = 0,
    ROTATE_NORMAL = 1,
    ROTATE_LEFT = 2,
    ROTATE_RIGHT = 3,
};

struct VideoMode {
    VideoMode() = default;
    VideoMode(unsigned width, unsigned height): width(width), height(height) {}

    unsigned index = 0;              // position in the display's modes; 0 in a request
    const Monitor *monitor = nullptr; // null in a request: any monitor
    unsigned width = 0;
    unsigned height = 0;
    float rate = 0; // Hz; 0: unspecified
    VideoRotation rotation = ROTATE_ANY;
};

} // namespace Orv::Graphics
