#pragma once
// A cubic spline built from Bezier control points: the first point is the
// start knot and each following run of three points (two inner points and an
// end point) becomes one segment whose polynomials, in the absolute
// parameter, follow the cubic Bezier of the values. The parameters of the
// inner points are not used.

#include "core/spline.h"
#include "strings/format.h"

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace Orv::Interpolate {

template<class T, std::size_t N>
class BezierSpline : public Spline<T, N, 3> {
public:
    using typename Spline<T, N, 3>::Knot;
    using typename Spline<T, N, 3>::Polynomials;

    // A control point: the parameter, then the N values.
    using ControlPoint = Knot;

    // Needs 3k + 1 points (k >= 0); one point gives no segments. Any other
    // count throws std::invalid_argument "BezierSpline::BezierSpline".
    explicit BezierSpline(const std::vector<ControlPoint> &points)
        : Spline<T, N, 3>(first(points))
    {
        std::size_t k = (points.size() - 1) / 3;
        this->reserve(k);
        for (std::size_t s = 0; s < k; ++s)
            append_bezier(&points[3 * s]);
    }

private:
    static const Knot &first(const std::vector<ControlPoint> &points)
    {
        if (points.size() % 3 != 1)
            throw std::invalid_argument(format("BezierSpline::BezierSpline"));
        return points.front();
    }

    // p[0] to p[3]: start, two inner points, end. With p[0].x == p[3].x the
    // coefficients are not finite; that is left to the caller.
    void append_bezier(const ControlPoint *p)
    {
        const T x0 = p[0].x;
        const T x3 = p[3].x;
        // u = (x - x0) / (x3 - x0) = alpha * x + beta
        const T alpha = T(1) / (x3 - x0);
        const T beta = -x0 / (x3 - x0);

        // Rows of the Bernstein basis in powers of u, highest first.
        static constexpr T bernstein[4][4] = {
            {-1, 3, -3, 1},
            {3, -6, 3, 0},
            {-3, 3, 0, 0},
            {1, 0, 0, 0},
        };

        Polynomials polys;
        Knot end;
        end.x = x3;
        for (std::size_t c = 0; c < N; ++c) {
            // a u^3 + b u^2 + c u + d
            T u[4];
            for (std::size_t k = 0; k < 4; ++k) {
                u[k] = T(0);
                for (std::size_t j = 0; j < 4; ++j)
                    u[k] += p[j].values[c] * bernstein[j][k];
            }
            // Substitute u = alpha x + beta and expand the powers.
            const T a2 = alpha * alpha;
            const T b2 = beta * beta;
            polys[c] = {
                u[0] * a2 * alpha,
                T(3) * u[0] * a2 * beta + u[1] * a2,
                T(3) * u[0] * alpha * b2 + T(2) * u[1] * alpha * beta + u[2] * alpha,
                u[0] * b2 * beta + u[1] * b2 + u[2] * beta + u[3],
            };
            // The knot records what the polynomial gives at x3, which may
            // differ from the control value in the last bit.
            end.values[c] = Spline<T, N, 3>::evaluate(polys[c], x3);
        }
        this->append(polys, end);
    }
};

} // namespace Orv::Interpolate
