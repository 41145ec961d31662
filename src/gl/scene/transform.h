#pragma once
// A placement taken apart: position, Euler angles about X, Y and Z (radians)
// and a scale per axis, with a mask of the components that were set. Key
// frames and animations build one curve per component in the mask; the
// matrix always uses all nine, unset ones at their defaults.
//
// to_matrix gives T(position) x Rz(z) x Ry(y) x Rx(x) x S(scale): a point is
// scaled, turned about X, then Y, then Z, then moved. from_matrix peels the
// factors off in the same order. It gives back what to_matrix was given for
// positive scales and a Y angle strictly inside (-90, 90) degrees, within
// single-precision rounding; shear is lost. A Y angle beyond 90 degrees
// comes back as the equal rotation with Y inside that range, and negative
// scales with x and y positive and z carrying the sign of the determinant.
//
// At a Y angle of +-90 degrees (gimbal lock) X and Z turn about the same
// axis and cannot be told apart: from_matrix then puts the whole roll in z
// and gives x = 0 (to within rounding), and to_matrix of the result
// reproduces the matrix. A plain value type; no GL.

#include "datafile/object_loader.h"
#include "gl/matrix.h"

#include <cstdint>

namespace Orv::GL {

class Transform {
public:
    using Vector3 = Matrix::Vector3;

    // One bit per component.
    enum ComponentMask : std::uint32_t {
        POSITION_X = 0x001,
        POSITION_Y = 0x002,
        POSITION_Z = 0x004,
        EULER_X = 0x008,
        EULER_Y = 0x010,
        EULER_Z = 0x020,
        SCALE_X = 0x040,
        SCALE_Y = 0x080,
        SCALE_Z = 0x100,
        POSITION = 0x007,
        EULER = 0x038,
        SCALE = 0x1C0,
        ALL = 0x1FF,
    };

    class Loader;

    // Position 0, angles 0, scale 1, mask 0.
    Transform();

    // Mask ALL.
    static Transform from_matrix(const Matrix &m);

    void set_position(const Vector3 &p);
    void set_euler(const Vector3 &angles);
    // Only the Euler angles of that rotation; position and scale stay.
    void set_rotation(float angle, const Vector3 &axis);
    void set_uniform_scale(float s);
    void set_scale(const Vector3 &s);

    const Vector3 &get_position() const { return position; }
    const Vector3 &get_euler() const { return euler; }
    const Vector3 &get_scale() const { return scale; }
    std::uint32_t get_mask() const { return mask; }

    Matrix to_matrix() const;

private:
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
    std::uint32_t mask;
};

// Statements act in file order; a later one overwrites what an earlier one
// set. Angles are in degrees. "position" x y z, "position_x" ... "position_z";
// "euler" x y z, "euler_x" ... "euler_z"; "rotation" angle x y z (an
// angle about an axis, kept as its Euler angles); "scale" s or x y z,
// "scale_x" ... "scale_z".
class Transform::Loader: public DataFile::ObjectLoader<Transform> {
public:
    explicit Loader(Transform &transform);

private:
    template<unsigned I>
    void position_component(float v);
    template<unsigned I>
    void euler_component(float degrees);
    template<unsigned I>
    void scale_component(float v);
    void position(float x, float y, float z);
    void euler(float x, float y, float z);
    void rotation(float degrees, float x, float y, float z);
    void uniform_scale(float s);
    void scale(float x, float y, float z);
};

} // namespace Orv::GL
