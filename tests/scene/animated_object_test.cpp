// Animated objects without shader data (no GL needed): the block loader,
// the errors of the shader-data operations, and what the player does with
// their uniforms and poses.

#include "load_text.h"
#include "transform_point.h"

#include "datafile/data_errors.h"
#include "gl/exceptions.h"
#include "gl/render/tag.h"
#include "gl/render/technique.h"
#include "gl/scene/animated_object.h"
#include "gl/scene/animation.h"
#include "gl/scene/animation_player.h"
#include "gl/scene/armature.h"
#include "gl/scene/object.h"
#include "gl/scene/pose.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Orv::GL {
namespace {

using Orv::Testing::load_text;
using Orv::Testing::thrown_text;
using Orv::Testing::transform_point;
using Vector3 = Matrix::Vector3;

// One second, in TimeDelta's microsecond units.
const Time::TimeDelta second(1000000);

// Compares the three components within 1e-5, so rounding from rotations does not fail the test;
// each failure names the case and the component.
void expect_near(const Vector3 &actual, const Vector3 &expected, const std::string &what)
{
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " [" << i << "]";
}

// The image of the origin under the placeable's matrix, which is its translation part.
Vector3 origin_of(const Placeable &p)
{
    return transform_point(p.get_matrix(), Vector3(0, 0, 0));
}

// Each statement multiplies onto the right of the matrix built so far, so the last one written
// acts first on a point. In the first case, (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0)
// and moved to (1, 2, 0). In the fourth case, the transform block replaces the earlier position,
// so the origin goes to (1, 2, 3), not (6, 2, 3).
TEST(AnimatedObjectLoader, StatementsComposeInTheOrderWritten)
{
    struct Case {
        const char *text;
        Vector3 point;
        Vector3 image;
    };
    // Rotation after position turns about the object's own origin.
    const Case cases[] = {
        {"position 1 0 0; rotation 90 0 0 1; scale 2;", {1, 0, 0}, {1, 2, 0}},
        {"rotation 90 0 0 1; position 1 0 0;", {0, 0, 0}, {0, 1, 0}},
        {"scale 1 2 3; position 1 1 1;", {0, 0, 0}, {1, 2, 3}},
        {"position 5 0 0; transform { position 1 2 3; };", {0, 0, 0}, {1, 2, 3}},
        {"transform { position 1 2 3; }; scale 2;", {1, 0, 0}, {3, 2, 3}},
    };
    Object object;
    for (const Case &c: cases) {
        // A fresh instance for each case, so statements from an earlier text do not carry over.
        AnimatedObject instance(object);
        load_text(instance, c.text);
        expect_near(transform_point(instance.get_matrix(), c.point), c.image, c.text);
    }

    // A single scale value is uniform: it gives the same matrix as three equal values.
    AnimatedObject one(object), three(object);
    load_text(one, "scale 2;");
    load_text(three, "scale 2 2 2;");
    EXPECT_EQ(one.get_matrix(), three.get_matrix());
    EXPECT_EQ(one.get_matrix(), Matrix::scaling(Vector3(2, 2, 2)));

    AnimatedObject wrong(object);
    // Two scale values are neither form, so the loader rejects them as a data error.
    EXPECT_THROW(load_text(wrong, "scale 1 2;"), DataFile::data_error);
}

// Neither object has a program in technique level zero: one has no technique, and the other's
// passes are added without one. Both the const and the non-const get_shader_data throw, and
// set_uniform throws with the same text.
TEST(AnimatedObjectShaderData, NoneWithoutAProgramInLevelZero)
{
    Object bare;
    Technique fixed_function;
    fixed_function.add_pass(Tag());
    fixed_function.add_pass(Tag("shadow"));
    Object legacy;
    legacy.set_technique(0, &fixed_function);
    for (const Object *object: {&bare, &legacy}) {
        AnimatedObject a(*object);
        const AnimatedObject &c = a;
        EXPECT_EQ(thrown_text<invalid_operation>([&] { a.get_shader_data(); }), "AnimatedObject::get_shader_data");
        EXPECT_EQ(thrown_text<invalid_operation>([&] { c.get_shader_data(); }), "AnimatedObject::get_shader_data");
        EXPECT_EQ(thrown_text<invalid_operation>([&] { a.set_uniform("tint", KeyFrame::AnimatedUniform(3, 1)); }),
                  "AnimatedObject::set_uniform");
        // Not even the size is looked at.
        EXPECT_EQ(thrown_text<invalid_operation>([&] { a.set_uniform("tint", KeyFrame::AnimatedUniform(5, 1)); }),
                  "AnimatedObject::set_uniform");
        // Setting a pose matrix is accepted without shader data. It does not create shader data
        // either, as the next call still throws.
        const Matrix m = Matrix::translation(1, 2, 3);
        a.set_pose_matrix(3, m.data());
        EXPECT_THROW(a.get_shader_data(), invalid_operation);
    }
}

// Key frames at 0 and 1 s moving x from 0 to 1, with a "tint" of three
// values from black to (1, 0.5, 0.25); optionally posed.
struct TintMove {
    KeyFrame start, end;
    Animation animation;

