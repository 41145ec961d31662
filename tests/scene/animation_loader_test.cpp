// ".anim" files: key frames and control key frames at the loader's time,
// slopes and their state, events and their dispatch, named items.

#include "event_recorder.h"
#include "load_text.h"
#include "scene_items.h"

#include "core/exceptions.h"
#include "core/vector.h"
#include "datafile/builtin_source.h"
#include "datafile/data_errors.h"
#include "gl/exceptions.h"
#include "gl/scene/animation.h"
#include "gl/scene/armature.h"
#include "gl/scene/pose.h"
#include "support/thrown.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Testing::load_text;
using Testing::thrown_text;
using testing::HasSubstr;

// Rounds to the nearest microsecond, so values such as 0.3 s do not lose one to float truncation.
Time::TimeDelta seconds(double s)
{
    return Time::TimeDelta(static_cast<std::int64_t>(std::llround(s * 1e6)));
}

// Advances a fresh iterator from the start by s seconds. It reads matrix element 12, which these
// tests use as the x translation.
float x_at(const Animation &anim, double s)
{
    Animation::Iterator it(anim);
    it += seconds(s);
    return it.get_matrix()[12];
}

// std::to_string writes six decimals, for example "1.000000", which the loader reads as a number.
std::string x_keyframe(float x)
{
    return "keyframe { position " + std::to_string(x) + " 0 0; };\n";
}

// Iterators report with no placeable.
class Recorder: public Testing::EventRecorder {
public:
    void animation_event(Placeable *placeable, const std::string &name, const Variant &value) override
    {
        EXPECT_EQ(placeable, nullptr);
        EventRecorder::animation_event(placeable, name, value);
    }
};

TEST(AnimationFile, IntervalIsSingleSecondsTruncated)
{
    struct Case {
        const char *interval;
        std::int64_t usec;
    };
    // Widened to double first, these would be 699999 and 2299999.
    const Case cases[] = {{"0.7", 700000}, {"2.3", 2300000}, {"0.000001", 1}, {"0", 0}};
    for (const Case &c: cases) {
        Animation anim;
        // The interval between the two key frames is the whole duration, so its microseconds are
        // what get_duration reports.
        load_text(anim, std::string("keyframe { }; interval ") + c.interval + "; keyframe { };");
        EXPECT_EQ(anim.get_duration().raw(), c.usec) << c.interval;
    }

    // The time adds up across statements.
    Animation anim;
    // Intervals accumulate into the loader's current time: 0.7 + 2.3 gives 3 s. The event after
    // them is stamped with that sum, 3000000.
    load_text(anim, "keyframe { }; interval 0.7; interval 2.3; event \"e\"; keyframe { };");
    EXPECT_EQ(anim.get_duration().raw(), 3000000);
    EXPECT_EQ(anim.get_events().at(0).time.raw(), 3000000);

    // Beyond the range of a time.
    for (const char *text: {"interval 1e30;", "interval -1e30;", "interval 9e12; interval 9e12;"}) {
        Animation a;
        EXPECT_THAT(thrown_text<DataFile::data_error>([&] { load_text(a, text); }),
                    HasSubstr("std::out_of_range (Animation::Loader::interval)"))
            << text;
    }
}

TEST(AnimationFile, Slopes)
{
    struct Value {
        double time;
        float x;
    };
    struct Case {
        const char *what;
        std::string text;
        std::vector<Value> values;
    };
    // The expected values fit a cubic with the given end slopes. With slopes 2 and 0.5, at 0.5 s
    // the cubic gives 0.125·2 + 0.5·1 − 0.125·0.5 = 0.6875. In the control case, 2 s is halfway
    // through the segment from 1 to 2 with control point 3, giving 0.25·1 + 0.5·3 + 0.25·2 = 2.25.
    const Case cases[] = {
        // The start slope 0 of the second segment comes from the carried end
        // slope of the first; a straight segment would give 1.5 at 1.5 s.
        {"flat first segment",
         x_keyframe(0) + "interval 1; slopes 0 0;" + x_keyframe(1) + "interval 1;" + x_keyframe(2),
         {{0.5, 0.5f}, {0.25, 0.15625f}, {1.5, 1.375f}, {1.25, 1.109375f}, {2, 2}}},
        {"control key frame ends the carry",
         x_keyframe(0) + "interval 1; slopes 0 0;" + x_keyframe(1) +
             "interval 1; control_keyframe { position 3 0 0; }; interval 1;" + x_keyframe(2),
         {{2, 2.25f}, {0.5, 0.5f}}},
        // A first key frame has no segment to shape, but its end slope is
        // still carried into the next one.
        {"slopes before the first key frame",
         "slopes 0 0;" + x_keyframe(0) + "interval 1;" + x_keyframe(2), {{0.5, 0.75f}, {0.25, 0.21875f}}},
        {"slopes 2 and 0.5", x_keyframe(0) + "interval 1; slopes 2 0.5;" + x_keyframe(1),
         {{0.5, 0.6875f}, {0.25, 0.4140625f}}},
    };
    for (const Case &c: cases) {
        Animation anim;
        load_text(anim, c.text);
        for (const Value &v: c.values)
            EXPECT_NEAR(x_at(anim, v.time), v.x, 1e-6f) << c.what << " at " << v.time;
    }
}

