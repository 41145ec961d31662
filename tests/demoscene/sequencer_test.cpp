// The timeline: the calls its actions get, in order and with their
// arguments, segment insertion, seeking, the beat length and the absence of
// allocations in an ordinary tick.

#include "recording_action.h"
#include "scene/allocation_count.h"
#include "support/thrown.h"

#include "core/exceptions.h"
#include "demoscene/sequencer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Orv::DemoScene {
namespace {

using Testing::RecordingAction;
using Testing::thrown_text;
using Testing::Trace;

// 120 beats per minute: a beat is 500,000 µs.
Time::TimeDelta beats(double b)
{
    return Time::TimeDelta(static_cast<std::int64_t>(b * 500000));
}

// A sequencer at 120 bpm whose finish signal and tick boundaries go into
// the trace.
struct Timeline {
    Timeline() { sequencer.signal_finished.connect([this] { trace.push_back("finished"); }); }

    void tick(double b)
    {
        trace.push_back("-- tick");
        sequencer.tick(beats(b));
    }

    Trace trace;
    Sequencer sequencer{120};
};

TEST(Sequencer, OverlappingSegments)
{
    Timeline tl;
    RecordingAction a(tl.trace, "A"), b(tl.trace, "B");
    tl.sequencer.add_action(a, 0, 4);
    tl.sequencer.add_action(b, 2, 3);
    tl.tick(0);
    tl.tick(2.5);
    tl.tick(2.5);
    const Trace expected = {
        "-- tick",
        // From beat -1 to 0, then the step of 0.
        "A start(0, 4)", "A beat(0)", "A tick(0, 0)",
        "A tick(0, 0)",
        "-- tick",
        // Onto B's start, then to 2.5.
        "A beat(2)", "A tick(2, 2)", "B start(2, 1)", "B beat(2)", "B tick(2, 0)",
        "A tick(2.5, 0.5)", "B tick(2.5, 0.5)",
        "-- tick",
        // Onto B's end, onto A's end, then to 5.
        "A beat(3)", "A tick(3, 0.5)", "B beat(3)", "B tick(3, 0.5)", "B end(3)",
        // B ended while A still ran: it lies between active and pending and
        // gets a tick of 0 and its end once more.
        "A beat(4)", "A tick(4, 1)", "A end(4)", "B beat(4)", "B tick(3, 0)", "B end(3)",
        "finished",
        "finished",
    };
    EXPECT_EQ(tl.trace, expected);
    EXPECT_FLOAT_EQ(tl.sequencer.get_current_beat(), 5);
    EXPECT_TRUE(tl.sequencer.is_finished());

    // Finished: nothing more is called.
    tl.trace.clear();
    tl.tick(1);
    EXPECT_EQ(tl.trace, Trace{"-- tick"});
    EXPECT_FLOAT_EQ(tl.sequencer.get_current_beat(), 5);
}

TEST(Sequencer, FirstTickOfZeroUpdatesTwiceAtTheSameBeat)
{
    Timeline tl;
    RecordingAction s(tl.trace, "S"), x(tl.trace, "X");
    tl.sequencer.add_action(s);
    tl.sequencer.add_action(x, 1, 2);
    tl.tick(0);
    tl.tick(1.5);
    const Trace expected = {
        "-- tick",
        "S start(0, 3.4028235e+38)", "S beat(0)", "S tick(0, 1)",
        "S tick(0, 0)",
        "-- tick",
        "S beat(1)", "S tick(1, 1)", "X start(1, 1)", "X beat(1)", "X tick(1, 0)",
        "S tick(1.5, 0.5)", "X tick(1.5, 0.5)",
    };
    EXPECT_EQ(tl.trace, expected);
}

TEST(Sequencer, InstantInsideAStep)
{
    Timeline tl;
    RecordingAction i(tl.trace, "I");
    tl.sequencer.add_action(i, 3, 3);
    tl.tick(0);
    tl.tick(2);
    tl.tick(2);
    const Trace expected = {
        "-- tick", "-- tick", "-- tick",
        "I start(3, 0)", "I beat(3)", "I tick(3, 0)", "I end(3)", "finished",
        "finished",
    };
    EXPECT_EQ(tl.trace, expected);
}

TEST(Sequencer, SegmentInsideOneTick)
{
    Timeline tl;
    RecordingAction s(tl.trace, "S"), x(tl.trace, "X");
    tl.sequencer.add_action(s);
    tl.sequencer.add_action(x, 1.25f, 1.5f);
    tl.tick(0);
    tl.trace.clear();
    tl.tick(3);
    const Trace expected = {
        "-- tick",
        "S beat(1)", "S tick(1.25, 1.25)", "X start(1.25, 0.25)", "X beat(1)", "X tick(1.25, 0)",
        "S tick(1.5, 0.25)", "X tick(1.5, 0.25)", "X end(1.5)", "finished",
        "S beat(3)", "S tick(3, 1.5)", "finished",
    };
    EXPECT_EQ(tl.trace, expected);
}

TEST(Sequencer, WithoutSegmentsFinishesInTheFirstTick)
{
    Timeline tl;
    RecordingAction s(tl.trace, "S");
    tl.sequencer.add_action(s);
    EXPECT_FALSE(tl.sequencer.is_started());
    tl.tick(1);
    tl.tick(1);
    const Trace expected = {
        "-- tick", "S start(0, 3.4028235e+38)", "S beat(0)", "S tick(0, 1)", "finished",
        "-- tick",
    };
    EXPECT_EQ(tl.trace, expected);
    EXPECT_TRUE(tl.sequencer.is_finished());
}

TEST(Sequencer, SeekBeforeTheFirstTick)
{
    Timeline tl;
    RecordingAction c(tl.trace, "C"), d(tl.trace, "D");
    tl.sequencer.add_action(c, 2, 3);
    tl.sequencer.add_action(d, 5, 12);
    tl.sequencer.seek(10);
    EXPECT_EQ(tl.trace, Trace{});
    EXPECT_FLOAT_EQ(tl.sequencer.get_current_beat(), 10);
    tl.tick(0);
    const Trace expected = {
        "-- tick",
        "C start(2, 1)", "C beat(2)", "C tick(2, 0)",
        "C beat(3)", "C tick(3, 1)", "C end(3)",
        "D start(5, 7)", "D beat(5)", "D tick(5, 0)",
        "D beat(10)", "D tick(10, 5)",
        "D tick(10, 0)",
    };
    EXPECT_EQ(tl.trace, expected);

    EXPECT_EQ(thrown_text<std::logic_error>([&] { tl.sequencer.seek(4); }), "Sequencer::seek");
    EXPECT_FLOAT_EQ(tl.sequencer.get_current_beat(), 10);

    // Once started, a seek runs the timeline there at once.
    tl.trace.clear();
    tl.sequencer.seek(13);
    const Trace runs = {
        "D beat(12)", "D tick(12, 2)", "D end(12)", "finished",
        "finished",
    };
    EXPECT_EQ(tl.trace, runs);
}

TEST(Sequencer, EqualStartsRunInTheOrderAdded)
{
    Timeline tl;
    RecordingAction x(tl.trace, "X"), y(tl.trace, "Y"), z(tl.trace, "Z"), w(tl.trace, "W"), v(tl.trace, "V");
    tl.sequencer.add_action(x, 1, 3);
    tl.sequencer.add_action(w, 2, 2);
    tl.sequencer.add_action(y, 1, 2);
    tl.sequencer.add_action(v, 0, 5);
    tl.sequencer.add_action(z, 1, 1);
    tl.tick(1);
    Trace starts;
    for (const std::string &call: tl.trace)
        if (call.find("start") != std::string::npos)
            starts.push_back(call.substr(0, 1));
    EXPECT_EQ(starts, (Trace{"V", "X", "Y", "Z"}));
}

TEST(Sequencer, SegmentRanges)
{
    Sequencer sequencer(120);
    Trace trace;
    RecordingAction a(trace, "A");
    sequencer.add_action(a, 5, 5);
    sequencer.add_action(a, 0, 0);
    struct Case {
        float start, end;
    };
    const Case bad[] = {{5, 4}, {-1, 2}, {-0.5f, -0.5f}, {0.5f, 0.25f}, {NAN, 2}, {1, NAN}, {NAN, NAN}};
    for (const Case &c: bad)
        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { sequencer.add_action(a, c.start, c.end); }),
                  "Sequencer::add_action")
            << c.start << " " << c.end;
    // Refused ones left nothing behind; an endless segment is the data's own.
    sequencer.add_action(a, 1, INFINITY);
    ASSERT_EQ(sequencer.get_segments().size(), 3u);
    EXPECT_EQ(sequencer.get_segments()[1].start, 1.0f);
}

