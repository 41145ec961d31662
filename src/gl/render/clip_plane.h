#pragma once
// One user clip plane a·x + b·y + c·z + d = 0; points where the sum is
// negative are clipped away.
//
// On the fixed-function path a plane is loaded into a clip unit (bind_to),
// and from then on a new equation is sent to that unit at once; OpenGL takes
// it through the model-view matrix current at that moment. A plane destroyed
// while a unit holds it clears the unit and disables its clip plane. A copy
// holds no unit. GL thread only.

#include "core/vector.h"
#include "gl/matrix.h"

#include <array>

namespace Orv::GL {

class ProgramData;

class ClipPlane {
public:
    using Equation = std::array<float, 4>;
    using Vector3 = LinAl::Vector<float, 3>;

    // (0, 0, 0, 1): clips nothing.
    ClipPlane() = default;
    // (normal, -(point · normal)), the normal taken at its length.
    ClipPlane(const Vector3 &point, const Vector3 &normal);
    ClipPlane(const ClipPlane &other): equation(other.equation) {}
    ClipPlane &operator=(const ClipPlane &other);
    ~ClipPlane();

    const Equation &get_equation() const { return equation; }
    void set_equation(float a, float b, float c, float d);
    // The normal divided by its length.
    void set_plane(const Vector3 &point, const Vector3 &normal);

    // Writes "clip_planes[i].equation": the equation as a row vector times
    // the inverse of the matrix its coordinates belong to, which gives the
    // plane in eye coordinates.
    void update_shader_data(ProgramData &data, const Matrix &inverse, unsigned i) const;

    // Loads the plane into unit i and enables GL_CLIP_PLANE0 + i, unless the
    // unit already holds it. Requires GL_ORV_clipping and
    // GL_ORV_legacy_features.
    void bind_to(unsigned i) const;
    // Clears unit i and disables its clip plane, when it holds a plane.
    // std::out_of_range "ClipUnit::get_unit" for i beyond the units. Makes
    // no unit.
    static void unbind_from(unsigned i);

private:
    void send() const;

    Equation equation{0, 0, 0, 1};
};

} // namespace Orv::GL