TEST(AnimationFile, SlopesAndControlKeyFramesInOneSegment)
{
    const std::string start = x_keyframe(0) + "interval 1;\n";
    const char *const texts[] = {
        "control_keyframe { position 1 0 0; };\nslopes 0 0;",
        "slopes 0 0;\ncontrol_keyframe { position 1 0 0; };",
    };
    for (const char *t: texts) {
        Animation anim;
        EXPECT_EQ(thrown_text<DataFile::data_error>([&] { load_text(anim, start + t); }),
                  "text:4: std::logic_error (can't use both slopes and control keyframes in same segment)")
            << t;
    }
}

TEST(AnimationFile, TrailingControlKeyFrameOnlyLengthens)
{
    Animation anim;
    // The first segment moves 4 per second. The control key frame only adds half a second, so at
    // 1.25 s the segment carries on to 5.
    load_text(anim, x_keyframe(0) + "interval 1;" + x_keyframe(4) + "interval 0.5; control_keyframe { position 9 0 0; };");
    EXPECT_EQ(anim.get_duration(), seconds(1.5));
    EXPECT_NEAR(x_at(anim, 0.5), 2, 1e-6f);
    // The last segment goes on past its end; the 9 is not used.
    EXPECT_NEAR(x_at(anim, 1.25), 5, 1e-6f);
}

TEST(AnimationFile, NoKeyFramesIsTheIdentity)
{
    Animation anim;
    load_text(anim, "looping true; event \"e\";");
    EXPECT_TRUE(anim.is_looping());
    // Without key frames the iterator yields the identity matrix, while looping and events still
    // load.
    EXPECT_EQ(Animation::Iterator(anim).get_matrix(), Matrix());
}

TEST(AnimationFile, EventValues)
{
    Animation anim;
    load_text(anim, R"(
        event "none";
        event "int" 7;
        event "float" 0.5;
        event "v2" 1 2.5;
        event "v3" 1 2 3;
        event "v4" 1 2 3 4.5;
    )");
    const std::vector<Animation::Event> &e = anim.get_events();
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0].name, "none");
    EXPECT_EQ(e[0].value.type_id(), typeid(void));
    // An integer literal becomes an int and a decimal becomes a float. Two to four numbers become
    // a float vector of that size, even when one of them, like the 1 in "v2", is integral.
    EXPECT_EQ(e[1].value.value<int>(), 7);
    EXPECT_EQ(e[2].value.value<float>(), 0.5f);
    using V2 = LinAl::Vector<float, 2>;
    using V3 = LinAl::Vector<float, 3>;
    using V4 = LinAl::Vector<float, 4>;
    EXPECT_EQ(e[3].value.value<V2>(), V2(1, 2.5f));
    EXPECT_EQ(e[4].value.value<V3>(), V3(1, 2, 3));
    EXPECT_EQ(e[5].value.value<V4>(), V4(1, 2, 3, 4.5f));
}

TEST(AnimationEvents, Dispatch)
{
    // Times run 0 for a and b, 0.5 for late, 0.2 for early and 1.0 for the last key frame. A
    // negative interval moves the loader's time back, so events may be listed out of time order.
    Animation anim;
    load_text(anim, R"(
        keyframe { };
        event "a";
        event "b";
        interval 0.5;
        event "late";
        interval -0.3;
        event "early";
        interval 0.8;
        keyframe { };
    )");
    Recorder r;
    Animation::Iterator it(anim);
    // Events at time zero are reported before the iterator has advanced.
    it.dispatch_events(r);
    EXPECT_EQ(r.names(), (std::vector<std::string>{"a", "b"}));

    // "early" waits behind "late", which is listed first.
    it += seconds(0.3);
    it.dispatch_events(r);
    EXPECT_EQ(r.events.size(), 2u);
    it += seconds(0.2);
    it.dispatch_events(r);
    // At 0.5 s both fire, in the order they were listed.
    EXPECT_EQ(r.names(), (std::vector<std::string>{"a", "b", "late", "early"}));
}

TEST(AnimationEvents, ReportedOncePerIterator)
{
    Animation anim;
    anim.set_looping(true);
    KeyFrame k;
    anim.add_keyframe(seconds(0), k);
    anim.add_keyframe(seconds(1), k);
    anim.add_event(seconds(0), "start", Variant());
    anim.add_event(seconds(0.5), "half", 2);

    Recorder r;
    Animation::Iterator it(anim);
    // Eight quarter-second steps make two loops of the one-second animation, yet each event
    // reaches this iterator only once. The Variant built from 2 is read back as an int.
    for (int i = 0; i < 8; ++i) {
        it += seconds(0.25);
        it.dispatch_events(r);
    }
    ASSERT_EQ(r.names(), (std::vector<std::string>{"start", "half"}));
    EXPECT_EQ(r.events[1].value.value<int>(), 2);

    // Another iterator starts over.
    Recorder again;
    // A new iterator keeps its own record, so at time zero it reports start again.
    Animation::Iterator second(anim);
    second.dispatch_events(again);
    EXPECT_EQ(again.names(), (std::vector<std::string>{"start"}));
}

