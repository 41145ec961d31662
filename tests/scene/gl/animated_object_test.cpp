// Animated objects with shader data: their uniforms and pose matrices, set
// directly and by the animation player, and drawn through the renderer into
// a render target without camera.

#include "gl_harness.h"
#include "../../render/gl/renderer_testing.h"
#include "tinted_quads.h"

#include "core/exceptions.h"
#include "gl/exceptions.h"
#include "gl/programs/program_data.h"
#include "gl/programs/uniform.h"
#include "gl/render/renderer.h"
#include "gl/scene/animated_object.h"
#include "gl/scene/animation.h"
#include "gl/scene/animation_player.h"
#include "gl/scene/armature.h"
#include "gl/scene/mesh.h"
#include "gl/scene/object.h"
#include "gl/scene/pose.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace Orv::GL {
namespace {

using Orv::Testing::thrown_text;
using AnimatedObjects = Orv::Testing::GLTest;
using Testing::Picture;

// The floats of a float or float-vector value; empty for other kinds.
std::vector<float> floats(const ProgramData &data, const std::string &name)
{
    // Tries each float uniform kind in turn and copies that kind's components count of values;
    // get_uniform throws key_error for a name that was never set.
    const Uniform &u = data.get_uniform(name);
    auto copy = [](const auto *v) {
        using V = std::remove_pointer_t<decltype(v)>;
        return std::vector<float>(v->get_values(), v->get_values() + V::components);
    };
    if (auto *v = dynamic_cast<const UniformScalar<float> *>(&u))
        return copy(v);
    if (auto *v = dynamic_cast<const UniformVector<float, 2> *>(&u))
        return copy(v);
    if (auto *v = dynamic_cast<const UniformVector<float, 3> *>(&u))
        return copy(v);
    if (auto *v = dynamic_cast<const UniformVector<float, 4> *>(&u))
        return copy(v);
    return {};
}

// The "pose" array as matrices.
std::vector<Matrix> pose_of(const ProgramData &data)
{
    // Null when "pose" is of another kind; its values are 16 floats per matrix, one matrix after
    // another.
    const auto *array = dynamic_cast<const UniformArray<UniformMatrix<float, 4, 4>> *>(&data.get_uniform("pose"));
    if (!array)
        return {};
    std::vector<Matrix> matrices;
    for (unsigned i = 0; i < array->size(); ++i)
        matrices.emplace_back(array->get_values() + 16 * i);
    return matrices;
}

const char *const vec3_tint_fragment = R"(#version 330
uniform vec3 tint;
out vec4 frag_color;
void main() { frag_color = vec4(tint, 1.0); }
)";

// A quad object drawn in a program that paints "tint", white unless an
// instance says otherwise. The tint has four values, or three with
// vec3_tint_fragment.
struct TintedQuad {
    Mesh mesh;
    Program program;
    ProgramData white;
    Technique technique;
    Object object;

    // The fragment is compared as a pointer, so only vec3_tint_fragment itself, not an equal
    // string, gets the three-value white.
    explicit TintedQuad(const char *fragment = Testing::tint_fragment): program(Testing::tint_vertex, fragment)
    {
        if (fragment == vec3_tint_fragment)
            white.uniform("tint", 1.0f, 1.0f, 1.0f);
        else
            white.uniform("tint", 1.0f, 1.0f, 1.0f, 1.0f);
        // white is the pass's shader data, which an instance without its own data draws with.
        technique.add_pass(Tag()).set_shader_program(&program, &white);
        Testing::load_mesh(mesh, Testing::small_quad);
        object.set_mesh(0, &mesh);
        object.set_technique(0, &technique);
    }
};

