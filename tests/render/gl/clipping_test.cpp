// Clip planes, clip units and clippings on the real GL; each test is a
// scenario of its own (see tests/render/extra.cmake).

#include "gl_harness.h"

#include "gl/render/clip_plane.h"
#include "gl/render/clip_unit.h"
#include "gl/render/clipping.h"
#include "render/uniform_floats.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Testing::CallLog;
using ClippingState = Testing::GLTest;
using V = ClipPlane::Vector3;

// Reads back the equation that GL holds for GL_CLIP_PLANE0 + index, as doubles, so the tests can
// check what was really sent rather than only what was logged.
std::array<double, 4> plane_in_gl(unsigned index)
{
    std::array<double, 4> e{};
    ::glGetClipPlane(GL_CLIP_PLANE0 + index, e.data());
    return e;
}

TEST_F(ClippingState, CoreHasNoClipping)
{
    Clipping clipping;
    const ClipPlane plane;
    CallLog log;
    // Every path asks again after a failure.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Testing::thrown_text([] { ClipUnit::get_n_units(); }), "GL_ORV_clipping");
        EXPECT_EQ(Testing::thrown_text([&] { clipping.attach(0, plane); }), "GL_ORV_clipping");
        EXPECT_EQ(Testing::thrown_text([&] { clipping.bind(false); }), "GL_ORV_clipping");
    }
    // A failed attach stores nothing, so the clipping still has no slots.
    EXPECT_TRUE(clipping.get_planes().empty());
    EXPECT_EQ(Clipping::current(), nullptr);
    // No GL call at all is made on this path: every failure comes from the capability check before
    // anything is touched.
    EXPECT_EQ(log.text(), "");
}

TEST_F(ClippingState, LegacyUnits)
{
    // This context offers eight clip units, indices 0 to 7; the Limits test relies on the same
    // count.
    ASSERT_EQ(ClipUnit::get_n_units(), 8u);
    // A plane through the point (0, 0, 1) with normal (0, 0, 1) gets d = -dot(normal, point) = -1,
    // which is the (0, 0, 1, -1) expected below.
    ClipPlane first(V(0, 0, 1), V(0, 0, 1));
    ClipPlane third;
    third.set_equation(1, 0, 0, 2);
    Clipping two;
    two.attach(0, first);
    two.attach(2, third);
    {
        CallLog log;
        // Each attached index is enabled and then given its equation, in index order; index 1 has
        // no plane and is skipped. The log prints enums in hex, so 0x3000 + i is GL_CLIP_PLANE0 +
        // i.
        two.bind(true);
        EXPECT_EQ(log.text(), "glEnable(0x3000) glClipPlane(0x3000, 0, 0, 1, -1) "
                              "glEnable(0x3002) glClipPlane(0x3002, 1, 0, 0, 2)");
        log.clear();
        // Binding the clipping that is already current issues no GL calls.
        two.bind(true);
        EXPECT_EQ(log.text(), "");
    }
    EXPECT_TRUE(Clipping::is_bound_legacy());
    EXPECT_TRUE(::glIsEnabled(GL_CLIP_PLANE0));
    EXPECT_FALSE(::glIsEnabled(GL_CLIP_PLANE1));
    EXPECT_TRUE(::glIsEnabled(GL_CLIP_PLANE2));
    EXPECT_EQ(plane_in_gl(0), (std::array<double, 4>{0, 0, 1, -1}));
    EXPECT_EQ(plane_in_gl(2), (std::array<double, 4>{1, 0, 0, 2}));
    // find_unit maps a plane back to the unit that holds it, and get_unit(1) shows that the empty
    // slot left its unit without a plane.
    EXPECT_EQ(ClipUnit::find_unit(&third), &ClipUnit::get_unit(2));
    EXPECT_EQ(ClipUnit::get_unit(1).get_plane(), nullptr);

    // A plane in a unit sends a new equation at once.
    {
        CallLog log;
        third.set_equation(0, 1, 0, 3);
        EXPECT_EQ(log.text(), "glClipPlane(0x3002, 0, 1, 0, 3)");
    }
    EXPECT_EQ(plane_in_gl(2), (std::array<double, 4>{0, 1, 0, 3}));

    // The first plane stays in its unit; the third index goes.
    Clipping one;
    one.attach(0, first);
    CallLog log;
    // Unit 0 already holds the same plane, so it is left alone; only index 2, which the new
    // clipping does not use, is disabled.
    one.bind(true);
    EXPECT_EQ(log.text(), "glDisable(0x3002)");
    EXPECT_EQ(Clipping::current(), &one);
    EXPECT_TRUE(::glIsEnabled(GL_CLIP_PLANE0));
    EXPECT_FALSE(::glIsEnabled(GL_CLIP_PLANE2));
    // Once unit 2 is dropped, the third plane is no longer in any unit.
    EXPECT_EQ(ClipUnit::find_unit(&third), nullptr);
}

