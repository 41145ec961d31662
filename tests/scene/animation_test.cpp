// Animations: adding key frames, the curves built from them and their
// values, and the iterator that walks time through them.

#include "allocation_count.h"
#include "load_text.h"
#include "transform_point.h"

#include "core/exceptions.h"
#include "gl/exceptions.h"
#include "gl/scene/animation.h"
#include "gl/scene/armature.h"
#include "gl/scene/pose.h"
#include "support/thrown.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>

namespace Orv::GL {
namespace {

using Testing::load_text;
using Testing::thrown_text;
using Testing::transform_point;
using Time::sec;
using Vector3 = Matrix::Vector3;

Time::TimeDelta seconds(double s)
{
    return Time::TimeDelta(static_cast<std::int64_t>(std::llround(s * 1e6)));
}

// Key frames that outlive the animations of a test.
class Frames {
public:
    // Appends a key frame and fills it from the statements; a deque keeps references to earlier
    // elements valid when emplace_back grows it, so every reference handed to an animation stays
    // usable until the Frames object is destroyed.
    const KeyFrame &text(const std::string &statements)
    {
        KeyFrame &k = frames.emplace_back();
        load_text(k, statements);
        return k;
    }

    // A key frame with one uniform "v" of the given values.
    const KeyFrame &value(std::initializer_list<float> v)
    {
        // The zero-filled array lets a shorter list pass through the four-value constructor: {1,
        // 2} gives size 2 with values 1, 2, 0, 0.
        KeyFrame &k = frames.emplace_back();
        std::array<float, 4> values{};
        std::copy(v.begin(), v.end(), values.begin());
        k.set_uniform("v", KeyFrame::AnimatedUniform(static_cast<unsigned>(v.size()), values[0], values[1],
                                                     values[2], values[3]));
        return k;
    }

private:
    std::deque<KeyFrame> frames;
};

Animation::Iterator at(const Animation &anim, double s)
{
    // Each call starts a fresh iterator at time zero and advances it by s seconds in one step.
    Animation::Iterator it(anim);
    it += seconds(s);
    return it;
}

float uniform_at(const Animation &anim, double s)
{
    // Reads the first component of uniform 0, which is "v" for animations built only from
    // Frames::value key frames.
    return at(anim, s).get_uniform(0).values[0];
}

TEST(AnimationCurves, HandValues)
{
    struct Value {
        double time;
        float expected;
    };
    struct Case {
        const char *what;
        std::function<void(Animation &, Frames &)> build;
        std::vector<Value> values;
        float tolerance;
    };
    // Each case builds one animation and lists times with the value its curve must give there; the
    // tolerance is per case because the late segment needs a looser bound and the single key frame
    // is held exactly.
    const Case cases[] = {
        {"straight",
         [](Animation &a, Frames &f) {
             // Two plain key frames interpolate in a straight line: halfway from 0 to 3 is 1.5.
             a.add_keyframe(seconds(0), f.value({0}));
             a.add_keyframe(seconds(1), f.value({3}));
         },
         {{0.5, 1.5f}}, 1e-6f},
        {"one control point",
         [](Animation &a, Frames &f) {
             // The values match a quadratic Bezier through 0, 1, 0: at 0.25 it is 2 * 0.25 * 0.75
             // * 1 = 0.375, and at 0.5 it is 0.5.
             a.add_keyframe(seconds(0), f.value({0}));
             a.add_control_keyframe(f.value({1}));
             a.add_keyframe(seconds(1), f.value({0}));
         },
         {{0.5, 0.5f}, {0.25, 0.375f}}, 1e-6f},
        {"flat slopes",
         [](Animation &a, Frames &f) {
             a.add_keyframe(seconds(0), f.value({0}));
             // Zero slopes at both ends give 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 =
             // 0.15625, and at 0.5 it is 0.5.
             a.add_keyframe(seconds(1), f.value({1}), 0, 0);
         },
         {{0.5, 0.5f}, {0.25, 0.15625f}}, 1e-6f},
        {"one slope for both ends",
         [](Animation &a, Frames &f) {
             a.add_keyframe(seconds(0), f.value({0}));
             // One slope argument reaches both ends: the expected value equals the flat-slopes
             // case.
             a.add_keyframe(seconds(1), f.value({1}), 0);
         },
         {{0.25, 0.15625f}}, 1e-6f},
        {"slopes 2 and 0.5",
         [](Animation &a, Frames &f) {
             a.add_keyframe(seconds(0), f.value({0}));
             // The first slope belongs to the earlier key frame: the Hermite form at 0.5 gives
             // 0.125 * 2 + 0.5 - 0.125 * 0.5 = 0.6875, while swapping the slopes would give
             // 0.3125.
             a.add_keyframe(seconds(1), f.value({1}), 2, 0.5f);
         },
         {{0.5, 0.6875f}, {0.25, 0.4140625f}}, 1e-6f},
        // Absolute-time coefficients in single precision are off by tens.
        {"late flat segment",
         [](Animation &a, Frames &f) {
             // The flat-sloped segment from 600 to 601 is halfway at its midpoint, 0.1 + 0.6 * 0.5
             // = 0.4, which checks evaluation far from time zero.
             a.add_keyframe(seconds(0), f.value({0.1f}));
             a.add_keyframe(seconds(600), f.value({0.1f}));
             a.add_keyframe(seconds(601), f.value({0.7f}), 0, 0);
         },
         {{600.5, 0.4f}}, 1e-5f},
        // Two key frames at one time: the segment holds its end value.
        {"zero-length segment",
         [](Animation &a, Frames &f) {
             // At time 0 the later of the two frames wins, giving 2, and the segment after it runs
             // straight from 2 to 4, giving 3 at 0.5.
             a.add_keyframe(seconds(0), f.value({1}));
             a.add_keyframe(seconds(0), f.value({2}));
             a.add_keyframe(seconds(1), f.value({4}));
         },
         {{0, 2}, {0.5, 3}}, 1e-6f},
        {"single key frame", [](Animation &a, Frames &f) { a.add_keyframe(seconds(0), f.value({0.25f})); },
         {{0, 0.25f}}, 0},
    };
    for (const Case &c: cases) {
        // Fresh Frames and Animation for every case, so no key frame or curve carries over.
        Frames frames;
        Animation anim;
        anim.set_looping(true);
        c.build(anim, frames);
        for (const Value &v: c.values)
            EXPECT_NEAR(uniform_at(anim, v.time), v.expected, c.tolerance) << c.what << " at " << v.time;
    }
}

TEST(AnimationCurves, ComponentMissingFromAKeyFrame)
{
    Frames f;
    Animation anim;
    // position_x has points only at 0 and 2 and position_y only at 1, so at 1 x is interpolated to
    // 1 across the frame that lacks it while y holds 5; elements 12 and 13 carry the x and y
    // translation.
    anim.add_keyframe(seconds(0), f.text("transform { position_x 0; };"));
    anim.add_keyframe(seconds(1), f.text("transform { position_y 5; };"));
    anim.add_keyframe(seconds(2), f.text("transform { position_x 2; };"));
    EXPECT_NEAR(at(anim, 1).get_matrix()[12], 1, 1e-6);
    EXPECT_NEAR(at(anim, 1).get_matrix()[13], 5, 1e-6);
    EXPECT_NEAR(at(anim, 0.5).get_matrix()[12], 0.5, 1e-6);
}

TEST(AnimationCurves, Layout)
{
    Frames f;
    Animation anim;
    anim.add_keyframe(seconds(0), f.text("position 1 2 3; transform { euler_x 0; euler_z 0; scale_y 1; };"));
    anim.add_keyframe(seconds(1), f.text("position 1 2 3; transform { euler_x 90; euler_z 90; scale_y 3; };"));

    struct Expected {
        Animation::CurveTarget target;
        int component;
    };
    // The constant position still gets a curve, taking the whole vector (component -1); the Euler
    // curves come z before x, and the scale curve targets only component 1.
    const Expected expected[] = {
        {Animation::POSITION, -1}, {Animation::EULER, 2}, {Animation::EULER, 0}, {Animation::SCALE, 1}};
    ASSERT_EQ(anim.get_curves().size(), 4u);
    // All four curves act on the transform, since no key frame has uniforms.
    EXPECT_EQ(anim.get_n_transform_curves(), 4u);
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(anim.get_curves()[i]->get_target(), expected[i].target) << i;
        EXPECT_EQ(anim.get_curves()[i]->get_component(), expected[i].component) << i;
    }

