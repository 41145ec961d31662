// The action bases driven directly: interpolation in its two modes, colour
// fades and the demo's animation action.

#include "recording_action.h"
#include "scene/event_recorder.h"

#include "demoscene/action.h"
#include "demoscene/demo.h"
#include "gl/scene/animation.h"
#include "gl/scene/animation_player.h"
#include "gl/scene/keyframe.h"
#include "gl/scene/placeable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Orv::DemoScene {
namespace {

using Testing::number;
using Testing::Trace;

class RecordingInterpolation: public InterpolationAction {
public:
    using InterpolationAction::InterpolationAction;

    void interpolate(float value, float delta) override
    {
        trace.push_back("(" + number(value) + ", " + number(delta) + ")");
    }

    Trace trace;
};

TEST(InterpolationAction, Modes)
{
    struct Case {
        int mode;
        Trace calls;
    };
    const Case cases[] = {
        {InterpolationAction::smooth, {"(0, 0)", "(0.15625, 0.15625)", "(1, 0.84375)", "(1, 0)"}},
        {InterpolationAction::linear, {"(0, 0)", "(0.25, 0.25)", "(1, 0.75)", "(1, 0)"}},
        // Any mode but 1 is linear.
        {7, {"(0, 0)", "(0.25, 0.25)", "(1, 0.75)", "(1, 0)"}},
    };
    for (const Case &c: cases) {
        RecordingInterpolation action(c.mode);
        action.start(4, 4);
        action.tick(5, 1);
        action.tick(8, 3);
        action.end(8);
        EXPECT_EQ(action.trace, c.calls) << c.mode;
    }
}

TEST(InterpolationAction, Instant)
{
    for (int mode: {InterpolationAction::smooth, InterpolationAction::linear}) {
        RecordingInterpolation action(mode);
        action.start(3, 0);
        action.tick(3, 0);
        action.end(3);
        EXPECT_EQ(action.trace, (Trace{"(0, 0)", "(1, 1)", "(1, 0)"})) << mode;
    }
}

// Fades a colour of its own.
class Fade: public ColorFadeAction {
public:
    Fade(const GL::Color &from, const GL::Color &to): ColorFadeAction(to), color(from) {}

    GL::Color get_color() const override { return color; }
    void set_color(const GL::Color &c) override { color = c; }

    GL::Color color;
};

std::string text(const GL::Color &c)
{
    return "(" + number(c.r) + ", " + number(c.g) + ", " + number(c.b) + ", " + number(c.a) + ")";
}

TEST(ColorFadeAction, HalfWay)
{
    struct Case {
        GL::Color from, to;
        const char *start, *half, *end;
    };
    const Case cases[] = {
        // A transparent target keeps the current colour: only alpha changes.
        {{0, 0, 0, 1}, {1, 1, 1, 0}, "(0, 0, 0, 1)", "(0, 0, 0, 0.5)", "(0, 0, 0, 0)"},
        // From transparent the target's colour is kept.
        {{0.2f, 0.4f, 0.6f, 0}, {1, 0, 0, 1}, "(1, 0, 0, 0)", "(1, 0, 0, 0.5)", "(1, 0, 0, 1)"},
        // The start is handled first, the target then takes the new start.
        {{1, 1, 1, 0}, {0, 0, 1, 0}, "(0, 0, 1, 0)", "(0, 0, 1, 0)", "(0, 0, 1, 0)"},
        // Opaque at both ends: every component fades.
        {{0, 0.5f, 1, 1}, {1, 0.5f, 0, 1}, "(0, 0.5, 1, 1)", "(0.5, 0.5, 0.5, 1)", "(1, 0.5, 0, 1)"},
    };
    for (const Case &c: cases) {
        Fade fade(c.from, c.to);
        fade.start(0, 2);
        EXPECT_EQ(text(fade.color), c.start) << c.half;
        fade.tick(1, 1);
        EXPECT_EQ(text(fade.color), c.half);
        fade.tick(2, 1);
        EXPECT_EQ(text(fade.color), c.end) << c.half;
        fade.end(2);
        EXPECT_EQ(text(fade.color), c.end) << c.half;
    }
}

TEST(ColorFadeAction, SmoothAndFromTheColourAtTheStart)
{
    Fade fade({0, 0, 0, 0}, {0, 0, 0, 1});
    // Changed after construction: the start reads the colour then.
    fade.color = {0, 0, 0, 0.5f};
    fade.start(0, 4);
    fade.tick(1, 1);
    // 0.5 + 0.5 × smoothstep(0.25).
    EXPECT_EQ(fade.color.a, 1 * 0.15625f + 0.5f * (1 - 0.15625f));
}

// An animation that reports reaching a step of exactly `usec` microseconds
// and not one more.
TEST(DemoAnimationAction, AdvancesThePlayerByBeatsAsSeconds)
{
    struct Case {
        float dt;
        std::int64_t usec;
    };
    // (1,000,000 as float) × 0.7f is 700,000 in float; in double it would
    // truncate to 699,999.
    const Case cases[] = {{0.5f, 500000}, {0.7f, 700000}, {2, 2000000}};
    for (const Case &c: cases) {
        GL::KeyFrame still;
        GL::Animation animation;
        animation.add_keyframe(Time::TimeDelta(0), still);
        animation.add_keyframe(Time::TimeDelta(10000000), still);
        animation.add_event(Time::TimeDelta(c.usec), "reached", Variant());
        animation.add_event(Time::TimeDelta(c.usec + 1), "beyond", Variant());
        GL::Placeable target;
        Testing::EventRecorder events;
        GL::AnimationPlayer player;
        player.observe_events(target, events);
        player.play(target, animation, 1);

        Demo::AnimationAction action(player);
        action.tick(3, c.dt);
        EXPECT_EQ(events.names(), std::vector<std::string>{"reached"}) << c.dt;
        player.stop(target);
    }
}

} // namespace
} // namespace Orv::DemoScene
