/*
 * Builds the text of the two sound-decoding exceptions: the signature as hex bytes, or the
 * operation and the library's error code.
 */
#include "al/exceptions.h"

#include "strings/format.h"
#include "strings/string_utils.h"

namespace Orv::AL {

unsupported_sound::unsupported_sound(const std::string &signature):
    std::runtime_error(hex_bytes(signature))
{
}

mp3_error::mp3_error(const std::string &operation, int code):
    std::runtime_error(format("%s: %d", operation, code))
{
}

} // namespace Orv::AL