    // z turns after x; the lone scale leaves x and z at 1.
    const Matrix m = at(anim, 0.5).get_matrix();
    // At 0.5 both angles are 45 and scale_y is 2: (0, 1, 0) scales to (0, 2, 0), x turns it to (0,
    // 1.414, 1.414), then z to (-1, 1, 1.414), before the position adds (1, 2, 3).
    const Vector3 moved = transform_point(m, Vector3(0, 1, 0)) - Vector3(1, 2, 3);
    EXPECT_NEAR(moved[0], -0.5 * 2, 1e-6);
    EXPECT_NEAR(moved[1], 0.5 * 2, 1e-6);
    EXPECT_NEAR(moved[2], 0.7071068 * 2, 1e-6);
    // The x axis keeps length 1 because scale_x stays 1 and rotations keep lengths.
    const Vector3 x = transform_point(m, Vector3(1, 0, 0)) - Vector3(1, 2, 3);
    EXPECT_NEAR(std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]), 1, 1e-6);
}

// The iterator evaluates a packed copy of the transform curves; it must
// give what the curves themselves give.
TEST(AnimationCurves, MatrixIsTheProductOfTheCurves)
{
    Frames f;
    // The four animations cover slopes on a late key frame, components missing from frames plus a
    // control key frame, a single key frame with scaling and rotation, and a zero-length segment.
    std::deque<Animation> anims(4);
    anims[0].add_keyframe(seconds(0), f.text("position 1 2 3; transform { euler_x 0; euler_z 0; scale_y 1; };"));
    anims[0].add_keyframe(seconds(1), f.text("position 1 5 3; transform { euler_x 90; euler_z 30; scale_y 3; };"));
    anims[0].add_keyframe(seconds(2.5), f.text("position 0 2 3; transform { euler_x 9; euler_z 60; scale_y 2; };"), 0,
                          2);
    anims[1].add_keyframe(seconds(0), f.text("transform { position_x 0; scale_z 2; };"));
    anims[1].add_keyframe(seconds(1), f.text("transform { position_y 5; };"));
    anims[1].add_keyframe(seconds(2), f.text("transform { position_x 2; position_y 1; scale_z 1; };"));
    anims[1].add_control_keyframe(f.text("transform { position_x 7; };"));
    anims[1].add_keyframe(seconds(3), f.text("transform { position_x 1; };"));
    anims[2].add_keyframe(seconds(0), f.text("scaling 2; rotation 30 0 1 0;"));
    anims[3].add_keyframe(seconds(0), f.text("position 1 0 0;"));
    anims[3].add_keyframe(seconds(0), f.text("position 2 0 0;"));
    anims[3].add_keyframe(seconds(1), f.text("position 3 0 0;"));
    for (std::size_t a = 0; a < anims.size(); ++a) {
        Animation &anim = anims[a];
        // Steps of 0.125 are exact in binary and every duration here is a multiple of it, so t
        // reaches the end exactly; the zero-duration animation is checked only at 0.
        for (double t = 0; t <= anim.get_duration() / sec; t += 0.125) {
            Matrix expected;
            // Applies each transform curve in curve order to a default Matrix; the iterator's
            // matrix must equal this exactly, not just nearly.
            for (unsigned i = 0; i < anim.get_n_transform_curves(); ++i)
                anim.get_curves()[i]->apply(static_cast<float>(t), expected);
            EXPECT_EQ(at(anim, t).get_matrix(), expected) << "animation " << a << " at " << t;
        }
    }
}

