// Blend states on a real context; each test is a scenario of its own (see
// tests/gl/extra.cmake).

#include "gl_harness.h"

#include "gl/blend.h"
#include "gl/calls.h"
#include "gl/exceptions.h"
#include "gl/extensions/ext_blend_minmax.h"
#include "gl/primitive_type.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <optional>

// Inside the engine's namespace, so that the entry-point pointers hide the
// system's functions of the same names.
namespace Orv::GL {
namespace {

using Testing::CallLog;
using Testing::nothing_thrown;
using Testing::thrown_text;

using BlendState = Testing::GLTest;

// What OpenGL holds: on or off, equation, source and destination factors.
struct Held {
    bool on;
    int equation, src, dst;
    bool operator==(const Held &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Held &h)
{
    return out << (h.on ? "on " : "off ") << std::hex << h.equation << " " << h.src << " " << h.dst;
}

Held held()
{
    return {::glIsEnabled(GL_BLEND) == GL_TRUE, get_i(GL_BLEND_EQUATION_RGB), get_i(GL_BLEND_SRC_RGB),
            get_i(GL_BLEND_DST_RGB)};
}

TEST_F(BlendState, BindsOnlyChanges)
{
    ASSERT_TRUE(EXT_blend_minmax);
    CallLog log;
    ASSERT_TRUE(ORV_GL_WATCH(log, glBlendEquation));

    Blend::alpha().bind();
    Blend::alpha().bind();
    EXPECT_EQ(log.text(), "glEnable(0xbe2) glBlendEquation(0x8006) glBlendFunc(0x302, 0x303)");
    EXPECT_EQ(Blend::current(), &Blend::alpha());
    EXPECT_EQ(held(), (Held{true, GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));

    // A switch goes straight to the new state.
    log.clear();
    Blend::additive().bind();
    const Blend lightest(MIN, ONE, ONE);
    lightest.bind();
    EXPECT_EQ(log.text(), "glEnable(0xbe2) glBlendEquation(0x8006) glBlendFunc(0x1, 0x1) "
                          "glEnable(0xbe2) glBlendEquation(0x8007) glBlendFunc(0x1, 0x1)");
    EXPECT_EQ(held(), (Held{true, GL_MIN, GL_ONE, GL_ONE}));

    log.clear();
    Blend::unbind();
    Blend::unbind();
    EXPECT_EQ(log.text(), "glDisable(0xbe2)");
    EXPECT_EQ(Blend::current(), nullptr);
    EXPECT_FALSE(::glIsEnabled(GL_BLEND));

    // Destroying a state that is not bound changes nothing; destroying the
    // bound one switches blending off.
    std::optional<Blend> bound(std::in_place, FUNC_REVERSE_SUBTRACT, SRC_ALPHA, ONE);
    bound->bind();
    log.clear();
    { Blend other(DST_COLOR, ZERO); }
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(held(), (Held{true, GL_FUNC_REVERSE_SUBTRACT, GL_SRC_ALPHA, GL_ONE}));
    log.clear();
    bound.reset();
    EXPECT_EQ(log.text(), "glDisable(0xbe2)");
    EXPECT_EQ(Blend::current(), nullptr);
    EXPECT_FALSE(::glIsEnabled(GL_BLEND));
}

// ORVGL_DISABLE_EXTENSIONS=GL_EXT_blend_minmax
TEST_F(BlendState, WithoutMinmax)
{
    EXPECT_EQ(glBlendEquation, nullptr);
    CallLog log;
    const Blend blend(SRC_ALPHA, ONE);
    blend.bind();
    EXPECT_EQ(log.text(), "glEnable(0xbe2) glBlendFunc(0x302, 0x1)");
    EXPECT_EQ(held(), (Held{true, GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(thrown_text<unsupported_extension>([] { Blend(MIN, ONE, ONE); }), "GL_EXT_blend_minmax")
            << "try " << i;
        EXPECT_EQ(thrown_text<unsupported_extension>([] { Blend(MAX, ONE, ONE); }), "GL_EXT_blend_minmax")
            << "try " << i;
    }
    // The subtractions have an extension of their own.
    EXPECT_EQ(thrown_text([] { Blend(FUNC_SUBTRACT, ONE, ONE); }), nothing_thrown);
    Blend::unbind();
}

using PrimitiveTypeState = Testing::GLTest;

void expect_quads(const char *thrown)
{
    for (PrimitiveType type: {POINTS, LINES, LINE_LOOP, LINE_STRIP, TRIANGLES, TRIANGLE_STRIP, TRIANGLE_FAN})
        EXPECT_EQ(thrown_text([&] { require_primitive_type(type); }), nothing_thrown) << type;
    for (int i = 0; i < 2; ++i)
        for (PrimitiveType type: {QUADS, QUAD_STRIP})
            EXPECT_EQ(thrown_text<unsupported_extension>([&] { require_primitive_type(type); }), thrown)
                << type << ", try " << i;
}

TEST_F(PrimitiveTypeState, QuadsNeedTheFixedFunctionApi)
{
    ASSERT_TRUE(is_core());
    expect_quads("GL_ORV_legacy_features");
}

TEST_F(PrimitiveTypeState, QuadsOnCompatibility)
{
    ASSERT_FALSE(is_core());
    expect_quads(nothing_thrown.c_str());
}

} // namespace
} // namespace Orv::GL
