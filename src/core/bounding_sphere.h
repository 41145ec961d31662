#pragma once
// A sphere around a set of points in D dimensions: a first guess from two
// far points, grown in one pass over the points until it holds each of them.
// Quick, not the smallest sphere.

#include "core/vector.h"

#include <cmath>
#include <cstddef>

namespace Orv::Geometry {

template<class T, std::size_t D>
class BoundingSphere {
public:
    using Point = LinAl::Vector<T, D>;

    Point center;
    T radius = T(0);
    // Set only for the sphere of no points at all.
    bool empty = true;

    // The empty sphere: center 0, radius 0.
    BoundingSphere() = default;

    BoundingSphere(const Point &c, T r) : center(c), radius(r), empty(false) {}

    // Iterators over Point. Arithmetic is in T throughout.
    template<class It>
    static BoundingSphere from_point_cloud(It first, It last)
    {
        if (first == last)
            return BoundingSphere();

        // Both far-point searches start at the origin, and only a strictly
        // larger distance replaces the candidate: the first of equal points
        // wins.
        Point a = farthest(first, last, Point()).point;
        Far b = farthest(first, last, a);

        Point center = (a + b.point) * T(0.5);
        T r2 = b.distance2 * T(0.25);
        T r = std::sqrt(r2);
        for (It i = first; i != last; ++i) {
            Point d = *i - center;
            T d2 = LinAl::dot(d, d);
            if (d2 > r2) {
                T dist = std::sqrt(d2);
                center += d * ((T(1) - r / dist) * T(0.5));
                r = (r + dist) * T(0.5);
                r2 = r * r;
            }
        }
        return BoundingSphere(center, r);
    }

private:
    struct Far {
        Point point;
        T distance2;
    };

    template<class It>
    static Far farthest(It first, It last, const Point &from)
    {
        Far f{Point(), T(0)};
        for (; first != last; ++first) {
            Point d = *first - from;
            T d2 = LinAl::dot(d, d);
            if (d2 > f.distance2)
                f = Far{*first, d2};
        }
        return f;
    }
};

} // namespace Orv::Geometry