TEST(AnimationCurves, EulerComponentsWithoutScale)
{
    Frames f;
    Animation anim;
    anim.add_keyframe(seconds(0), f.text("transform { euler_x 0; euler_z 0; };"));
    anim.add_keyframe(seconds(1), f.text("transform { euler_x 90; euler_z 90; };"));
    // Same angles as in Layout without scale_y, so the point lands at half the offset there:
    // (-0.5, 0.5, 0.7071).
    const Vector3 p = transform_point(at(anim, 0.5).get_matrix(), Vector3(0, 1, 0));
    EXPECT_NEAR(p[0], -0.5, 1e-6);
    EXPECT_NEAR(p[1], 0.5, 1e-6);
    EXPECT_NEAR(p[2], 0.7071068, 1e-6);
}

TEST(AnimationCurves, QuantitiesWithoutPointsKeepTheirIdentity)
{
    Frames f;
    Animation empty;
    EXPECT_TRUE(empty.get_curves().empty());
    // With no key frames there are no curves and the iterator gives a default Matrix.
    EXPECT_EQ(at(empty, 0).get_matrix(), Matrix());

    // The control key frames that slopes make carry all nine components;
    // the regular ones only the position.
    Animation sloped;
    sloped.add_keyframe(seconds(0), f.text("position 0 0 0;"));
    sloped.add_keyframe(seconds(1), f.text("position 2 0 0;"), 0, 0);
    ASSERT_EQ(sloped.get_n_transform_curves(), 1u);
    // The slopes' control key frames add no transform curves of their own: only position has one,
    // and with flat slopes its midpoint is halfway, x = 1.
    EXPECT_EQ(at(sloped, 0.5).get_matrix(), Matrix::translation(1, 0, 0));

    Animation single;
    single.add_keyframe(seconds(0), f.text("scaling 2;"));
    // A single key frame holds its value: uniform scaling by 2 at time 0.
    EXPECT_EQ(at(single, 0).get_matrix(), Matrix::scaling(Vector3(2, 2, 2)));
}

