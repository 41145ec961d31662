/*
 * Tests Orv::LinAl::Matrix: its column-by-column storage, and products of fitting shapes,
 * including in place and with itself. Inversion must be exact for simple cases and near for
 * general ones. When a pivot is exactly zero it must throw not_invertible and leave the matrix
 * unchanged. rows and translation build inputs in readable form, and expect_near compares element
 * by element.
 */
#include "core/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Orv::LinAl::Matrix;
using Orv::LinAl::not_invertible;
using M4 = Matrix<float, 4, 4>;

// Written row by row for reading; stored column by column.
template<std::size_t M, std::size_t N>
Matrix<float, M, N> rows(const float (&r)[M][N])
{
    Matrix<float, M, N> m;
    for (std::size_t i = 0; i < M; ++i)
        for (std::size_t j = 0; j < N; ++j)
            m(i, j) = r[i][j];
    return m;
}

M4 translation(float x, float y, float z)
{
    M4 m = M4::identity();
    // In column-by-column order, elements 12 to 14 are the first three rows of the last column,
    // where a transform keeps its offset.
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

template<std::size_t N>
void expect_near(const Matrix<float, N, N> &a, const Matrix<float, N, N> &b, float eps)
{
    for (std::size_t i = 0; i < N * N; ++i)
        EXPECT_NEAR(a[i], b[i], eps) << "element " << i;
}

TEST(Matrix, StoredColumnByColumn)
{
    // The matrix holds nothing but its elements.
    static_assert(sizeof(M4) == 16 * sizeof(float));
    Matrix<float, 2, 3> m = rows<2, 3>({{1, 2, 3}, {4, 5, 6}});
    const float stored[] = {1, 4, 2, 5, 3, 6};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(m.data()[i], stored[i]) << i;
    // Element 14 is row 2 of column 3.
    EXPECT_EQ(translation(7, 8, 9)(2, 3), 9);
}

TEST(Matrix, ProductAppliesTheRightOperandFirst)
{
    M4 scale = M4::identity();
    scale(0, 0) = 2;
    scale(1, 1) = 3;
    scale(2, 2) = 4;
    M4 m = scale;
    // m *= t gives m * t, so the last column (1, 2, 3, 1) is scaled to (2, 6, 12, 1).
    m *= translation(1, 2, 3);
    // The origin moves to (1, 2, 3), then the scale applies.
    EXPECT_EQ(m[12], 2);
    EXPECT_EQ(m[13], 6);
    EXPECT_EQ(m[14], 12);
    EXPECT_EQ(m[15], 1);
    EXPECT_EQ(m, scale * translation(1, 2, 3));
}

TEST(Matrix, ProductWithItself)
{
    const M4 a = rows<4, 4>({{1, 2, 0, 1}, {0, 1, 3, 0}, {2, 0, 1, 1}, {0, 0, 0, 1}});
    const M4 square = rows<4, 4>({{1, 4, 6, 2}, {6, 1, 6, 3}, {4, 4, 1, 4}, {0, 0, 0, 1}});
    M4 m = a;
    // Squaring in place must read the old elements: element (0, 1) is 1*2 + 2*1 + 0*0 + 1*0 = 4.
    m *= m;
    EXPECT_EQ(m, square);
}

TEST(Matrix, ProductOfOtherShapes)
{
    auto a = rows<2, 3>({{1, 2, 3}, {4, 5, 6}});
    auto b = rows<3, 2>({{1, 0}, {0, 1}, {1, 1}});
    EXPECT_EQ(a * b, (rows<2, 2>({{4, 5}, {10, 11}})));
    // Multiplying on the right by this permutation swaps the first two columns.
    a *= rows<3, 3>({{0, 1, 0}, {1, 0, 0}, {0, 0, 1}});
    EXPECT_EQ(a, (rows<2, 3>({{2, 1, 3}, {5, 4, 6}})));
}

TEST(Matrix, InverseOfExactCases)
{
    M4 i = M4::identity();
    EXPECT_EQ(i.invert(), M4::identity());

    // Zeros on the diagonal need pivoting; the inverse is the transpose.
    const M4 p = rows<4, 4>({{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {1, 0, 0, 0}});
    const M4 pt = rows<4, 4>({{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}});
    M4 m = p;
    EXPECT_EQ(m.invert(), pt);

    M4 t = translation(1, -2, 3);
    EXPECT_EQ(t.invert(), translation(-1, 2, -3));

    auto d = rows<2, 2>({{2, 0}, {0, 4}});
    EXPECT_EQ(d.invert(), (rows<2, 2>({{0.5f, 0}, {0, 0.25f}})));
}

TEST(Matrix, InverseOfAGeneralMatrix)
{
    const M4 a = rows<4, 4>({{4, 7, 2, 3}, {0, 5, 0, 1}, {1, 3, 8, 2}, {6, 2, 1, 9}});
    M4 inv = a;
    inv.invert();
    // Both orders must give the identity within rounding; inverting twice gives back a within a
    // looser bound.
    expect_near(a * inv, M4::identity(), 1e-5f);
    expect_near(inv * a, M4::identity(), 1e-5f);
    inv.invert();
    expect_near(inv, a, 1e-4f);

    // b has a zero first pivot, so this case also needs a row swap.
    const auto b = rows<3, 3>({{0, 2, 1}, {3, 0, 1}, {1, 1, 0}});
    auto binv = b;
    binv.invert();
    expect_near(b * binv, Matrix<float, 3, 3>::identity(), 1e-6f);
}

TEST(Matrix, SingularMatricesThrowAndStayUnchanged)
{
    const M4 cases[] = {
        // zero first column: fails before any elimination
        rows<4, 4>({{0, 1, 2, 3}, {0, 5, 6, 7}, {0, 9, 1, 2}, {0, 3, 4, 5}}),
        // two equal rows: fails after elimination has begun
        rows<4, 4>({{1, 2, 3, 4}, {1, 2, 3, 4}, {0, 1, 0, 2}, {5, 0, 1, 1}}),
        // last pivot zero
        rows<4, 4>({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 3}}),
        M4(),
    };
    // In the third case the last row is the sum of the other three, so its final pivot becomes
    // zero.
    for (const M4 &c: cases) {
        M4 m = c;
        EXPECT_THROW(m.invert(), not_invertible);
        EXPECT_EQ(m, c);
    }
    try {
        // not_invertible is caught as std::domain_error and carries an empty message.
        M4().invert();
    } catch (const std::domain_error &e) {
        EXPECT_STREQ(e.what(), "");
    }
}

TEST(Matrix, OnlyAnExactZeroPivotFails)
{
    M4 m = M4::identity();
    m(0, 0) = std::numeric_limits<float>::quiet_NaN();
    // A NaN pivot is not exactly zero, so inversion goes on.
    EXPECT_NO_THROW(m.invert());

    M4 tiny = M4::identity();
    tiny(0, 0) = std::numeric_limits<float>::denorm_min();
    // Nor is the smallest denormal.
    EXPECT_NO_THROW(tiny.invert());
}

} // namespace
