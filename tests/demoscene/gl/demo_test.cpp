// The demo host: time steps with and without a fixed frame rate, seeking,
// the map of things and stages.

#include "demo_testing.h"
#include "../recording_action.h"
#include "support/thrown.h"

#include "core/exceptions.h"
#include "demoscene/stage.h"
#include "gl/scene/placeable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>

namespace Orv::DemoScene {
namespace {

using Orv::Testing::RecordingAction;
using Orv::Testing::thrown_text;
using Orv::Testing::Trace;
using Testing::TestDemo;

using DemoHost = Testing::DemoTest;

// Holds the timeline open: without a segment the sequencer finishes in its
// first tick and stops ticking static actions.
struct Timeline {
    // Adds the recorder as a static action and a segment from beat 0 to 1e6, which no step in
    // these tests comes near. The trace then shows the recorder started with an end of
    // 3.4028235e+38, the largest float.
    explicit Timeline(Demo &demo)
    {
        demo.get_sequencer().add_action(recorder);
        demo.get_sequencer().add_action(long_segment, 0, 1e6f);
    }

    // Declared before recorder, which is built with a reference to it; members are initialised in
    // declaration order, so moving this below would hand the recorder an unconstructed trace.
    Trace trace;
    RecordingAction recorder{trace, "S"};
    Action long_segment;
};

// The beat after a step of usec microseconds from `from`, as the sequencer
// reckons it at 120 bpm.
float after(float from, std::int64_t usec)
{
    // Beats are compared with exact float equality, so the sum is formed in double and rounded to
    // float once. 500,000 µs is one beat at 120 bpm. From 0, a step of 125,000 µs gives 0.25 and
    // 33,333 µs gives about 0.066666.
    return static_cast<float>(static_cast<double>(from) + static_cast<double>(usec) / 500000);
}

TEST_F(DemoHost, FixedFrameRate)
{
    struct Case {
        float fps;
        std::int64_t interval;
    };
    // The interval is 1,000,000 / fps truncated: 30 fps gives 33,333.3, kept as 33333, and 60
    // gives 16,666.7, kept as 16666, not rounded up.
    const Case cases[] = {{30, 33333}, {60, 16666}, {8, 125000}};
    for (const Case &c: cases) {
        std::unique_ptr<TestDemo> demo = make_demo();
        Timeline timeline(*demo);
        demo->set_fixed_framerate(c.fps);
        EXPECT_EQ(demo->frame_interval.raw(), c.interval) << c.fps;
        demo->tick();
        // The first step is 0: both updates stay at beat 0.
        EXPECT_EQ(timeline.trace, (Trace{"S start(0, 3.4028235e+38)", "S beat(0)", "S tick(0, 1)", "S tick(0, 0)"}))
            << c.fps;
        EXPECT_EQ(demo->get_sequencer().get_current_beat(), 0) << c.fps;
        // With a fixed rate, the next frame is always one interval after the last tick.
        EXPECT_EQ((demo->get_next_frame() - demo->last_tick).raw(), c.interval) << c.fps;

        // However fast or slowly the frames come.
        float beat = 0;
        for (int frame = 0; frame < 6; ++frame) {
            // A 60 ms pause is longer than a 30 or 60 fps interval, yet the beat must still move
            // by exactly one interval.
            if (frame == 3)
                std::this_thread::sleep_for(std::chrono::milliseconds(60));
            demo->tick();
            // Accumulated step by step rather than as frame × interval, so float rounding builds
            // up the same way as in the sequencer.
            beat = after(beat, c.interval);
            EXPECT_EQ(demo->get_sequencer().get_current_beat(), beat) << c.fps << " frame " << frame;
            EXPECT_EQ((demo->get_next_frame() - demo->last_tick).raw(), c.interval) << c.fps;
        }
    }
}

TEST_F(DemoHost, WallClockSteps)
{
    std::unique_ptr<TestDemo> demo = make_demo();
    Timeline timeline(*demo);
    demo->tick();
    EXPECT_EQ(demo->get_sequencer().get_current_beat(), 0);
    // Without a fixed rate the next frame stays the default timestamp, before and after ticking.
    EXPECT_EQ(demo->get_next_frame(), Time::TimeStamp());
    Time::TimeStamp previous = demo->last_tick;
    float beat = 0;
    for (int ms: {20, 0, 35}) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        demo->tick();
        // The beat advances by exactly the measured time between ticks. Sleeping gives only a
        // lower bound, hence the GE check, and the 0 ms round still passes.
        const std::int64_t step = (demo->last_tick - previous).raw();
        EXPECT_GE(step, ms * 1000);
        beat = after(beat, step);
        EXPECT_EQ(demo->get_sequencer().get_current_beat(), beat) << ms;
        previous = demo->last_tick;
    }
    EXPECT_EQ(demo->get_next_frame(), Time::TimeStamp());
}

TEST_F(DemoHost, FrameRatesRefused)
{
    std::unique_ptr<TestDemo> demo = make_demo();
    // 25 fps sets an interval of 40,000 µs, which every refused rate below must leave in place.
    demo->set_fixed_framerate(25);
    // Each would convert what no 64-bit count holds or run time backwards.
    const float refused[] = {0,
                             -30,
                             std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             1e-20f};
    for (float fps: refused)
        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { demo->set_fixed_framerate(fps); }),
                  "Demo::set_fixed_framerate")
            << fps;
    EXPECT_EQ(demo->frame_interval.raw(), 40000);
}

