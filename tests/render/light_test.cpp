// Lights and lightings without a context: values, placements, lighting
// files and shader data. A light in no unit makes no GL call.

#include "gl/render/light.h"
#include "gl/render/lighting.h"
#include "support/thrown.h"

#include "datafile/data_errors.h"
#include "render/uniform_floats.h"
#include "scene/load_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Testing::load_text;
using Testing::thrown_text;
using Vector3 = Light::Vector3;

// Tests Light and Lighting with no GL context: defaults, setter ranges for spot cutoff, exponent
// and fog, the placement matrix a light derives from its position and spot direction, the uniforms
// both write into a ProgramData, and how a lighting file attaches lights by index. load_text
// parses statements into an object and uniform_floats reads a uniform back as floats, so checks
// compare exact numbers or, through expect_near, within 1e-6.
std::vector<float> floats(const ProgramData &data, const std::string &name)
{
    return Testing::uniform_floats(data, name);
}

std::vector<float> column(const Matrix &m, int c)
{
    return {m(0, c), m(1, c), m(2, c), m(3, c)};
}

// Stops at once on a size mismatch, then compares element by element within 1e-6, naming the
// index.
void expect_near(const std::vector<float> &actual, const std::vector<float> &expected, const char *what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << what << " [" << i << "]";
}

TEST(LightValues, Defaults)
{
    const Light light;
    EXPECT_EQ(light.get_diffuse(), Color(1, 1, 1, 1));
    EXPECT_EQ(light.get_specular(), Color(1, 1, 1, 1));
    EXPECT_EQ(light.get_position(), (Light::Position{0, 0, 1, 0}));
    EXPECT_EQ(light.get_spot_direction(), Vector3(0, 0, -1));
    EXPECT_EQ(light.get_spot_exponent(), 0);
    // The cutoff is stored in radians; pi means no cone, the value disable_spot_cutoff restores.
    EXPECT_EQ(light.get_spot_cutoff(), 3.1415927f);
    EXPECT_EQ(light.get_constant_attenuation(), 1);
    EXPECT_EQ(light.get_linear_attenuation(), 0);
    EXPECT_EQ(light.get_quadratic_attenuation(), 0);
    EXPECT_EQ(light.get_matrix(), Matrix());
}

TEST(LightValues, ConeAndExponent)
{
    struct Case {
        const char *text;
        float cutoff;      // stored afterwards, from 0.5 radians
        float exponent;    // stored afterwards, from 2
        const char *error; // the setter named, or null
    };
    // Degrees in the file become radians; only 0 to 90 and exactly 180 are accepted, and a refused
    // value leaves the earlier 0.5 in place. For example, 90 gives 1.5707964, the float nearest
    // pi/2.
    const Case cases[] = {
        {"spot_cutoff 90;", 1.5707964f, 2, nullptr},
        {"spot_cutoff 180;", 3.1415927f, 2, nullptr},
        {"spot_cutoff 0;", 0, 2, nullptr},
        {"spot_cutoff 91;", 0.5f, 2, "Light::set_spot_cutoff"},
        {"spot_cutoff 179;", 0.5f, 2, "Light::set_spot_cutoff"},
        {"spot_cutoff -1;", 0.5f, 2, "Light::set_spot_cutoff"},
        {"spot_exponent 0;", 0.5f, 0, nullptr},
        {"spot_exponent -0.5;", 0.5f, 2, "Light::set_spot_exponent"},
    };
    for (const Case &c: cases) {
        Light light;
        light.set_spot_cutoff(0.5f);
        light.set_spot_exponent(2);
        const std::string thrown = thrown_text<DataFile::data_error>([&] { load_text(light, c.text); });
        if (c.error)
            EXPECT_EQ(thrown, std::string("text:1: std::invalid_argument (") + c.error + ")") << c.text;
        else
            EXPECT_EQ(thrown, Testing::nothing_thrown) << c.text;
        EXPECT_EQ(light.get_spot_cutoff(), c.cutoff) << c.text;
        EXPECT_EQ(light.get_spot_exponent(), c.exponent) << c.text;
    }
    // Radians compare in single precision: just above pi/2 is refused.
    Light light;
    EXPECT_EQ(thrown_text([&] { light.set_spot_cutoff(std::nextafter(1.5707964f, 2.0f)); }),
              "Light::set_spot_cutoff");
    light.set_spot_cutoff(1.5707964f);
    light.disable_spot_cutoff();
    EXPECT_EQ(light.get_spot_cutoff(), 3.1415927f);
}

