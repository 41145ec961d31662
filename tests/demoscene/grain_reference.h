#pragma once
// The film grain's bytes written straight from their definition, apart
// from the engine's code: MINSTD noise from seed 1 across all layers, each
// layer doubled by the four texel formulas with wrapped neighbours,
// truncating division and clamping; texels the doubling leaves (an odd
// size's last row and column) are 0.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Orv::DemoScene::Testing {

// h × h noise bytes, row-major, doubled into (2h)² bytes.
inline std::vector<int> reference_upscale(const std::vector<int> &noise, int h)
{
    auto N = [&](int x, int y) { return noise[((y % h + h) % h) * h + (x % h + h) % h]; };
    auto dx = [&](int x, int y) { return N(x + 1, y) - N(x - 1, y); };
    auto dy = [&](int x, int y) { return N(x, y + 1) - N(x, y - 1); };
    auto dxy = [&](int x, int y) { return dy(x + 1, y) - dy(x - 1, y); };
    auto byte = [](int v) { return std::clamp(v, 0, 255); };
    std::vector<int> out(4 * h * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < h; ++x) {
            const int p = N(x, y), q = N(x + 1, y), r = N(x, y + 1), s = N(x + 1, y + 1);
            out[(2 * y) * 2 * h + 2 * x] = p;
            out[(2 * y) * 2 * h + 2 * x + 1] = byte((dx(x, y) + 8 * q + 8 * p - dx(x + 1, y)) / 16);
            out[(2 * y + 1) * 2 * h + 2 * x] = byte((dy(x, y) + 8 * r + 8 * p - dy(x, y + 1)) / 16);
            out[(2 * y + 1) * 2 * h + 2 * x + 1] =
                byte((8 * dy(x + 1, y) + 8 * dy(x, y) + dxy(x, y) - dxy(x + 1, y) + 64 * (p + q + r + s) -
                      (8 * dy(x + 1, y + 1) + 8 * dy(x, y + 1) + dxy(x, y + 1) - dxy(x + 1, y + 1))) /
                     256);
        }
    return out;
}

struct ReferenceGrain {
    // Layer after layer, size × size each.
    std::vector<unsigned char> bytes;
    // Each layer's h × h noise bytes.
    std::vector<std::vector<int>> noise;
};

inline ReferenceGrain reference_grain(int size, int layers)
{
    ReferenceGrain grain;
    grain.bytes.assign(std::size_t(size) * size * layers, 0);
    const int h = size / 2;
    std::uint64_t x = 1;
    for (int layer = 0; layer < layers; ++layer) {
        std::vector<int> noise;
        for (int i = 0; i < h * h; ++i) {
            x = x * 48271 % 2147483647;
            noise.push_back(int(x % 256));
        }
        const std::vector<int> doubled = reference_upscale(noise, h);
        for (int row = 0; row < 2 * h; ++row)
            for (int col = 0; col < 2 * h; ++col)
                grain.bytes[(std::size_t(layer) * size + row) * size + col] =
                    static_cast<unsigned char>(doubled[row * 2 * h + col]);
        grain.noise.push_back(noise);
    }
    return grain;
}

} // namespace Orv::DemoScene::Testing