TEST(Sequencer, BeatLength)
{
    struct Case {
        float bpm;
        std::int64_t usec;
    };
    // The quotient is rounded to float before it is truncated: 8571428.57
    // is the float 8571429.
    const Case cases[] = {{120, 500000}, {60, 1000000}, {140, 428571}, {7, 8571429}, {60000000, 1}};
    for (const Case &c: cases)
        EXPECT_EQ(Sequencer(c.bpm).get_beat_length().raw(), c.usec) << c.bpm;

    // Each would make every later tick divide by zero or convert what no
    // 64-bit count holds.
    const float refused[] = {0, -120, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                             1e30f, 1e8f, 1e-30f};
    Sequencer sequencer(120);
    for (float bpm: refused) {
        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { sequencer.set_beats_per_minute(bpm); }),
                  "Sequencer::set_beats_per_minute")
            << bpm;
        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { Sequencer s(bpm); }), "Sequencer::set_beats_per_minute")
            << bpm;
    }
    EXPECT_EQ(sequencer.get_beat_length().raw(), 500000);
}

// Counts calls without allocating.
class CountingAction: public Action {
public:
    void start(float, float) override { ++calls; }
    void beat(int) override { ++calls; }
    void tick(float, float) override { ++calls; }
    void end(float) override { ++calls; }

