/*
 * Lays out a city grid and routes through it. The grid has 2 x blocks - 1 cells each way: even
 * coordinates hold blocks, odd ones the streets and crossings between them. The constructor fills
 * every block with a plot, some joined to neighbours, under a fixed seed, then turns the cells
 * left over into street nodes with endpoints. generate_route walks the streets from a random
 * crossing, and create_flythrough turns such a route into key frames of a camera animation.
 */
#include "demo/city_layout.h"

#include "core/time_delta.h"
#include "gl/scene/keyframe.h"
#include "gl/scene/transform.h"

#include <cmath>
#include <stdexcept>

namespace {

constexpr std::uint32_t MODULUS = 2147483647;
// Every cell coordinate, 2 x blocks - 1 at most, then fits an int.
constexpr unsigned MAX_BLOCKS = 1U << 30;

constexpr float HALF_PI = 1.5707964f;
constexpr float PI = 3.1415927f;
constexpr float TWO_PI = 6.2831855f;
constexpr double DEGREES_PER_RADIAN = 57.29577951308232;
constexpr float EYE_HEIGHT = 6;

} // namespace

// Seeds are taken modulo 2^31 - 1 and zero becomes 1, since a zero state would stay zero: seeds 0
// and 2147483647 both start at 1.
CityRandom::CityRandom(std::uint32_t seed): state(seed % MODULUS)
{
    if (!state)
        state = 1;
}

std::uint32_t CityRandom::draw()
{
    // The recurrence of std::minstd_rand; the 64-bit product cannot overflow, and every draw lies
    // from 1 to 2^31 - 2.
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
    // The largest draw, 2^31 - 2, gives 2^31 - 3, which rounds to 2^31 as a float and would make
    // exactly 1; such results are held just below 1.
    return c < 1.0f ? c : 0x1.fffffep-1f;
}

