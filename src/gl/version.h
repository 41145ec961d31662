#pragma once
// An OpenGL or shading-language version: two 16-bit numbers, major first.
//
// Shading-language versions keep the driver's two-digit minor as a number
// (4.60 is 4 and 60), so every version compared with one must be written the
// same way: 1.3 is minor 3 and lies below 1.10.

#include <cstdint>
#include <string>

namespace Orv::GL {

struct Version {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;

    // 0.0: no version; as a removal version, never removed.
    constexpr Version() = default;
    constexpr Version(std::uint16_t major_number, std::uint16_t minor_number)
        : major{major_number}, minor{minor_number} {}
    // "major.minor": the text is split at each '.', empty fields dropped;
    // fields past the second are ignored (4.6.0 is 4.6). A field that is not
    // a 16-bit decimal number, or a text of fewer than two fields, throws
    // Orv::lexical_error.
    explicit Version(const std::string &text);

    constexpr bool is_none() const { return major == 0 && minor == 0; }
    constexpr bool operator>=(const Version &other) const
    {
        return major > other.major || (major == other.major && minor >= other.minor);
    }
};

} // namespace Orv::GL
