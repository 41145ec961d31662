#pragma once
// Data files give angles in degrees; the engine works in single-precision
// radians. The quotient is taken in double and rounded once, so 90 degrees
// is exactly the float nearest to pi/2.

namespace Orv::GL {

inline float degrees_to_radians(float degrees)
{
    return static_cast<float>(static_cast<double>(degrees) / 57.29577951308232);
}

} // namespace Orv::GL