// draw() & 3 picks from these four, so their order shapes every route.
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
    // A fixed seed: the plots never depend on a route's seed.
    CityRandom random(1);
    for (unsigned i = 0; i < blocks_y; ++i) {
        for (unsigned j = 0; j < blocks_x; ++j) {
            if (cell_at(2 * j, 2 * i) != UNDECIDED)
                continue;
            const std::uint32_t g = random.draw();
            // Bit 0 of the draw widens the plot right over a free neighbour, bit 1 down; g = 3 in
            // an inner block with a free right neighbour takes a 2 x 2 square of blocks.
            const unsigned wx = j + 1 < blocks_x && cell_at(2 * j + 2, 2 * i) == UNDECIDED ? g & 1 : 0;
            // The blocks below are still free: no plot reaches down into
            // a row before it is visited.
            const unsigned wy = i + 1 < blocks_y ? (g >> 1) & 1 : 0;
            // The centre moves onto the street cell between joined blocks; the plot measures 100
            // along a joined axis and 40 along a single one.
            const Vector2 centre = position_of(2 * j + wx, 2 * i + wy);
            const unsigned floors = 8 + random.draw() % 25;
            plots.push_back(Plot{centre.x, centre.y, wx ? 100.0f : 40.0f, wy ? 100.0f : 40.0f, floors});
            // The street cells inside a joined plot become BUILDING too, so no street runs through
            // it: with wx = 1 and wy = 0, cells 2j to 2j + 2 of row 2i.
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
            // Endpoints sit 50 from a street crossing's centre and 10 from a junction's, one
            // toward each open side.
            const float reach = open == 2 ? 50.0f : 10.0f;
            for (const Cell &d: DIRECTIONS) {
                std::uint8_t &neighbour = cell_at(x + d.x, y + d.y);
                if (neighbour == BUILDING)
                    continue;
                const Vector2 dir(d.x, d.y);
                node.add_endpoint(node.position + dir * reach, dir);
                // A street crossing also claims both open neighbours as STREET; finding one
                // already decided is a layout error.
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
            // By now every block cell is BUILDING, so only street cells between crossings are
            // still undecided.
            if (cell_at(x, y) != UNDECIDED)
                continue;
            cell_at(x, y) = STREET;
            Node node;
            node.position = position_of(x, y);
            for (const Cell &d: DIRECTIONS) {
                const std::int64_t nx = static_cast<std::int64_t>(x) + d.x;
                const std::int64_t ny = static_cast<std::int64_t>(y) + d.y;
                const bool in_grid = nx >= 0 && ny >= 0 && nx < width && ny < height;
                // Every side that is not a building gets an endpoint, sides leading out of the
                // grid included.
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
    // The walk checks the start cell too and stops at the first cell that is not road: true when
    // that comes before the border, false when the street runs out of the city.
    for (std::int64_t x = cell.x, y = cell.y; inside(x, y); x += direction.x, y += direction.y)
        if (value_at(x, y) < STREET)
            return true;
    return false;
}

bool CityLayout::can_enter(const Cell &cell, const Cell &direction) const
{
    const std::int64_t x = static_cast<std::int64_t>(cell.x) + direction.x;
    const std::int64_t y = static_cast<std::int64_t>(cell.y) + direction.y;
    // A move is allowed only onto road whose street ends inside the city, so a route never heads
    // out of it.
    return inside(x, y) && value_at(x, y) >= STREET && street_ends_inside(cell, direction);
}

std::vector<CityLayout::Cell> CityLayout::generate_route(unsigned steps, unsigned seed) const
{
    // The start draws take the column and row modulo blocks - 1, and would
    // never end in a city where no crossing lets the walk into a street.
    if (blocks_x < 2 || blocks_y < 2)
        throw std::invalid_argument("City::generate_route");
    bool enterable = false;
    for (unsigned row = 0; !enterable && row + 1 < blocks_y; ++row)
        for (unsigned column = 0; !enterable && column + 1 < blocks_x; ++column)
            for (const Cell &d: DIRECTIONS)
                enterable = enterable || can_enter(Cell(2 * column + 1, 2 * row + 1), d);
    if (!enterable)
        throw std::invalid_argument("City::generate_route");

    CityRandom random(seed);
    Cell cell;
    Cell direction;
    do {
        const unsigned column = random.draw() % (blocks_x - 1);
        const unsigned row = random.draw() % (blocks_y - 1);
        direction = DIRECTIONS[random.draw() & 3];
        cell = Cell(2 * column + 1, 2 * row + 1);
    } while (!can_enter(cell, direction));

    std::vector<Cell> route{cell};
    for (unsigned step = 0; step < steps; ++step) {
        const Cell clockwise(direction.y, -direction.x);
        const Cell counterclockwise(-direction.y, direction.x);
        const unsigned l = can_enter(cell, clockwise);
        const unsigned o = can_enter(cell, counterclockwise);
        // Going straight weighs twice as much, and only needs the next cell to be road, while a
        // turn must pass can_enter.
        const unsigned u = is_street(cell + direction) ? 2 : 0;
        if (!u && !o && !l)
            break;
        // With all three open, a = 0 turns clockwise, 1 counterclockwise, 2 and 3 go straight;
        // with only a counterclockwise turn and straight, 0 turns and 1 or 2 go on.
        const unsigned a = random.draw() % (u + o + l);
        if (a == 0 && l)
            direction = clockwise;
        else if (a == l && o)
            direction = counterclockwise;
        cell += direction;
        route.push_back(cell);
    }
    return route;
}

std::unique_ptr<Orv::GL::Animation> CityLayout::create_flythrough(unsigned steps, unsigned seed) const
{
    using Orv::GL::Transform;
    using Vector3 = Transform::Vector3;

    // The end glance turns from the last step, which a route of one cell
    // does not have.
    if (!steps)
        throw std::invalid_argument("City::create_flythrough");
    // The start can always enter its direction, so the first step is always taken and n is at
    // least 2.
    const std::vector<Cell> route = generate_route(steps, seed);
    const std::size_t n = route.size();

    auto animation = std::make_unique<Orv::GL::Animation>();
    Orv::Time::TimeDelta time;
    CityRandom jitter(1);
    // Pitch, roll and yaw that the next key frames take.
    Vector3 euler(HALF_PI, 0.0f, 0.0f);
    Vector3 position(get_cell_position(route[0]).x, get_cell_position(route[0]).y, EYE_HEIGHT);
    Vector3 frame_euler;
    const float arc = CELL_SIZE * 0.552f;
    // On straights the camera moves one cell per second; the corner's quarter circle, one cell in
    // radius, is pi / 2 cells long and gets pi / 2 seconds.
    const Orv::Time::TimeDelta corner_time = Orv::Time::sec * HALF_PI;

    auto frame = [&] {
        Transform transform;
        transform.set_position(position);
        transform.set_euler(frame_euler);
        auto keyframe = std::make_unique<Orv::GL::KeyFrame>();
        keyframe->set_transform(transform);
        return keyframe.release();
    };
    auto add_keyframe = [&] { animation->add_keyframe_owned(time, frame()); };
    auto add_control = [&] { animation->add_control_keyframe_owned(frame()); };
    // Never more than half a turn from the last heading.
    auto turn_toward = [&](float angle) {
        // From yaw 3.0 toward a target yaw of -3.0, h is -6.0, raised to 0.283, and the yaw
        // becomes 3.283 rather than swinging back the long way.
        float h = angle - HALF_PI - euler.z;
        while (h < -PI)
            h += TWO_PI;
        while (h >= PI)
            h -= TWO_PI;
        euler.z = h + euler.z;
    };
    // Uniform from -20 up to 20 degrees; the yaw takes all of it, the pitch half of it about pi /
    // 2.
    auto swing = [&] { return static_cast<double>(jitter.draw_canonical() * 40.0f - 20.0f); };
    auto jitter_yaw = [&] { euler.z += static_cast<float>(swing() / DEGREES_PER_RADIAN); };
    auto jitter_pitch = [&] { euler.x = static_cast<float>(swing() * 0.5 / DEGREES_PER_RADIAN) + HALF_PI; };
    auto offset = [&] { return jitter.draw_canonical() * 4.0f - 2.0f; };
    auto heading = [](const Cell &d) { return std::atan2(static_cast<float>(d.y), static_cast<float>(d.x)); };

    std::size_t i = 0;
    while (i + 1 < n) {
        const Cell d = route[i + 1] - route[i];
        std::size_t run = 1;
        while (i + run + 1 < n && route[i + run + 1] - route[i + run] == d)
            ++run;
        turn_toward(heading(d));
        // The first segment opens with a key frame at the start cell; later ones start where the
        // last frame left off, with a new wobble.
        if (i == 0) {
            frame_euler = euler;
            add_keyframe();
        } else {
            jitter_yaw();
            jitter_pitch();
        }

        std::size_t end;
        // One step before a turn: the camera rounds route[i + 1] going from route[i] to route[i +
        // 2].
        if (run == 1 && i + 2 < n) {
            // A quarter circle around the corner at route[i + 1].
            position += Vector3(static_cast<float>(d.x), static_cast<float>(d.y), 0.0f) * arc;
            add_control();
            time += corner_time;
            const Cell d2 = route[i + 2] - route[i + 1];
            turn_toward(heading(d2));
            jitter_yaw();
            jitter_pitch();
            frame_euler = euler;
            const Vector2 cell = get_cell_position(route[i + 2]);
            Vector3 p(cell.x, cell.y, EYE_HEIGHT);
            p.z += offset() * 0.5f;
            p.y += offset();
            p.x += offset();
            position = Vector3(p.x - static_cast<float>(d2.x) * arc, p.y - static_cast<float>(d2.y) * arc, p.z);
            add_control();
            position = p;
            end = i + 2;
        } else {
            // Straight on, stopping a cell short of the corner that follows.
            end = i + run + 1 < n ? i + run - 1 : i + run;
            // The controls sit a third of the run's length in from each end, along the street.
            const float third = static_cast<float>(end - i) * CELL_SIZE / 3;
            const float dx = static_cast<float>(d.x);
            const float dy = static_cast<float>(d.y);
            position += Vector3(dx * third, dy * third, 0.0f);
            add_control();
            time += Orv::Time::sec * static_cast<std::int64_t>(end - i);
            const Vector2 cell = get_cell_position(route[end]);
            position = Vector3(cell.x - dx * third, cell.y - dy * third, EYE_HEIGHT);
            frame_euler = euler;
            add_control();
            position = Vector3(cell.x, cell.y, EYE_HEIGHT);
        }
        add_keyframe();
        // end is always past i, since the straight branch stops short only when run is at least 2,
        // so the loop ends.
        i = end;
    }

    // A last quarter circle past the end, turning to look left of the
    // street, down near the ground.
    const Cell last = route[n - 1] - route[n - 2];
    const float lx = static_cast<float>(last.x);
    const float ly = static_cast<float>(last.y);
    position += Vector3(lx, ly, 0.0f) * arc;
    add_control();
    time += corner_time;
    // atan2(lx, -ly) is the heading of (-ly, lx), the last direction turned a quarter
    // counterclockwise.
    turn_toward(std::atan2(lx, -ly));
    frame_euler = euler;
    const Vector2 cell = get_cell_position(route[n - 1]);
    const float ahead = CELL_SIZE * 0.5f - 1;
    const float aside = CELL_SIZE * 0.25f;
    // The last frame sits half a cell less one unit ahead of the last cell, a quarter cell to the
    // counterclockwise side and 1.5 high.
    position = Vector3(cell.x + ahead * lx + aside * -ly, cell.y + ahead * ly + aside * lx, 1.5f);
    add_control();
    add_keyframe();
    return animation;
}
