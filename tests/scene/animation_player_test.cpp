// The animation player on plain placeables: step sizes, single and stacked
// playing, the end of an animation, stopping and event observers.

#include "event_recorder.h"
#include "transform_point.h"

#include "gl/scene/animation.h"
#include "gl/scene/animation_player.h"
#include "gl/scene/placeable.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

// Rounds to the nearest microsecond, so values such as 0.3 s do not lose one to float truncation.
Time::TimeDelta seconds(double s)
{
    return Time::TimeDelta(static_cast<std::int64_t>(std::llround(s * 1e6)));
}

// Animations of straight moves, with the key frames they borrow.
class Moves {
public:
    // From `from` to `to` over the duration, not looping.
    Animation &move(Matrix::Vector3 from, Matrix::Vector3 to, double duration = 1)
    {
        // Both containers are deques, so references to earlier animations and key frames stay
        // valid as more are added. This matters because each animation refers to key frames it
        // does not own.
        Animation &a = animations.emplace_back();
        a.add_keyframe(Time::TimeDelta(), keyframe(from));
        a.add_keyframe(seconds(duration), keyframe(to));
        return a;
    }

    Animation &move_x(float to, double duration = 1) { return move({0, 0, 0}, {to, 0, 0}, duration); }

private:
    const KeyFrame &keyframe(Matrix::Vector3 position)
    {
        KeyFrame &k = keyframes.emplace_back();
        Transform t;
        t.set_position(position);
        k.set_transform(t);
        return k;
    }

    std::deque<KeyFrame> keyframes;
    std::deque<Animation> animations;
};

using Recorder = Testing::EventRecorder;
using Names = std::vector<std::string>;

// Checks where the matrix sends the origin, that is, its translation part.
void expect_translation(const Placeable &p, float x, float y, float z, const char *what)
{
    const Matrix::Vector3 o = Testing::transform_point(p.get_matrix(), Matrix::Vector3(0, 0, 0));
    EXPECT_NEAR(o[0], x, 1e-5f) << what;
    EXPECT_NEAR(o[1], y, 1e-5f) << what;
    EXPECT_NEAR(o[2], z, 1e-5f) << what;
}

// The step is dt times speed, truncated to whole microseconds: 10 · 0.25 = 2.5 gives 2, and 3 ·
// 0.5 = 1.5 gives 1. An event at the step fires and one a microsecond later does not.
TEST(AnimationPlayer, StepIsSingleTimesSpeedTruncated)
{
    struct Case {
        std::int64_t dt;
        float speed;
        std::int64_t step;
    };
    // A double product would make the second 699999.
    const Case cases[] = {{10, 0.25f, 2}, {1000000, 0.7f, 700000}, {3, 0.5f, 1}, {1000, 2, 2000}};
    for (const Case &c: cases) {
        Moves m;
        Animation &a = m.move_x(1, 2);
        a.add_event(Time::TimeDelta(c.step), "reached", Variant());
        a.add_event(Time::TimeDelta(c.step + 1), "beyond", Variant());
        Placeable p;
        Recorder r;
        AnimationPlayer player;
        player.observe_events(p, r);
        player.play(p, a, c.speed);
        player.tick(Time::TimeDelta(c.dt));
        EXPECT_EQ(r.names(), Names{"reached"}) << c.dt << " at " << c.speed;
    }
}

TEST(AnimationPlayer, PlayReplacesAndStartsFromTheIdentity)
{
    Moves m;
    Placeable p;
    p.set_matrix(Matrix::translation(5, 0, 0));
    AnimationPlayer player;
    // The placeable starts at x 5, but after half of move_x(1) it is at 0.5, so play discards the
    // earlier matrix.
    player.play(p, m.move_x(1), 1);
    player.tick(seconds(0.5));
    expect_translation(p, 0.5f, 0, 0, "first");

    // A second play on the same target replaces the first rather than stacking: one animation
    // remains, and it has moved y to 1 at its midpoint.
    player.play(p, m.move({0, 0, 0}, {0, 2, 0}), 1);
    EXPECT_EQ(player.get_n_active_animations(p), 1u);
    player.tick(seconds(0.5));
    expect_translation(p, 0, 1, 0, "replaced");
}

