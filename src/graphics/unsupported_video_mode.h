#pragma once

#include "graphics/video_mode.h"

#include <stdexcept>

namespace Orv::Graphics {

// No monitor offers the requested mode, or the system refused to switch to
// it. The text is the requested size, as "1920x1080".
class unsupported_video_mode: public std::runtime_error {
public:
    explicit unsupported_video_mode(const VideoMode &mode);
};

} // namespace Orv::Graphics
