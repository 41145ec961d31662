#include "demo/city_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using Orv::GL::Matrix;
using Vector3 = Matrix::Vector3;
using Tile = std::pair<unsigned, Matrix>;

constexpr float HALF_PI = 1.5707964f;
constexpr float PI = 3.1415927f;
constexpr float THREE_HALVES_PI = 4.712389f;
const Vector3 x_axis(1, 0, 0);
const Vector3 y_axis(0, 1, 0);
const Vector3 z_axis(0, 0, 1);

const CityLayout &stage_city()
{
    static const CityLayout layout(170, 70, 16, 16);
    return layout;
}

std::vector<Tile> tiles_of(const CityLayout &layout)
{
    std::vector<Tile> tiles;
    layout.place_tiles([&](unsigned tile, const Matrix &m) { tiles.emplace_back(tile, m); });
    return tiles;
}

const std::vector<Tile> &stage_tiles()
{
    static const std::vector<Tile> tiles = tiles_of(stage_city());
    return tiles;
}

// The n-th instance (from 0) of a tile, in the order handed out.
Matrix nth(const std::vector<Tile> &tiles, unsigned tile, unsigned n)
{
    for (const Tile &t: tiles)
        if (t.first == tile && !n--)
            return t.second;
    ADD_FAILURE() << "no such instance of tile " << tile;
    return Matrix();
}

Matrix placed(float x, float y, float z, float yaw)
{
    return Matrix::translation(x, y, z) * Matrix::rotation(yaw, z_axis);
}

