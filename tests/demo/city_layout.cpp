/*
 * Checks CityLayout's generated grid, plots and street nodes, and the CityRandom generator behind
 * them. CityRandom multiplies its state by 48271 modulo 2^31 - 1, with seeds folded into the
 * states 1 to 2^31 - 2. For n blocks the grid has 2 * n - 1 cells per side, spaced 30 units apart
 * from the origin, and the nodes are the street stretches and junctions. Tests pin the stage city,
 * check rules over several shapes, and check that bad sizes, cells and directions are refused.
 */
#include "demo/city_layout.h"

#include "support/thrown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Orv::Testing::thrown_text;
using Cell = CityLayout::Cell;

// The city stage's city.
const CityLayout &stage_city()
{
    static const CityLayout layout(170, 70, 16, 16);
    return layout;
}

// Tally filled by count_streets, compared with the stage city's known totals.
struct StreetCounts {
    unsigned long_streets = 0;
    unsigned short_streets = 0;
    unsigned three_way = 0;
    unsigned four_way = 0;
    unsigned streetlights = 0;
};

// Street lights stand in pairs at 5, 35, 65 ... along a stretch.
StreetCounts count_streets(const CityLayout &layout)
{
    StreetCounts counts;
    // Nodes with three or four endpoints are junctions, and a two-endpoint node is a stretch, long
    // when above 50 units. A stretch of 100 gets lights at 5, 35, 65 and 95, so 8; one of 40 gets
    // 4; one of 5 or less gets none.
    for (const CityLayout::Node &node: layout.get_nodes()) {
        if (node.n_endpoints == 3)
            ++counts.three_way;
        else if (node.n_endpoints == 4)
            ++counts.four_way;
        else if (node.n_endpoints == 2) {
            const CityLayout::Vector2 span = node.endpoints[1].position - node.endpoints[0].position;
            const float length = std::sqrt(span.x * span.x + span.y * span.y);
            ++(length > 50 ? counts.long_streets : counts.short_streets);
            if (length > 5)
                for (float f = 5; f < length; f += 30)
                    counts.streetlights += 2;
        }
    }
    return counts;
}

TEST(CityRandom, DrawsTheMinimalStandardSequence)
{
    CityRandom random(1);
    // 1 * 48271 = 48271, and 48271 * 48271 = 2330089441, minus 2147483647, gives 182605794.
    EXPECT_EQ(random.draw(), 48271U);
    EXPECT_EQ(random.draw(), 182605794U);
    for (unsigned i = 2; i < 10000; ++i)
        random.draw();
    // The published check value of the generator.
    EXPECT_EQ(random.get_state(), 399268537U);
}

TEST(CityRandom, SeedsOutsideTheStatesAreFolded)
{
    // Seeds 0, 2^31 - 1 and above lie outside the states 1 to 2^31 - 2 and all fold to 1; the rest
    // are kept as they are.
    const struct {
        std::uint32_t seed;
        std::uint32_t state;
    } cases[] = {
        {0, 1},
        {1, 1},
        {2147483646, 2147483646},
        {2147483647, 1},
        {2147483648U, 1},
        {4294967295U, 1},
    };
    for (const auto &c: cases)
        EXPECT_EQ(CityRandom(c.seed).get_state(), c.state) << c.seed;

    // The largest state times 48271 needs 64 bits.
    CityRandom top(2147483646);
    // 2147483646 is -1 modulo 2147483647, so its product with 48271 leaves 2147483647 - 48271.
    EXPECT_EQ(top.draw(), 2147483647U - 48271U);
}

TEST(CityRandom, CanonicalValuesStayBelowOne)
{
    // The first three cases fit (state - 1) / 2^31, so 1073741825 gives 0.5. Near the top such a
    // quotient would round up to 1, but the result is held at 0.99999994, the largest float below
    // one; 2147483456 is low enough to round below it.
    EXPECT_EQ(CityRandom::canonical(1), 0.0f);
    EXPECT_EQ(CityRandom::canonical(2), 0x1p-31f);
    EXPECT_EQ(CityRandom::canonical(1073741825), 0.5f);
    EXPECT_EQ(CityRandom::canonical(2147483646), 0.99999994f);
    EXPECT_EQ(CityRandom::canonical(2147483520), 0.99999994f);
    EXPECT_LT(CityRandom::canonical(2147483456), 0.99999994f);

    CityRandom random(5);
    CityRandom again(5);
    // draw_canonical is canonical applied to the next draw.
    EXPECT_EQ(random.draw_canonical(), CityRandom::canonical(again.draw()));
}

