/*
 * Builds transforms and projections through the base's (row, column) access. The projections start
 * from Base{} and set each element they need; the transforms start from the identity and change a
 * few elements.
 */
#include "gl/matrix.h"

#include <cmath>
#include <stdexcept>

namespace Orv::GL {

// The default constructor makes it the identity.
const Matrix identity_matrix;

Matrix::Matrix() : Base(Base::identity()) {}

Matrix::Vector4 Matrix::transform(const Vector4 &v) const
{
    const Matrix &m = *this;
    Vector4 r;
    // Row r of M is multiplied by the column v.
    for (unsigned row = 0; row < 4; ++row)
        r[row] = m(row, 0) * v[0] + m(row, 1) * v[1] + m(row, 2) * v[2] + m(row, 3) * v[3];
    return r;
}

Matrix::Matrix(const float *elements)
{
    for (unsigned i = 0; i < 16; ++i)
        Base::operator[](i) = elements[i];
}

float Matrix::operator[](unsigned index) const
{
    // Indices 0 to 15 are the sixteen elements; any higher index throws before the base is read.
    if (index > 15)
        throw std::out_of_range("Matrix::operator[]");
    return Base::operator[](index);
}

Matrix Matrix::translation(const Vector3 &t)
{
    Matrix m;
    m(0, 3) = t.x;
    m(1, 3) = t.y;
    m(2, 3) = t.z;
    return m;
}

Matrix Matrix::scaling(const Vector3 &s)
{
    Matrix m;
    m(0, 0) = s.x;
    m(1, 1) = s.y;
    m(2, 2) = s.z;
    return m;
}

Matrix Matrix::rotation(float angle, const Vector3 &axis)
{
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // For example, angle π/2 about (0, 0, 2) normalises to z = 1 and gives c 0, s 1, g 1. Then
    // e[1] is 1 and e[4] is -1, so x maps to y and y maps to -x.
    const float x = axis.x / length, y = axis.y / length, z = axis.z / length;
    const float c = std::cos(angle), s = std::sin(angle), g = 1 - c;
    const float e[16] = {
        x * x * g + c,     x * y * g + z * s, x * z * g - y * s, 0,
        x * y * g - z * s, y * y * g + c,     y * z * g + x * s, 0,
        x * z * g + y * s, y * z * g - x * s, z * z * g + c,     0,
        0,                 0,                 0,                 1,
    };
    return Matrix(e);
}

Matrix Matrix::ortho(float l, float r, float b, float t, float n, float f)
{
    if (l == r || b == t || n == f)
        throw std::invalid_argument("Matrix::ortho");
    Matrix m(Base{});
    // For example, ortho_bottomleft(800, 600) gives m(0,0) = 2/800 and m(0,3) = -1, so x 0 maps to
    // -1 and x 800 maps to 1.
    m(0, 0) = 2 / (r - l);
    m(1, 1) = 2 / (t - b);
    m(2, 2) = -2 / (f - n);
    m(0, 3) = -(l + r) / (r - l);
    m(1, 3) = -(b + t) / (t - b);
    m(2, 3) = -(n + f) / (f - n);
    m(3, 3) = 1;
    return m;
}

Matrix Matrix::ortho_centered(float width, float height)
{
    return ortho(-width / 2, width / 2, -height / 2, height / 2, -1, 1);
}

Matrix Matrix::ortho_bottomleft(float width, float height)
{
    return ortho(0, width, 0, height, -1, 1);
}

Matrix Matrix::ortho_topleft(float width, float height)
{
    // With bottom = height and top = 0, m(1,1) is -2/height and m(1,3) is 1, so y 0 maps to 1 and
    // y = height maps to -1.
    return ortho(0, width, height, 0, -1, 1);
}

Matrix Matrix::frustum(float l, float r, float b, float t, float n, float f)
{
    if (l == r || b == t || n <= 0 || n >= f)
        throw std::invalid_argument("Matrix::frustum");
    Matrix m(Base{});
    m(0, 0) = 2 * n / (r - l);
    m(1, 1) = 2 * n / (t - b);
    m(0, 2) = (r + l) / (r - l);
    m(1, 2) = (t + b) / (t - b);
    m(2, 2) = -(f + n) / (f - n);
    // This puts -z into w, and dividing by w gives the perspective.
    m(3, 2) = -1;
    m(2, 3) = -2 * f * n / (f - n);
    return m;
}

Matrix Matrix::frustum_centered(float width, float height, float near, float far)
{
    return frustum(-width / 2, width / 2, -height / 2, height / 2, near, far);
}

Matrix Matrix::perspective(float fov, float aspect, float near, float far)
{
    // For example, fov π/2, near 1 and aspect 2 give h = tan(π/4) = 1 and w = 2, which are the
    // half-extents of the near plane.
    const float h = std::tan(fov / 2) * near;
    const float w = h * aspect;
    return frustum(-w, w, -h, h, near, far);
}

} // namespace Orv::GL
