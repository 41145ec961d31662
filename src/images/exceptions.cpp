/*
 * Each constructor hands its message to std::runtime_error, whose what() returns it.
 */
#include "images/exceptions.h"

namespace Orv::Graphics {

unsupported_image_format::unsupported_image_format(const std::string &message): std::runtime_error(message)
{
}

bad_image_data::bad_image_data(const std::string &message): std::runtime_error(message)
{
}

} // namespace Orv::Graphics
