/*
 * Checks the routes that CityLayout::generate_route walks through the street grid, and the camera
 * animations that create_flythrough builds from them. A route is a list of grid cells starting on
 * a crossing. The flythrough turns it into regular key frames, each after two control key frames,
 * with straights timed per cell and corners and the closing glance timed by one fixed span. Tests
 * pin exact values for the stage city at seed 101 and check rules that hold across many seeds and
 * city shapes.
 */
#include "demo/city_layout.h"

#include "gl/scene/animation.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Orv::Testing::thrown_text;
using Cell = CityLayout::Cell;
using Vector3 = Orv::GL::Transform::Vector3;

// Built once and shared by the tests; being const, it looks the same whatever order the tests run
// in.
const CityLayout &stage_city()
{
    static const CityLayout layout(170, 70, 16, 16);
    return layout;
}

// Keeps the key frames whose control flag equals control, in animation order, as pointers into the
// animation, which must outlive the result.
std::vector<const Orv::GL::Animation::TimedKeyFrame *> select(const Orv::GL::Animation &animation, bool control)
{
    std::vector<const Orv::GL::Animation::TimedKeyFrame *> frames;
    for (const auto &k: animation.get_keyframes())
        if (k.control == control)
            frames.push_back(&k);
    return frames;
}

const Vector3 &position(const Orv::GL::Animation::TimedKeyFrame *k)
{
    return k->keyframe->get_transform().get_position();
}

const Vector3 &euler(const Orv::GL::Animation::TimedKeyFrame *k)
{
    return k->keyframe->get_transform().get_euler();
}

TEST(CityRoute, StageRouteIsTheKnownWalk)
{
    // 30 steps give 31 cells, the start included.
    const std::vector<Cell> route = stage_city().generate_route(30, 101);
    const std::vector<Cell> expected = {
        {23, 25}, {24, 25}, {25, 25}, {25, 24}, {25, 23}, {25, 22}, {25, 21}, {24, 21}, {23, 21}, {22, 21}, {21, 21},
        {20, 21}, {19, 21}, {19, 20}, {19, 19}, {19, 18}, {19, 17}, {19, 16}, {19, 15}, {18, 15}, {17, 15}, {16, 15},
        {15, 15}, {15, 14}, {15, 13}, {15, 12}, {15, 11}, {16, 11}, {17, 11}, {18, 11}, {19, 11},
    };
    ASSERT_EQ(route.size(), expected.size());
    for (std::size_t i = 0; i < route.size(); ++i)
        EXPECT_EQ(route[i], expected[i]) << i;
}

TEST(CityRoute, SeedZeroWalksAsSeedOne)
{
    // Seed 0 is folded to state 1, so both seeds draw the same route.
    const std::vector<Cell> zero = stage_city().generate_route(30, 0);
    const std::vector<Cell> one = stage_city().generate_route(30, 1);
    ASSERT_EQ(zero.size(), 31U);
    EXPECT_EQ(zero[0], Cell(3, 19));
    EXPECT_EQ(zero[1], Cell(3, 20));
    ASSERT_EQ(zero.size(), one.size());
    for (std::size_t i = 0; i < zero.size(); ++i)
        EXPECT_EQ(zero[i], one[i]) << i;
}

// Over many seeds: the walk moves one street cell at a time, turns only on
// crossings, and so runs an even number of cells between turns.
TEST(CityRoute, RoutesWalkTheStreets)
{
    const CityLayout &layout = stage_city();
    for (unsigned seed = 1; seed <= 300; ++seed) {
        const std::vector<Cell> route = layout.generate_route(40, seed);
        // A route may stop before its steps run out, so only bounds are checked: at least one
        // move, and at most steps + 1 cells.
        ASSERT_GE(route.size(), 2U) << seed;
        ASSERT_LE(route.size(), 41U) << seed;
        EXPECT_TRUE(route[0].x % 2 == 1 && route[0].y % 2 == 1) << seed;
        std::size_t last_turn = 0;
        for (std::size_t i = 1; i < route.size(); ++i) {
            const Cell d = route[i] - route[i - 1];
            EXPECT_EQ(std::abs(d.x) + std::abs(d.y), 1) << seed << " at " << i;
            EXPECT_TRUE(layout.is_street(route[i])) << seed << " at " << i;
            // A change of direction marks the previous cell as the corner; the run since the last
            // corner must be even for the turn to land on an odd, odd crossing.
            if (i >= 2 && d != route[i - 1] - route[i - 2]) {
                const Cell &corner = route[i - 1];
                EXPECT_TRUE(corner.x % 2 == 1 && corner.y % 2 == 1) << seed << " at " << i;
                EXPECT_EQ((i - 1 - last_turn) % 2, 0U) << seed << " at " << i;
                last_turn = i - 1;
            }
        }
    }
}

