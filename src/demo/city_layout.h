#pragma once
// The night city as numbers: the block grid, the building plots, the street
// graph, the street queries, the camera route through the streets, and
// where every tile and neon letter goes. No GL call anywhere; City draws
// what this decides.
//
// The grid has (2 x blocks_x - 1) x (2 x blocks_y - 1) cells. Cells with
// both coordinates even are blocks, both odd crossings, the others street
// cells; cell (x, y) lies at world (x x 30 + origin x, y x 30 + origin y).
// Everything is drawn from fixed seeds: the same arguments always give the
// same layout, and the same steps and seed the same route and animation.
// The construction makes a few plain passes over the grid with nothing
// allocated per cell; the queries allocate nothing.

#include "core/vector.h"
#include "gl/matrix.h"
#include "gl/scene/animation.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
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

    // A neon letter: its byte, its object and its advance in letter units
    // (one unit is one letter height).
    struct Glyph {
        char character;
        const char *object;
        float advance;
    };

    static constexpr float CELL_SIZE = 30;
    // The order in which the four directions are always tried.
    static const Cell DIRECTIONS[4];
    // The tile objects: streets 0-3, the street light 4, wall panels 5-12
    // (11 and 12 with doorways), the roof edge 13 and roof pieces 14-17.
    static constexpr unsigned N_TILES = 18;
    static const char *const TILE_OBJECTS[N_TILES];
    // Row 0 is the space, without object; rows 1 to 29 the letters A-Z and
    // ". : /"; row 30, of character 0, ends the table.
    static constexpr unsigned N_GLYPHS = 30;
    static const Glyph GLYPHS[N_GLYPHS + 1];

    using TileCallback = std::function<void(unsigned tile, const Orv::GL::Matrix &matrix)>;
    // A glyph row from 1 to 29 and the letter's matrix.
    using GlyphCallback = std::function<void(unsigned row, const Orv::GL::Matrix &matrix)>;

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

    // Every tile of the city with its matrix, about 68,000 for 16 x 16
    // blocks: per street node its street lights, then its street piece;
    // then per plot its panels storey by storey round the perimeter, the
    // roof edge on top, then its roof pieces row by row. The panel and
    // roof choices come from a generator seeded 1 of their own, so every
    // call hands out the same tiles. Allocates nothing itself; about 4 ms
    // for the 16 x 16 city with a callback that stores the pairs.
    void place_tiles(const TileCallback &place) const;

    // The glyph row of a byte among rows 1 to 29 (the byte taken as
    // unsigned), or null; the space is not among them.
    static const Glyph *find_glyph(unsigned char c);
    // Lays the text out along the matrix's x axis, each letter centred in
    // its advance, and moves the matrix past it. A space advances by half a
    // unit without a letter; a byte without a glyph row is skipped with no
    // advance (lower case among them).
    static void lay_out_text(Orv::GL::Matrix &matrix, std::string_view text, const GlyphCallback &place);
    // The advances of the text's bytes added up: 0.5 for a space, nothing
    // for a byte without a row.
    static float text_width(std::string_view text);
    // Where a roof text starts: at the point, on the roof of the first plot
    // whose footprint strictly holds it (at 0 on none), turned by the angle
    // about z and scaled by the size.
    Orv::GL::Matrix roof_text_matrix(float x, float y, float angle, float size) const;
    // Where a wall sign of the text width goes: on the building wall
    // nearest to (x, y), at height z, its letters running along the sign's
    // x axis and facing out of the wall along its z axis. Mode 0 stands it
    // 0.1 off the wall, running upwards; 1 and 2 tilt it a quarter turn
    // about its x axis, 3 turns it to run sideways centred on the point,
    // and bit 2 turns it about its own z axis. Without plots the wall is
    // taken at (0, 0) facing +x.
    Orv::GL::Matrix wall_sign_matrix(float x, float y, float z, int mode, float size, float width) const;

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