TEST(AnimationPlayer, Stacked)
{
    Moves m;
    Animation &along_x = m.move_x(1);
    Animation &along_y = m.move({0, 0, 0}, {0, 2, 0});
    Placeable p;
    p.set_matrix(Matrix::translation(5, 0, 0));
    AnimationPlayer player;
    player.play_stacked(p, along_x, 1);
    player.tick(seconds(0.25));
    // The base stays the matrix from before the first play_stacked.
    player.play_stacked(p, along_y, 2);
    player.tick(seconds(0.25));
    expect_translation(p, 5.5f, 1, 0, "both halfway");
    EXPECT_EQ(player.get_n_active_animations(p), 2u);

    // Both reach their ends within this tick, leaving (6, 2, 0), and both are removed.
    player.tick(seconds(0.5));
    expect_translation(p, 6, 2, 0, "both ended");
    EXPECT_EQ(player.get_n_active_animations(p), 0u);

    // A new stack starts from the matrix the last one left.
    player.play_stacked(p, along_x, 1);
    player.tick(seconds(0.5));
    expect_translation(p, 6.5f, 2, 0, "new stack");
}

TEST(AnimationPlayer, StackedEntryEndingHandsItsPlaceToTheNext)
{
    Moves m;
    Animation &first = m.move_x(1);
    Animation &short_one = m.move_x(1, 0.5);
    short_one.add_event(seconds(0.5), "short ends", Variant());
    Animation &next = m.move_x(1);
    next.add_event(seconds(0.5), "next halfway", Variant());

    Placeable p;
    Recorder r;
    AnimationPlayer player;
    player.observe_events(p, r);
    player.play_stacked(p, first, 1);
    player.play_stacked(p, short_one, 1);
    player.play_stacked(p, next, 1);
    player.tick(seconds(0.5));
    // After 0.5 s, short_one is at its end (1) and the other two are halfway (0.5 each), summing
    // to 2. short_one is then removed, so two animations remain.
    EXPECT_EQ(r.names(), (Names{"short ends", "next halfway"}));
    EXPECT_EQ(player.get_n_active_animations(p), 2u);
    expect_translation(p, 2, 0, 0, "three halves");
    // A removed entry no longer adds its move to the stack.
    player.tick(seconds(0.25));
    expect_translation(p, 1.5f, 0, 0, "the short one dropped");
}

TEST(AnimationPlayer, EndingInsideATick)
{
    Moves m;
    Animation &once = m.move_x(3);
    Animation &looping = m.move_x(3);
    looping.set_looping(true);

    // Several targets go in one walk of the map.
    std::deque<Placeable> ending(4);
    Placeable loops;
    AnimationPlayer player;
    for (Placeable &p: ending)
        player.play(p, once, 1);
    player.play(loops, looping, 1);
    // A tick of 1.5 s carries each one-shot move past its end, so the targets finish at x 3 and
    // are removed. The looping one wraps to 0.5 s, which is x 1.5.
    player.tick(seconds(1.5));
    for (Placeable &p: ending) {
        expect_translation(p, 3, 0, 0, "end state");
        EXPECT_EQ(player.get_n_active_animations(p), 0u);
    }
    expect_translation(loops, 1.5f, 0, 0, "wrapped");
    EXPECT_EQ(player.get_n_active_animations(loops), 1u);

    // A removed target no longer drives its placeable.
    ending[0].set_matrix(Matrix());
    player.tick(seconds(0.25));
    // Once removed, the target is no longer written, so the matrix set by hand survives the next
    // tick.
    EXPECT_EQ(ending[0].get_matrix(), Matrix());
}

// A placeable that refuses matrices while told to.
class Refusing: public Placeable {
public:
    void set_matrix(const Matrix &m) override
    {
        if (refuse)
            throw std::runtime_error("refused");
        Placeable::set_matrix(m);
    }

    // While true, set_matrix throws instead of storing the matrix.
    bool refuse = false;
};

TEST(AnimationPlayer, ErrorEndsTheTick)
{
    Moves m;
    Animation &once = m.move_x(1, 0.5);
    Animation &longer = m.move_x(2, 2);
    // Walked in address order: the first ends in the failing tick, the
    // second refuses, the third is not reached.
    std::array<Refusing, 3> p;
    AnimationPlayer player;
    player.play(p[0], once, 1);
    player.play(p[1], longer, 1);
    player.play(p[2], longer, 1);
    p[1].refuse = true;
    // p[0] is handled first and ends within the second. p[1] advances its time, then throws in
    // set_matrix. The exception leaves the tick before p[2] is reached.
    EXPECT_THROW(player.tick(seconds(1)), std::runtime_error);
    expect_translation(p[0], 1, 0, 0, "handled before");
    EXPECT_EQ(player.get_n_active_animations(p[0]), 0u);
    EXPECT_EQ(p[2].get_matrix(), Matrix());

    // The targets after the failing one are all still there.
    p[1].refuse = false;
    // p[1] counts both ticks, 1 + 0.5 s of a 2 s move to x 2, so it is at 1.5. p[2] counts only
    // this tick, so it is at 0.5 and still active.
    player.tick(seconds(0.5));
    expect_translation(p[1], 1.5f, 0, 0, "failed");
    expect_translation(p[2], 0.5f, 0, 0, "not reached");
    EXPECT_EQ(player.get_n_active_animations(p[2]), 1u);
}