TEST(AnimationCurves, TooManyControlKeyFrames)
{
    Frames f;
    Animation anim;
    anim.add_keyframe(seconds(0), f.value({1, 2}));
    anim.add_keyframe(seconds(1), f.value({3, 4}));
    // Both values form one uniform curve of size 2.
    ASSERT_EQ(anim.get_curves().size(), 1u);
    for (int i = 0; i < 3; ++i)
        anim.add_control_keyframe(f.value({5, 6}));
    // Three control key frames between regular ones are refused only when the closing key frame
    // arrives.
    EXPECT_EQ(thrown_text<std::logic_error>([&] { anim.add_keyframe(seconds(2), f.value({7, 8})); }),
              "too many control keyframes");
    // The throw comes after the key frame is stored: six key frames remain (two regular, three
    // control, the new one), every curve is gone, and the iterator still reports the uniform's
    // size 2 but with zero values.
    EXPECT_EQ(anim.get_keyframes().size(), 6u);
    EXPECT_TRUE(anim.get_curves().empty());
    EXPECT_EQ(anim.get_n_transform_curves(), 0u);
    const KeyFrame::AnimatedUniform u = at(anim, 1).get_uniform(0);
    EXPECT_EQ(u.size, 2u);
    EXPECT_EQ(u.values, (std::array<float, 4>{0, 0, 0, 0}));
}

