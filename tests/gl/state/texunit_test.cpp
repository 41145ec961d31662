// Texture unit records on a real context; each test is a scenario of its
// own (see tests/gl/extra.cmake).

#include "gl_harness.h"

#include "gl/calls.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_multitexture.h"
#include "gl/texunit.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <stdexcept>

// Inside the engine's namespace, so that the entry-point pointers hide the
// system's functions of the same names.
namespace Orv::GL {
namespace {

using Testing::CallLog;
using Testing::thrown_text;

using TexUnitState = Testing::GLTest;

// Records hold textures by pointer and never look at them.
const char texture_slots[2] = {};
const Texture *const first = reinterpret_cast<const Texture *>(&texture_slots[0]);
const Texture *const second = reinterpret_cast<const Texture *>(&texture_slots[1]);

// Asks for both counts twice; the log must show each query once.
void expect_counts(unsigned units, unsigned legacy_units, const std::string &queries)
{
    CallLog log;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(TexUnit::get_n_units(), units);
        EXPECT_EQ(TexUnit::get_n_legacy_units(), legacy_units);
    }
    EXPECT_EQ(log.text(), queries);
}

// Recording without and with the legacy flag, on a unit that has fixed-
// function texturing or not.
void expect_set_texture(TexUnit &unit)
{
    const bool legacy = unit.supports_legacy();
    EXPECT_TRUE(unit.set_texture(first, false));
    EXPECT_FALSE(unit.set_texture(first, false));
    EXPECT_EQ(unit.set_texture(first, true), legacy);
    EXPECT_EQ(unit.is_legacy_enabled(), legacy);
    EXPECT_FALSE(unit.set_texture(first, true));
    EXPECT_TRUE(unit.set_texture(second, true));
    EXPECT_EQ(unit.get_texture(), second);
    // Without a texture nothing is enabled.
    EXPECT_TRUE(unit.set_texture(nullptr, true));
    EXPECT_FALSE(unit.is_legacy_enabled());
    EXPECT_FALSE(unit.set_texture(nullptr, false));
}

TEST_F(TexUnitState, CoreUnits)
{
    ASSERT_TRUE(ARB_multitexture);
    const unsigned combined = get_i(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    ASSERT_GT(combined, 5u);
    expect_counts(combined, 0, "glGetIntegerv(0x8b4d, ptr)");

    CallLog log;
    ASSERT_TRUE(ORV_GL_WATCH(log, glActiveTexture));
    // OpenGL starts on unit 0.
    TexUnit &zero = TexUnit::get_unit(0);
    zero.activate();
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(&TexUnit::current(), &zero);
    TexUnit::get_unit(3).activate();
    EXPECT_EQ(get_i(GL_ACTIVE_TEXTURE), GL_TEXTURE3);
    zero.activate();
    zero.activate();
    EXPECT_EQ(get_i(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(log.count("glActiveTexture"), 2);
    EXPECT_EQ(log.count("glActiveTexture", GL_TEXTURE3), 1);

    // The table grows to the last unit; earlier records stay in place.
    TexUnit &last = TexUnit::get_unit(combined - 1);
    EXPECT_EQ(last.get_index(), combined - 1);
    EXPECT_EQ(&TexUnit::current(), &zero);
    EXPECT_EQ(zero.get_index(), 0u);
    EXPECT_EQ(&TexUnit::get_unit(0), &zero);
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { TexUnit::get_unit(combined); }), "TexUnit::get_unit");

    // No unit has fixed-function texturing here.
    for (unsigned i: {0u, 3u, combined - 1})
        EXPECT_FALSE(TexUnit::get_unit(i).supports_legacy()) << i;
    expect_set_texture(zero);
    expect_set_texture(last);

    // The lowest unit holding the texture.
    EXPECT_EQ(TexUnit::find_unit(first), nullptr);
    TexUnit::get_unit(5).set_texture(first, false);
    TexUnit::get_unit(2).set_texture(first, false);
    TexUnit::get_unit(3).set_texture(second, false);
    EXPECT_EQ(TexUnit::find_unit(first), &TexUnit::get_unit(2));
    EXPECT_EQ(TexUnit::find_unit(second), &TexUnit::get_unit(3));
    EXPECT_EQ(log.count("glActiveTexture"), 2);
}

// ORVGL_DISABLE_EXTENSIONS=GL_ARB_multitexture
TEST_F(TexUnitState, WithoutMultitexture)
{
    CallLog log;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(thrown_text<unsupported_extension>([] { TexUnit::get_unit(1); }), "GL_ARB_multitexture")
            << "try " << i;
    // Refused before the count was asked for.
    EXPECT_EQ(log.text(), "");
    TexUnit &zero = TexUnit::current();
    EXPECT_EQ(zero.get_index(), 0u);
    zero.activate();
    EXPECT_EQ(log.text(), "glGetIntegerv(0x8b4d, ptr)");
}

TEST_F(TexUnitState, LegacyUnits)
{
    const unsigned combined = get_i(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    const unsigned legacy = get_i(GL_MAX_TEXTURE_UNITS);
    ASSERT_GT(combined, legacy);
    ASSERT_GT(legacy, 1u);
    expect_counts(combined, legacy, "glGetIntegerv(0x8b4d, ptr) glGetIntegerv(0x84e2, ptr)");
    EXPECT_TRUE(TexUnit::get_unit(0).supports_legacy());
    EXPECT_TRUE(TexUnit::get_unit(legacy - 1).supports_legacy());
    EXPECT_FALSE(TexUnit::get_unit(legacy).supports_legacy());
    expect_set_texture(TexUnit::get_unit(legacy - 1));
    expect_set_texture(TexUnit::get_unit(legacy));
}

// ORVGL_DISABLE_EXTENSIONS=GL_ARB_vertex_shader
TEST_F(TexUnitState, WithoutVertexShaders)
{
    const unsigned legacy = get_i(GL_MAX_TEXTURE_UNITS);
    expect_counts(legacy, legacy, "glGetIntegerv(0x84e2, ptr) glGetIntegerv(0x84e2, ptr)");
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { TexUnit::get_unit(legacy); }), "TexUnit::get_unit");
}

// ORVGL_DISABLE_EXTENSIONS="GL_ARB_vertex_shader GL_ARB_multitexture"
TEST_F(TexUnitState, OneUnitWithoutEither)
{
    const unsigned legacy = get_i(GL_MAX_TEXTURE_UNITS);
    expect_counts(1, legacy, "glGetIntegerv(0x84e2, ptr)");
    EXPECT_TRUE(TexUnit::current().supports_legacy());
    EXPECT_EQ(thrown_text<unsupported_extension>([] { TexUnit::get_unit(1); }), "GL_ARB_multitexture");
}

} // namespace
} // namespace Orv::GL
