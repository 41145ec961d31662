#pragma once
// A piecewise polynomial of degree D over a parameter x, with N value
// components: a start knot, then segments, each of N polynomials in the
// absolute parameter x and an end knot.
//
// Segment i covers x from knot i (the start knot for i = 0) to knot i + 1.
// Each segment holds its start knot and its polynomials, and one end knot
// follows the last segment, all in one contiguous block, so an evaluation
// walks memory in order. A spline without segments still holds its first
// knot.

#include <array>
#include <cstddef>
#include <vector>

namespace Orv::Interpolate {

template<class T, std::size_t N, std::size_t D = 3>
class Spline {
    static_assert(N > 0);

public:
    // The parameter x and the values of the N components there.
    struct Knot {
        T x{};
        std::array<T, N> values{};

        friend bool operator==(const Knot &, const Knot &) = default;
    };

    // Coefficients from the one of x^D down to the constant.
    using Polynomial = std::array<T, D + 1>;

    // One polynomial per component, in component order.
    using Polynomials = std::array<Polynomial, N>;

    // A start knot at x = 0 with all values 0, and no segments.
    Spline() = default;

    explicit Spline(const Knot &start) : end(start) {}

    std::size_t get_n_segments() const { return segments.size(); }

    // Knot i for i from 0 to get_n_segments(): the start of segment i, the
    // last one the end of the last segment.
    const Knot &get_knot(std::size_t i) const
    {
        return i < segments.size() ? segments[i].start : end;
    }

    const Polynomial &get_polynomial(std::size_t segment, std::size_t component) const
    {
        return segments[segment].polynomials[component];
    }

    // Adds a segment from the current last knot to the given end knot.
    void append(const Polynomials &polynomials, const Knot &end_knot)
    {
        segments.push_back(Segment{end, polynomials});
        end = end_knot;
    }

    // Room for n segments in all, so that appending up to there does not
    // move the block.
    void reserve(std::size_t n) { segments.reserve(n); }

    // The segment that holds x: the first whose end knot's x is not below x,
    // the first segment for any smaller x and the last for any larger one.
    // Only meaningful with at least one segment.
    std::size_t find_segment(T x) const
    {
        std::size_t i = 0;
        while (i + 1 < segments.size() && segments[i + 1].start.x < x)
            ++i;
        return i;
    }

    // The N values at x, each polynomial evaluated by Horner's scheme; all
    // zero for a spline without segments.
    std::array<T, N> evaluate(T x) const
    {
        std::array<T, N> v{};
        if (segments.empty())
            return v;
        const Segment &s = segments[find_segment(x)];
        for (std::size_t c = 0; c < N; ++c)
            v[c] = evaluate(s.polynomials[c], x);
        return v;
    }

    static T evaluate(const Polynomial &p, T x)
    {
        T r = p[0];
        for (std::size_t k = 1; k <= D; ++k)
            r = r * x + p[k];
        return r;
    }

private:
    struct Segment {
        Knot start;
        Polynomials polynomials;
    };

    std::vector<Segment> segments;
    Knot end;
};

} // namespace Orv::Interpolate