TEST(AnimationPlayer, ObserverKeepsTheTarget)
{
    Moves m;
    Animation &first = m.move_x(1);
    first.add_event(seconds(0), "first starts", 1);
    Animation &later = m.move_x(1);
    later.add_event(seconds(0.5), "later halfway", 2);

    Placeable p;
    Recorder r;
    AnimationPlayer player;
    player.play(p, first, 1);
    player.observe_events(p, r);
    // Observing twice with the same recorder still reports each event once, as the names below
    // show.
    player.observe_events(p, r);
    // The animation ends within this tick, yet the target stays observed, so events of a later
    // play still reach the recorder.
    player.tick(seconds(2));
    EXPECT_EQ(player.get_n_active_animations(p), 0u);

    // An idle tick keeps the observed target.
    player.tick(seconds(1));
    player.play(p, later, 1);
    player.tick(seconds(1));
    EXPECT_EQ(r.names(), (Names{"first starts", "later halfway"}));
    for (const Recorder::Event &e: r.events)
        EXPECT_EQ(e.placeable, &p);
}

TEST(AnimationPlayer, Stop)
{
    Moves m;
    Animation &held = m.move_x(1);
    held.add_event(seconds(0.5), "held", Variant());
    Animation &other = m.move_x(1);
    Animation &again = m.move_x(1);
    again.add_event(seconds(0), "again", Variant());

    struct Case {
        const char *what;
        void (*stop)(AnimationPlayer &, Placeable &, const Animation &held, const Animation &other);
        unsigned remaining;
    };
    const Case cases[] = {
        {"an animation not held",
         [](AnimationPlayer &pl, Placeable &p, const Animation &, const Animation &o) { pl.stop(p, o); }, 1},
        {"the last animation",
         [](AnimationPlayer &pl, Placeable &p, const Animation &h, const Animation &) { pl.stop(p, h); }, 0},
        {"the placeable", [](AnimationPlayer &pl, Placeable &p, const Animation &, const Animation &) { pl.stop(p); },
         0},
    };
    // Each case starts from a fresh player with the held animation a quarter second in.
    for (const Case &c: cases) {
        Placeable p;
        Recorder r;
        AnimationPlayer player;
        player.observe_events(p, r);
        player.play(p, held, 1);
        player.tick(seconds(0.25));
        // Stopping an animation the target does not play leaves it running. Stopping its only
        // animation, or the whole placeable, removes the target.
        c.stop(player, p, held, other);
        EXPECT_EQ(player.get_n_active_animations(p), c.remaining) << c.what;
        player.tick(seconds(0.25));
        if (c.remaining) {
            expect_translation(p, 0.5f, 0, 0, c.what);
            EXPECT_EQ(r.names(), Names{"held"}) << c.what;
        } else {
            // The observers went with the target.
            expect_translation(p, 0.25f, 0, 0, c.what);
            // The event at time 0 of a new play would reach any remaining observer, so an empty
            // record shows the observers were removed.
            player.play(p, again, 1);
            player.tick(seconds(0.25));
            EXPECT_TRUE(r.events.empty()) << c.what;
        }
    }

    // Stopping anything on a target that only observes removes it.
    Placeable p;
    Recorder r;
    AnimationPlayer player;
    player.observe_events(p, r);
    // Stopping an animation that is not playing still removes the target with its observers, and a
    // second stop on the now unknown target changes nothing.
    player.stop(p, other);
    player.stop(p, other);
    player.play(p, again, 1);
    player.tick(seconds(0.25));
    EXPECT_TRUE(r.events.empty());
}

TEST(AnimationPlayer, Unobserve)
{
    Moves m;
    Animation &a = m.move_x(1);
    a.add_event(seconds(0.5), "half", Variant());
    Placeable p, q;
    Recorder first, second;
    AnimationPlayer player;
    for (Placeable *x: {&p, &q}) {
        player.observe_events(*x, first);
        player.observe_events(*x, second);
        player.play(*x, a, 1);
    }
    // The first call drops one recorder from p only. The second call drops the other recorder from
    // every target, and repeating it is accepted. So only first hears the event, and only from q.
    player.unobserve_events(p, first);
    player.unobserve_events(second);
    player.unobserve_events(second);
    player.tick(seconds(0.5));
    ASSERT_EQ(first.names(), Names{"half"});
    EXPECT_EQ(first.events[0].placeable, &q);
    EXPECT_TRUE(second.events.empty());
}

} // namespace
} // namespace Orv::GL