TEST(LightPlacement, FollowsTheDirection)
{
    struct Case {
        const char *text;
        Vector3 direction;
        std::vector<float> columns[4];
    };
    // 1/sqrt(2) in single precision, the component of a unit vector at 45 degrees.
    const float h = 0.7071068f;
    const Case cases[] = {
        // Directional, mostly along Z: Y is the up reference.
        {"position 0 0 1 0;", Vector3(0, 0, -1), {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}}},
        // Anything else takes Z.
        {"position 1 1 0 0;", Vector3(-h, -h, 0), {{-h, h, 0, 0}, {0, 0, 1, 0}, {h, h, 0, 0}, {1, 1, 0, 0}}},
        // Positional without a spot direction: the default axis, finite.
        {"position 0 0 5 1;", Vector3(0, 0, -1), {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 5, 1}}},
        // Positional: the spot axis, whatever shone before.
        {"position 1 1 0 0; position 0 2 0 1;", Vector3(0, 0, -1),
         {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 2, 0, 1}}},
        {"position 0 2 0 1; spot_direction 0 -3 0;", Vector3(0, -1, 0),
         {{-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 2, 0, 1}}},
        // The spot axis of a directional light leaves it alone.
        {"spot_direction 1 0 0;", Vector3(0, 0, -1), {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}}},
    };
    // The columns are X, Y, the reverse of the shining axis, and the position; e.g. for position 1
    // 1 0 0 the light shines along (-h, -h, 0), so column 2 is (h, h, 0).
    for (const Case &c: cases) {
        Light light;
        load_text(light, c.text);
        const Vector3 d = light.get_direction();
        expect_near({d.x, d.y, d.z}, {c.direction.x, c.direction.y, c.direction.z}, c.text);
        for (int i = 0; i < 4; ++i)
            expect_near(column(light.get_matrix(), i), c.columns[i], c.text);
    }
}

TEST(LightPlacement, SetMatrixKeepsTheRebuiltFrame)
{
    // Turned 90 degrees about Y, scaled and moved: the light looks along -X
    // from (1, 2, 3).
    Matrix m = Matrix::translation(1, 2, 3);
    m.rotate(std::numbers::pi_v<float> / 2, Vector3(0, 1, 0));
    m.scale(Vector3(2, 2, 2));
    Light light;
    light.set_matrix(m);
    EXPECT_EQ(light.get_position(), (Light::Position{1, 2, 3, 1}));
    const Vector3 s = light.get_spot_direction();
    expect_near({s.x, s.y, s.z}, {-1, 0, 0}, "spot direction");
    const Vector3 d = light.get_direction();
    expect_near({d.x, d.y, d.z}, {-1, 0, 0}, "direction");
    const Matrix &stored = light.get_matrix();
    expect_near(column(stored, 0), {0, 1, 0, 0}, "column 0");
    expect_near(column(stored, 1), {0, 0, 1, 0}, "column 1");
    expect_near(column(stored, 2), {1, 0, 0, 0}, "column 2");
    expect_near(column(stored, 3), {1, 2, 3, 1}, "column 3");

    // Column 3 keeps its w: a directional light shines from it.
    Matrix directional = Matrix();
    // Identity with column 3 set to (0, 0, 2, 0): a directional light placed along +Z, so it
    // shines along -Z.
    directional(3, 3) = 0;
    directional(2, 3) = 2;
    light.set_matrix(directional);
    EXPECT_EQ(light.get_position(), (Light::Position{0, 0, 2, 0}));
    EXPECT_EQ(light.get_direction(), Vector3(0, 0, -1));
}