TEST_F(AnimatedObjects, ShaderDataValuesAndPose)
{
    TintedQuad quad;
    AnimatedObject a(quad.object);
    ProgramData &data = a.get_shader_data();
    EXPECT_EQ(&static_cast<const AnimatedObject &>(a).get_shader_data(), &data);
    EXPECT_EQ(data.get_program(), nullptr);
    EXPECT_TRUE(data.get_uniform_names().empty());

    // One program in any pass is enough.
    Technique shadow_only;
    shadow_only.add_pass(Tag());
    shadow_only.add_pass(Tag("shadow")).set_shader_program(&quad.program, nullptr);
    Object shadowed;
    shadowed.set_technique(0, &shadow_only);
    EXPECT_NO_THROW(AnimatedObject(shadowed).get_shader_data());

    // Decided once, at construction.
    Object late;
    AnimatedObject before(late);
    late.set_technique(0, &quad.technique);
    // The technique is added after construction, so this object never gets shader data and
    // get_shader_data throws.
    EXPECT_THROW(before.get_shader_data(), invalid_operation);

    struct Case {
        unsigned size;
        std::vector<float> stored;
    };
    const Case cases[] = {
        {1, {1}},
        {2, {1, 2}},
        {3, {1, 2, 3}},
        {4, {1, 2, 3, 4}},
    };
    for (const Case &c: cases) {
        const std::string name = "u" + std::to_string(c.size);
        // An AnimatedUniform of size n keeps the first n of the values given: size 2 stores 1 and
        // 2.
        a.set_uniform(name, KeyFrame::AnimatedUniform(c.size, 1, 2, 3, 4));
        EXPECT_EQ(floats(data, name), c.stored) << c.size;
    }
    for (unsigned size: {0u, 5u})
        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { a.set_uniform("bad", KeyFrame::AnimatedUniform(size, 1)); }),
                  "AnimatedObject::set_uniform")
            << size;
    // A rejected size stores nothing under its name.
    EXPECT_THROW(data.get_uniform("bad"), key_error);

    // zero is a matrix of sixteen zeros, the fill of pose slots that were never set.
    const Matrix m3 = Matrix::translation(1, 2, 3), m1 = Matrix::scaling(Matrix::Vector3(2, 2, 2));
    const Matrix zero(std::vector<float>(16, 0.0f).data());
    // Setting slot 3 first grows the array to four matrices, with slots 0 to 2 zero-filled; slot 1
    // is filled in later.
    a.set_pose_matrix(3, m3.data());
    EXPECT_EQ(pose_of(data), (std::vector<Matrix>{zero, zero, zero, m3}));
    a.set_pose_matrix(1, m1.data());
    EXPECT_EQ(pose_of(data), (std::vector<Matrix>{zero, m1, zero, m3}));
}

TEST_F(AnimatedObjects, EachDrawsItsOwnTint)
{
    TintedQuad quad;
    // Both share one Object and technique; each keeps its own shader data, so its tint overrides
    // the white.
    AnimatedObject red(quad.object), green(quad.object);
    ObjectInstance plain(quad.object);
    red.set_matrix(Matrix::translation(-0.5f, 0, 0));
    green.set_matrix(Matrix::translation(0.5f, 0, 0));
    red.set_uniform("tint", KeyFrame::AnimatedUniform(4, 1, 0, 0, 1));
    green.set_uniform("tint", KeyFrame::AnimatedUniform(4, 0, 1, 0, 1));

    // The plain instance between them gets the technique's white.
    Picture picture;
    Renderer renderer;
    red.render(renderer, Tag());
    plain.render(renderer, Tag());
    green.render(renderer, Tag());
    renderer.end();
    // Colours are read as 0xRRGGBB: red at the left quad, white between, green on the right.
    EXPECT_EQ(Picture::at(-0.5f, 0), 0xff0000u);
    EXPECT_EQ(Picture::at(0, 0), 0xffffffu);
    EXPECT_EQ(Picture::at(0.5f, 0), 0x00ff00u);
    EXPECT_EQ(Picture::at(0, 0.5f), 0u);
}

// Key frames at 0 and 1 s: x from 0 to 0.5 and "tint" of three values from
// black to (1, 0.5, 0.25).
struct TintRamp {
    KeyFrame start, end;
    Animation animation;