TEST(AnimationCurves, ApplyErrors)
{
    using Knot1 = Animation::ValueCurve<1>::Knot;
    const std::vector<Knot1> one = {{0, {2}}};
    Matrix m;
    // Each of these target and size pairs is refused when applied to a Matrix: UNIFORM of size 1
    // or 3, POSITION of size 2 and SCALE of size 4.
    EXPECT_EQ(thrown_text<invalid_operation>([&] {
                  Animation::ValueCurve<1>(Animation::UNIFORM, -1, one).apply(0, m);
              }),
              "ValueCurve::apply");
    EXPECT_EQ(thrown_text<invalid_operation>([&] {
                  Animation::ValueCurve<2>(Animation::POSITION, -1, {{0, {1, 2}}}).apply(0, m);
              }),
              "ValueCurve::apply");
    EXPECT_EQ(thrown_text<invalid_operation>([&] {
                  Animation::ValueCurve<4>(Animation::SCALE, -1, {{0, {1, 2, 3, 4}}}).apply(0, m);
              }),
              "ValueCurve::apply");
    EXPECT_EQ(thrown_text<invalid_operation>([&] {
                  Animation::ValueCurve<3>(Animation::UNIFORM, -1, {{0, {1, 2, 3}}}).apply(0, m);
              }),
              "ValueCurve::apply");
    // None of the refused calls changed the matrix.
    EXPECT_EQ(m, Matrix());

    // Whatever the target, a uniform takes the curve's size and values.
    KeyFrame::AnimatedUniform u(4, 9, 9, 9, 9);
    // The size-3 curve overwrites the first three values and the size, leaving the fourth value 9.
    Animation::ValueCurve<3>(Animation::POSITION, -1, {{0, {1, 2, 3}}}).apply(0, u);
    EXPECT_EQ(u.size, 3u);
    EXPECT_EQ(u.values, (std::array<float, 4>{1, 2, 3, 9}));
}

// Every refused add leaves the animation as it was.
TEST(AnimationAdd, Refusals)
{
    // Two armatures with one link each, so a pose of the other one can be told apart from the
    // animation's own.
    Armature body;
    body.add_link();
    Armature other;
    other.add_link();
    Pose own(body);
    Pose foreign(other);

    struct Case {
        const char *what;
        std::function<void(Animation &, Frames &)> add;
        const char *error;
    };
    // Each case is tried against accepted key frames at 0 and 2 seconds with a two-value uniform
    // and a pose of body; the owned frame at 1 second comes before the last time.
    const Case cases[] = {
        {"earlier time", [](Animation &a, Frames &f) { a.add_keyframe(seconds(1.5), f.value({1, 1})); },
         "Animation::add_keyframe"},
        {"earlier time with slopes",
         [](Animation &a, Frames &f) { a.add_keyframe(seconds(1.5), f.value({1, 1}), 0, 0); },
         "Animation::add_keyframe"},
        {"pose of another armature",
         [&foreign](Animation &a, Frames &f) {
             // A copy, so the Frames-owned frame keeps no pose.
             KeyFrame k = f.value({1, 1});
             k.set_pose(foreign);
             a.add_keyframe(seconds(3), k);
         },
         "Animation::add_keyframe"},
        {"uniform of another size", [](Animation &a, Frames &f) { a.add_keyframe(seconds(3), f.value({1, 1, 1})); },
         "Animation::add_keyframe"},
        {"uniform of another size with slopes",
         [](Animation &a, Frames &f) { a.add_keyframe(seconds(3), f.value({1, 1, 1}), 1, 1); },
         "Animation::add_keyframe"},
        {"owned", [](Animation &a, Frames &) { a.add_keyframe_owned(seconds(1), new KeyFrame); },
         "Animation::add_keyframe"},
    };
    for (const Case &c: cases) {
        Frames f;
        Animation anim;
        KeyFrame first = f.value({0, 1});
        first.set_pose(own);
        anim.add_keyframe(seconds(0), first);
        anim.add_keyframe(seconds(2), f.value({4, 5}));
        // The first curve's address is kept so the checks can tell that a refused add did not
        // rebuild the curves.
        const Animation::Curve *curve = anim.get_curves().front().get();

        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { c.add(anim, f); }), c.error) << c.what;
        EXPECT_EQ(anim.get_keyframes().size(), 2u) << c.what;
        EXPECT_EQ(anim.get_duration(), seconds(2)) << c.what;
        EXPECT_EQ(anim.get_n_uniforms(), 1u) << c.what;
        ASSERT_EQ(anim.get_curves().size(), 1u) << c.what;
        EXPECT_EQ(anim.get_curves().front().get(), curve) << c.what;
        EXPECT_EQ(anim.get_armature(), &body) << c.what;
    }

    Frames f;
    Animation anim;
    // On an empty animation a first key frame at one second is refused, and a control key frame
    // cannot come first.
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { anim.add_keyframe(seconds(1), f.value({0})); }),
              "Animation::add_keyframe");
    EXPECT_EQ(thrown_text<invalid_operation>([&] { anim.add_control_keyframe(f.value({0})); }),
              "Animation::add_control_keyframe");
    // The refused owned key frame is deleted (the leak checker watches).
    EXPECT_EQ(thrown_text<invalid_operation>([&] { anim.add_control_keyframe_owned(new KeyFrame); }),
              "Animation::add_control_keyframe_owned");
    // After these refusals the duration stays zero and no uniform is known.
    EXPECT_EQ(anim.get_duration(), Time::TimeDelta());
    EXPECT_EQ(anim.get_n_uniforms(), 0u);

    // Equal times are accepted; slopes may not follow a control key frame.
    anim.add_keyframe(seconds(0), f.value({0}));
    // A second key frame at the same time 0 is accepted.
    anim.add_keyframe(seconds(0), f.value({1}));
    anim.add_control_keyframe_owned(new KeyFrame);
    EXPECT_EQ(thrown_text<invalid_operation>([&] { anim.add_keyframe(seconds(1), f.value({1}), 1, 1); }),
              "Animation::add_keyframe");
    // The refused add leaves the two regular key frames and the control one.
    EXPECT_EQ(anim.get_keyframes().size(), 3u);
}

