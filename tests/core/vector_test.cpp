/*
 * Tests Orv::LinAl::Vector. Storage is exactly N components with no padding, the names x, y, z and
 * w alias indices 0 to 3, constructor arguments of mixed types convert to the component type, and
 * the default is all zeros.
 */
#include "core/vector.h"

#include <gtest/gtest.h>

namespace {

using Orv::LinAl::Vector;
using V1 = Vector<float, 1>;
using V3 = Vector<float, 3>;

TEST(Vector, ComponentsAreContiguousAndNamed)
{
    static_assert(sizeof(Vector<float, 2>) == 2 * sizeof(float));
    static_assert(sizeof(Vector<float, 3>) == 3 * sizeof(float));
    static_assert(sizeof(Vector<float, 4>) == 4 * sizeof(float));
    static_assert(sizeof(Vector<double, 7>) == 7 * sizeof(double));

    Vector<float, 4> v(1, 2.5, 3.0f, 4);
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.y, 2.5);
    EXPECT_EQ(v.z, 3);
    EXPECT_EQ(v.w, 4);
    v[2] = 9;
    EXPECT_EQ(v.z, 9);
    EXPECT_EQ(V1(5).x, 5);

    Vector<double, 6> big(1, 2, 3, 4, 5, 6);
    big[5] += 1;
    EXPECT_EQ(big[5], 7);
    EXPECT_EQ(V3(), V3(0, 0, 0));
}

TEST(Vector, Arithmetic)
{
    const V3 a(1, 2, 3);
    const V3 b(4, -1, 0.5f);
    EXPECT_EQ(a + b, V3(5, 1, 3.5f));
    EXPECT_EQ(a - b, V3(-3, 3, 2.5f));
    EXPECT_EQ(a * 2.0f, V3(2, 4, 6));
    EXPECT_EQ(2.0f * a, V3(2, 4, 6));
    EXPECT_EQ(a / 2.0f, V3(0.5f, 1, 1.5f));
    EXPECT_EQ(-a, V3(-1, -2, -3));
    // dot: 4 - 2 + 1.5 = 3.5.
    EXPECT_EQ(Orv::LinAl::dot(a, b), 3.5f);
    EXPECT_EQ(Orv::LinAl::cross(V3(1, 0, 0), V3(0, 1, 0)), V3(0, 0, 1));
    // Worked: (2*0.5 - 3*(-1), 3*4 - 1*0.5, 1*(-1) - 2*4) = (4, 11.5, -9).
    EXPECT_EQ(Orv::LinAl::cross(a, b), V3(4, 11.5f, -9));
    // The length of (3, 0, -4) is 5, so each component is divided by 5.
    EXPECT_EQ(Orv::LinAl::normalize(V3(3, 0, -4)), V3(0.6f, 0, -0.8f));
    EXPECT_NE(a, b);
}

} // namespace
