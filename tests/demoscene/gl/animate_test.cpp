// "animate": validation, the speed that stretches an animation over its
// segment, stacking, animated objects, ending, targets by name, and a whole
// segment played through the demo's animation action.

#include "demo_testing.h"
#include "flat_vertex.h"
#include "support/thrown.h"

#include "core/exceptions.h"
#include "datafile/load.h"
#include "gl/exceptions.h"
#include "demoscene/animate.h"
#include "demoscene/stage.h"
#include "gl/programs/program.h"
#include "gl/programs/program_data.h"
#include "gl/render/tag.h"
#include "gl/render/technique.h"
#include "gl/scene/animated_object.h"
#include "gl/scene/animation.h"
#include "gl/scene/animation_player.h"
#include "gl/scene/keyframe.h"
#include "gl/scene/object.h"
#include "gl/scene/placeable.h"
#include "gl/scene/transform.h"
#include "scene/event_recorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orv::DemoScene {
namespace {

using Orv::Testing::nothing_thrown;
using Orv::Testing::thrown_text;
using Testing::TestDemo;
using Names = std::vector<std::string>;

// Sets what it is given, to reach each validation error.
class PartlySet: public Animate {
public:
    // Starts from the default constructor and sets only the given fields, leaving the player null.
    // This lets each validate error be reached on its own.
    PartlySet(GL::Placeable *t, const GL::Animation *a)
    {
        target = t;
        animation = a;
    }
};

// Four seconds of standing still, with events to tell a step exactly.
struct StillFor4s {
    // Two identical key frames 4 s apart, since TimeDelta counts microseconds. The animation plays
    // for that long and changes nothing.
    explicit StillFor4s(bool looping = false)
    {
        animation.add_keyframe(Time::TimeDelta(0), still);
        animation.add_keyframe(Time::TimeDelta(4000000), still);
        animation.set_looping(looping);
    }

    // "reached" at the step and "beyond" a microsecond later.
    void mark(std::int64_t step)
    {
        // When "reached" fires and "beyond" does not, playback has stopped at exactly `step`
        // microseconds.
        animation.add_event(Time::TimeDelta(step), "reached", Variant());
        animation.add_event(Time::TimeDelta(step + 1), "beyond", Variant());
    }

    GL::KeyFrame still;
    GL::Animation animation;
};

TEST(AnimateAction, ValidationOrder)
{
    GL::Placeable target;
    StillFor4s still;
    GL::AnimationPlayer player;
    // The target is checked first: with everything null, and again with only the animation set,
    // the error names the target. The animation comes next and the player last.
    EXPECT_EQ(thrown_text<std::logic_error>([] { Animate().validate(); }), "null target");
    EXPECT_EQ(thrown_text<std::logic_error>([&] { PartlySet(nullptr, &still.animation).validate(); }), "null target");
    EXPECT_EQ(thrown_text<std::logic_error>([&] { PartlySet(&target, nullptr).validate(); }), "null animation");
    EXPECT_EQ(thrown_text<std::logic_error>([&] { PartlySet(&target, &still.animation).validate(); }), "null player");
    EXPECT_EQ(thrown_text([&] { Animate(target, still.animation, player, false).validate(); }), nothing_thrown);
}

TEST(AnimateAction, SpeedStretchesOverTheSegment)
{
    // The expected speed is the animation's 4 s over the segment length: 8 gives 0.5, 7 gives 4/7
    // and 2 gives 2. A looping animation, or a length of 0, keeps speed 1.
    struct Case {
        bool looping;
        float length;
        float speed;
    };
    // (4 / 7) in double, then float.
    const Case cases[] = {{false, 8, 0.5f}, {false, 7, 0.571428597f}, {false, 2, 2},
                          {true, 8, 1},     {true, 7, 1},               {false, 0, 1}};
    for (const Case &c: cases) {
        StillFor4s still(c.looping);
        // The player's step of one second at that speed.
        still.mark(static_cast<std::int64_t>(1000000.0f * c.speed));
        GL::Placeable target;
        GL::AnimationPlayer player;
        Orv::Testing::EventRecorder events;
        player.observe_events(target, events);
        Animate animate(target, still.animation, player, false);
        // start takes the start and then the length; only the length affects the speed.
        animate.start(3, c.length);
        // One second of player time at speed s reaches 1,000,000·s µs. "beyond", one microsecond
        // later, must not fire, so the speed must be exact to the microsecond.
        player.tick(Time::TimeDelta(1000000));
        EXPECT_EQ(events.names(), Names{"reached"}) << c.looping << " " << c.length;
        player.stop(target);
    }
}

TEST(AnimateAction, StackedAndEnd)
{
    StillFor4s first, second;
    GL::Placeable target;
    GL::AnimationPlayer player;
    Animate plain(target, first.animation, player, false);
    Animate replacing(target, second.animation, player, false);
    Animate stacked(target, second.animation, player, true);

    plain.start(0, 8);
    // A start that is not stacked replaces whatever plays on the target, so only one animation
    // remains.
    replacing.start(0, 8);
    EXPECT_EQ(player.get_n_active_animations(target), 1u);

    plain.start(0, 8);
    // Restarting `plain` first replaces `replacing`; the stacked start then adds on top, which
    // gives two.
    stacked.start(0, 8);
    EXPECT_EQ(player.get_n_active_animations(target), 2u);
    // The end stops only its own animation.
    plain.end(8);
    EXPECT_EQ(player.get_n_active_animations(target), 1u);
    // The stacked animation runs 4 s, so a 1 s tick leaves it playing.
    player.tick(Time::TimeDelta(1000000));
    EXPECT_EQ(player.get_n_active_animations(target), 1u);
    stacked.end(8);
    EXPECT_EQ(player.get_n_active_animations(target), 0u);
}

// A "tint" from black to white over a second.
struct TintRamp {
    TintRamp()
    {
        // The ramp animates one uniform with four values, from all zeros to all ones.
        start.set_uniform("tint", GL::KeyFrame::AnimatedUniform(4, 0, 0, 0, 0));
        end.set_uniform("tint", GL::KeyFrame::AnimatedUniform(4, 1, 1, 1, 1));
        animation.add_keyframe(Time::TimeDelta(0), start);
        animation.add_keyframe(Time::TimeDelta(1000000), end);
    }