TEST_F(DemoHost, SeekConvertsAtTheTempo)
{
    std::unique_ptr<TestDemo> demo = make_demo();
    struct Case {
        std::int64_t usec;
        float beat;
    };
    // 120 × 20,000,000 does not fit 32 bits.
    const Case cases[] = {{1000000, 2}, {12500000, 25}, {20000000, 40}, {30000000, 60}};
    for (const Case &c: cases) {
        demo->seek(Time::TimeDelta(c.usec));
        EXPECT_EQ(demo->get_sequencer().get_current_beat(), c.beat) << c.usec;
    }
    // A seek back before the current beat is refused, and the beat stays at 60.
    EXPECT_EQ(thrown_text<std::logic_error>([&] { demo->seek(Time::TimeDelta(10000000)); }), "Sequencer::seek");
    EXPECT_EQ(demo->get_sequencer().get_current_beat(), 60);
}

// Records what the demo asks of it.
class RecordingStage: public Stage {
public:
    // Only records its arguments, so the test can check which sequencer and name prefix add_stage
    // passes.
    void add_actions(Sequencer &sequencer, const std::string &prefix) override
    {
        action_sequencer = &sequencer;
        action_prefix = prefix;
    }
    void setup_view(GL::View &) override {}

    Sequencer *action_sequencer = nullptr;
    std::string action_prefix;
};

// Lookups match the stored pointer type exactly, and unknown names throw key_error with the quoted
// name.
TEST_F(DemoHost, Things)
{
    std::unique_ptr<TestDemo> demo = make_demo();
    EXPECT_EQ(demo->get_thing<GL::View>("window"), &demo->get_window_view());

    EXPECT_EQ(thrown_text<key_error>([&] { demo->get_thing<GL::View>("nosuch"); }), "\"nosuch\"");

    GL::Placeable placeable;
    demo->add_thing("thing", &placeable);
    EXPECT_EQ(demo->get_thing<GL::Placeable>("thing"), &placeable);
    EXPECT_EQ(thrown_text<type_mismatch>([&] { demo->get_thing<GL::View>("thing"); }),
              "expected: Orv::GL::View*\nactual: Orv::GL::Placeable*");

    RecordingStage stage;
    demo->add_stage("main_stage", stage);
    EXPECT_EQ(demo->get_thing<Stage>("main_stage"), &stage);
    // add_stage also registers the stage's camera under "<name>.camera".
    EXPECT_EQ(demo->get_thing<GL::Placeable>("main_stage.camera"), &stage.get_camera());
    EXPECT_EQ(stage.action_sequencer, &demo->get_sequencer());
    EXPECT_EQ(stage.action_prefix, "main_stage.");
    // Exact types only: the camera is no view, the stage none either.
    EXPECT_EQ(thrown_text<type_mismatch>([&] { demo->get_thing<GL::View>("main_stage"); }),
              "expected: Orv::GL::View*\nactual: Orv::DemoScene::Stage*");
    EXPECT_EQ(thrown_text<type_mismatch>([&] { demo->get_thing<GL::Camera>("main_stage.camera"); }),
              "expected: Orv::GL::Camera*\nactual: Orv::GL::Placeable*");

    // Replacing, also a name the demo made.
    GL::View &window = demo->get_window_view();
    GL::WindowView other(screen().window, screen().context);
    // Cast to GL::View* so the entry is stored as a View; stored as a WindowView,
    // get_thing<GL::View> would throw type_mismatch.
    demo->add_thing("window", static_cast<GL::View *>(&other));
    EXPECT_EQ(demo->get_thing<GL::View>("window"), &other);
    EXPECT_NE(&window, &other);
    // Replacing an entry may change its type: "thing" was a Placeable and is now a View.
    demo->add_thing("thing", static_cast<GL::View *>(&other));
    EXPECT_EQ(demo->get_thing<GL::View>("thing"), &other);
    // Four names: window, thing, main_stage and main_stage.camera, so replacing added nothing.
    EXPECT_EQ(demo->get_things().size(), 4u);
}

TEST_F(DemoHost, FinishesWithTheSequencer)
{
    std::unique_ptr<TestDemo> demo = make_demo();
    Trace trace;
    RecordingAction segment(trace, "X");
    // The segment lasts 0.1 beat, which is 50,000 µs at 120 bpm.
    demo->get_sequencer().add_action(segment, 0, 0.1f);
    int finished = 0;
    demo->signal_finished.connect([&] { ++finished; });
    // 10 fps is 100,000 µs, 0.2 beat, so the second tick, the first non-zero step, passes the
    // segment's end.
    demo->set_fixed_framerate(10);
    demo->tick();
    EXPECT_EQ(finished, 0);
    demo->tick();
    // Once from the step onto the end, once from the rest of the tick.
    EXPECT_EQ(finished, 2);
    demo->tick();
    EXPECT_EQ(finished, 2);
    // The last update is cut at the segment's end, tick(0.1, 0.1), rather than run to 0.2, and end
    // comes once.
    EXPECT_EQ(trace, (Trace{"X start(0, 0.1)", "X beat(0)", "X tick(0, 0)", "X tick(0, 0)", "X tick(0.1, 0.1)",
                            "X end(0.1)"}));
}

} // namespace
} // namespace Orv::DemoScene
