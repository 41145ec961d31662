#pragma once
// A fixed-size vector of N components of T, held contiguously in component
// order with no other data, so an array of vectors can go to GL as it is.
//
// Vectors of 1 to 4 components name them x, y, z and w; every vector indexes
// them with operator[]. A value type: pass it by value or const reference.

#include <array>
#include <cmath>
#include <concepts>
#include <cstddef>

namespace Orv::LinAl {

namespace Detail {

template<class T, std::size_t N>
struct VectorComponents {
    T c[N];
};

template<class T>
struct VectorComponents<T, 1> {
    T x;
};

template<class T>
struct VectorComponents<T, 2> {
    T x, y;
};

template<class T>
struct VectorComponents<T, 3> {
    T x, y, z;
};

template<class T>
struct VectorComponents<T, 4> {
    T x, y, z, w;
};

} // namespace Detail

template<class T, std::size_t N>
class Vector : public Detail::VectorComponents<T, N> {
    static_assert(N > 0);
    using Base = Detail::VectorComponents<T, N>;

public:
    // All components zero.
    constexpr Vector() : Base{} {}

    template<std::convertible_to<T>... A>
        requires(sizeof...(A) == N)
    constexpr explicit(N == 1) Vector(A... a) : Base{}
    {
        std::size_t i = 0;
        (((*this)[i++] = static_cast<T>(a)), ...);
    }

    constexpr T &operator[](std::size_t i)
    {
        if constexpr (N <= 4)
            return this->*named[i];
        else
            return this->c[i];
    }

    constexpr const T &operator[](std::size_t i) const
    {
        if constexpr (N <= 4)
            return this->*named[i];
        else
            return this->c[i];
    }

    static constexpr std::size_t size() { return N; }

    constexpr Vector &operator+=(const Vector &o)
    {
        for (std::size_t i = 0; i < N; ++i)
            (*this)[i] += o[i];
        return *this;
    }

    constexpr Vector &operator-=(const Vector &o)
    {
        for (std::size_t i = 0; i < N; ++i)
            (*this)[i] -= o[i];
        return *this;
    }

    constexpr Vector &operator*=(T s)
    {
        for (std::size_t i = 0; i < N; ++i)
            (*this)[i] *= s;
        return *this;
    }

    constexpr Vector &operator/=(T s)
    {
        for (std::size_t i = 0; i < N; ++i)
            (*this)[i] /= s;
        return *this;
    }

    friend constexpr Vector operator+(Vector a, const Vector &b) { return a += b; }
    friend constexpr Vector operator-(Vector a, const Vector &b) { return a -= b; }
    friend constexpr Vector operator*(Vector a, T s) { return a *= s; }
    friend constexpr Vector operator*(T s, Vector a) { return a *= s; }
    friend constexpr Vector operator/(Vector a, T s) { return a /= s; }

    friend constexpr Vector operator-(Vector a)
    {
        for (std::size_t i = 0; i < N; ++i)
            a[i] = -a[i];
        return a;
    }

    friend constexpr bool operator==(const Vector &a, const Vector &b)
    {
        for (std::size_t i = 0; i < N; ++i)
            if (!(a[i] == b[i]))
                return false;
        return true;
    }

private:
    // Members by index: reading x, y, z through a pointer to x would step
    // outside the member.
    static constexpr auto named = [] {
        if constexpr (N == 1)
            return std::array{&Base::x};
        else if constexpr (N == 2)
            return std::array{&Base::x, &Base::y};
        else if constexpr (N == 3)
            return std::array{&Base::x, &Base::y, &Base::z};
        else if constexpr (N == 4)
            return std::array{&Base::x, &Base::y, &Base::z, &Base::w};
        else
            return 0;
    }();
};

// Sum of the products of the components, in component order.
template<class T, std::size_t N>
constexpr T dot(const Vector<T, N> &a, const Vector<T, N> &b)
{
    T s = a[0] * b[0];
    for (std::size_t i = 1; i < N; ++i)
        s += a[i] * b[i];
    return s;
}

// Right-handed: cross(x, y) = z.
template<class T>
constexpr Vector<T, 3> cross(const Vector<T, 3> &a, const Vector<T, 3> &b)
{
    return Vector<T, 3>(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The vector over its length; a zero vector gives NaNs.
template<class T, std::size_t N>
Vector<T, N> normalize(const Vector<T, N> &v)
{
    return v / std::sqrt(dot(v, v));
}

} // namespace Orv::LinAl