TEST(CityLayout, StageCityHasTheKnownPlotsAndStreets)
{
    const CityLayout &layout = stage_city();
    // 16 blocks give 2 * 16 - 1 = 31 cells per side.
    EXPECT_EQ(layout.get_grid_width(), 31U);
    EXPECT_EQ(layout.get_grid_height(), 31U);
    ASSERT_EQ(layout.get_plots().size(), 110U);
    const CityLayout::Plot &first = layout.get_plots()[0];
    // The first plot is the four-block one centred on cell (1, 1), at 170 + 30 = 200 and 70 + 30 =
    // 100; its width of 100 spans two blocks and the street between them.
    EXPECT_EQ(first.x, 200);
    EXPECT_EQ(first.y, 100);
    EXPECT_EQ(first.width, 100);
    EXPECT_EQ(first.depth, 100);
    EXPECT_EQ(first.floors, 27U);

    EXPECT_EQ(layout.get_nodes().size(), 397U);
    const StreetCounts counts = count_streets(layout);
    EXPECT_EQ(counts.long_streets, 46U);
    EXPECT_EQ(counts.short_streets, 207U);
    EXPECT_EQ(counts.three_way, 108U);
    EXPECT_EQ(counts.four_way, 36U);
    EXPECT_EQ(counts.streetlights, 1196U);

    // The first node is the first undecided crossing, (3, 1), where a
    // street runs down between the first plot and the next.
    const CityLayout::Node &node = layout.get_nodes()[0];
    // Cell (3, 1) lies at 170 + 3 * 30 = 260 and 70 + 30 = 100; the stretch ends 50 units away in
    // each direction along y, and each endpoint points away from the node.
    EXPECT_EQ(node.position, CityLayout::Vector2(260, 100));
    ASSERT_EQ(node.n_endpoints, 2U);
    EXPECT_EQ(node.endpoints[0].position, CityLayout::Vector2(260, 150));
    EXPECT_EQ(node.endpoints[0].direction, CityLayout::Vector2(0, 1));
    EXPECT_EQ(node.endpoints[1].position, CityLayout::Vector2(260, 50));
    EXPECT_EQ(node.endpoints[1].direction, CityLayout::Vector2(0, -1));
}

TEST(CityLayout, OneBlockIsOnePlotAndNoStreet)
{
    // A single block leaves no street, so the grid is one BUILDING cell and the plot sits on the
    // origin itself.
    const CityLayout layout(5, -3, 1, 1);
    ASSERT_EQ(layout.get_plots().size(), 1U);
    const CityLayout::Plot &plot = layout.get_plots()[0];
    EXPECT_EQ(plot.x, 5);
    EXPECT_EQ(plot.y, -3);
    EXPECT_EQ(plot.width, 40);
    EXPECT_EQ(plot.depth, 40);
    EXPECT_EQ(plot.floors, 27U);
    EXPECT_TRUE(layout.get_nodes().empty());
    EXPECT_EQ(layout.get_grid(), std::vector<std::uint8_t>{CityLayout::BUILDING});
}

