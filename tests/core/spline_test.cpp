/*
 * Checks BezierSpline, which turns control points into cubic segments, against a direct Bezier
 * formula, and checks the general Spline it builds on. A valid point list has 3k+1 entries. Points
 * 0, 3, 6 and so on are knots, and the two points between each pair shape the curve, so 4 points
 * give one segment and 7 give two. points1 builds one-component points from (x, y) pairs, and
 * bezier evaluates one cubic in Bernstein form for comparison. Polynomial coefficients are stored
 * highest power first.
 */
#include "core/bezier_spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

using Orv::Interpolate::BezierSpline;
using Orv::Interpolate::Spline;
using B1 = BezierSpline<double, 1>;
using B3 = BezierSpline<double, 3>;

std::vector<B1::ControlPoint> points1(std::initializer_list<std::pair<double, double>> xy)
{
    std::vector<B1::ControlPoint> p;
    for (auto [x, y]: xy)
        p.push_back({x, {y}});
    return p;
}

// The cubic Bezier of y0..y3 at x, straight from its definition.
double bezier(const double (&y)[4], double x0, double x3, double x)
{
    // u runs from 0 at x0 to 1 at x3; outside that range the same cubic is extrapolated, which the
    // tests rely on for x = -1 and x = 8.
    double u = (x - x0) / (x3 - x0);
    double v = 1 - u;
    return v * v * v * y[0] + 3 * u * v * v * y[1] + 3 * u * u * v * y[2] + u * u * u * y[3];
}

