// The film grain's bytes against a reference written from their
// definition, and the reference against cases worked by hand.

#include "grain_reference.h"

#include "demoscene/film_grain.h"

#include <gtest/gtest.h>

#include <vector>

namespace Orv::DemoScene {
namespace {

using Testing::reference_grain;
using Testing::reference_upscale;

// Size 4 would not do: with h = 2, x + 1 and x - 1 are one neighbour and
// every derivative is 0.
TEST(GrainReference, HandWorkedCases)
{
    const std::vector<int> noise{
        255, 255, 0,   //
        0,   0,   255, //
        10,  200, 40,  //
    };
    // Rows from y = 0. Worked examples:
    // (1, 0): dx(0,0) = 255 - 0, dx(1,0) = 0 - 255: (255 + 2040 + 2040 +
    //   255) / 16 = 286, clamped to 255 (a byte without the clamp: 30).
    // (0, 1): (dy(0,0) + 8·0 + 8·255 - dy(0,1)) / 16 = (-10 + 2040 + 245) /
    //   16 = 142.
    // (1, 2): (-255 + 0 + 0 - 255) / 16 = -31, clamped to 0.
    // Column 5 and row 5 take their right and upper neighbours from column
    // and row 0.
    const std::vector<int> expected{
        255, 255, 255, 111, 0,   111, //
        142, 129, 118, 126, 138, 143, //
        0,   0,   0,   143, 255, 143, //
        0,   21,  80,  127, 165, 71,  //
        10,  113, 200, 133, 40,  3,   //
        149, 208, 255, 121, 0,   65,  //
    };
    EXPECT_EQ(reference_upscale(noise, 3), expected);
}

TEST(FilmGrainBytes, MatchTheReference)
{
    const struct {
        unsigned size, layers;
    } cases[] = {{256, 16}, {6, 3}, {8, 2}, {7, 2}, {5, 1}, {3, 2}, {2, 3}, {1, 2}};
    for (const auto &c: cases) {
        const Testing::ReferenceGrain reference = reference_grain(int(c.size), int(c.layers));
        const std::vector<unsigned char> bytes = FilmGrain::generate_grain(c.size, c.layers);
        ASSERT_EQ(bytes.size(), std::size_t(c.size) * c.size * c.layers) << c.size;
        EXPECT_TRUE(bytes == reference.bytes) << c.size << " × " << c.layers;
    }
}

TEST(FilmGrainBytes, NoiseAtEvenTexelsAndZeroEdges)
{
    const std::vector<unsigned char> bytes = FilmGrain::generate_grain(256, 16);
    // The low byte of 48271.
    EXPECT_EQ(bytes[0], 143);
    const Testing::ReferenceGrain reference = reference_grain(256, 16);
    EXPECT_EQ(reference.noise[0][0], 143);
    for (unsigned layer = 0; layer < 16; ++layer)
        for (unsigned y = 0; y < 128; ++y)
            for (unsigned x = 0; x < 128; ++x)
                ASSERT_EQ(bytes[(layer * 256 + 2 * y) * 256 + 2 * x], reference.noise[layer][y * 128 + x])
                    << layer << ": " << x << ", " << y;

    const std::vector<unsigned char> odd = FilmGrain::generate_grain(5, 2);
    for (unsigned layer = 0; layer < 2; ++layer)
        for (unsigned i = 0; i < 5; ++i) {
            EXPECT_EQ(odd[(layer * 5 + 4) * 5 + i], 0) << "top row, layer " << layer;
            EXPECT_EQ(odd[(layer * 5 + i) * 5 + 4], 0) << "right column, layer " << layer;
        }
    // The second layer continues the generator: its first byte is the
    // fifth value's.
    EXPECT_EQ(odd[25], reference_grain(5, 2).noise[1][0]);
    EXPECT_EQ(odd[25], reference_grain(10, 1).noise[0][4]);
}

} // namespace
} // namespace Orv::DemoScene