TEST(AnimationAdd, UniformList)
{
    Frames f;
    Animation anim;
    KeyFrame first;
    // zeta is set before alpha but is listed after it.
    first.set_uniform("zeta", KeyFrame::AnimatedUniform(1, 0));
    first.set_uniform("alpha", KeyFrame::AnimatedUniform(3, 0));
    KeyFrame second;
    second.set_uniform("mid", KeyFrame::AnimatedUniform(4, 0));
    anim.add_keyframe(seconds(0), first);
    anim.add_keyframe(seconds(1), second);

    // alpha and zeta, from the first key frame, come before mid, which first appears in the later
    // one.
    ASSERT_EQ(anim.get_n_uniforms(), 3u);
    EXPECT_EQ(anim.get_uniform_name(0), "alpha");
    EXPECT_EQ(anim.get_uniform_name(1), "zeta");
    EXPECT_EQ(anim.get_uniform_name(2), "mid");
    EXPECT_EQ(anim.get_uniform_index("mid"), 2u);
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { anim.get_uniform_name(3); }), "Animation::get_uniform_name");
    EXPECT_THROW(anim.get_uniform_index("beta"), key_error);

    Animation::Iterator it(anim);
    // At time 0 the iterator already gives mid its size 4, though the first key frame lacks it.
    EXPECT_EQ(it.get_uniform(2).size, 4u);
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { it.get_uniform(3); }), "Animation::Iterator::get_uniform");
    Animation none;
    // Without key frames there is no uniform 0.
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { Animation::Iterator(none).get_uniform(0); }),
              "Animation::Iterator::get_uniform");
}