    GL::KeyFrame start, end;
    GL::Animation animation;
};

// The fragment shader reads the uniform the ramp animates, so the program has a "tint" uniform.
const char *const tint_fragment = R"(#version 330
uniform vec4 tint;
out vec4 frag_color;
void main() { frag_color = tint; }
)";

using AnimateObjects = Orv::Testing::GLTest;

TEST_F(AnimateObjects, AnimatedObjectsGetUniforms)
{
    GL::Program program(GL::Testing::flat_vertex, tint_fragment);
    GL::Technique technique;
    technique.add_pass(GL::Tag()).set_shader_program(&program, nullptr);
    GL::Object object;
    object.set_technique(0, &technique);
    GL::AnimatedObject instance(object);
    TintRamp ramp;
    GL::AnimationPlayer player;

    for (bool stacked: {false, true}) {
        Animate animate(instance, ramp.animation, player, stacked);
        // A length of 0 keeps speed 1, so a 0.5 s tick lands half way along the ramp.
        animate.start(0, 0);
        player.tick(Time::TimeDelta(500000));
        // Whether stacked or not, the key frames' uniform reaches the instance's shader data.
        EXPECT_EQ(instance.get_shader_data().get_uniform_names(), Names{"tint"}) << stacked;
        animate.end(0);
        // end stops the animation, so the next pass of the loop starts with none active.
        EXPECT_EQ(player.get_n_active_animations(instance), 0u);
    }

    // A placeable that is no animated object gets only the matrix.
    GL::Placeable plain;
    Animate animate(plain, ramp.animation, player, false);
    animate.start(0, 0);
    EXPECT_EQ(thrown_text([&] { player.tick(Time::TimeDelta(500000)); }), nothing_thrown);

    // An animated object without shader data proves the object forms: the
    // uniforms have nowhere to go.
    GL::Object bare;
    GL::AnimatedObject without_data(bare);
    Animate on_object(without_data, ramp.animation, player, false);
    on_object.start(0, 0);
    // The tick throws invalid_operation, whose text names AnimatedObject::get_shader_data.
    EXPECT_EQ(thrown_text<GL::invalid_operation>([&] { player.tick(Time::TimeDelta(1000)); }),
              "AnimatedObject::get_shader_data");
    // Stops the two animations still running on these local targets before the targets go out of
    // scope.
    player.stop(without_data);
    player.stop(plain);
}

