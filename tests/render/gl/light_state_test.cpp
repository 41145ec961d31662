// Lights and lightings on the fixed-function path of the real GL; each test
// is a scenario of its own (see tests/render/extra.cmake).

#include "gl_harness.h"

#include "gl/exceptions.h"
#include "gl/render/light.h"
#include "gl/render/light_unit.h"
#include "gl/render/lighting.h"
#include "gl/render/material.h"
#include "gl/resources.h"
#include "support/thrown.h"

#include "datafile/builtin_source.h"
#include "scene/load_text.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <numbers>

namespace Orv::GL {
namespace {

using Testing::CallLog;
using Testing::thrown_text;
using LightState = Testing::GLTest;
using LightingState = Testing::GLTest;

// Reads back one parameter of GL_LIGHT0 + i. Scalar parameters fill only the first element.
std::array<float, 4> light_in_gl(unsigned i, GLenum parameter)
{
    std::array<float, 4> values{};
    ::glGetLightfv(GL_LIGHT0 + i, parameter, values.data());
    return values;
}

std::array<float, 4> floats_in_gl(GLenum parameter)
{
    std::array<float, 4> values{};
    ::glGetFloatv(parameter, values.data());
    return values;
}

bool light_enabled(unsigned i)
{
    return ::glIsEnabled(GL_LIGHT0 + i);
}

TEST_F(LightState, CoreHasNoLights)
{
    // Unlike clip units, the light unit count is 0 here rather than an error.
    EXPECT_EQ(LightUnit::get_n_units(), 0u);
    const Light light;
    const Lighting lighting;
    CallLog log;
    // Asked again after each failure, before anything is touched.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(thrown_text<unsupported_extension>([&] { light.bind_to(0); }), "GL_ORV_legacy_features");
        EXPECT_EQ(thrown_text<unsupported_extension>([&] { lighting.bind(); }), "GL_ORV_legacy_features");
    }
    // With no units, Light::current fails in the unit lookup.
    EXPECT_EQ(thrown_text<std::out_of_range>([] { Light::current(0); }), "LightUnit::get_unit");
    EXPECT_EQ(Lighting::current(), nullptr);
    // unbind with nothing bound makes no GL calls, and the log below stays empty.
    Lighting::unbind();
    EXPECT_EQ(log.text(), "");
}

TEST_F(LightState, BindToSendsEverythingOnce)
{
    // Eight light units are available on this context.
    ASSERT_EQ(LightUnit::get_n_units(), 8u);
    Light light;
    light.set_diffuse(Color(1, 0.5f, 0, 1));
    light.set_position(0, 0, 5, 1);
    light.set_spot_cutoff_degrees(90);
    light.set_attenuation(1, 0.5f, 0.25f);
    {
        CallLog log;
        // The first bind enables the unit and sends every parameter in order, with defaults for
        // those left unset: specular white, spot direction (0, 0, -1) and exponent 0. The second
        // bind to the same unit sends nothing.
        light.bind_to(0);
        light.bind_to(0);
        EXPECT_EQ(log.text(), "glEnable(0x4000) "
                              "glLightfv(0x4000, 0x1201, 1, 0.5, 0, 1) "
                              "glLightfv(0x4000, 0x1202, 1, 1, 1, 1) "
                              "glLightfv(0x4000, 0x1203, 0, 0, 5, 1) "
                              "glLightfv(0x4000, 0x1204, 0, 0, -1) "
                              "glLightf(0x4000, 0x1205, 0) "
                              "glLightf(0x4000, 0x1206, 90) "
                              "glLightf(0x4000, 0x1207, 1) "
                              "glLightf(0x4000, 0x1208, 0.5) "
                              "glLightf(0x4000, 0x1209, 0.25)");
    }
    EXPECT_TRUE(light_enabled(0));
    EXPECT_EQ(Light::current(0), &light);
    EXPECT_EQ(light_in_gl(0, GL_DIFFUSE), (std::array<float, 4>{1, 0.5f, 0, 1}));
    EXPECT_EQ(light_in_gl(0, GL_SPOT_CUTOFF)[0], 90);
    EXPECT_EQ(light_in_gl(0, GL_QUADRATIC_ATTENUATION)[0], 0.25f);
    light.disable_spot_cutoff();
    // Disabling the cutoff on a bound light sends 180 at once, GL's value for no cutoff.
    EXPECT_EQ(light_in_gl(0, GL_SPOT_CUTOFF)[0], 180);
    // Unit 8 is one past the last unit and is refused.
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { light.bind_to(8); }), "LightUnit::get_unit");
    Light::unbind_from(0);
    EXPECT_FALSE(light_enabled(0));
    EXPECT_EQ(Light::current(0), nullptr);
}

