#pragma once
// The exceptions of sound decoding.

#include <stdexcept>
#include <string>

namespace Orv::AL {

// No decoder recognises a stream. The text is its signature, each byte as
// two upper-case hexadecimal digits, separated by blanks ("FF 1F 00 ...").
class unsupported_sound: public std::runtime_error {
public:
    explicit unsupported_sound(const std::string &signature);
};

// The MP3 library failed beyond recovery: "operation: code", the library's
// error code in decimal.
class mp3_error: public std::runtime_error {
public:
    mp3_error(const std::string &operation, int code);
};

} // namespace Orv::AL