TEST(BezierSpline, CollinearPointsGiveTheLine)
{
    B1 s(points1({{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    ASSERT_EQ(s.get_n_segments(), 1u);
    // Highest power first, so {0, 0, 1, 0} is y = x.
    EXPECT_EQ(s.get_polynomial(0, 0), (B1::Polynomial{0, 0, 1, 0}));
    EXPECT_EQ(s.get_knot(0), (B1::Knot{0, {0}}));
    EXPECT_EQ(s.get_knot(1), (B1::Knot{3, {3}}));
}

TEST(BezierSpline, EaseInIsACube)
{
    B1 s(points1({{0, 0}, {1, 0}, {2, 0}, {3, 1}}));
    const auto &p = s.get_polynomial(0, 0);
    // Control values 0, 0, 0, 1 give u cubed with u = x / 3, so the x-cubed coefficient is 1/27.
    EXPECT_DOUBLE_EQ(p[0], 1.0 / 27);
    EXPECT_NEAR(p[1], 0, 1e-15);
    EXPECT_NEAR(p[2], 0, 1e-15);
    EXPECT_NEAR(p[3], 0, 1e-15);
}

TEST(BezierSpline, PointCounts)
{
    // Counts that are not 3k+1, zero included, must throw.
    for (std::size_t n: {0, 2, 3, 5, 6, 8}) {
        std::vector<B1::ControlPoint> p(n, B1::ControlPoint{1, {2}});
        for (std::size_t i = 0; i < n; ++i)
            p[i].x = double(i);
        try {
            B1 s(p);
            ADD_FAILURE() << n << " points built a spline";
        } catch (const std::invalid_argument &e) {
            EXPECT_STREQ(e.what(), "BezierSpline::BezierSpline") << n;
        }
    }

    B1 one(points1({{5, 7}}));
    EXPECT_EQ(one.get_n_segments(), 0u);
    EXPECT_EQ(one.get_knot(0), (B1::Knot{5, {7}}));
    // With no segment to use, evaluate returns 0, not the knot's value 7.
    EXPECT_EQ(one.evaluate(5)[0], 0);
}

TEST(BezierSpline, SegmentsFollowTheirBezierCurves)
{
    // Two segments; the inner points' x values are ignored.
    const double y[7] = {1, 4, -2, 3, 0, 5, 2};
    const double x[7] = {0, 99, -99, 2, 7, 7, 6};
    std::vector<B1::ControlPoint> p;
    for (int i = 0; i < 7; ++i)
        p.push_back({x[i], {y[i]}});
    B1 s(p);
    ASSERT_EQ(s.get_n_segments(), 2u);
    EXPECT_EQ(s.get_knot(1).x, 2);
    EXPECT_EQ(s.get_knot(2).x, 6);

    const double first[4] = {1, 4, -2, 3};
    const double second[4] = {3, 0, 5, 2};
    // x = -1 lies before the first knot and is still read from the first segment.
    for (double t: {-1.0, 0.0, 0.5, 1.0, 1.75, 2.0})
        EXPECT_NEAR(s.evaluate(t)[0], bezier(first, 0, 2, t), 1e-12) << t;
    // x = 8 lies past the last knot and is read from the last segment.
    for (double t: {2.001, 3.0, 4.5, 6.0, 8.0})
        EXPECT_NEAR(s.evaluate(t)[0], bezier(second, 2, 6, t), 1e-12) << t;
    // A knot's own x belongs to the segment that ends there; the next representable x already
    // selects the following segment.
    EXPECT_EQ(s.find_segment(2), 0u);
    EXPECT_EQ(s.find_segment(std::nextafter(2.0, 3.0)), 1u);
    // The last knot holds the seventh point's value, 2.
    EXPECT_NEAR(s.get_knot(2).values[0], 2, 1e-12);
}

TEST(BezierSpline, ComponentsAreIndependent)
{
    std::vector<B3::ControlPoint> p = {
        {0, {0, 1, 2}},
        {1, {1, 1, 0}},
        {2, {2, 1, 0}},
        {3, {3, 1, 2}},
    };
    B3 s(p);
    for (double t: {0.0, 0.7, 1.5, 3.0}) {
        auto v = s.evaluate(t);
        EXPECT_NEAR(v[0], t, 1e-12);
        EXPECT_NEAR(v[1], 1, 1e-12);
        EXPECT_NEAR(v[2], bezier({2, 0, 0, 2}, 0, 3, t), 1e-12);
    }
    EXPECT_EQ(s.get_knot(1).x, 3);
}

TEST(BezierSpline, EqualEndParametersGiveNonFiniteCoefficients)
{
    // All four x values are equal, so x3 - x0 is zero and the division leaves the coefficients
    // infinite or NaN.
    B1 s(points1({{1, 0}, {1, 1}, {1, 2}, {1, 3}}));
    ASSERT_EQ(s.get_n_segments(), 1u);
    EXPECT_FALSE(std::isfinite(s.get_polynomial(0, 0)[0]));
}

TEST(Spline, AppendedSegmentsAndCopies)
{
    using S = Spline<float, 2, 1>;
    S s(S::Knot{0, {1, 2}});
    EXPECT_EQ(s.get_n_segments(), 0u);
    // Each Polynomial here has two coefficients. On [0, 1], component 0 is x + 1 and component 1
    // is the constant 2, giving {1.5, 2} at 0.5.
    s.append({S::Polynomial{1, 1}, S::Polynomial{0, 2}}, S::Knot{1, {2, 2}});
    // Polynomials take the absolute x: at 1.5 the second component is -2 * 1.5 + 4 = 1.
    s.append({S::Polynomial{0, 2}, S::Polynomial{-2, 4}}, S::Knot{2, {2, 0}});
    // The copy is taken before the third append and must not see it.
    S copy = s;
    s.append({S::Polynomial{0, 0}, S::Polynomial{0, 0}}, S::Knot{3, {0, 0}});
    EXPECT_EQ(copy.get_n_segments(), 2u);
    EXPECT_EQ(copy.get_knot(2), (S::Knot{2, {2, 0}}));
    EXPECT_EQ(copy.get_knot(1), (S::Knot{1, {2, 2}}));
    EXPECT_EQ(copy.evaluate(0.5f), (std::array<float, 2>{1.5f, 2}));
    EXPECT_EQ(copy.evaluate(1.5f), (std::array<float, 2>{2, 1}));
    EXPECT_EQ(s.get_n_segments(), 3u);
    // x = 10 is past the last knot, so the last, all-zero segment answers.
    EXPECT_EQ(s.evaluate(10), (std::array<float, 2>{0, 0}));

    // A default Spline has no segments and a zero knot at x = 0.
    Spline<double, 4> empty;
    EXPECT_EQ(empty.get_n_segments(), 0u);
    EXPECT_EQ(empty.get_knot(0).x, 0);
}

} // namespace
