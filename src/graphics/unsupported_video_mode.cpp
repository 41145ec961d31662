/*
 * Only the requested width and height go into the text.
 */
#include "graphics/unsupported_video_mode.h"

#include "strings/format.h"

namespace Orv::Graphics {

unsupported_video_mode::unsupported_video_mode(const VideoMode &mode)
    : std::runtime_error(format("%dx%d", mode.width, mode.height))
{
}

} // namespace Orv::Graphics
