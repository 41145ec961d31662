#pragma once
// Where a matrix takes a point.

#include "gl/matrix.h"

namespace Orv::Testing {

inline GL::Matrix::Vector3 transform_point(const GL::Matrix &m, const GL::Matrix::Vector3 &p)
{
    GL::Matrix::Vector3 r;
    for (unsigned row = 0; row < 3; ++row)
        r[row] = m(row, 0) * p[0] + m(row, 1) * p[1] + m(row, 2) * p[2] + m(row, 3);
    return r;
}

} // namespace Orv::Testing