// Rotations by one angle computed two ways differ in the last bits, and
// a yaw of -pi in the sign of a zero-ish sine.
::testing::AssertionResult near(const Matrix &actual, const Matrix &expected)
{
    for (unsigned i = 0; i < 16; ++i) {
        if (std::fabs(actual[i] - expected[i]) > 1e-5f * std::max(1.0f, std::fabs(expected[i]))) {
            std::string text = "element " + std::to_string(i) + ":";
            for (unsigned k = 0; k < 16; ++k)
                text += " " + std::to_string(actual[k]) + "/" + std::to_string(expected[k]);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

Vector3 translation_of(const Matrix &m)
{
    return Vector3(m[12], m[13], m[14]);
}

// Where the matrix takes a direction of its own frame.
Vector3 direction_of(const Matrix &m, const Vector3 &v)
{
    const Matrix::Vector4 r = m.transform(Matrix::Vector4(v.x, v.y, v.z, 0));
    return Vector3(r.x, r.y, r.z);
}

TEST(CityTiles, StageCityCounts)
{
    const std::vector<Tile> &tiles = stage_tiles();
    const unsigned expected[CityLayout::N_TILES] = {207,   46,    108,   36,    1196, 10177, 10104, 10061, 10201,
                                                    10401, 10264, 425,   387,   3092, 600,   400,   216,   205};
    unsigned counts[CityLayout::N_TILES] = {};
    for (const Tile &t: tiles) {
        ASSERT_LT(t.first, CityLayout::N_TILES);
        ++counts[t.first];
    }
    for (unsigned i = 0; i < CityLayout::N_TILES; ++i)
        EXPECT_EQ(counts[i], expected[i]) << CityLayout::TILE_OBJECTS[i];
    EXPECT_EQ(tiles.size(), 68126U);
    // Eight lights along a long street, four along a short one.
    EXPECT_EQ(counts[4], 8 * counts[1] + 4 * counts[0]);
}

TEST(CityTiles, FirstInstancesOfTheStageCity)
{
    const std::vector<Tile> &tiles = stage_tiles();
    const struct {
        const char *what;
        unsigned tile;
        unsigned n;
        Matrix expected;
    } cases[] = {
        {"long street", 1, 0, Matrix::translation(260, 100, 0)},
        {"short street", 0, 0, Matrix::translation(320, 70, 0)},
        {"3-way", 2, 0, placed(320, 100, 0, PI)},
        {"3-way", 2, 0, placed(320, 100, 0, -PI)},
        {"4-way", 3, 0, Matrix::translation(440, 100, 0)},
        {"street light", 4, 0, Matrix::translation(267.5f, 145, 0)},
        {"facing street light", 4, 1, placed(252.5f, 145, 0, PI)},
        {"next pair", 4, 2, Matrix::translation(267.5f, 115, 0)},
        {"panel", 12, 0, Matrix::translation(250, 55, 0)},
        {"roof edge", 13, 0, Matrix::translation(250, 55, 108)},
        {"roof piece", 15, 0, Matrix::translation(160, 60, 108)},
    };
    for (const auto &c: cases)
        EXPECT_TRUE(near(nth(tiles, c.tile, c.n), c.expected)) << c.what;

    // The very first tiles: the first node's lights, then its street.
    ASSERT_GE(tiles.size(), 9U);
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ(tiles[i].first, 4U) << i;
    EXPECT_EQ(tiles[8].first, 1U);
    // The first panel: the building generator's first draw, 48271, is 7
    // modulo 8.
    unsigned first_panel = 0;
    while (tiles[first_panel].first < 5)
        ++first_panel;
    EXPECT_EQ(tiles[first_panel].first, 12U);
}

// What holds for every building whatever the draws: panels all round the
// perimeter at every storey facing out, doorways only at street level, the
// roof edge on top, roof pieces covering the roof.
TEST(CityTiles, BuildingsWrapTheirPlots)
{
    for (const auto &[bx, by]: {std::pair(16U, 16U), std::pair(1U, 1U), std::pair(5U, 2U)}) {
        SCOPED_TRACE(std::to_string(bx) + "x" + std::to_string(by));
        const CityLayout layout(-35, 12, bx, by);
        const std::vector<Tile> tiles = tiles_of(layout);
        unsigned expected_panels = 0, expected_edges = 0, expected_roofs = 0;
        for (const CityLayout::Plot &p: layout.get_plots()) {
            const unsigned around = static_cast<unsigned>(2 * p.width + 2 * p.depth) / 10;
            expected_panels += around * p.floors;
            expected_edges += around;
            expected_roofs += static_cast<unsigned>(p.width / 20 * p.depth / 20);
        }
        unsigned panels = 0, edges = 0, roofs = 0;
        for (const auto &[tile, m]: tiles) {
            if (tile < 5)
                continue;
            const Vector3 at = translation_of(m);
            const CityLayout::Plot *plot = nullptr;
            for (const CityLayout::Plot &p: layout.get_plots())
                if (std::fabs(at.x - p.x) <= p.width / 2 && std::fabs(at.y - p.y) <= p.depth / 2)
                    plot = &p;
            ASSERT_TRUE(plot) << tile << " at " << at.x << " " << at.y;
            const float roof = 4 * static_cast<float>(plot->floors);
            if (tile >= 14) {
                ++roofs;
                EXPECT_EQ(at.z, roof);
                continue;
            }
            // A panel stands on the edge with its +x facing out.
            const Vector3 out = direction_of(m, x_axis);
            const Vector3 edge_point = at + out * 1.0f;
            EXPECT_TRUE(std::fabs(edge_point.x - plot->x) > plot->width / 2 ||
                        std::fabs(edge_point.y - plot->y) > plot->depth / 2)
                << tile << " at " << at.x << " " << at.y << " " << at.z;
            EXPECT_NEAR(std::fabs(out.x) + std::fabs(out.y), 1.0f, 1e-6f);
            EXPECT_EQ(std::fmod(at.z, 4.0f), 0.0f);
            if (tile == 13) {
                ++edges;
                EXPECT_EQ(at.z, roof);
            } else {
                ++panels;
                EXPECT_LT(at.z, roof);
                if (tile >= 11) {
                    EXPECT_EQ(at.z, 0.0f) << "doorway up the wall";
                }
            }
        }
        EXPECT_EQ(panels, expected_panels);
        EXPECT_EQ(edges, expected_edges);
        EXPECT_EQ(roofs, expected_roofs);
    }
}

TEST(CityTiles, SameCitySameTiles)
{
    const std::vector<Tile> again = tiles_of(CityLayout(170, 70, 16, 16));
    const std::vector<Tile> &tiles = stage_tiles();
    ASSERT_EQ(again.size(), tiles.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        ASSERT_EQ(again[i].first, tiles[i].first) << i;
        for (unsigned k = 0; k < 16; ++k)
            ASSERT_EQ(again[i].second[k], tiles[i].second[k]) << i;
    }
    // A second call on one layout starts the building generator anew.
    const std::vector<Tile> second = tiles_of(stage_city());
    ASSERT_EQ(second.size(), tiles.size());
    for (std::size_t i = 0; i < tiles.size(); ++i)
        ASSERT_EQ(second[i].first, tiles[i].first) << i;
}

TEST(CityGlyphs, Table)
{
    const struct {
        unsigned char c;
        int row;
    } cases[] = {
        {'A', 1}, {'M', 13}, {'Z', 26}, {'.', 27}, {':', 28}, {'/', 29}, {' ', -1},
        {'a', -1}, {0, -1}, {0xC3, -1}, {'0', -1}, {'-', -1},
    };
    for (const auto &c: cases) {
        const CityLayout::Glyph *glyph = CityLayout::find_glyph(c.c);
        EXPECT_EQ(glyph ? static_cast<int>(glyph - CityLayout::GLYPHS) : -1, c.row) << int(c.c);
    }
    EXPECT_STREQ(CityLayout::GLYPHS[29].object, "Neon slash.object");
    EXPECT_EQ(CityLayout::GLYPHS[30].character, 0);
    EXPECT_EQ(CityLayout::GLYPHS[0].object, nullptr);
    EXPECT_STREQ(CityLayout::TILE_OBJECTS[17], "Roof with penthouse.object");
}

TEST(CityGlyphs, TextWidth)
{
    const struct {
        const char *text;
        float width;
    } cases[] = {
        {"", 0},
        {"A", 1},
        {"AB", 1.8f},
        {"A B", 2.3f},
        {"abc", 0},
        {"I.:/", 0.2f + 0.2f + 0.2f + 0.5f},
        {"\xC3\x89", 0},
        {"MW", 2.4f},
    };
    for (const auto &c: cases)
        EXPECT_FLOAT_EQ(CityLayout::text_width(c.text), c.width) << c.text;
}

struct Letter {
    unsigned row;
    Vector3 at;
};

std::vector<Letter> lay_out(Matrix m, const std::string &text, Matrix *after = nullptr)
{
    std::vector<Letter> letters;
    CityLayout::lay_out_text(m, text, [&](unsigned row, const Matrix &l) { letters.push_back({row, translation_of(l)}); });
    if (after)
        *after = m;
    return letters;
}

TEST(CityGlyphs, RoofTextsLieOnTheRoofUnderThePoint)
{
    const CityLayout &city = stage_city();
    const struct {
        float x, y;
        const char *text;
        std::vector<Letter> letters;
    } cases[] = {
        {200, 100, "AB", {{1, {201, 100, 108}}, {2, {202.8f, 100, 108}}}},
        // Lower case is skipped and leaves no gap.
        {200, 100, "aB", {{2, {200.8f, 100, 108}}}},
        // So are the two bytes of a UTF-8 letter.
        {200, 100, "A\xC3\x89" "B", {{1, {201, 100, 108}}, {2, {202.8f, 100, 108}}}},
        {200, 100, "A B", {{1, {201, 100, 108}}, {2, {203.8f, 100, 108}}}},
        // Between the plots, on the ground.
        {260, 100, "A", {{1, {261, 100, 0}}}},
        // On the border of a footprint counts as outside.
        {250, 100, "I", {{9, {250.2f, 100, 0}}}},
    };
    for (const auto &c: cases) {
        SCOPED_TRACE(c.text);
        const std::vector<Letter> letters = lay_out(city.roof_text_matrix(c.x, c.y, 0, 2), c.text);
        ASSERT_EQ(letters.size(), c.letters.size());
        for (std::size_t i = 0; i < letters.size(); ++i) {
            EXPECT_EQ(letters[i].row, c.letters[i].row);
            EXPECT_NEAR(letters[i].at.x, c.letters[i].at.x, 1e-4f);
            EXPECT_NEAR(letters[i].at.y, c.letters[i].at.y, 1e-4f);
            EXPECT_EQ(letters[i].at.z, c.letters[i].at.z);
        }
    }

    // Turned and scaled about the point; the matrix ends past the text.
    Matrix after;
    const std::vector<Letter> turned = lay_out(city.roof_text_matrix(200, 100, HALF_PI, 3), "A/", &after);
    ASSERT_EQ(turned.size(), 2U);
    EXPECT_NEAR(turned[0].at.x, 200, 1e-4f);
    EXPECT_NEAR(turned[0].at.y, 101.5f, 1e-4f);
    EXPECT_NEAR(turned[1].at.y, 103.75f, 1e-4f);
    EXPECT_NEAR(after[13], 104.5f, 1e-4f);
    EXPECT_NEAR(after[5], 0, 1e-6f);
    EXPECT_NEAR(after[4], -3, 1e-6f);
    EXPECT_TRUE(near(after, placed(200, 104.5f, 108, HALF_PI) * Matrix::scaling(Vector3(3, 3, 3))));
}

// The sign frame before the mode: on the wall, its x running up the wall,
// its z out of it.
Matrix sign_frame(float x, float y, float z, float yaw, float size)
{
    return placed(x, y, z, yaw) * Matrix::scaling(Vector3(size, size, size)) * Matrix::rotation(HALF_PI, y_axis) *
           Matrix::rotation(PI, z_axis);
}

TEST(CityGlyphs, WallSignsFindTheNearestWall)
{
    const CityLayout &stage = stage_city();
    Matrix m = stage.wall_sign_matrix(200, 40, 20, 0, 1, CityLayout::text_width("A"));
    const std::vector<Letter> letters = lay_out(m, "A");
    ASSERT_EQ(letters.size(), 1U);
    EXPECT_NEAR(letters[0].at.x, 200, 1e-4f);
    EXPECT_NEAR(letters[0].at.y, 49.9f, 1e-4f);
    EXPECT_NEAR(letters[0].at.z, 20.5f, 1e-4f);
    // Letters run up the wall and face out of it, toward the point.
    const Vector3 along = direction_of(m, x_axis);
    const Vector3 facing = direction_of(m, z_axis);
    EXPECT_NEAR(along.z, 1, 1e-6f);
    EXPECT_NEAR(facing.y, -1, 1e-6f);

    // One 40 x 40 plot around the origin: which wall a point is signed on.
    const CityLayout one(0, 0, 1, 1);
    const struct {
        float x, y;
        float wall_x, wall_y, yaw;
    } cases[] = {
        {0, -30, 0, -20, THREE_HALVES_PI},
        {5, 25, 5, 20, HALF_PI},
        {-25, 3, -20, 3, PI},
        {30, 5, 20, 5, 0},
        // Inside, nearer the bottom than the right wall.
        {5, -15, 5, -20, THREE_HALVES_PI},
        // Inside, nearer the right wall.
        {15, -2, 20, -2, 0},
        // As near one wall as the other: the wall facing y stays.
        {10, -10, 10, -20, THREE_HALVES_PI},
        // Beside the plot but below its bottom: no wall; the origin.
        {-30, -30, 0, 0, 0},
        // Above its top and beside it: no wall either.
        {-30, 30, 0, 0, 0},
        // On the bottom edge: the y wall, and no x wall is tried.
        {5, -20, 5, -20, THREE_HALVES_PI},
    };
    for (const auto &c: cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
        EXPECT_TRUE(near(one.wall_sign_matrix(c.x, c.y, 7, 0, 2, 0),
                         sign_frame(c.wall_x, c.wall_y, 7, c.yaw, 2) * Matrix::translation(0, 0, 0.1f)));
    }
}

TEST(CityGlyphs, WallSignModes)
{
    const CityLayout one(0, 0, 1, 1);
    const float t = 2.4f;
    const Matrix base = sign_frame(0, -20, 3, THREE_HALVES_PI, 1.5f);
    const Matrix off_wall = Matrix::translation(0, 0, 0.1f);
    const Matrix up = Matrix::rotation(HALF_PI, x_axis) * Matrix::translation(0, 0.7f, 0);
    const Matrix down = Matrix::rotation(-HALF_PI, x_axis) * Matrix::translation(0, -0.7f, 0);
    const Matrix sideways = Matrix::rotation(-HALF_PI, z_axis) * Matrix::translation(-t / 2, 0, 0);
    const Matrix flipped = Matrix::rotation(PI, z_axis) * Matrix::translation(-t, 0, 0);
    const Matrix expected[8] = {
        base * off_wall,
        base * up,
        base * down,
        base * sideways,
        base * off_wall * flipped,
        base * up * flipped,
        base * down * flipped,
        base * sideways * flipped,
    };
    for (int mode = 0; mode < 8; ++mode)
        EXPECT_TRUE(near(one.wall_sign_matrix(0, -30, 3, mode, 1.5f, t), expected[mode])) << mode;

    // Mode 3 runs the sign level along the wall, centred on the point.
    Matrix after;
    const Matrix sideways_sign = one.wall_sign_matrix(0, -30, 3, 3, 1, t);
    const std::vector<Letter> letters = lay_out(sideways_sign, "MW", &after);
    ASSERT_EQ(letters.size(), 2U);
    EXPECT_NEAR(translation_of(sideways_sign).x + translation_of(after).x, 0, 1e-4f);
    EXPECT_NEAR(std::fabs(translation_of(sideways_sign).x), t / 2, 1e-4f);
    EXPECT_NEAR(direction_of(sideways_sign, x_axis).z, 0, 1e-6f);
    EXPECT_NEAR(letters[0].at.z, 3, 1e-4f);
    EXPECT_NEAR(letters[1].at.z, 3, 1e-4f);
}

} // namespace
