#pragma once
// The pixel layouts of a decoded image. Channels are bytes and stand in
// memory in the order of the name.

#include <cstdint>

namespace Orv::Graphics {

enum PixelFormat: std::uint32_t {
    // An index into a palette that is not part of the image.
    COLOR_INDEX = 0,
    LUMINANCE = 1,
    LUMINANCE_ALPHA = 2,
    RGB = 3,
    RGBA = 4,
    // The fourth byte has no meaning.
    RGBX = 5,
    BGR = 6,
    BGRA = 7,
    BGRX = 8,
};

} // namespace Orv::Graphics