    // At half a second the interpolated x is 0.5 and the tint is halfway between black and (1,
    // 0.5, 0.25). A pose, if given, goes on both frames.
    explicit TintMove(const Pose *pose = nullptr)
    {
        Transform t;
        t.set_position(Vector3(0, 0, 0));
        start.set_transform(t);
        t.set_position(Vector3(1, 0, 0));
        end.set_transform(t);
        start.set_uniform("tint", KeyFrame::AnimatedUniform(3, 0, 0, 0));
        end.set_uniform("tint", KeyFrame::AnimatedUniform(3, 1, 0.5f, 0.25f));
        if (pose) {
            start.set_pose(*pose);
            end.set_pose(*pose);
        }
        animation.add_keyframe(Time::TimeDelta(), start);
        animation.add_keyframe(second, end);
    }
};

// The three placeables in Row are declared in order, so their addresses ascend and the player
// reaches them as before, without_data, after. At 0.5 s, before moves to x 0.5. without_data is
// moved, then throws when the tint needs shader data. after is never reached, so it stays at the
// origin with its animation still active.
TEST(AnimatedObjectPlaying, UniformsNeedShaderDataOnlyOnTheObjectForms)
{
    TintMove tint;
    Object bare;

    // Placeables of known address order: the player walks them so.
    struct Row {
        Placeable before;
        AnimatedObject without_data;
        Placeable after;

        explicit Row(const Object &o): without_data(o) {}
    } row(bare);

    AnimationPlayer player;
    player.play(row.before, tint.animation, 1);
    player.play(row.without_data, tint.animation, 1);
    player.play(row.after, tint.animation, 1);
    EXPECT_EQ(thrown_text<invalid_operation>([&] { player.tick(second / 2); }), "AnimatedObject::get_shader_data");
    expect_near(origin_of(row.before), {0.5f, 0, 0}, "ticked before");
    expect_near(origin_of(row.without_data), {0.5f, 0, 0}, "moved, then failed");
    expect_near(origin_of(row.after), {0, 0, 0}, "never reached");
    EXPECT_EQ(player.get_n_active_animations(row.after), 1u);

    // Played through its placeable, the object is only moved.
    AnimatedObject moved_only(bare);
    AnimationPlayer other;
    // The cast picks the Placeable overload of play, which applies only the matrix, so the tint
    // needs no shader data and nothing throws.
    other.play(static_cast<Placeable &>(moved_only), tint.animation, 1);
    // The stack's base is the matrix row.before already has, x 0.5, so a quarter second more puts
    // it at 0.75.
    other.play_stacked(row.before, tint.animation, 1);
    other.tick(second / 4);
    expect_near(origin_of(moved_only), {0.25f, 0, 0}, "placeable form");
    expect_near(origin_of(row.before), {0.75f, 0, 0}, "stacked on a placeable");

    // An animation without uniforms asks for no shader data.
    KeyFrame rest;
    // Two empty key frames give a move with no uniforms. The tick passes without shader data, and
    // the animation stays active at its midpoint.
    Animation still;
    still.add_keyframe(Time::TimeDelta(), rest);
    still.add_keyframe(second, rest);
    AnimationPlayer plain;
    plain.play(row.without_data, still, 1);
    plain.tick(second / 2);
    EXPECT_EQ(plain.get_n_active_animations(row.without_data), 1u);
}

// Each frame of posed_only carries the same two-link pose, and the animation takes its armature
// from that pose.
TEST(AnimatedObjectPlaying, PosesAreUnimplemented)
{
    Armature body;
    body.add_link();
    body.add_link();
    Pose pose(body);
    TintMove posed(&pose);
    // Neither has uniforms, so the object needs no shader data to get as
    // far as the pose.
    KeyFrame posed_frame, rest;
    posed_frame.set_pose(pose);
    Animation posed_only, unposed;
    posed_only.add_keyframe(Time::TimeDelta(), posed_frame);
    posed_only.add_keyframe(second, posed_frame);
    unposed.add_keyframe(Time::TimeDelta(), rest);
    unposed.add_keyframe(second, rest);
    ASSERT_EQ(posed_only.get_armature(), &body);

    Object bare;
    AnimatedObject object(bare);
    Placeable placeable;
    AnimationPlayer player;

    // A placeable has no pose to take.
    player.play(placeable, posed.animation, 1);
    player.tick(second / 4);
    expect_near(origin_of(placeable), {0.25f, 0, 0}, "posed on a placeable");

    struct Case {
        const char *what;
        bool stacked_plain_first;
    };
    for (const Case &c: {Case{"single", false}, Case{"stacked after a plain one", true}}) {
        // Stops whatever the previous case left on the object, so each case starts with only its
        // own animations; on the first pass there is nothing to stop.
        player.stop(object);
        if (c.stacked_plain_first) {
            player.play_stacked(object, unposed, 1);
            player.play_stacked(object, posed_only, 1);
        } else
            player.play(object, posed_only, 1);
        // Both forms reach the pose and fail with the same logic_error, including when the posed
        // animation is stacked on top of one without a pose.
        EXPECT_EQ(thrown_text<std::logic_error>([&] { player.tick(second / 4); }),
                  "pose animations are currently unimplemented")
            << c.what;
    }
}

} // namespace
} // namespace Orv::GL
