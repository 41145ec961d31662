/*
 * Converts a Transform to and from a matrix and fills it from data file statements. from_matrix
 * reads the position from elements 12 to 14. It then strips the Z, Y and X rotations in turn by
 * multiplying each inverse rotation on the left, reading each angle with atan2 from what is left;
 * the diagonal of the remainder is the scale. Each setter and loader handler marks its components
 * in the mask.
 */
#include "gl/scene/transform.h"

#include "gl/scene/angles.h"

#include <cmath>

namespace Orv::GL {

namespace {

const Transform::Vector3 x_axis(1, 0, 0);
const Transform::Vector3 y_axis(0, 1, 0);
const Transform::Vector3 z_axis(0, 0, 1);

// Below this share of column 0's Z element, the X and Y elements are
// rounding noise of a cosine of +-90 degrees and no longer tell Z from X.
constexpr float gimbal_ratio = 1e-6f;

} // namespace

Transform::Transform(): scale(1, 1, 1), mask(0)
{
}

Transform Transform::from_matrix(const Matrix &m)
{
    Transform t;
    t.position = Vector3(m[12], m[13], m[14]);

    float z;
    // Column 0 is sx (cos y cos z, cos y sin z, -sin y), so its XY length is |sx cos y| against
    // |sx sin y| in element 2; at y = 90 degrees the first is only rounding noise.
    if (std::hypot(m[0], m[1]) <= gimbal_ratio * std::fabs(m[2]))
        // Gimbal lock: the roll goes to Z, read from column 1, which a
        // rotation of 0 about X leaves in the XY plane.
        z = std::atan2(-m[4], m[5]);
    else
        z = std::atan2(m[1], m[0]);
    // With Rz removed, column 0 is sx (cos y, 0, -sin y): for y = 30 degrees and sx = 2, atan2(1,
    // 1.732) gives back 30 degrees.
    Matrix m1 = Matrix::rotation(-z, z_axis) * m;
    float y = std::atan2(-m1[2], m1[0]);
    Matrix m2 = Matrix::rotation(-y, y_axis) * m1;
    // Column 1 of Rx S is sy (0, cos x, sin x), read from elements 5 and 6.
    float x = std::atan2(m2[6], m2[5]);
    Matrix m3 = Matrix::rotation(-x, x_axis) * m2;

    t.euler = Vector3(x, y, z);
    // What is left is S, with any shear off the diagonal, where it is dropped.
    t.scale = Vector3(m3[0], m3[5], m3[10]);
    t.mask = ALL;
    return t;
}

void Transform::set_position(const Vector3 &p)
{
    position = p;
    mask |= POSITION;
}

void Transform::set_euler(const Vector3 &angles)
{
    euler = angles;
    mask |= EULER;
}

void Transform::set_rotation(float angle, const Vector3 &axis)
{
    euler = from_matrix(Matrix::rotation(angle, axis)).euler;
    mask |= EULER;
}

void Transform::set_uniform_scale(float s)
{
    set_scale(Vector3(s, s, s));
}

void Transform::set_scale(const Vector3 &s)
{
    scale = s;
    mask |= SCALE;
}

Matrix Transform::to_matrix() const
{
    Matrix m = Matrix::translation(position);
    m.rotate(euler.z, z_axis);
    m.rotate(euler.y, y_axis);
    m.rotate(euler.x, x_axis);
    m.scale(scale);
    return m;
}

Transform::Loader::Loader(Transform &transform): ObjectLoader(transform)
{
    add("position_x", &Loader::position_component<0>);
    add("position_y", &Loader::position_component<1>);
    add("position_z", &Loader::position_component<2>);
    add("position", &Loader::position);
    add("euler_x", &Loader::euler_component<0>);
    add("euler_y", &Loader::euler_component<1>);
    add("euler_z", &Loader::euler_component<2>);
    add("euler", &Loader::euler);
    add("rotation", &Loader::rotation);
    add("scale_x", &Loader::scale_component<0>);
    add("scale_y", &Loader::scale_component<1>);
    add("scale_z", &Loader::scale_component<2>);
    add("scale", &Loader::uniform_scale);
    // Two handlers are registered under "scale": one takes a single value, the other three.
    add("scale", &Loader::scale);
}

template<unsigned I>
void Transform::Loader::position_component(float v)
{
    obj->position[I] = v;
    // Shifting the X bit by the index gives the component's own bit: I = 2 makes 0x004, which is
    // POSITION_Z.
    obj->mask |= POSITION_X << I;
}

template<unsigned I>
void Transform::Loader::euler_component(float degrees)
{
    // Unlike euler, this marks only the one angle's bit.
    obj->euler[I] = degrees_to_radians(degrees);
    obj->mask |= EULER_X << I;
}

template<unsigned I>
void Transform::Loader::scale_component(float v)
{
    obj->scale[I] = v;
    obj->mask |= SCALE_X << I;
}

void Transform::Loader::position(float x, float y, float z)
{
    obj->set_position(Vector3(x, y, z));
}

void Transform::Loader::euler(float x, float y, float z)
{
    obj->set_euler(Vector3(degrees_to_radians(x), degrees_to_radians(y), degrees_to_radians(z)));
}

void Transform::Loader::rotation(float degrees, float x, float y, float z)
{
    obj->set_rotation(degrees_to_radians(degrees), Vector3(x, y, z));
}

void Transform::Loader::uniform_scale(float s)
{
    obj->set_uniform_scale(s);
}

void Transform::Loader::scale(float x, float y, float z)
{
    obj->set_scale(Vector3(x, y, z));
}

} // namespace Orv::GL