TEST_F(ClippingState, ModeSwitchUnbindsTheOldMode)
{
    ClipUnit::get_n_units();
    const ClipPlane first(V(0, 0, 0), V(1, 0, 0));
    const ClipPlane second(V(0, 0, 0), V(0, 1, 0));
    Clipping clipping;
    clipping.attach(0, first);
    clipping.attach(1, second);
    CallLog log;
    // Shader mode only enables the clip distances and never calls glClipPlane; the equations reach
    // the shader through update_shader_data instead.
    clipping.bind(false);
    EXPECT_EQ(log.text(), "glEnable(0x3000) glEnable(0x3001)");
    EXPECT_FALSE(Clipping::is_bound_legacy());
    log.clear();
    // Switching to legacy mode first disables what the shader mode enabled, then enables each
    // index again and sends its equation. A normal of (1, 0, 0) through the origin gives d = -0,
    // and the log prints it as -0.
    clipping.bind(true);
    EXPECT_EQ(log.text(), "glDisable(0x3000) glDisable(0x3001) "
                          "glEnable(0x3000) glClipPlane(0x3000, 1, 0, 0, -0) "
                          "glEnable(0x3001) glClipPlane(0x3001, 0, 1, 0, -0)");
    log.clear();
    clipping.bind(false);
    // Going back to shader mode repeats the disable-and-enable pass with no equations, and the
    // legacy units give up their planes.
    EXPECT_EQ(log.text(), "glDisable(0x3000) glDisable(0x3001) glEnable(0x3000) glEnable(0x3001)");
    EXPECT_EQ(ClipUnit::get_unit(0).get_plane(), nullptr);

    // Changes of the bound clipping follow its mode.
    const ClipPlane fourth;
    log.clear();
    // While the clipping is bound in shader mode, attach(3) only enables index 3. detach(1)
    // disables index 1, and detach(20), past the end, does nothing.
    clipping.attach(3, fourth);
    clipping.detach(1);
    clipping.detach(20);
    EXPECT_EQ(log.text(), "glEnable(0x3003) glDisable(0x3001)");
    // The slot list grows to the highest attached index plus one, so it holds indices 0 to 3.
    // Detaching leaves a null entry rather than shrinking the list.
    EXPECT_EQ(clipping.get_planes().size(), 4u);
    EXPECT_EQ(clipping.get_planes()[1], nullptr);
    EXPECT_EQ(log.count("glClipPlane"), 0);

    log.clear();
    // unbind disables the indices that are still attached, here 0 and 3; the second call finds
    // nothing bound and logs nothing.
    Clipping::unbind();
    Clipping::unbind();
    EXPECT_EQ(log.text(), "glDisable(0x3000) glDisable(0x3003)");
}

TEST_F(ClippingState, Limits)
{
    const ClipPlane plane;
    Clipping clipping;
    CallLog log;
    // Index 8 equals the unit count and is refused before anything is stored.
    EXPECT_EQ(Testing::thrown_text([&] { clipping.attach(8, plane); }), "Clipping::attach");
    EXPECT_TRUE(clipping.get_planes().empty());
    EXPECT_EQ(Testing::thrown_text([] { ClipUnit::get_unit(8); }), "ClipUnit::get_unit");
    // Index 7 is the highest one accepted, and get_unit reports each unit's own index.
    clipping.attach(7, plane);
    EXPECT_EQ(ClipUnit::get_unit(7).get_index(), 7u);
    EXPECT_EQ(ClipUnit::get_unit(3).get_index(), 3u);
}

