/*
 * Tests BoundingSphere::from_point_cloud on small clouds with known answers. An empty range gives
 * an empty sphere at the origin with radius 0, while single points, coinciding points and points
 * at the origin all give nonempty spheres with the exact values listed. The tie case pins down
 * that the first of two equally far points is taken. A scattered cloud must end up wholly inside,
 * and a double sphere in two dimensions is checked exactly.
 */
#include "core/bounding_sphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Sphere = Orv::Geometry::BoundingSphere<float, 3>;
using V3 = Orv::LinAl::Vector<float, 3>;

Sphere fit(const std::vector<V3> &p)
{
    return Sphere::from_point_cloud(p.begin(), p.end());
}

TEST(BoundingSphere, DefaultIsEmpty)
{
    Sphere s;
    EXPECT_TRUE(s.empty);
    EXPECT_EQ(s.center, V3());
    EXPECT_EQ(s.radius, 0);

    Sphere f = fit({});
    EXPECT_TRUE(f.empty);
    EXPECT_EQ(f.center, V3());
    EXPECT_EQ(f.radius, 0);
}

TEST(BoundingSphere, Fits)
{
    struct Case {
        const char *name;
        std::vector<V3> points;
        V3 center;
        float radius;
    };
    // Centers are compared coordinate by coordinate within 1e-6, since the tie case's expected
    // numbers are rounded.
    const Case cases[] = {
        {"pair", {{1, 0, 0}, {-1, 0, 0}}, {0, 0, 0}, 1},
        {"single point", {{4, 0, 0}}, {3, 0, 0}, 1},
        {"coinciding points", {{0, 8, 0}, {0, 8, 0}, {0, 8, 0}}, {0, 6, 0}, 2},
        {"all at the origin", {{0, 0, 0}, {0, 0, 0}}, {0, 0, 0}, 0},
        // The first of two equally far points is A; B is then (-1, 0, 0)
        // and (0, 2, 0) grows the sphere. With A = (0, 2, 0) the result
        // would be center (1, 1, 0), radius sqrt(2).
        {"tie", {{2, 0, 0}, {0, 2, 0}, {-1, 0, 0}}, {0.4319017f, 0.2723931f, 0}, 1.7807764f},
    };
    for (const Case &c: cases) {
        Sphere s = fit(c.points);
        EXPECT_FALSE(s.empty) << c.name;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(s.center[i], c.center[i], 1e-6f) << c.name << ' ' << i;
        EXPECT_NEAR(s.radius, c.radius, 1e-6f) << c.name;
    }
}

TEST(BoundingSphere, GrowsToHoldEveryPoint)
{
    // Points off the axis of the first far pair grow the sphere.
    std::vector<V3> p = {{3, 0, 0}, {-3, 0, 0}, {0, 2.9f, 0}, {0, 0, 2.95f},
                         {1, 1, 1}, {-2, -2, 1.5f}, {2.5f, -1, -1.8f}};
    Sphere s = fit(p);
    EXPECT_FALSE(s.empty);
    for (const V3 &v: p) {
        V3 d = v - s.center;
        // The radius gets a relative allowance of 1e-6 for float rounding of points lying on the
        // surface.
        EXPECT_LE(std::sqrt(Orv::LinAl::dot(d, d)), s.radius * (1 + 1e-6f));
    }
}

TEST(BoundingSphere, OtherDimensions)
{
    using S2 = Orv::Geometry::BoundingSphere<double, 2>;
    using V2 = Orv::LinAl::Vector<double, 2>;
    std::vector<V2> p = {{0, 3}, {0, -1}};
    S2 s = S2::from_point_cloud(p.begin(), p.end());
    // (0, 3) and (0, -1) give their midpoint (0, 1) and half their distance, 2, exactly in double.
    EXPECT_EQ(s.center, V2(0, 1));
    EXPECT_EQ(s.radius, 2);
}

} // namespace
