#include "mkfont/distance_field.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace MkFont {
namespace {

// Rasterising pixels per texel; odd, so that every texel centre is the
// centre of one of its pixels.
constexpr unsigned oversampling = 9;
// The squared distance of a pixel with nothing to measure against.
constexpr double far = 1e20;

// Squared Euclidean distances along one line of n samples (Felzenszwalb and
// Huttenlocher): out[q] = min over p of (q - p)² + in[p]. The lower envelope
// of the parabolas rooted at the samples is built in one pass and read back
// in a second; the buffers are kept between lines.
class LineTransform {
public:
    void run(const double *in, double *out, int n)
    {
        roots.resize(std::size_t(n));
        bounds.resize(std::size_t(n) + 1);
        int k = 0;
        roots[0] = 0;
        bounds[0] = -far;
        bounds[1] = far;
        for (int q = 1; q < n; ++q) {
            double s = intersection(in, q, roots[std::size_t(k)]);
            while (s <= bounds[std::size_t(k)]) {
                --k;
                s = intersection(in, q, roots[std::size_t(k)]);
            }
            ++k;
            roots[std::size_t(k)] = q;
            bounds[std::size_t(k)] = s;
            bounds[std::size_t(k) + 1] = far;
        }
        k = 0;
        for (int q = 0; q < n; ++q) {
            while (bounds[std::size_t(k) + 1] < q)
                ++k;
            const int p = roots[std::size_t(k)];
            out[q] = double(q - p) * (q - p) + in[p];
        }
    }

private:
    // Where the parabolas of samples q and p > q meet.
    static double intersection(const double *in, int q, int p)
    {
        return ((in[q] + double(q) * q) - (in[p] + double(p) * p)) / (2.0 * (q - p));
    }

    std::vector<int> roots;
    std::vector<double> bounds;
};

// Squared distances from every pixel of a width × height grid to the
// nearest pixel whose value is 0 (the others hold far), but complete only
// in the given rows: columns first everywhere, then those rows.
void transform(std::vector<double> &grid, unsigned width, unsigned height, const std::vector<unsigned> &rows)
{
    LineTransform line;
    std::vector<double> in(std::max(width, height)), out(in.size());
    for (unsigned x = 0; x < width; ++x) {
        for (unsigned y = 0; y < height; ++y)
            in[y] = grid[std::size_t(y) * width + x];
        line.run(in.data(), out.data(), int(height));
        for (unsigned y = 0; y < height; ++y)
            grid[std::size_t(y) * width + x] = out[y];
    }
    for (unsigned y: rows) {
        double *row = grid.data() + std::size_t(y) * width;
        std::copy_n(row, width, in.begin());
        line.run(in.data(), row, int(width));
    }
}

class OutlineCopy {
public:
    OutlineCopy(FT_Library library, const FT_Outline &source): library(library)
    {
        if (FT_Outline_New(library, FT_UInt(source.n_points), source.n_contours, &outline))
            throw std::runtime_error("FreeType cannot copy an outline");
        FT_Outline_Copy(&source, &outline);
    }
    ~OutlineCopy() { FT_Outline_Done(library, &outline); }
    OutlineCopy(const OutlineCopy &) = delete;
    OutlineCopy &operator=(const OutlineCopy &) = delete;

    FT_Outline outline;

private:
    FT_Library library;
};

} // namespace

std::vector<std::uint8_t> distance_field(FT_Library library, const FT_Outline &outline, FT_Pos left, FT_Pos bottom,
                                         unsigned width, unsigned rows, unsigned spread)
{
    const unsigned n = oversampling;
    const unsigned big_width = width * n, big_height = rows * n;
    OutlineCopy big(library, outline);
    FT_Outline_Translate(&big.outline, -left, -bottom);
    FT_Matrix scale{FT_Fixed(n) << 16, 0, 0, FT_Fixed(n) << 16};
    FT_Outline_Transform(&big.outline, &scale);

    // The bitmap's origin is its bottom-left corner; its rows run down.
    std::vector<unsigned char> coverage(std::size_t(big_width) * big_height, 0);
    FT_Bitmap bitmap{};
    bitmap.rows = big_height;
    bitmap.width = big_width;
    bitmap.pitch = int(big_width);
    bitmap.buffer = coverage.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    if (FT_Outline_Get_Bitmap(library, &big.outline, &bitmap))
        throw std::runtime_error("FreeType cannot rasterise an outline");

    // A pixel is inside when the outline covers its centre, or about so.
    std::vector<double> to_inside(coverage.size()), to_outside(coverage.size());
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        const bool inside = coverage[i] >= 128;
        to_inside[i] = inside ? 0 : far;
        to_outside[i] = inside ? far : 0;
    }
    std::vector<unsigned> centre_rows;
    for (unsigned r = 0; r < rows; ++r)
        centre_rows.push_back(r * n + n / 2);
    transform(to_inside, big_width, big_height, centre_rows);
    transform(to_outside, big_width, big_height, centre_rows);

    // The outline runs between the centres of an inside and an outside
    // pixel, half a pixel from either.
    std::vector<std::uint8_t> alpha(std::size_t(width) * rows);
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned c = 0; c < width; ++c) {
            const std::size_t i = std::size_t(r * n + n / 2) * big_width + c * n + n / 2;
            const bool inside = coverage[i] >= 128;
            const double d = (inside ? std::sqrt(to_outside[i]) - 0.5 : 0.5 - std::sqrt(to_inside[i])) / n;
            const double a = std::clamp(0.5 + d / (2.0 * spread), 0.0, 1.0);
            alpha[std::size_t(r) * width + c] = std::uint8_t(std::lround(255 * a));
        }
    return alpha;
}

} // namespace MkFont