TEST(CityRoute, EndsWhereNoStreetGoesOn)
{
    // One enterable crossing: (1, 5) heading up, into a dead end.
    const CityLayout layout(0, 0, 2, 4);
    // From (1, 5) the route makes two moves and stops with steps left over.
    const std::vector<Cell> route = layout.generate_route(5, 1);
    ASSERT_EQ(route.size(), 3U);
    EXPECT_EQ(route[0], Cell(1, 5));
    EXPECT_EQ(route[1], Cell(1, 4));
    EXPECT_EQ(route[2], Cell(1, 3));
    // With zero steps the route is just its start cell.
    EXPECT_EQ(layout.generate_route(0, 1).size(), 1U);

    const std::unique_ptr<Orv::GL::Animation> animation = layout.create_flythrough(5, 1);
    // Two straight cells at 1000000 each put the second regular key frame at 2000000, and the
    // closing glance adds its 1570796 span: 2000000 + 1570796 = 3570796.
    EXPECT_EQ(animation->get_duration().raw(), 3570796);
    ASSERT_EQ(select(*animation, false).size(), 3U);
    EXPECT_EQ(select(*animation, false)[1]->time.raw(), 2000000);
}

TEST(CityRoute, CitiesWithoutAStartAreRefused)
{
    const struct {
        unsigned bx, by;
    } shapes[] = {{1, 1}, {1, 5}, {5, 1}, {2, 2}, {3, 3}, {4, 3}};
    for (const auto &s: shapes) {
        const CityLayout layout(0, 0, s.bx, s.by);
        const std::string name = std::to_string(s.bx) + "x" + std::to_string(s.by);
        // create_flythrough passes the route's error on unchanged.
        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { layout.generate_route(3, 1); }), "City::generate_route")
            << name;
        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { layout.create_flythrough(3, 1); }), "City::generate_route")
            << name;
        // No steps is refused before any route is sought.
        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { layout.create_flythrough(0, 1); }),
                  "City::create_flythrough")
            << name;
    }
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { stage_city().create_flythrough(0, 101); }),
              "City::create_flythrough");
}

TEST(CityFlythrough, StageFlythroughHasTheKnownKeyFrames)
{
    const std::unique_ptr<Orv::GL::Animation> animation = stage_city().create_flythrough(30, 101);
    const auto regular = select(*animation, false);
    const auto controls = select(*animation, true);
    ASSERT_EQ(regular.size(), 15U);
    EXPECT_EQ(controls.size(), 28U);
    // The spans between these times are straights of 1, 2, 4, 4, 2, 2 and 3 cells at 1000000 each,
    // plus seven spans of 1570796, six of them corners and the last the glance: 18 cells plus two
    // per corner gives the route's 30 moves.
    EXPECT_EQ(animation->get_duration().raw(), 28995572);

    const std::int64_t times[] = {0,        1000000,  2570796,  4570796,  6141592,  10141592, 11712388, 15712388,
                                  17283184, 19283184, 20853980, 22853980, 24424776, 27424776, 28995572};
    for (std::size_t i = 0; i < regular.size(); ++i)
        EXPECT_EQ(regular[i]->time.raw(), times[i]) << i;

    // The start cell (23, 25) lies at 170 + 23 * 30 = 860 and 70 + 25 * 30 = 820, at height 6; the
    // next regular key frame is one cell on, at 890.
    EXPECT_EQ(position(regular[0]), Vector3(860, 820, 6));
    EXPECT_EQ(euler(regular[0]), Vector3(1.5707964f, 0, -1.5707964f));
    EXPECT_EQ(position(regular[1]), Vector3(890, 820, 6));
    // After the first corner the heading and pitch carry jitter, and the
    // corner's end cell is moved by up to 2 units (1 in height).
    EXPECT_EQ(position(regular[2]), Vector3(920.0599f, 788.7588f, 6.935911f));
    EXPECT_EQ(euler(regular[2]), Vector3(1.7074945f, 0, -3.0708354f));
    EXPECT_EQ(position(regular[14]), Vector3(754, 407.5f, 1.5f));
    EXPECT_EQ(euler(regular[14]), Vector3(1.5984219f, 0, 0));

    // Every key frame but the first follows its two control key frames.
    const auto &all = animation->get_keyframes();
    ASSERT_EQ(all.size(), 43U);
    EXPECT_FALSE(all[0].control);
    // After the first frame, every group of three is two controls then a regular frame, so 1 + 14
    // * 3 = 43 frames with 28 controls.
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_EQ(all[i].control, i % 3 != 0) << i;
}