    // Key frame times are in microseconds, so 1000000 is the 1 s end frame.
    TintRamp()
    {
        Transform t;
        t.set_position(Matrix::Vector3(0, 0, 0));
        start.set_transform(t);
        t.set_position(Matrix::Vector3(0.5f, 0, 0));
        end.set_transform(t);
        start.set_uniform("tint", KeyFrame::AnimatedUniform(3, 0, 0, 0));
        end.set_uniform("tint", KeyFrame::AnimatedUniform(3, 1, 0.5f, 0.25f));
        animation.add_keyframe(Time::TimeDelta(), start);
        animation.add_keyframe(Time::TimeDelta(1000000), end);
    }
};

void expect_colour(unsigned rgb, float r, float g, float b, const char *what)
{
    // Unpacks 0xRRGGBB and allows one step of 255 either way.
    const float got[3] = {float(rgb >> 16 & 0xff), float(rgb >> 8 & 0xff), float(rgb & 0xff)};
    const float want[3] = {r * 255, g * 255, b * 255};
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i], 1.0f) << what << " [" << i << "] of " << std::hex << rgb;
}

TEST_F(AnimatedObjects, PlayerSetsUniformsOnEveryTick)
{
    TintedQuad quad(vec3_tint_fragment);
    TintRamp ramp;
    AnimatedObject object(quad.object), only_moved(quad.object);
    AnimationPlayer player;
    player.play(object, ramp.animation, 1);
    // Played as a Placeable, only_moved gets the transform but never the uniforms.
    player.play(static_cast<Placeable &>(only_moved), ramp.animation, 1);

    struct Step {
        float seconds;
        float x;
        float fraction;
    };
    // The value the tick writes replaces one set in between.
    const Step steps[] = {{0.5f, 0.25f, 0.5f}, {0.5f, 0.5f, 1}};
    // Each half-second tick advances the fraction, first to 0.5 and then to 1: the tint is f times
    // (1, 0.5, 0.25) and x is f times 0.5.
    for (const Step &s: steps) {
        // Set to 9s before the tick, so the check shows that the tick overwrites it.
        object.get_shader_data().uniform("tint", 9.0f, 9.0f, 9.0f);
        // Seconds to microseconds: 0.5 gives 500000.
        player.tick(Time::TimeDelta(std::int64_t(s.seconds * 1e6f)));
        const float f = s.fraction;
        EXPECT_EQ(floats(object.get_shader_data(), "tint"), (std::vector<float>{f, f / 2, f / 4}));
        EXPECT_NEAR(only_moved.get_matrix()(0, 3), s.x, 1e-6f);

        Picture picture;
        // Rendered with no renderer passed, straight into the picture at the tick's x.
        object.render(Tag());
        expect_colour(Picture::at(s.x, 0), f, f / 2, f / 4, "object");
    }
    EXPECT_TRUE(only_moved.get_shader_data().get_uniform_names().empty());
    // The two ticks add up to 1 s, the ramp's last key frame, and no animation of object is left
    // active.
    EXPECT_EQ(player.get_n_active_animations(object), 0u);
}

TEST_F(AnimatedObjects, StackWithoutPosedAnimationsPosesTheIdentity)
{
    // The armature stays that of the animation started last, even when it
    // is stopped, and the rest of the stack has no pose to multiply.
    Armature body;
    // Two links, so the pose array holds two matrices.
    body.add_link();
    body.add_link();
    Pose pose(body);
    KeyFrame posed_frame, rest;
    posed_frame.set_pose(pose);
    Animation posed, unposed;
    posed.add_keyframe(Time::TimeDelta(), posed_frame);
    unposed.add_keyframe(Time::TimeDelta(), rest);
    unposed.set_looping(true);

    TintedQuad quad;
    AnimatedObject object(quad.object);
    AnimationPlayer player;
    // After the stop only unposed runs, and each of the two pose slots is the identity.
    player.play_stacked(object, unposed, 1);
    player.play_stacked(object, posed, 1);
    player.stop(object, posed);
    player.tick(Time::TimeDelta(1000));
    EXPECT_EQ(pose_of(object.get_shader_data()), (std::vector<Matrix>{Matrix(), Matrix()}));
}

} // namespace
} // namespace Orv::GL