// What holds for every city, over shapes that reach the edges differently.
TEST(CityLayout, EveryCityKeepsItsStreetRules)
{
    const struct {
        unsigned bx, by;
    } shapes[] = {{16, 16}, {1, 6}, {6, 1}, {2, 2}, {7, 3}, {3, 9}, {24, 5}};
    for (const auto &s: shapes) {
        SCOPED_TRACE(std::to_string(s.bx) + "x" + std::to_string(s.by));
        const CityLayout layout(-40, 15, s.bx, s.by);
        // The last block column and row lie at cell 2 * (n - 1), at 30 units per cell from the
        // origin.
        const float last_column_x = static_cast<float>(2 * (s.bx - 1)) * 30 - 40;
        const float last_row_y = static_cast<float>(2 * (s.by - 1)) * 30 + 15;
        unsigned blocks = 0;
        for (const CityLayout::Plot &plot: layout.get_plots()) {
            // A plot wider or deeper than 40 covers two blocks in that direction, so the blocks
            // summed over all plots must add up to bx * by.
            blocks += (plot.width > 40 ? 2 : 1) * (plot.depth > 40 ? 2 : 1);
            // A plot whose left edge lies past the column before the last can only hold the last
            // column, so it must be one block wide; the depth check below does the same for rows.
            if (plot.x - plot.width / 2 > last_column_x - 30) {
                EXPECT_EQ(plot.width, 40) << plot.x << " " << plot.y;
            }
            if (plot.y - plot.depth / 2 > last_row_y - 30) {
                EXPECT_EQ(plot.depth, 40) << plot.x << " " << plot.y;
            }
            EXPECT_GE(plot.floors, 8U);
            EXPECT_LE(plot.floors, 32U);
        }
        EXPECT_EQ(blocks, s.bx * s.by);

        // Generation leaves no cell UNDECIDED.
        for (std::uint8_t value: layout.get_grid())
            EXPECT_NE(value, CityLayout::UNDECIDED);

        for (const CityLayout::Node &node: layout.get_nodes()) {
            ASSERT_GE(node.n_endpoints, 2U);
            ASSERT_LE(node.n_endpoints, 4U);
            if (node.n_endpoints == 2) {
                EXPECT_EQ(node.endpoints[0].direction, -node.endpoints[1].direction)
                    << node.position.x << " " << node.position.y;
            }
            // Maps the node position back to its cell, whose value must be STREET or above.
            const Cell cell(static_cast<int>((node.position.x + 40) / 30), static_cast<int>((node.position.y - 15) / 30));
            EXPECT_GE(layout.get_cell(cell.x, cell.y), CityLayout::STREET);
        }
    }
}

TEST(CityLayout, SameArgumentsGiveTheSameCity)
{
    const CityLayout a(170, 70, 16, 16);
    const CityLayout &b = stage_city();
    EXPECT_EQ(a.get_grid(), b.get_grid());
    ASSERT_EQ(a.get_plots().size(), b.get_plots().size());
    for (std::size_t i = 0; i < a.get_plots().size(); ++i) {
        const CityLayout::Plot &p = a.get_plots()[i];
        const CityLayout::Plot &q = b.get_plots()[i];
        EXPECT_TRUE(p.x == q.x && p.y == q.y && p.width == q.width && p.depth == q.depth && p.floors == q.floors)
            << i;
    }
    ASSERT_EQ(a.get_nodes().size(), b.get_nodes().size());
    for (std::size_t i = 0; i < a.get_nodes().size(); ++i) {
        const CityLayout::Node &m = a.get_nodes()[i];
        const CityLayout::Node &n = b.get_nodes()[i];
        EXPECT_EQ(m.position, n.position) << i;
        ASSERT_EQ(m.n_endpoints, n.n_endpoints) << i;
        for (unsigned k = 0; k < m.n_endpoints; ++k) {
            EXPECT_EQ(m.endpoints[k].position, n.endpoints[k].position) << i;
            EXPECT_EQ(m.endpoints[k].direction, n.endpoints[k].direction) << i;
        }
    }

    // The origin moves the city, not its layout.
    const CityLayout moved(0, 0, 16, 16);
    // Moving the origin leaves the grid unchanged and shifts the plots, so the first plot sits at
    // 0 + 30.
    EXPECT_EQ(moved.get_grid(), b.get_grid());
    EXPECT_EQ(moved.get_plots()[0].x, 30);
}