    int calls = 0;
};

TEST(Sequencer, TickConvertsInDoubleThenRoundsToFloat)
{
    // 3 bpm: a beat is 20,000,000 µs, and a step of one beat and 1 µs is
    // 1 + 5e-8 beats, which is 1 as a float. From beat 2^24, where floats
    // are 2 apart, the exact sum rounds up to 2^24 + 2; a float step of 1
    // would land on the tie and round to even, back to 2^24.
    Sequencer sequencer(3);
    CountingAction x;
    sequencer.add_action(x, 0, 1e8f);
    sequencer.seek(16777216);
    sequencer.tick(Time::TimeDelta(0));
    EXPECT_EQ(sequencer.get_current_beat(), 16777216.0f);
    sequencer.tick(Time::TimeDelta(20000001));
    EXPECT_EQ(sequencer.get_current_beat(), 16777218.0f);
}

TEST(Sequencer, TickWithoutBoundaryAllocatesNothing)
{
    Sequencer sequencer(120);
    CountingAction s, x, y;
    sequencer.add_action(s);
    sequencer.add_action(x, 0, 10);
    sequencer.add_action(y, 0, 20);
    sequencer.signal_finished.connect([] {});
    sequencer.tick(Time::TimeDelta(0));
    sequencer.tick(beats(1));
    const long before = Testing::allocation_count();
    const int calls = x.calls;
    sequencer.tick(beats(0.25));
    sequencer.tick(beats(1));
    EXPECT_EQ(Testing::allocation_count(), before);
    EXPECT_EQ(x.calls, calls + 3);
}

// Counts its destructions.
class MortalAction: public Action {
public:
    explicit MortalAction(int &deaths): deaths(&deaths) {}
    ~MortalAction() override { ++*deaths; }

private:
    int *deaths;
};

TEST(Sequencer, NamedActions)
{
    int deaths = 0;
    {
        MortalAction first(deaths), second(deaths);
        {
            Sequencer sequencer(120);
            sequencer.define_action("fx", &first);
            EXPECT_EQ(&sequencer.get_named_action("fx"), &first);
            sequencer.define_action("fx", &second);
            EXPECT_EQ(&sequencer.get_named_action("fx"), &second);
            EXPECT_EQ(thrown_text<key_error>([&] { sequencer.get_named_action("other"); }), "\"other\"");
            // A null action leaves the name unusable.
            sequencer.define_action("fx", nullptr);
            EXPECT_EQ(thrown_text<key_error>([&] { sequencer.get_named_action("fx"); }), "\"fx\"");
        }
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 2);
}

} // namespace
} // namespace Orv::DemoScene
