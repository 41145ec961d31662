// What the render state objects do without a context: tokens, plane
// equations and material values.

#include "gl/programs/program_data.h"
#include "gl/programs/uniform.h"
#include "gl/render/clip_plane.h"
#include "gl/render/material.h"
#include "gl/render/winding_test.h"
#include "support/thrown.h"

#include "scene/load_text.h"
#include "strings/lexical.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orv::GL {
namespace {

TEST(FaceWindingText, ExactTokensOnly)
{
    // lexical_cast accepts only the exact upper-case enumerator names.
    EXPECT_EQ(lexical_cast<FaceWinding>(std::string("CLOCKWISE")), CLOCKWISE);
    EXPECT_EQ(lexical_cast<FaceWinding>(std::string("COUNTERCLOCKWISE")), COUNTERCLOCKWISE);
    // The enumerators equal the GL winding tokens, so a value can be passed straight to GL.
    EXPECT_EQ(static_cast<GLenum>(CLOCKWISE), static_cast<GLenum>(GL_CW));
    EXPECT_EQ(static_cast<GLenum>(COUNTERCLOCKWISE), static_cast<GLenum>(GL_CCW));
    // Lower case, an abbreviation, a trailing space and the empty string are all rejected, and the
    // message quotes the rejected text.
    for (const char *text: {"clockwise", "CW", "CLOCKWISE ", ""})
        EXPECT_EQ(Testing::thrown_text([&] { lexical_cast<FaceWinding>(std::string(text)); }),
                  std::string("conversion of '") + text + "' to FaceWinding");
}

TEST(ClipPlaneEquation, PointAndNormal)
{
    using V = ClipPlane::Vector3;
    // The default plane has a zero normal and a fourth component of 1.
    EXPECT_EQ(ClipPlane().get_equation(), (ClipPlane::Equation{0, 0, 0, 1}));
    // The constructor keeps the normal's length, set_plane normalises it.
    ClipPlane plane(V(0, 0, 1), V(0, 0, 2));
    // The equation is the normal followed by minus its dot product with the point: (0, 0, 2)·(0,
    // 0, 1) = 2, which gives -2.
    EXPECT_EQ(plane.get_equation(), (ClipPlane::Equation{0, 0, 2, -2}));
    plane.set_plane(V(0, 0, 1), V(0, 0, 2));
    // After normalisation the normal is (0, 0, 1), so the constant becomes -(0, 0, 1)·(0, 0, 1) =
    // -1.
    EXPECT_EQ(plane.get_equation(), (ClipPlane::Equation{0, 0, 1, -1}));
    // The normal (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8), and the constant is -(0.6·1 +
    // 0.8·3) = -3.
    plane.set_plane(V(1, 2, 3), V(3, 0, 4));
    const ClipPlane::Equation e = plane.get_equation();
    EXPECT_FLOAT_EQ(e[0], 0.6f);
    EXPECT_FLOAT_EQ(e[2], 0.8f);
    EXPECT_FLOAT_EQ(e[3], -3.0f);
    // Held in no unit, a plane makes no GL call: this runs without a context.
    plane.set_equation(1, 2, 3, 4);
    // A copied plane keeps the equation that was set directly.
    EXPECT_EQ(ClipPlane(plane).get_equation(), (ClipPlane::Equation{1, 2, 3, 4}));
}

TEST(MaterialValues, DefaultsAndLoaderWithoutCollection)
{
    Material material;
    EXPECT_EQ(material.get_ambient(), Color(0.2f, 0.2f, 0.2f, 1));
    EXPECT_EQ(material.get_diffuse(), Color(0.8f, 0.8f, 0.8f, 1));
    EXPECT_EQ(material.get_specular(), Color(0, 0, 0, 1));
    EXPECT_EQ(material.get_emission(), Color(0, 0, 0, 1));
    EXPECT_EQ(material.get_shininess(), 0);
    EXPECT_EQ(material.get_reflectivity(), 0);

    // Without a collection the colours stay as written.
    Testing::load_text(material, "ambient 0.1 0.2 0.3 0.4;\n"
                            "diffuse 0.5 0.5 0.5 0.5;\n"
                            "specular 1 0.04045 0 1;\n"
                            "emission 0.25 0.5 0.75 1;\n"
                            "shininess 12;\n"
                            "reflectivity 0.5;\n");
    EXPECT_EQ(material.get_ambient(), Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(material.get_diffuse(), Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(material.get_specular(), Color(1, 0.04045f, 0, 1));
    EXPECT_EQ(material.get_emission(), Color(0.25f, 0.5f, 0.75f, 1));
    EXPECT_EQ(material.get_shininess(), 12);
    EXPECT_EQ(material.get_reflectivity(), 0.5f);
    // Loading values into a material does not make it current.
    EXPECT_EQ(Material::current(), nullptr);
}

TEST(MaterialValues, ColoursNeedAlpha)
{
    Material material;
    // Colour statements take four floats, so three floats give signature "fff" and the statement
    // is refused.
    EXPECT_EQ(Testing::thrown_text([&] { Testing::load_text(material, "diffuse 0.5 0.5 0.5;"); }),
              "text:1: Orv::DataFile::invalid_signature (diffuse fff)");
    // The refused statement leaves diffuse at its default.
    EXPECT_EQ(material.get_diffuse(), Color(0.8f, 0.8f, 0.8f, 1));
}

TEST(MaterialValues, ShaderDataFollowsTheSetters)
{
    // A scalar uniform becomes a one-element list; any other uniform must be a four-float vector,
    // or the reference dynamic_cast throws std::bad_cast.
    auto values = [](const ProgramData &data, const std::string &name) {
        const Uniform &u = data.get_uniform(name);
        if (auto *scalar = dynamic_cast<const UniformScalar<float> *>(&u))
            return std::vector<float>{scalar->get_value()};
        const auto &vector = dynamic_cast<const UniformVector<float, 4> &>(u);
        return std::vector<float>(vector.get_values(), vector.get_values() + 4);
    };
    Material material;
    // data is a reference taken once, and later checks read new values through it, so the setters
    // update this same ProgramData in place.
    const ProgramData &data = material.get_shader_data();
    // Five names sit under the material prefix and reflectivity stands alone; the expected list is
    // in alphabetical order.
    EXPECT_EQ(data.get_uniform_names(),
              (std::vector<std::string>{"material.ambient", "material.diffuse", "material.emission",
                                        "material.shininess", "material.specular", "reflectivity"}));
    EXPECT_EQ(values(data, "material.ambient"), (std::vector<float>{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_EQ(values(data, "material.diffuse"), (std::vector<float>{0.8f, 0.8f, 0.8f, 1}));
    EXPECT_EQ(values(data, "material.specular"), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(values(data, "material.emission"), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(values(data, "material.shininess"), std::vector<float>{0});
    EXPECT_EQ(values(data, "reflectivity"), std::vector<float>{0});

    Testing::load_text(material, "diffuse 0.5 0.25 0 1; shininess 8; reflectivity 0.5;");
    EXPECT_EQ(values(data, "material.diffuse"), (std::vector<float>{0.5f, 0.25f, 0, 1}));
    EXPECT_EQ(values(data, "material.shininess"), std::vector<float>{8});
    EXPECT_EQ(values(data, "reflectivity"), std::vector<float>{0.5f});

    // A copy owns its own values.
    Material copy = material;
    material.set_diffuse(Color(1, 1, 1, 1));
    EXPECT_EQ(values(copy.get_shader_data(), "material.diffuse"), (std::vector<float>{0.5f, 0.25f, 0, 1}));
}

TEST(ClipPlaneEquation, ShaderDataThroughTheInverse)
{
    ClipPlane plane;
    plane.set_equation(0, 0, 1, 0);
    ProgramData data;
    // The inverse of a translation by (0, 0, 5).
    plane.update_shader_data(data, Matrix::translation(0, 0, -5), 1);
    // Only the uniform for the given index is added to the data.
    EXPECT_EQ(data.get_uniform_names(), std::vector<std::string>{"clip_planes[1].equation"});
    const auto &u = dynamic_cast<const UniformVector<float, 4> &>(data.get_uniform("clip_planes[1].equation"));
    EXPECT_EQ(std::vector<float>(u.get_values(), u.get_values() + 4), (std::vector<float>{0, 0, 1, -5}));
}

} // namespace
} // namespace Orv::GL