TEST(CityLayout, NodeTakesFourEndpoints)
{
    CityLayout::Node node;
    for (unsigned i = 0; i < 4; ++i)
        node.add_endpoint(CityLayout::Vector2(static_cast<float>(i), 0), CityLayout::Vector2(1, 0));
    EXPECT_EQ(node.n_endpoints, 4U);
    EXPECT_EQ(node.endpoints[3].position, CityLayout::Vector2(3, 0));
    // A fifth endpoint throws logic_error and leaves the count at 4.
    EXPECT_EQ(thrown_text<std::logic_error>([&] { node.add_endpoint({5, 0}, {0, 1}); }), "Too many endpoints");
    EXPECT_EQ(node.n_endpoints, 4U);
}

TEST(CityLayout, RefusesBlockCountsWithoutAGrid)
{
    const struct {
        unsigned bx, by;
    } cases[] = {{0, 16}, {16, 0}, {0, 0}, {2147483649U, 1}, {1, 4294967295U}};
    for (const auto &c: cases)
        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { CityLayout(0, 0, c.bx, c.by); }), "CityLayout::CityLayout")
            << c.bx << "x" << c.by;
}

TEST(CityLayout, CellsOutsideTheGridAreRefused)
{
    const CityLayout &layout = stage_city();
    // get_cell covers the whole 31 by 31 grid, border included, from 0 to 30.
    EXPECT_EQ(layout.get_cell(0, 0), CityLayout::BUILDING);
    EXPECT_EQ(layout.get_cell(30, 30), CityLayout::BUILDING);
    for (const Cell &c: {Cell(-1, 0), Cell(0, -1), Cell(31, 0), Cell(0, 31)})
        EXPECT_EQ(thrown_text<std::out_of_range>([&] { layout.get_cell(c.x, c.y); }), "CityLayout::get_cell")
            << c.x << "," << c.y;
}

TEST(CityLayout, StreetQueries)
{
    const CityLayout &layout = stage_city();
    const Cell left(-1, 0), right(1, 0), down(0, 1), up(0, -1);

    const struct {
        Cell cell;
        // is_inside leaves out the border rows and columns 0 and 30, and is_street holds only
        // inside; extreme coordinates are simply outside.
        bool inside, street;
    } cells[] = {
        {{1, 1}, true, false},   // inside the first four-block plot
        {{3, 1}, true, true},
        {{3, 0}, false, false},  // a street cell, but on the border row
        {{2, 3}, true, true},
        {{29, 29}, true, true},
        {{30, 29}, false, false},
        {{29, 30}, false, false},
        {{0, 5}, false, false},
        {{-1, 5}, false, false},
        {{5, -1}, false, false},
        {{2147483647, 5}, false, false},
        {{-2147483647 - 1, -2147483647 - 1}, false, false},
    };
    for (const auto &c: cells) {
        EXPECT_EQ(layout.is_inside(c.cell), c.inside) << c.cell.x << "," << c.cell.y;
        EXPECT_EQ(layout.is_street(c.cell), c.street) << c.cell.x << "," << c.cell.y;
    }

    const struct {
        Cell cell, direction;
        // street_ends_inside walks from the cell along the direction. Here can_enter is true only
        // for (23, 25) heading right, where the stage route starts.
        bool ends_inside, enter;
    } walks[] = {
        // The walk starts at the cell itself, a building here.
        {{1, 1}, left, true, false},
        // To the left the street runs out of the city, though (2, 3) is a
        // street.
        {{3, 3}, left, false, false},
        {{23, 25}, right, true, true},
        {{3, 0}, down, false, false},
        {{0, 3}, right, false, false},
        {{-5, 3}, right, false, false},
        {{2147483647, 3}, right, false, false},
        {{3, -2147483647 - 1}, up, false, false},
    };
    for (const auto &w: walks) {
        EXPECT_EQ(layout.street_ends_inside(w.cell, w.direction), w.ends_inside)
            << w.cell.x << "," << w.cell.y << " toward " << w.direction.x << "," << w.direction.y;
        EXPECT_EQ(layout.can_enter(w.cell, w.direction), w.enter)
            << w.cell.x << "," << w.cell.y << " toward " << w.direction.x << "," << w.direction.y;
    }
    EXPECT_TRUE(layout.is_street(Cell(2, 3)));

    // A zero direction is refused with invalid_argument.
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { layout.street_ends_inside({3, 3}, {0, 0}); }),
              "CityLayout::street_ends_inside");
}

} // namespace
