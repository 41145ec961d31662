#pragma once
// The night city as numbers: the block grid, the building plots, the street
// graph, the street queries and the camera route through the streets. No
// GL call anywhere; City draws what this decides.
//
// The grid has (2 x blocks_x - 1) x (2 x blocks_y - 1) cells. Cells with
// both coordinates even are blocks, both odd crossings, the others street
// cells; cell (x, y) lies at world (x x 30 + origin x, y x 30 + origin y).
// Everything is drawn from fixed seeds: the same arguments always give the
// same layout, and the same steps and seed the same route and animation.
// The construction makes a few plain passes over the grid with nothing
// allocated per cell; the queries allocate nothing.

#include "core/vector.h"
#include "gl/scene/animation.h"

#include <cstdint>
#include <memory>
#include <vector>

// The minimal standard generator (Park and Miller): the state, in 1 to
// 2147483646, becomes state x 48271 mod 2147483647 at each draw, which
// returns it. A seed of 0 (mod 2147483647) is taken as 1.
class CityRandom {
public:
    explicit CityRandom(std::uint32_t seed);

    std::uint32_t draw();
    // float(draw - 1) x 2^-31, kept below 1: in [0, 0.99999994].
    float draw_canonical();
    static float canonical(std::uint32_t value);

    std::uint32_t get_state() const { return state; }

private:
    std::uint32_t state;
};

class CityLayout {
public:
    using Cell = Orv::LinAl::Vector<int, 2>;
    using Vector2 = Orv::LinAl::Vector<float, 2>;

    enum CellValue : std::uint8_t {
        UNDECIDED = 0,
        BUILDING = 1,
        STREET = 2,
        // A crossing where three or four streets meet.
        JUNCTION = 3,
    };

    // Centre, extents (40 or 100) and storeys (8 to 32).
    struct Plot {
        float x;
        float y;
        float width;
        float depth;
        unsigned floors;
    };

    struct Endpoint {
        Vector2 position;
        // A unit axis vector.
        Vector2 direction;
    };

    // A piece of street: a straight stretch with two endpoints, or a
    // junction with three or four.
    struct Node {
        Vector2 position;
        unsigned n_endpoints = 0;
        Endpoint endpoints[4];

        // std::logic_error "Too many endpoints" on a node that has four.
        void add_endpoint(const Vector2 &position, const Vector2 &direction);
    };

    static constexpr float CELL_SIZE = 30;
    // The order in which the four directions are always tried.
    static const Cell DIRECTIONS[4];

    // Lays out plots and streets. std::invalid_argument
    // "CityLayout::CityLayout" for 0 blocks either way, or more than 2^30
    // (the grid's width or cells would not fit); std::logic_error
    // "Bad city layout" should the plots leave a crossing with fewer than
    // two streets (they never do).
    CityLayout(float origin_x, float origin_y, unsigned blocks_x, unsigned blocks_y);

    float get_origin_x() const { return origin_x; }
    float get_origin_y() const { return origin_y; }
    unsigned get_blocks_x() const { return blocks_x; }
    unsigned get_blocks_y() const { return blocks_y; }
    unsigned get_grid_width() const { return width; }
    unsigned get_grid_height() const { return height; }
    // Row-major, one CellValue per cell.
    const std::vector<std::uint8_t> &get_grid() const { return grid; }
    // std::out_of_range "CityLayout::get_cell" outside the grid.
    std::uint8_t get_cell(int x, int y) const;
    const std::vector<Plot> &get_plots() const { return plots; }
    const std::vector<Node> &get_nodes() const { return nodes; }
    // The world position of a cell, which need not lie in the grid.
    Vector2 get_cell_position(const Cell &cell) const;

    // Inside the grid and off its border rows and columns.
    bool is_inside(const Cell &cell) const;
    // Inside, and a street or junction.
    bool is_street(const Cell &cell) const;
    // Walking from the cell itself in the direction, a building or an
    // undecided cell comes before the border. std::invalid_argument
    // "CityLayout::street_ends_inside" for the direction (0, 0), whose walk
    // would never end.
    bool street_ends_inside(const Cell &cell, const Cell &direction) const;
    // The neighbour in the direction is a street that ends inside the city.
    bool can_enter(const Cell &cell, const Cell &direction) const;

    // A random walk of up to steps cells from a random crossing, the start
    // included; it stops early where no street goes on. Going straight
    // weighs 2, each turn into a street that ends inside the city 1.
    // std::invalid_argument "City::generate_route" for a city narrower or
    // shallower than 2 blocks, or without a crossing from which a street
    // can be entered.
    std::vector<Cell> generate_route(unsigned steps, unsigned seed) const;
    // The route as a new camera animation at eye height: one cell per
    // second on straight stretches, quarter circles of 1.5707964 s at
    // corners, jittered headings, and a final glance to the left near the
    // ground. The animation owns its key frames. std::invalid_argument
    // "City::create_flythrough" for 0 steps; generate_route's errors.
    std::unique_ptr<Orv::GL::Animation> create_flythrough(unsigned steps, unsigned seed) const;

private:
    // Cells as 64-bit pairs, so that no walk or neighbour overflows.
    bool inside(std::int64_t x, std::int64_t y) const;
    std::uint8_t &cell_at(unsigned x, unsigned y) { return grid[x + static_cast<std::size_t>(y) * width]; }
    // Of a cell that is inside the grid.
    std::uint8_t value_at(std::int64_t x, std::int64_t y) const
    {
        return grid[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * width];
    }
    Vector2 position_of(unsigned x, unsigned y) const;
    void generate_plots();
    void generate_streets();

    float origin_x;
    float origin_y;
    unsigned blocks_x;
    unsigned blocks_y;
    unsigned width;
    unsigned height;
    std::vector<std::uint8_t> grid;
    std::vector<Plot> plots;
    std::vector<Node> nodes;
};