TEST(CityFlythrough, CornersAndStraightsKeepTheirPace)
{
    const CityLayout &layout = stage_city();
    for (unsigned seed: {1U, 7U, 101U, 4096U, 2147483646U}) {
        const std::vector<Cell> route = layout.generate_route(30, seed);
        const std::unique_ptr<Orv::GL::Animation> animation = layout.create_flythrough(30, seed);
        const auto regular = select(*animation, false);
        // The glance at the end is a corner too.
        EXPECT_EQ(regular.back()->time - regular[regular.size() - 2]->time, Orv::Time::TimeDelta(1570796)) << seed;
        std::int64_t cells = 0;
        std::int64_t corners = 0;
        // The loop skips the first frame and the glance. A span of 1570796 is a corner, whose key
        // frame may lift off height 6 by up to 1; every other span is a whole number of cells at
        // 1000000 each.
        for (std::size_t i = 1; i + 1 < regular.size(); ++i) {
            const std::int64_t span = (regular[i]->time - regular[i - 1]->time).raw();
            const float z = position(regular[i]).z;
            if (span == 1570796) {
                ++corners;
                EXPECT_TRUE(z >= 5 && z <= 7) << seed << " at " << i;
            } else {
                EXPECT_EQ(span % 1000000, 0) << seed << " at " << i;
                EXPECT_EQ(z, 6) << seed << " at " << i;
                cells += span / 1000000;
            }
        }
        // A corner covers two cells of the route.
        EXPECT_EQ(cells + 2 * corners, static_cast<std::int64_t>(route.size()) - 1) << seed;
        // The glance always ends at height 1.5.
        EXPECT_EQ(position(regular.back()).z, 1.5f) << seed;
    }
}

TEST(CityFlythrough, OneStepIsAStretchAndTheGlance)
{
    const std::unique_ptr<Orv::GL::Animation> animation = stage_city().create_flythrough(1, 101);
    const auto regular = select(*animation, false);
    const auto controls = select(*animation, true);
    ASSERT_EQ(regular.size(), 3U);
    EXPECT_EQ(regular[0]->time.raw(), 0);
    EXPECT_EQ(regular[1]->time.raw(), 1000000);
    EXPECT_EQ(regular[2]->time.raw(), 2570796);

    ASSERT_EQ(controls.size(), 4U);
    // The first two controls split the straight from 860 to 890 into thirds.
    EXPECT_EQ(position(controls[0]), Vector3(870, 820, 6));
    EXPECT_EQ(position(controls[1]), Vector3(880, 820, 6));
    EXPECT_EQ(position(controls[2]), Vector3(906.56f, 820, 6));
    EXPECT_EQ(position(controls[3]), Vector3(904, 827.5f, 1.5f));
    // The glance turns a quarter left of the street heading +x.
    EXPECT_EQ(euler(controls[3]), Vector3(1.5707964f, 0, 0));
    EXPECT_EQ(euler(regular[2]), Vector3(1.5707964f, 0, 0));
    // The first control keeps the start's heading until the second.
    EXPECT_EQ(euler(controls[0]), Vector3(1.5707964f, 0, -1.5707964f));
}

TEST(CityFlythrough, SameArgumentsGiveTheSameAnimation)
{
    const std::unique_ptr<Orv::GL::Animation> a = stage_city().create_flythrough(30, 101);
    // A separately built city with the same arguments must give, frame for frame, the same times,
    // flags, positions and angles; a different seed ends somewhere else.
    const std::unique_ptr<Orv::GL::Animation> b = CityLayout(170, 70, 16, 16).create_flythrough(30, 101);
    const auto &ka = a->get_keyframes();
    const auto &kb = b->get_keyframes();
    ASSERT_EQ(ka.size(), kb.size());
    for (std::size_t i = 0; i < ka.size(); ++i) {
        EXPECT_EQ(ka[i].time, kb[i].time) << i;
        EXPECT_EQ(ka[i].control, kb[i].control) << i;
        EXPECT_EQ(position(&ka[i]), position(&kb[i])) << i;
        EXPECT_EQ(euler(&ka[i]), euler(&kb[i])) << i;
    }
    const std::unique_ptr<Orv::GL::Animation> other = stage_city().create_flythrough(30, 102);
    EXPECT_NE(position(select(*other, false).back()), position(select(*a, false).back()));
}

// The animation plays: its curves run from the start cell to the glance.
TEST(CityFlythrough, AnimationPlaysFromStartToGlance)
{
    const std::unique_ptr<Orv::GL::Animation> animation = stage_city().create_flythrough(30, 101);
    ASSERT_FALSE(animation->get_curves().empty());
    Orv::GL::Animation::Iterator it(*animation);
    // The matrix's last column carries the translation, which starts at the first key frame's
    // position.
    const Orv::GL::Matrix start = it.get_matrix();
    EXPECT_FLOAT_EQ(start(0, 3), 860);
    EXPECT_FLOAT_EQ(start(1, 3), 820);
    EXPECT_FLOAT_EQ(start(2, 3), 6);
    // Stepping by the full duration reaches the end, where the position is the glance's, within
    // float tolerance.
    it += Orv::Time::TimeDelta(28995572);
    EXPECT_TRUE(it.is_end());
    const Orv::GL::Matrix end = it.get_matrix();
    EXPECT_NEAR(end(0, 3), 754, 1e-3);
    EXPECT_NEAR(end(1, 3), 407.5, 1e-3);
    EXPECT_NEAR(end(2, 3), 1.5, 1e-4);
}

} // namespace