TEST_F(ClippingState, DestructionClearsWhatIsBound)
{
    Clipping clipping;
    {
        const ClipPlane plane(V(0, 0, 0), V(0, 0, 1));
        clipping.attach(1, plane);
        clipping.bind(true);
        // The unit is cleared as the plane goes.
    }
    // Destroying a plane while it is bound in legacy mode empties its unit and disables that clip
    // plane.
    EXPECT_EQ(ClipUnit::get_unit(1).get_plane(), nullptr);
    EXPECT_FALSE(::glIsEnabled(GL_CLIP_PLANE1));
    // The slot whose plane is gone can still be detached.
    clipping.detach(1);

    const ClipPlane plane;
    {
        Clipping shader;
        shader.attach(2, plane);
        shader.bind(false);
        EXPECT_TRUE(::glIsEnabled(GL_CLIP_PLANE2));
    }
    // A bound clipping that is destroyed unbinds itself, so no clipping is current and its indices
    // are disabled.
    EXPECT_EQ(Clipping::current(), nullptr);
    EXPECT_FALSE(::glIsEnabled(GL_CLIP_PLANE2));
}

TEST_F(ClippingState, LegacyNeedsTheFixedFunctionApi)
{
    const ClipPlane plane;
    Clipping clipping;
    clipping.attach(0, plane);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Testing::thrown_text([&] { clipping.bind(true); }), "GL_ORV_legacy_features");
    EXPECT_EQ(Clipping::current(), nullptr);
    clipping.bind(false);
    EXPECT_TRUE(::glIsEnabled(GL_CLIP_PLANE0));
}

// Planes reach shaders in eye coordinates, through the inverse of the
// clipping matrix; empty indices and singular matrices write nothing.
TEST_F(ClippingState, ShaderData)
{
    // Reads the uniform that update_shader_data writes for slot i.
    auto equation = [](const ProgramData &data, unsigned i) {
        return Testing::uniform_floats(data, "clip_planes[" + std::to_string(i) + "].equation");
    };
    ClipPlane floor;
    floor.set_equation(0, 0, 1, 0);
    ClipPlane wall;
    wall.set_equation(1, 0, 0, -1);
    Clipping clipping;
    clipping.attach(1, floor);
    clipping.attach(3, wall);

    ProgramData data;
    // Only the attached slots 1 and 3 get uniforms. With the identity matrix the floor's equation
    // passes through unchanged.
    clipping.update_shader_data(data, Matrix());
    EXPECT_EQ(data.get_uniform_names(),
              (std::vector<std::string>{"clip_planes[1].equation", "clip_planes[3].equation"}));
    EXPECT_EQ(equation(data, 1), (std::vector<float>{0, 0, 1, 0}));

    // The equation is multiplied by the inverse matrix. Translation by (0, 0, 5) inverts to (0, 0,
    // -5), so the floor z = 0 becomes z - 5 = 0, which is (0, 0, 1, -5).
    clipping.update_shader_data(data, Matrix::translation(0, 0, 5));
    EXPECT_EQ(equation(data, 1), (std::vector<float>{0, 0, 1, -5}));
    // A quarter turn about z carries the wall x = 1 onto y = 1, giving (0, 1, 0, -1). The first
    // two terms are compared within 1e-6 because of rounding in the rotation.
    clipping.update_shader_data(data, Matrix::rotation(std::numbers::pi_v<float> / 2, V(0, 0, 1)));
    const std::vector<float> turned = equation(data, 3);
    EXPECT_NEAR(turned[0], 0, 1e-6);
    EXPECT_NEAR(turned[1], 1, 1e-6);
    EXPECT_EQ(turned[2], 0);
    EXPECT_EQ(turned[3], -1);

    // A singular matrix fails before any plane writes.
    ProgramData fresh;
    // Scaling z by 0 makes the matrix singular, so it cannot be inverted.
    Matrix flat = Matrix::scaling(V(1, 1, 0));
    EXPECT_THROW(clipping.update_shader_data(fresh, flat), LinAl::not_invertible);
    EXPECT_TRUE(fresh.get_uniform_names().empty());
    EXPECT_THROW(clipping.update_shader_data(data, flat), LinAl::not_invertible);
    // The failed update leaves the values from the earlier rotation in place.
    EXPECT_EQ(equation(data, 3), turned);
}

// A long-lived clipping and its plane, bound at exit on the fixed-function
// path: the units are released before them and the context is gone; the
// process must still end cleanly.
TEST(ExitState, ClippingBoundAtExit)
{
    // These static objects are destroyed after the test body, so the clipping is still bound in
    // legacy mode when the screen and its context go away.
    static Clipping clipping;
    static ClipPlane plane(V(0, 0, 1), V(0, 0, -1));
    auto screen = std::make_unique<Testing::GLScreen>(Testing::compatibility_options());
    clipping.attach(3, plane);
    clipping.bind(true);
    // Binding in legacy mode on the compatibility context raises no GL error.
    EXPECT_EQ(::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    screen.reset();
}

} // namespace
} // namespace Orv::GL
