// Materials on the real GL and through the resource collection; each test is
// a scenario of its own (see tests/render/extra.cmake).

#include "gl_harness.h"

#include "gl/render/depth_test.h"
#include "gl/render/material.h"
#include "gl/render/winding_test.h"
#include "gl/resources.h"
#include "support/thrown.h"

#include "datafile/parser.h"
#include "io/memory.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

namespace Orv::GL {
namespace {

using Testing::CallLog;
using MaterialState = Testing::GLTest;

void load_material(Material::Loader &loader, const std::string &text)
{
    // Wraps the text in a memory stream and parses it into the given loader.
    IO::Memory in(text.data(), static_cast<unsigned>(text.size()));
    DataFile::Parser parser(in, "text");
    loader.load(parser);
}

std::array<float, 4> material_in_gl(GLenum face, GLenum parameter)
{
    // Reads back one material parameter for the given face.
    std::array<float, 4> values{};
    ::glGetMaterialfv(face, parameter, values.data());
    return values;
}

TEST_F(MaterialState, SrgbThroughResources)
{
    Resources resources;
    resources.set_srgb_conversion(true);
    Material material;
    Material::Loader loader(material, resources);
    // Read once, when the loader was made.
    resources.set_srgb_conversion(false);
    // The loader was built while conversion was on, so it still converts after the collection's
    // flag is turned off.
    load_material(loader, "diffuse 0.5 0.5 0.5 0.5; ambient 1 0.04045 0 0.04045;");
    const Color diffuse = material.get_diffuse();
    EXPECT_FLOAT_EQ(diffuse.r, 0.2140411f);
    EXPECT_FLOAT_EQ(diffuse.g, 0.2140411f);
    EXPECT_FLOAT_EQ(diffuse.b, 0.2140411f);
    EXPECT_EQ(diffuse.a, 0.5f);
    // 0.04045 takes the linear branch; alpha is never converted.
    EXPECT_EQ(material.get_ambient(), Color(1, 0.04045f / 12.92f, 0, 0.04045f));
    // Just above 0.04045 the power branch is taken.
    EXPECT_EQ(loader.make_color(0.0405f, 1, 1, 1).r, std::pow((0.0405f + 0.055f) / 1.055f, 2.4f));

    Material plain;
    Material::Loader off(plain, resources);
    load_material(off, "diffuse 0.5 0.5 0.5 0.5;");
    EXPECT_EQ(plain.get_diffuse(), Color(0.5f, 0.5f, 0.5f, 0.5f));
    // A loader built with conversion off passes colours through unchanged.
    EXPECT_EQ(off.make_color(0.25f, 0.5f, 0.75f, 1), Color(0.25f, 0.5f, 0.75f, 1));
}

TEST_F(MaterialState, CoreHasNoFixedFunctionMaterial)
{
    const Material material;
    CallLog log;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Testing::thrown_text([&] { material.bind(); }), "GL_ORV_legacy_features");
    EXPECT_EQ(Material::current(), nullptr);
    Material::unbind();
    // unbind on this context sends nothing.
    EXPECT_EQ(log.text(), "");
}

TEST_F(MaterialState, LegacyBindsOnce)
{
    Material material;
    material.set_specular(Color(0.5f, 0.25f, 0, 1));
    material.set_shininess(8);
    {
        CallLog log;
        material.bind();
        material.bind();
        // One bind sends ambient, diffuse, specular, emission and shininess for both faces (0x408
        // is GL_FRONT_AND_BACK), with defaults of 0.2 ambient, 0.8 diffuse and black emission. The
        // second bind sends nothing.
        EXPECT_EQ(log.text(), "glMaterialfv(0x408, 0x1200, 0.2, 0.2, 0.2, 1) "
                              "glMaterialfv(0x408, 0x1201, 0.8, 0.8, 0.8, 1) "
                              "glMaterialfv(0x408, 0x1202, 0.5, 0.25, 0, 1) "
                              "glMaterialfv(0x408, 0x1600, 0, 0, 0, 1) "
                              "glMaterialf(0x408, 0x1601, 8)");
    }
    EXPECT_EQ(material_in_gl(GL_BACK, GL_SPECULAR), (std::array<float, 4>{0.5f, 0.25f, 0, 1}));

    // A bound material re-sends what changes, and nothing for reflectivity.
    CallLog log;
    material.set_diffuse(Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(log.text(), "glMaterialfv(0x408, 0x1201, 0.1, 0.2, 0.3, 0.4)");
    log.clear();
    material.set_reflectivity(0.5f);
    material.update_parameter(0);
    // Reflectivity has no fixed-function parameter, and update_parameter(0) sends nothing.
    EXPECT_EQ(log.text(), "");
    material.set_shininess(16);
    // Each setter on a bound material sends only its own parameter.
    EXPECT_EQ(log.text(), "glMaterialf(0x408, 0x1601, 16)");
    EXPECT_EQ(material_in_gl(GL_FRONT, GL_DIFFUSE), (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}));

    // An unbound one sends nothing.
    Material other;
    log.clear();
    other.set_ambient(Color(1, 1, 1, 1));
    other.update_parameter(0x1f);
    // A material that is not bound sends nothing, from setters or from update_parameter.
    EXPECT_EQ(log.text(), "");
}

TEST_F(MaterialState, UnbindRestoresTheDefault)
{
    const std::array<float, 4> ambient{0.2f, 0.2f, 0.2f, 1};
    const std::array<float, 4> diffuse{0.8f, 0.8f, 0.8f, 1};
    {
        CallLog log;
        Material::unbind();
        // With nothing bound, unbind makes no GL calls.
        EXPECT_EQ(log.text(), "");
    }
    Material material;
    material.set_ambient(Color(1, 0, 0, 1));
    material.set_diffuse(Color(0, 1, 0, 1));
    material.bind();
    Material::unbind();
    // Unbinding makes the default material current and puts its ambient and diffuse back on both
    // faces.
    EXPECT_EQ(Material::current(), &Material::get_default());
    EXPECT_EQ(material_in_gl(GL_FRONT, GL_AMBIENT), ambient);
    EXPECT_EQ(material_in_gl(GL_BACK, GL_DIFFUSE), diffuse);

    {
        auto doomed = std::make_unique<Material>(material);
        // A copy of the bound material does not become current itself.
        EXPECT_EQ(Material::current(), &Material::get_default());
        doomed->bind();
        EXPECT_EQ(material_in_gl(GL_FRONT, GL_DIFFUSE), (std::array<float, 4>{0, 1, 0, 1}));
        doomed.reset();
    }
    // Destroying the bound copy restores the default material and its colours.
    EXPECT_EQ(Material::current(), &Material::get_default());
    EXPECT_EQ(material_in_gl(GL_FRONT, GL_AMBIENT), ambient);
    EXPECT_EQ(material_in_gl(GL_FRONT, GL_DIFFUSE), diffuse);

    // Destroying an unbound material changes nothing.
    CallLog log;
    { Material unbound = material; }
    // Destroying a copy that was never bound sends nothing.
    EXPECT_EQ(log.text(), "");
}

// The shared tests and a long-lived material unbind at exit, after the
// context is gone; the process must still end cleanly.
TEST(ExitState, UnbindsAfterTheContextIsGone)
{
    // The static material is destroyed after the screen, so it is still bound, together with the
    // depth and winding tests, when the context is gone.
    static Material material;
    auto screen = std::make_unique<Testing::GLScreen>(Testing::compatibility_options());
    DepthTest::lequal().bind();
    WindingTest::clockwise().bind();
    material.set_emission(Color(0, 0, 1, 1));
    material.bind();
    EXPECT_EQ(::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    screen.reset();
}

} // namespace
} // namespace Orv::GL
