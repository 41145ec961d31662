#include "al/exceptions.h"

#include "strings/format.h"

namespace Orv::AL {

namespace {

std::string hex_bytes(const std::string &bytes)
{
    std::string text;
    for (char c: bytes) {
        if (!text.empty())
            text += ' ';
        text += format("%02X", static_cast<unsigned char>(c));
    }
    return text;
}

} // namespace

unsupported_sound::unsupported_sound(const std::string &signature):
    std::runtime_error(hex_bytes(signature))
{
}

mp3_error::mp3_error(const std::string &operation, int code):
    std::runtime_error(format("%s: %d", operation, code))
{
}

} // namespace Orv::AL