TEST(AnimationFile, NamedItems)
{
    Testing::SceneItems items;
    KeyFrame &named = items.add_text<KeyFrame>("move.kframe", "position 2 0 0;");
    KeyFrame &bend = items.add_text<KeyFrame>("bend.kframe", "position 4 0 0;");
    Animation &anim = items.add_text<Animation>("a.anim", R"(
        keyframe { position 0 0 0; };
        interval 1;
        control_keyframe "bend.kframe";
        interval 1;
        keyframe "move.kframe";
        interval 1;
        keyframe "move.kframe";
    )");
    // The named control key frame is the collection's own object, at x 4. Halfway through the
    // two-second first segment this gives 0.25·0 + 0.5·4 + 0.25·2 = 2.5. The same named key frame
    // may appear twice.
    const auto &k = anim.get_keyframes();
    ASSERT_EQ(k.size(), 4u);
    EXPECT_EQ(k[1].keyframe.get(), &bend);
    EXPECT_TRUE(k[1].control);
    EXPECT_EQ(k[1].time, seconds(1));
    EXPECT_EQ(k[2].keyframe.get(), &named);
    EXPECT_EQ(k[3].keyframe.get(), &named);
    // The quadratic through the control point at 4.
    EXPECT_NEAR(x_at(anim, 1), 2.5f, 1e-6f);

    // Without a collection, each names the class.
    for (const char *text: {"keyframe \"move.kframe\";", "keyframe { }; control_keyframe \"bend.kframe\";",
                            "armature \"body.arma\";"}) {
        Animation a;
        // With no collection to look names up in, each of the three named statements fails, and
        // the error names both no_collection and the Animation class.
        const std::string error = thrown_text<DataFile::data_error>([&] { load_text(a, text); });
        EXPECT_THAT(error, HasSubstr("no_collection")) << text;
        EXPECT_THAT(error, HasSubstr("Orv::GL::Animation")) << text;
    }

    // An unknown name is the collection's key_error.
    Animation unknown;
    EXPECT_THAT(thrown_text<DataFile::data_error>([&] { items.load_into(unknown, "keyframe \"none.kframe\";"); }),
                HasSubstr("none.kframe"));
}

TEST(AnimationFile, ArmatureIsSetWithoutTheCheck)
{
    Testing::SceneItems items;
    const Armature &body = items.add_text<Armature>("body.arma", "link \"root\" { };");
    const Armature &other = items.add_text<Armature>("other.arma", "link \"root\" { };");
    items.add_text<Pose>("bent.pose", "armature \"body.arma\";");

    Animation anim;
    // The pose brings body.arma, yet the later armature statement sets other.arma with no check
    // against the pose. Once an armature is set, setting a different one throws.
    items.load_into(anim, "keyframe { pose \"bent.pose\"; }; armature \"other.arma\";");
    EXPECT_EQ(anim.get_armature(), &other);
    EXPECT_THROW(anim.set_armature(&body), invalid_operation);

    // An inline pose reads its armature through the collection too.
    Animation inline_pose;
    // The inline pose's armature name goes through the same collection and becomes the animation's
    // armature.
    items.load_into(inline_pose, "keyframe { pose { armature \"body.arma\"; }; };");
    EXPECT_EQ(inline_pose.get_armature(), &body);
}

TEST(AnimationFile, BuiltOnceAtTheEnd)
{
    Testing::SceneItems items;
    DataFile::BuiltinSource source;
    // Three control key frames in a row: a build after each statement would
    // fail at the key frame after them, naming its line.
    source.add_object("bad.anim", R"(
        keyframe { position 0 0 0; };
        interval 1;
        control_keyframe { position 1 0 0; };
        control_keyframe { position 2 0 0; };
        control_keyframe { position 3 0 0; };
        keyframe { position 1 0 0; };
    )");
    source.add_object("good.anim", "keyframe { position 0 0 0; }; interval 1; keyframe { position 1 0 0; };");
    items.add_source(source);

    // The message carries no line, so the failure comes from one build after all statements. A
    // second get fails the same way rather than returning a half-built object, and the good file
    // still loads afterwards.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(thrown_text<std::logic_error>([&] { items.get<Animation>("bad.anim"); }),
                  "too many control keyframes")
            << attempt;
    EXPECT_NEAR(x_at(*items.get<Animation>("good.anim"), 0.5), 0.5f, 1e-6f);
}

} // namespace
} // namespace Orv::GL