TEST(LightShaderData, EyePositionAndColours)
{
    Light light;
    load_text(light, "diffuse 0.5 0.25 1; specular 0 1 0;");
    ProgramData data;
    // Index 2 selects the light_sources[2] names; the eye matrix is a quarter turn about X, which
    // sends the default position (0, 0, 1, 0) to (0, -1, 0, 0).
    light.update_shader_data(data, Matrix::rotation(std::numbers::pi_v<float> / 2, Vector3(1, 0, 0)), 2);
    EXPECT_EQ(data.get_uniform_names(), (std::vector<std::string>{"light_sources[2].diffuse",
                                                                 "light_sources[2].position",
                                                                 "light_sources[2].specular"}));
    // The w stays 0: a direction stays a direction.
    expect_near(floats(data, "light_sources[2].position"), {0, -1, 0, 0}, "position");
    EXPECT_EQ(floats(data, "light_sources[2].diffuse"), (std::vector<float>{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(floats(data, "light_sources[2].specular"), (std::vector<float>{0, 1, 0, 1}));

    light.set_position(1, 2, 3, 1);
    // A translation moves a positional light: (1, 2, 3) shifted by -5 in z gives (1, 2, -2, 1).
    light.update_shader_data(data, Matrix::translation(0, 0, -5), 2);
    EXPECT_EQ(floats(data, "light_sources[2].position"), (std::vector<float>{1, 2, -2, 1}));
}

TEST(LightingValues, FreshLightingUniforms)
{
    const Lighting lighting;
    ProgramData data;
    lighting.update_shader_data(data, Matrix());
    EXPECT_EQ(data.get_uniform_names(),
              (std::vector<std::string>{"ambient_color", "eye_sky_dir", "eye_zenith_dir", "fog_color",
                                        "fog_density", "horizon_limit", "sky_color"}));
    EXPECT_EQ(floats(data, "ambient_color"), (std::vector<float>{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_EQ(floats(data, "sky_color"), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(floats(data, "eye_zenith_dir"), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(floats(data, "eye_sky_dir"), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(floats(data, "horizon_limit"), std::vector<float>{0});
    EXPECT_EQ(floats(data, "fog_color"), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(floats(data, "fog_density"), std::vector<float>{0});

    // Rotated, not translated, and not normalised.
    Matrix eye = Matrix::translation(7, 8, 9);
    // Translation first, then a quarter turn about X: the directions ignore the translation, and
    // +Z goes to -Y.
    eye.rotate(std::numbers::pi_v<float> / 2, Vector3(1, 0, 0));
    lighting.update_shader_data(data, eye);
    expect_near(floats(data, "eye_zenith_dir"), {0, -1, 0}, "zenith");
    expect_near(floats(data, "eye_sky_dir"), {0, -1, 0}, "sky");
    Lighting tall;
    // A zenith of length 2 is passed on unchanged.
    tall.set_zenith_direction(0, 0, 2);
    tall.update_shader_data(data, Matrix());
    EXPECT_EQ(floats(data, "eye_zenith_dir"), (std::vector<float>{0, 0, 2}));
}

TEST(LightingValues, FileStatements)
{
    Lighting lighting;
    // Three-component colours get alpha 1, angles are in degrees, and a fog half distance becomes
    // a density: ln 2 / 10 = 0.0693147.
    load_text(lighting, "ambient 0.1 0.2 0.3;\n"
                        "sky_color 0.5 0.6 0.7;\n"
                        "fog_color 0 0 1;\n"
                        "zenith_direction 0 3 4;\n"
                        "horizon_angle 90;\n"
                        "fog_half_distance 10;\n");
    EXPECT_EQ(lighting.get_ambient(), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(lighting.get_sky_color(), Color(0.5f, 0.6f, 0.7f, 1));
    EXPECT_EQ(lighting.get_fog_color(), Color(0, 0, 1, 1));
    EXPECT_EQ(lighting.get_zenith_direction(), Vector3(0, 3, 4));
    EXPECT_EQ(lighting.get_horizon_angle(), 1.5707964f);
    EXPECT_FLOAT_EQ(lighting.get_fog_density(), 0.069314718f);

    // Negative densities and distances are refused and change nothing.
    for (const char *text: {"fog_density -0.1;", "fog_half_distance -10;"})
        EXPECT_EQ(thrown_text<DataFile::data_error>([&] { load_text(lighting, text); }),
                  "text:1: std::invalid_argument (Lighting::set_fog_density)")
            << text;
    EXPECT_FLOAT_EQ(lighting.get_fog_density(), 0.069314718f);
    load_text(lighting, "fog_density 0.5;");
    EXPECT_EQ(lighting.get_fog_density(), 0.5f);
    // A half distance of zero gives an infinite density (ln 2 / 0), which is accepted.
    lighting.set_fog_half_distance(0);
    EXPECT_EQ(lighting.get_fog_density(), INFINITY);
}

TEST(LightingFile, LightsByIndex)
{
    Lighting lighting;
    // Index 3 grows the list to four entries, with 0 to 2 null; an index past the end, such as 7,
    // also reads as null.
    load_text(lighting, "light 3 { diffuse 1 0 0; position 0 0 5 1; };");
    ASSERT_EQ(lighting.get_lights().size(), 4u);
    for (unsigned i: {0u, 1u, 2u, 7u})
        EXPECT_EQ(lighting.get_attached_light(i), nullptr) << i;
    const Light *light = lighting.get_attached_light(3);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->get_diffuse(), Color(1, 0, 0, 1));
    EXPECT_EQ(light->get_position(), (Light::Position{0, 0, 5, 1}));

    // Empty entries write nothing: no uniform of unit 0 to 2 exists.
    ProgramData data;
    lighting.update_shader_data(data, Matrix());
    for (const std::string &name: data.get_uniform_names())
        EXPECT_TRUE(name.find("light_sources") == std::string::npos || name.starts_with("light_sources[3]"))
            << name;
    EXPECT_EQ(floats(data, "light_sources[3].position"), (std::vector<float>{0, 0, 5, 1}));

    // A second light at one index replaces the first; both are owned, and a
    // leak of either shows under LeakSanitizer.
    load_text(lighting, "light 3 { diffuse 0 1 0; };");
    EXPECT_EQ(lighting.get_attached_light(3)->get_diffuse(), Color(0, 1, 0, 1));

    // A failing block deletes its light and attaches nothing.
    EXPECT_EQ(thrown_text<DataFile::data_error>([&] { load_text(lighting, "light 5 {\n spot_cutoff 100;\n};"); }),
              "text:2: std::invalid_argument (Light::set_spot_cutoff)");
    EXPECT_EQ(lighting.get_lights().size(), 4u);
}

TEST(LightingFile, IndicesFromTheLimitOnAreRefused)
{
    // -1 reads as the largest unsigned index, which once wrapped the list's
    // new length to 0.
    const struct {
        const char *text;
        const char *error;
    } cases[] = {
        {"light 64 { };", "text:1: std::out_of_range (Lighting::attach)"},
        {"light 2147483648 { };", "text:1: std::out_of_range (Lighting::attach)"},
        {"light 4294967295 { };", "text:1: std::out_of_range (Lighting::attach)"},
        {"light -1 { };", "text:1: std::out_of_range (Lighting::attach)"},
    };
    // Each index of 64 or more fails with out_of_range and leaves the list empty, including -1 and
    // values past the int range.
    for (const auto &c: cases) {
        Lighting lighting;
        EXPECT_EQ(thrown_text<DataFile::data_error>([&] { load_text(lighting, c.text); }), c.error) << c.text;
        EXPECT_TRUE(lighting.get_lights().empty()) << c.text;
    }
    Lighting lighting;
    // 63 is the largest index accepted, giving 64 entries.
    load_text(lighting, "light 63 { };");
    EXPECT_EQ(lighting.get_lights().size(), 64u);
    const Light light;
    // A direct attach checks the same limit, and the failed call leaves the size at 64.
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { lighting.attach(64, light); }), "Lighting::attach");
    EXPECT_EQ(lighting.get_lights().size(), 64u);
}

TEST(LightingFile, AttachAndDetachWhileUnbound)
{
    const Light a, b;
    Lighting lighting;
    // Attaching at 1 first grows the list to two entries with slot 0 null; the attach at 0 then
    // fills it.
    lighting.attach(1, a);
    lighting.attach(0, b);
    EXPECT_EQ(lighting.get_lights(), (std::vector<const Light *>{&b, &a}));
    lighting.detach(0);
    // Detach clears an entry without shrinking the list, and an index past the end is ignored.
    lighting.detach(9);
    EXPECT_EQ(lighting.get_lights(), (std::vector<const Light *>{nullptr, &a}));
}

} // namespace
} // namespace Orv::GL
