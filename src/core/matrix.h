#pragma once
// A matrix of M rows and N columns of T, stored column by column: the
// element in row r and column c is element c * M + r. A 4 x 4 float matrix
// is exactly 16 floats, the layout GL takes, with the translation of an
// affine transform in elements 12, 13 and 14.
//
// Products and the inverse work in place on the caller's matrix and
// allocate nothing.

#include <array>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <utility>

namespace Orv::LinAl {

// Thrown by Matrix::invert on an exactly zero pivot; its text is empty.
class not_invertible : public std::domain_error {
public:
    not_invertible() : std::domain_error("") {}
};

template<class T, std::size_t M, std::size_t N>
class Matrix {
    static_assert(M > 0 && N > 0);

public:
    // All elements zero.
    constexpr Matrix() : e{} {}

    static constexpr Matrix identity()
        requires(M == N)
    {
        Matrix m;
        for (std::size_t i = 0; i < N; ++i)
            m(i, i) = T(1);
        return m;
    }

    static constexpr std::size_t rows() { return M; }
    static constexpr std::size_t columns() { return N; }

    // Element i in storage order (column by column).
    constexpr T &operator[](std::size_t i) { return e[i]; }
    constexpr const T &operator[](std::size_t i) const { return e[i]; }

    constexpr T &operator()(std::size_t r, std::size_t c) { return e[c * M + r]; }
    constexpr const T &operator()(std::size_t r, std::size_t c) const { return e[c * M + r]; }

    // The M * N elements, column by column.
    constexpr T *data() { return e.data(); }
    constexpr const T *data() const { return e.data(); }

    // this = this x right. The result is built aside and stored at the end,
    // so right may be this matrix itself.
    constexpr Matrix &operator*=(const Matrix<T, N, N> &right)
    {
        *this = *this * right;
        return *this;
    }

    // Replaces the matrix by its inverse: Gauss-Jordan elimination with
    // partial pivoting. Throws not_invertible on an exactly zero pivot and
    // then leaves the matrix unchanged.
    Matrix &invert()
        requires(M == N)
    {
        Matrix a = *this;
        Matrix b = identity();
        for (std::size_t i = 0; i < N; ++i) {
            // On equal magnitudes the upper row stays the pivot.
            std::size_t p = i;
            T best = std::abs(a(i, i));
            for (std::size_t r = i + 1; r < N; ++r) {
                T v = std::abs(a(r, i));
                if (v > best) {
                    best = v;
                    p = r;
                }
            }
            // Only an exact zero stops; a NaN pivot goes through.
            if (a(p, i) == T(0))
                throw not_invertible();
            if (p != i) {
                for (std::size_t c = 0; c < N; ++c) {
                    std::swap(a(i, c), a(p, c));
                    std::swap(b(i, c), b(p, c));
                }
            }
            for (std::size_t r = i + 1; r < N; ++r) {
                T f = -a(r, i) / a(i, i);
                for (std::size_t c = 0; c < N; ++c) {
                    a(r, c) += f * a(i, c);
                    b(r, c) += f * b(i, c);
                }
            }
            T s = T(1) / a(i, i);
            for (std::size_t c = 0; c < N; ++c) {
                a(i, c) *= s;
                b(i, c) *= s;
            }
        }
        // a is upper triangular with a unit diagonal now; clear above it,
        // last column first.
        for (std::size_t c = N; c-- > 1;)
            for (std::size_t r = 0; r < c; ++r) {
                T f = a(r, c);
                for (std::size_t k = 0; k < N; ++k)
                    b(r, k) -= f * b(c, k);
            }
        *this = b;
        return *this;
    }

    friend constexpr bool operator==(const Matrix &, const Matrix &) = default;

private:
    std::array<T, M * N> e;
};

// Column j of the result is the sum over k of column k of left weighted by
// element (k, j) of right, accumulated from k = 0 upward.
template<class T, std::size_t M, std::size_t K, std::size_t N>
constexpr Matrix<T, M, N> operator*(const Matrix<T, M, K> &left, const Matrix<T, K, N> &right)
{
    Matrix<T, M, N> m;
    for (std::size_t j = 0; j < N; ++j)
        for (std::size_t r = 0; r < M; ++r) {
            T s = T(0);
            for (std::size_t k = 0; k < K; ++k)
                s += left(r, k) * right(k, j);
            m(r, j) = s;
        }
    return m;
}

} // namespace Orv::LinAl
