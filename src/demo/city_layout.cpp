#include "demo/city_layout.h"

#include <stdexcept>

namespace {

constexpr std::uint32_t MODULUS = 2147483647;
// Every cell coordinate, 2 x blocks - 1 at most, then fits an int.
constexpr unsigned MAX_BLOCKS = 1U << 30;

} // namespace

CityRandom::CityRandom(std::uint32_t seed): state(seed % MODULUS)
{
    if (!state)
        state = 1;
}

std::uint32_t CityRandom::draw()
{
    state = static_cast<std::uint32_t>(static_cast<std::uint64_t>(state) * 48271 % MODULUS);
    return state;
}

float CityRandom::draw_canonical()
{
    return canonical(draw());
}

float CityRandom::canonical(std::uint32_t value)
{
    // Near the top the float of the draw rounds up to 2^31.
    const float c = static_cast<float>(value - 1) * 0x1p-31f;
    return c < 1.0f ? c : 0x1.fffffep-1f;
}

const CityLayout::Cell CityLayout::DIRECTIONS[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

void CityLayout::Node::add_endpoint(const Vector2 &p, const Vector2 &d)
{
    if (n_endpoints >= 4)
        throw std::logic_error("Too many endpoints");
    endpoints[n_endpoints++] = Endpoint{p, d};
}

CityLayout::CityLayout(float ox, float oy, unsigned bx, unsigned by)
    : origin_x(ox), origin_y(oy), blocks_x(bx), blocks_y(by)
{
    // Zero blocks would make the grid width wrap around.
    if (!bx || !by || bx > MAX_BLOCKS || by > MAX_BLOCKS)
        throw std::invalid_argument("CityLayout::CityLayout");
    width = 2 * bx - 1;
    height = 2 * by - 1;
    grid.assign(static_cast<std::size_t>(width) * height, UNDECIDED);
    generate_plots();
    generate_streets();
}

std::uint8_t CityLayout::get_cell(int x, int y) const
{
    if (x < 0 || y < 0 || static_cast<unsigned>(x) >= width || static_cast<unsigned>(y) >= height)
        throw std::out_of_range("CityLayout::get_cell");
    return value_at(x, y);
}

CityLayout::Vector2 CityLayout::get_cell_position(const Cell &cell) const
{
    return Vector2(static_cast<float>(cell.x) * CELL_SIZE + origin_x,
                   static_cast<float>(cell.y) * CELL_SIZE + origin_y);
}

CityLayout::Vector2 CityLayout::position_of(unsigned x, unsigned y) const
{
    return Vector2(static_cast<float>(x) * CELL_SIZE + origin_x, static_cast<float>(y) * CELL_SIZE + origin_y);
}

void CityLayout::generate_plots()
{
    CityRandom random(1);
    for (unsigned i = 0; i < blocks_y; ++i) {
        for (unsigned j = 0; j < blocks_x; ++j) {
            if (cell_at(2 * j, 2 * i) != UNDECIDED)
                continue;
            const std::uint32_t g = random.draw();
            const unsigned wx = j + 1 < blocks_x && cell_at(2 * j + 2, 2 * i) == UNDECIDED ? g & 1 : 0;
            // The blocks below are still free: no plot reaches down into
            // a row before it is visited.
            const unsigned wy = i + 1 < blocks_y ? (g >> 1) & 1 : 0;
            const Vector2 centre = position_of(2 * j + wx, 2 * i + wy);
            const unsigned floors = 8 + random.draw() % 25;
            plots.push_back(Plot{centre.x, centre.y, wx ? 100.0f : 40.0f, wy ? 100.0f : 40.0f, floors});
            for (unsigned c = 0; c <= 2 * wy; ++c)
                for (unsigned a = 0; a <= 2 * wx; ++a)
                    cell_at(2 * j + a, 2 * i + c) = BUILDING;
        }
    }
}

void CityLayout::generate_streets()
{
    // Crossings first: each becomes a straight stretch through it or a
    // junction, and a straight crossing claims its two street cells.
    for (unsigned e = 0; e + 1 < blocks_y; ++e) {
        for (unsigned g = 0; g + 1 < blocks_x; ++g) {
            const unsigned x = 2 * g + 1;
            const unsigned y = 2 * e + 1;
            if (cell_at(x, y) != UNDECIDED)
                continue;
            unsigned open = 0;
            for (const Cell &d: DIRECTIONS)
                open += cell_at(x + d.x, y + d.y) != BUILDING;
            if (open < 2)
                throw std::logic_error("Bad city layout");
            cell_at(x, y) = open == 2 ? STREET : JUNCTION;

            Node node;
            node.position = position_of(x, y);
            const float reach = open == 2 ? 50.0f : 10.0f;
            for (const Cell &d: DIRECTIONS) {
                std::uint8_t &neighbour = cell_at(x + d.x, y + d.y);
                if (neighbour == BUILDING)
                    continue;
                const Vector2 dir(d.x, d.y);
                node.add_endpoint(node.position + dir * reach, dir);
                if (open == 2) {
                    if (neighbour != UNDECIDED)
                        throw std::logic_error("Bad city layout");
                    neighbour = STREET;
                }
            }
            nodes.push_back(node);
        }
    }

    // The street cells left over are short stretches between two
    // crossings, or from a crossing out of the city.
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            if (cell_at(x, y) != UNDECIDED)
                continue;
            cell_at(x, y) = STREET;
            Node node;
            node.position = position_of(x, y);
            for (const Cell &d: DIRECTIONS) {
                const std::int64_t nx = static_cast<std::int64_t>(x) + d.x;
                const std::int64_t ny = static_cast<std::int64_t>(y) + d.y;
                const bool in_grid = nx >= 0 && ny >= 0 && nx < width && ny < height;
                if (in_grid && value_at(nx, ny) == BUILDING)
                    continue;
                const Vector2 dir(d.x, d.y);
                node.add_endpoint(node.position + dir * 20.0f, dir);
            }
            nodes.push_back(node);
        }
    }
}

bool CityLayout::inside(std::int64_t x, std::int64_t y) const
{
    return x > 0 && y > 0 && x + 1 < width && y + 1 < height;
}

bool CityLayout::is_inside(const Cell &cell) const
{
    return inside(cell.x, cell.y);
}

bool CityLayout::is_street(const Cell &cell) const
{
    return inside(cell.x, cell.y) && value_at(cell.x, cell.y) >= STREET;
}

bool CityLayout::street_ends_inside(const Cell &cell, const Cell &direction) const
{
    if (!direction.x && !direction.y)
        throw std::invalid_argument("CityLayout::street_ends_inside");
    for (std::int64_t x = cell.x, y = cell.y; inside(x, y); x += direction.x, y += direction.y)
        if (value_at(x, y) < STREET)
            return true;
    return false;
}

bool CityLayout::can_enter(const Cell &cell, const Cell &direction) const
{
    const std::int64_t x = static_cast<std::int64_t>(cell.x) + direction.x;
    const std::int64_t y = static_cast<std::int64_t>(cell.y) + direction.y;
    return inside(x, y) && value_at(x, y) >= STREET && street_ends_inside(cell, direction);
}