// x from 0 to 4 over 4 s, not looping; the curve of two key frames is
// symmetric, so x is 2 half way.
class AnimateFiles: public Testing::DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        add_file("x0.kframe", "position 0 0 0;");
        add_file("x4.kframe", "position 4 0 0;");
        // The animation moves from the x = 0 key frame to the x = 4 key frame over an interval of
        // 4.0.
        add_file("x4.anim", "keyframe \"x0.kframe\";\ninterval 4.0;\nkeyframe \"x4.kframe\";");
        demo = make_demo();
    }

    void TearDown() override
    {
        // The demo is released before the base fixture tears down.
        demo.reset();
        DemoTest::TearDown();
    }

    std::string load(const std::string &text)
    {
        add_file("x.seq", text);
        // Returns nothing_thrown, or the error text with its file and line prefix, as the error
        // cases below compare.
        return thrown_text([&] { DataFile::load(demo->get_sequencer(), *resources, "x.seq", *demo); });
    }

    std::unique_ptr<TestDemo> demo;
};

class StillStage: public Stage {
public:
    // This stage sets nothing up; only its camera serves as a target.
    void setup_view(GL::View &) override {}
};

TEST_F(AnimateFiles, TargetsByName)
{
    StillStage stage;
    demo->add_stage("s", stage);
    GL::Placeable thing;
    demo->add_thing("thing", &thing);
    // A target names either a stage's camera, through "s.camera", or a thing added by name.
    // "stacked" is optional.
    EXPECT_EQ(load("segment 0 8 {\n    animate { animation \"x4.anim\"; target \"s.camera\"; };\n};\n"
                   "segment 0 8 {\n    animate { animation \"x4.anim\"; target \"thing\"; stacked true; };\n};"),
              nothing_thrown);
    Sequencer &sequencer = demo->get_sequencer();
    // A tick of 0 starts both segments, so each target has one animation.
    sequencer.tick(Time::TimeDelta(0));
    EXPECT_EQ(demo->get_animation_player().get_n_active_animations(stage.get_camera()), 1u);
    EXPECT_EQ(demo->get_animation_player().get_n_active_animations(thing), 1u);
    // After this tick the camera is half way through x4.anim, where the symmetric curve puts x at
    // 2.
    sequencer.tick(Time::TimeDelta(2000000));
    EXPECT_NEAR(stage.get_camera().get_position()[0], 2, 1e-4f);

    struct Case {
        const char *text;
        const char *error;
    };
    const Case cases[] = {
        {"segment 0 1 {\n    animate {\n        target \"window\";\n    };\n};",
         "x.seq:3: Orv::type_mismatch (expected: Orv::GL::Placeable*\nactual: Orv::GL::View*)"},
        {"segment 0 1 {\n    animate {\n        target \"s\";\n    };\n};",
         "x.seq:3: Orv::type_mismatch (expected: Orv::GL::Placeable*\nactual: Orv::DemoScene::Stage*)"},
        {"segment 0 1 {\n    animate {\n        target \"nosuch\";\n    };\n};", "x.seq:3: Orv::key_error (\"nosuch\")"},
        {"segment 0 1 {\n    animate {\n        target \"thing\";\n    };\n};", "x.seq:2: std::logic_error (null animation)"},
        {"segment 0 1 {\n    animate { };\n};", "x.seq:2: std::logic_error (null target)"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(load(c.text), c.error) << c.text;
}

TEST_F(AnimateFiles, WholeSegmentThroughTheDemo)
{
    GL::Placeable thing;
    demo->add_thing("thing", &thing);
    EXPECT_EQ(load("segment 0 8 { animate { animation \"x4.anim\"; target \"thing\"; }; };"), nothing_thrown);
    // A quarter beat a frame.
    demo->set_fixed_framerate(8);
    GL::AnimationPlayer &player = demo->get_animation_player();
    // The first tick starts the segment at beat 0, and with it the animation.
    demo->tick();
    EXPECT_EQ(player.get_n_active_animations(thing), 1u);
    for (int frame = 1; frame <= 32; ++frame) {
        demo->tick();
        const float beat = frame * 0.25f;
        // The beat grows by exactly 0.25 each frame; quarters add up in float with no rounding.
        EXPECT_EQ(demo->get_sequencer().get_current_beat(), beat);
        if (frame == 16) {
            // Frame 16 is beat 4 of the segment's 8, half way, so the translation's x is 2.
            EXPECT_NEAR(thing.get_matrix()(0, 3), 2, 1e-5f);
        }
        // The animation stays active on every frame before the last, where beat 8 reaches the
        // segment's end.
        if (frame < 32) {
            EXPECT_EQ(player.get_n_active_animations(thing), 1u) << beat;
        }
    }
    EXPECT_NEAR(thing.get_matrix()(0, 3), 4, 1e-5f);
    EXPECT_EQ(player.get_n_active_animations(thing), 0u);
    // With its only segment ended at beat 8, the sequencer reports itself finished.
    EXPECT_TRUE(demo->get_sequencer().is_finished());
}

} // namespace
} // namespace Orv::DemoScene
