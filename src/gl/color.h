#pragma once
// A colour of four floats: red, green, blue and alpha.

namespace Orv::GL {

struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1): r(r), g(g), b(b), a(a) {}

    friend constexpr bool operator==(const Color &, const Color &) = default;
};

} // namespace Orv::GL