TEST(AnimationIterator, Steps)
{
    Frames f;
    Animation anim;
    anim.add_keyframe(seconds(0), f.value({0}));
    anim.add_keyframe(seconds(1), f.value({1}));

    anim.set_looping(true);
    Animation::Iterator looping(anim);
    // With looping, 2.5 seconds into a one-second animation wraps to 0.5 and the end is not
    // reported.
    looping += seconds(2.5);
    EXPECT_EQ(looping.get_elapsed(), seconds(0.5));
    EXPECT_FALSE(looping.is_end());
    // Reaching the duration exactly wraps to zero.
    looping += seconds(0.5);
    EXPECT_EQ(looping.get_elapsed(), Time::TimeDelta());

    anim.set_looping(false);
    Animation::Iterator once(anim);
    // After 0.6 and then 1.2 seconds the second step passes the end; a non-looping iterator stops
    // at the duration with the last key frame's value 1.
    once += seconds(0.6);
    EXPECT_FALSE(once.is_end());
    once += seconds(0.6);
    EXPECT_TRUE(once.is_end());
    EXPECT_EQ(once.get_elapsed(), seconds(1));
    EXPECT_FLOAT_EQ(once.get_uniform(0).values[0], 1);

    Animation still;
    still.add_keyframe(seconds(0), f.value({0}));
    Animation::Iterator it(still);
    // A single key frame gives zero duration, so elapsed time stays at zero and, even without
    // looping, the end is not reported.
    it += seconds(5);
    EXPECT_EQ(it.get_elapsed(), Time::TimeDelta());
    EXPECT_FALSE(it.is_end());
}

TEST(AnimationIterator, EvaluationAllocatesNothing)
{
    Frames f;
    Animation anim;
    anim.set_looping(true);
    // Position, rotation, a scale component and, in the third key frame only, a three-value
    // uniform, so the loop evaluates both transform and uniform curves.
    anim.add_keyframe(seconds(0), f.text("position 0 0 0; rotation 0 0 0 1; transform { scale_x 1; };"));
    anim.add_keyframe(seconds(1), f.text("position 1 2 3; rotation 90 0 0 1; transform { scale_x 2; };"));
    KeyFrame with_uniform = f.value({0, 1, 2});
    anim.add_keyframe(seconds(2), with_uniform);
    Animation::Iterator it(anim);

    // The count sees this allocation, so it would see others.
    long before = Testing::allocation_count();
    auto probe = std::make_unique<int>(1);
    ASSERT_GT(Testing::allocation_count(), before);

    before = Testing::allocation_count();
    float sum = 0;
    // 50 steps of 0.1 seconds run 5 seconds, wrapping the two-second looping animation twice;
    // reading the matrix and the uniform must not allocate.
    for (int i = 0; i < 50; ++i) {
        it += seconds(0.1);
        sum += it.get_matrix()[12];
        sum += it.get_uniform(0).values[1];
    }
    EXPECT_EQ(Testing::allocation_count(), before);
    // A finite sum shows the values read were numbers.
    EXPECT_TRUE(std::isfinite(sum));
}

TEST(AnimationIterator, PoseMatrixIsNotSupported)
{
    Frames f;
    Animation plain;
    plain.add_keyframe(seconds(0), f.value({0}));
    // An animation without an armature refuses pose matrices with invalid_operation.
    EXPECT_EQ(thrown_text<invalid_operation>([&] { Animation::Iterator(plain).get_pose_matrix(0); }),
              "Animation::Iterator::get_pose_matrix");

    Armature body;
    body.add_link();
    body.add_link();
    Pose pose(body);
    KeyFrame posed;
    posed.set_pose(pose);
    Animation anim;
    anim.add_keyframe(seconds(0), posed);
    // A key frame's pose sets the animation's armature.
    EXPECT_EQ(anim.get_armature(), &body);
    Animation::Iterator it(anim);
    // Index 2 is past the armature's two links and fails the range check before the unimplemented
    // part; index 1 is in range and reaches the logic_error.
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { it.get_pose_matrix(2); }), "Animation::Iterator::get_pose_matrix");
    EXPECT_EQ(thrown_text<std::logic_error>([&] { it.get_pose_matrix(1); }),
              "pose animations are currently unimplemented");

    // Once set, the armature cannot be cleared, while setting the same armature again is accepted.
    EXPECT_EQ(thrown_text<invalid_operation>([&] { anim.set_armature(nullptr); }), "Animation::set_armature");
    anim.set_armature(&body);
}

} // namespace
} // namespace Orv::GL