TEST_F(LightState, SettersFollowTheLowestUnit)
{
    Light light;
    Light loose;
    {
        CallLog log;
        loose.set_diffuse(Color(0, 0, 1, 1));
        loose.set_position(1, 2, 3, 1);
        loose.set_spot_direction(1, 0, 0);
        loose.set_spot_exponent(4);
        loose.set_attenuation(2, 0, 0);
        loose.set_matrix(Matrix::translation(1, 0, 0));
        // A light that is bound to no unit sends nothing from any setter.
        EXPECT_EQ(log.text(), "");
    }
    light.bind_to(3);
    light.bind_to(0);
    CallLog log;
    light.set_diffuse(Color(0, 1, 0, 1));
    // The light is bound to units 3 and 0, but the setters write only to unit 0, so unit 3 keeps
    // its white diffuse.
    EXPECT_EQ(log.text(), "glLightfv(0x4000, 0x1201, 0, 1, 0, 1)");
    log.clear();
    light.set_spot_exponent(2);
    light.set_spot_direction(0, -2, 0);
    // The spot direction is normalized before it is sent: (0, -2, 0) goes out as (0, -1, 0).
    EXPECT_EQ(log.text(), "glLightf(0x4000, 0x1205, 2) glLightfv(0x4000, 0x1204, 0, -1, 0)");
    log.clear();
    light.set_matrix(Matrix::translation(0, 0, 2));
    // set_matrix resends both the position and the spot direction; translation by (0, 0, 2) gives
    // (0, 0, 2, 1) and (0, 0, -1), replacing the direction set above.
    EXPECT_EQ(log.text(), "glLightfv(0x4000, 0x1203, 0, 0, 2, 1) glLightfv(0x4000, 0x1204, -0, -0, -1)");
    EXPECT_EQ(light_in_gl(3, GL_DIFFUSE), (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(light_in_gl(0, GL_DIFFUSE), (std::array<float, 4>{0, 1, 0, 1}));
    // A refused value sends nothing.
    log.clear();
    EXPECT_EQ(thrown_text([&] { light.set_spot_cutoff(2); }), "Light::set_spot_cutoff");
    EXPECT_EQ(log.text(), "");
}

TEST_F(LightState, DestroyedLightLeavesItsUnits)
{
    auto light = std::make_unique<Light>();
    light->bind_to(1);
    light->bind_to(4);
    const Light other;
    other.bind_to(2);
    CallLog log;
    light.reset();
    // Destroying a light disables each unit it held, here 1 and 4, and leaves the other light's
    // unit 2 alone.
    EXPECT_EQ(log.text(), "glDisable(0x4001) glDisable(0x4004)");
    EXPECT_FALSE(light_enabled(1));
    EXPECT_EQ(Light::current(1), nullptr);
    EXPECT_EQ(Light::current(4), nullptr);
    EXPECT_EQ(Light::current(2), &other);
    EXPECT_TRUE(light_enabled(2));
}

TEST_F(LightState, PositionsUseTheCurrentModelview)
{
    ::glMatrixMode(GL_MODELVIEW);
    ::glLoadMatrixf(Matrix::rotation(std::numbers::pi_v<float> / 2, Matrix::Vector3(1, 0, 0)).data());
    Light light;
    light.bind_to(0);
    // GL multiplies a position by the modelview when it is sent. A quarter turn about x carries
    // the default (0, 0, 1, 0) to (0, -1, 0, 0).
    std::array<float, 4> eye = light_in_gl(0, GL_POSITION);
    EXPECT_NEAR(eye[1], -1, 1e-6);
    EXPECT_NEAR(eye[2], 0, 1e-6);
    EXPECT_EQ(eye[3], 0);
    // Sent again under another matrix, the same position reads otherwise.
    ::glLoadMatrixf(Matrix::translation(0, 0, -5).data());
    light.set_position(0, 0, 1, 1);
    // Under translation by (0, 0, -5), (0, 0, 1, 1) is stored as (0, 0, -4, 1).
    EXPECT_EQ(light_in_gl(0, GL_POSITION), (std::array<float, 4>{0, 0, -4, 1}));
    ::glLoadIdentity();
}

TEST_F(LightingState, BindsUnitsAndAmbient)
{
    const Light lights[6];
    Lighting six;
    for (unsigned i = 0; i < 6; ++i)
        six.attach(i, lights[i]);
    six.set_ambient(Color(0.1f, 0.2f, 0.3f, 1));
    {
        CallLog log;
        six.bind();
        // Binding a lighting enables GL_LIGHTING once and sends the light-model ambient once,
        // along with every light's unit.
        EXPECT_EQ(log.count("glEnable", GL_LIGHTING), 1);
        EXPECT_EQ(log.count("glLightModelfv"), 1);
    }
    EXPECT_TRUE(::glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(floats_in_gl(GL_LIGHT_MODEL_AMBIENT), (std::array<float, 4>{0.1f, 0.2f, 0.3f, 1}));
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_TRUE(light_enabled(i)) << i;

    // Bound again after a change: nothing is sent.
    {
        CallLog log;
        six.set_ambient(Color(1, 1, 1, 1));
        six.bind();
        EXPECT_EQ(log.text(), "");
    }

    // Four lights after six: units 4 and 5 go, the shared ones stay.
    Lighting four;
    four.attach(0, lights[0]);
    four.attach(1, lights[1]);
    four.attach(3, lights[2]);
    {
        CallLog log;
        four.bind();
        // Units 0 and 1 already hold the same lights and are skipped. lights[2] moves from unit 2
        // to unit 3, so unit 2 is disabled and unit 3 receives the full set of defaults: white
        // diffuse, position (0, 0, 1, 0) and cutoff 180. Units 4 and 5 are disabled, and the
        // ambient goes out as the default 0.2.
        EXPECT_EQ(log.text(), "glEnable(0xb50) glLightModelfv(0xb53, 0.2, 0.2, 0.2, 1) glDisable(0x4002) "
                              "glEnable(0x4003) glLightfv(0x4003, 0x1201, 1, 1, 1, 1) "
                              "glLightfv(0x4003, 0x1202, 1, 1, 1, 1) glLightfv(0x4003, 0x1203, 0, 0, 1, 0) "
                              "glLightfv(0x4003, 0x1204, 0, 0, -1) glLightf(0x4003, 0x1205, 0) "
                              "glLightf(0x4003, 0x1206, 180) glLightf(0x4003, 0x1207, 1) "
                              "glLightf(0x4003, 0x1208, 0) glLightf(0x4003, 0x1209, 0) "
                              "glDisable(0x4004) glDisable(0x4005)");
    }
    EXPECT_EQ(Lighting::current(), &four);
    EXPECT_EQ(Light::current(3), &lights[2]);

    // Attached and detached while bound, the units follow at once.
    four.attach(5, lights[5]);
    EXPECT_TRUE(light_enabled(5));
    four.detach(0);
    EXPECT_FALSE(light_enabled(0));
    // The attach throws on unit 8, yet the light is still recorded in slot 8 until it is detached.
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { four.attach(8, lights[4]); }), "LightUnit::get_unit");
    EXPECT_EQ(four.get_attached_light(8), &lights[4]);
    four.detach(8);
}

TEST_F(LightingState, TooManySlotsChangeNothing)
{
    const Light light;
    Lighting small;
    small.attach(0, light);
    small.bind();
    Lighting nine;
    nine.attach(8, light);
    CallLog log;
    // Slot 8 needs more units than exist, so bind fails before sending anything, and the lighting
    // bound earlier stays current.
    EXPECT_EQ(thrown_text<invalid_operation>([&] { nine.bind(); }), "Lighting::bind");
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(Lighting::current(), &small);
}

TEST_F(LightingState, Fog)
{
    Lighting foggy;
    foggy.set_fog_density(0.25f);
    foggy.set_fog_color(Color(0.5f, 0.5f, 1, 1));
    foggy.bind();
    EXPECT_TRUE(::glIsEnabled(GL_FOG));
    GLint mode = 0;
    ::glGetIntegerv(GL_FOG_MODE, &mode);
    // Setting a fog density gives exponential fog.
    EXPECT_EQ(mode, GL_EXP);
    EXPECT_EQ(floats_in_gl(GL_FOG_DENSITY)[0], 0.25f);
    EXPECT_EQ(floats_in_gl(GL_FOG_COLOR), (std::array<float, 4>{0.5f, 0.5f, 1, 1}));

    Lighting clear;
    {
        CallLog log;
        clear.bind();
        // A lighting with no fog turns fog off once.
        EXPECT_EQ(log.count("glDisable", GL_FOG), 1);
    }
    EXPECT_FALSE(::glIsEnabled(GL_FOG));
    // Fog that is already off is not turned off again.
    foggy.bind();
    Lighting::unbind();
    EXPECT_FALSE(::glIsEnabled(GL_FOG));
    CallLog log;
    clear.bind();
    // Fog was already turned off by the unbind, so no disable is sent.
    EXPECT_EQ(log.count("glDisable", GL_FOG), 0);
}

TEST_F(LightingState, UnbindAndDestruction)
{
    {
        CallLog log;
        Lighting::unbind();
        // unbind with no lighting bound makes no GL calls.
        EXPECT_EQ(log.text(), "");
    }
    const Light borrowed;
    Lighting lighting;
    lighting.attach(0, borrowed);
    lighting.bind();
    Lighting::unbind();
    // Unbinding also clears each light's unit and turns lighting off.
    EXPECT_EQ(Lighting::current(), nullptr);
    EXPECT_EQ(Light::current(0), nullptr);
    EXPECT_FALSE(light_enabled(0));
    EXPECT_FALSE(::glIsEnabled(GL_LIGHTING));

    // The bound lighting unbinds, then deletes the lights it loaded.
    auto loaded = std::make_unique<Lighting>();
    // Lights 1 and 2 and the fog come from the text, and the borrowed light is added in slot 0.
    Testing::load_text(*loaded, "light 1 { diffuse 1 0 0; }; light 2 { diffuse 0 1 0; }; fog_density 0.1;");
    loaded->attach(0, borrowed);
    loaded->bind();
    EXPECT_TRUE(light_enabled(2));
    EXPECT_TRUE(::glIsEnabled(GL_FOG));
    // Destroying the bound lighting clears units 0 to 2, including the borrowed light's unit, and
    // turns lighting and fog off.
    loaded.reset();
    EXPECT_EQ(Lighting::current(), nullptr);
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_FALSE(light_enabled(i)) << i;
        EXPECT_EQ(Light::current(i), nullptr) << i;
    }
    EXPECT_FALSE(::glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(::glIsEnabled(GL_FOG));
}

// Lighting files and material files are items of the GL resources; a
// material file's colours go through the collection's sRGB setting.
TEST_F(LightingState, ItemsOfTheResources)
{
    DataFile::BuiltinSource files;
    files.add_object("street.lightn", "ambient 0.1 0.1 0.1; light 1 { position 0 0 5 1; diffuse 1 0.5 0; };");
    files.add_object("grey.mat", "diffuse 0.5 0.5 0.5 1;");
    Resources resources;
    resources.set_srgb_conversion(true);
    resources.add_source(files);
    const Lighting *street = resources.get<Lighting>("street.lightn");
    // The lighting's colours are read as written, while the material's diffuse 0.5 becomes ((0.5 +
    // 0.055) / 1.055)^2.4 ≈ 0.2140411.
    EXPECT_EQ(street->get_ambient(), Color(0.1f, 0.1f, 0.1f, 1));
    ASSERT_NE(street->get_attached_light(1), nullptr);
    EXPECT_EQ(street->get_attached_light(1)->get_diffuse(), Color(1, 0.5f, 0, 1));
    EXPECT_FLOAT_EQ(resources.get<Material>("grey.mat")->get_diffuse().r, 0.2140411f);
}

} // namespace
} // namespace Orv::GL
