#pragma once
// The 4×4 float matrix of transforms and projections, in the layout OpenGL
// takes: column by column, element index = column × 4 + row, translation in
// elements 12, 13 and 14. Columns are vectors: M maps v to M × v, and in
// A × B the transform B acts first. Products and the inverse are those of
// LinAl::Matrix. Angles are in radians.

#include "core/matrix.h"
#include "core/vector.h"

namespace Orv::GL {

class Matrix: public LinAl::Matrix<float, 4, 4> {
public:
    using Base = LinAl::Matrix<float, 4, 4>;
    using Vector3 = LinAl::Vector<float, 3>;
    using Vector4 = LinAl::Vector<float, 4>;

    // The identity.
    Matrix();
    // 16 floats, column by column.
    explicit Matrix(const float *elements);
    Matrix(const Base &m) : Base(m) {}

    // std::out_of_range "Matrix::operator[]" beyond 15.
    float operator[](unsigned index) const;
    // M × v.
    Vector4 transform(const Vector4 &v) const;

    Matrix &operator*=(const Matrix &right)
    {
        Base::operator*=(right);
        return *this;
    }

    static Matrix translation(const Vector3 &t);
    static Matrix translation(float x, float y, float z) { return translation(Vector3(x, y, z)); }
    static Matrix scaling(const Vector3 &s);
    // Counter-clockwise seen from the axis tip, as glRotate. The axis is
    // normalised; a zero axis gives NaNs.
    static Matrix rotation(float angle, const Vector3 &axis);

    // std::invalid_argument "Matrix::ortho" when left = right, bottom = top
    // or near = far.
    static Matrix ortho(float left, float right, float bottom, float top, float near, float far);
    // Width and height around the origin, near -1, far 1.
    static Matrix ortho_centered(float width, float height);
    // The origin at the bottom left corner.
    static Matrix ortho_bottomleft(float width, float height);
    // The origin at the top left corner, y growing downwards.
    static Matrix ortho_topleft(float width, float height);
    // std::invalid_argument "Matrix::frustum" when left = right,
    // bottom = top, near <= 0 or near >= far.
    static Matrix frustum(float left, float right, float bottom, float top, float near, float far);
    static Matrix frustum_centered(float width, float height, float near, float far);
    // fov is the full vertical angle.
    static Matrix perspective(float fov, float aspect, float near, float far);

    // M = M × translation(t), and so on: the new transform acts in the
    // matrix's own frame, before the matrix.
    Matrix &translate(const Vector3 &t) { return *this *= translation(t); }
    Matrix &scale(const Vector3 &s) { return *this *= scaling(s); }
    Matrix &rotate(float angle, const Vector3 &axis) { return *this *= rotation(angle, axis); }
};

// An identity that exists from before main to the end of the run, for
// whatever has no placement of its own.
extern const Matrix identity_matrix;

} // namespace Orv::GL
