// The fixed half of the radiosity probes: the kernel uniforms, the probe
// files and the arrays they size, and the map's GL objects from creation
// to destruction.

#include "gl_harness.h"
#include "radiosity_testing.h"

#include "core/exceptions.h"
#include "datafile/data_errors.h"
#include "demo/radiosity_map.h"
#include "gl/exceptions.h"
#include "gl/extensions/ext_framebuffer_object.h"
#include "gl/programs/uniform.h"
#include "gl/render/pipeline.h"
#include "strings/format.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>

namespace Orv::GL {
namespace {

using Testing::RadiosityResources;
using Testing::thrown_text;

using RadiositySetup = Testing::GLTest;

using Vector3 = RadiosityMap::Vector3;

// Bundles what a RadiosityMap needs; resources and content come before map because map takes both
// by reference at construction.
struct Map {
    explicit Map(unsigned capture_size = 64)
        : resources(RadiosityResources::stand_ins()), content(64, 64), map(resources, capture_size, content)
    {
    }

    RadiosityResources resources;
    Pipeline content;
    RadiosityMap map;
};

template<class U>
const U &value_of(const ProgramData &data, const std::string &name)
{
    // A pointer dynamic_cast turns a type mismatch into a message naming the uniform, rather than
    // a bare std::bad_cast.
    const U *value = dynamic_cast<const U *>(&data.get_uniform(name));
    if (!value)
        throw std::runtime_error(name + " has another type");
    return *value;
}

std::vector<Vector3> vectors_of(const ProgramData &data, const std::string &name)
{
    const auto &array = value_of<UniformArray<UniformVector<float, 3>>>(data, name);
    std::vector<Vector3> vectors;
    // The array stores three floats per element, so element i starts at 3 * i.
    for (unsigned i = 0; i < array.size(); ++i)
        vectors.emplace_back(array.get_values()[3 * i], array.get_values()[3 * i + 1], array.get_values()[3 * i + 2]);
    return vectors;
}

int int_of(const ProgramData &data, const std::string &name)
{
    return value_of<UniformScalar<int>>(data, name).get_value();
}

void expect_near(const Vector3 &actual, const Vector3 &expected, const std::string &what)
{
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << what << " component " << i;
}

int attachment_parameter(GLuint framebuffer, GLenum name)
{
    // Starts at -1, so a query that writes nothing is distinguishable from GL_NONE or 0.
    GLint value = -1;
    glGetNamedFramebufferAttachmentParameteriv(framebuffer, GL_COLOR_ATTACHMENT0, name, &value);
    return value;
}

TEST_F(RadiositySetup, Kernel)
{
    Map m;
    const ProgramData &blur = m.map.get_blur_data();
    const std::vector<Vector3> directions = vectors_of(blur, "directions");
    // Seventeen entries: the pole, six at 36 degrees and ten at 72.
    ASSERT_EQ(directions.size(), 17u);
    const double degree = std::numbers::pi / 180;
    expect_near(directions[0], {0, 0, 1}, "entry 0");
    // Entries 1 and 7 start their rings at azimuth 0, in the x-z plane.
    expect_near(directions[1], Vector3(std::sin(36 * degree), 0, std::cos(36 * degree)), "entry 1");
    expect_near(directions[7], Vector3(std::sin(72 * degree), 0, std::cos(72 * degree)), "entry 7");
    // Ten entries in the outer ring are 36 degrees apart in azimuth, so entry 8 sits at azimuth
    // 36.
    expect_near(directions[8],
                Vector3(std::cos(36 * degree) * std::sin(72 * degree), std::sin(36 * degree) * std::sin(72 * degree),
                        std::cos(72 * degree)),
                "entry 8");
    double z_sum = 0;
    for (unsigned i = 0; i < directions.size(); ++i) {
        const Vector3 &d = directions[i];
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 1, 1e-6) << "entry " << i;
        z_sum += d.z;
    }
    // Ring order: 1 at the pole, 6 at 36 degrees, 10 at 72.
    for (unsigned i = 1; i < 7; ++i)
        EXPECT_NEAR(directions[i].z, std::cos(36 * degree), 1e-6) << "entry " << i;
    for (unsigned i = 7; i < 17; ++i)
        EXPECT_NEAR(directions[i].z, std::cos(72 * degree), 1e-6) << "entry " << i;

    const float weight_sum = value_of<UniformScalar<float>>(blur, "weight_sum").get_value();
    // 1 + 6 cos 36 + 10 cos 72 = 1 + 4.854 + 3.090, so the weights are the directions' z
    // components.
    EXPECT_NEAR(weight_sum, 8.944272, 1e-6);
    EXPECT_NEAR(z_sum, weight_sum, 1e-6);
    EXPECT_EQ(int_of(blur, "sample_lod"), 4);

    // Columns s, t and the face's axis, in face order.
    const auto &faces = value_of<UniformArray<UniformMatrix<float, 3, 3>>>(blur, "faces");
    ASSERT_EQ(faces.size(), 6u);
    // Column-major: s = (0, 0, -1), t = (0, -1, 0), axis = (1, 0, 0).
    const float positive_x[9] = {0, 0, -1, 0, -1, 0, 1, 0, 0};
    for (unsigned i = 0; i < 9; ++i)
        EXPECT_EQ(faces.get_values()[i], positive_x[i]) << i;
    for (unsigned f = 0; f < 6; ++f) {
        const TextureCubeFace face = TextureCube::enumerate_faces(f);
        const float *m = faces.get_values() + 9 * f;
        expect_near({m[0], m[1], m[2]}, TextureCube::get_s_direction(face), "s of face " + std::to_string(f));
        expect_near({m[3], m[4], m[5]}, TextureCube::get_t_direction(face), "t of face " + std::to_string(f));
        expect_near({m[6], m[7], m[8]}, TextureCube::get_face_direction(face), "axis of face " + std::to_string(f));
    }
}

TEST_F(RadiositySetup, SampleLevelPerCaptureSize)
{
    struct Case {
        unsigned capture_size;
        int lod;
    };
    // In each case the chosen level is 4 texels wide, matching the 4 by 4 probe faces: 64 / 2^4 =
    // 4, 32 / 2^3 = 4, 8 / 2^1 = 4 and 4 / 2^0 = 4.
    const Case cases[] = {{64, 4}, {32, 3}, {8, 1}, {4, 0}};
    for (const Case &c: cases) {
        Map m(c.capture_size);
        EXPECT_EQ(int_of(m.map.get_blur_data(), "sample_lod"), c.lod) << c.capture_size;
    }
}

TEST_F(RadiositySetup, ProbeFiles)
{
    Map m;
    // Before any points there are no arrays, and index 0 is current.
    EXPECT_EQ(m.map.get_probe_array(0), nullptr);
    EXPECT_EQ(m.map.get_probe_array(1), nullptr);
    EXPECT_EQ(m.map.get_current_index(), 0u);
    Testing::load_points(m.map, "point 1 2 3;\npoint -4 0.5 6;\npoint 0 0 -1.25;\n");

    const std::vector<Vector3> expected = {{1, 2, 3}, {-4, 0.5f, 6}, {0, 0, -1.25f}};
    ASSERT_EQ(m.map.get_points().size(), 3u);
    const ProgramData &render = m.map.get_render_data();
    EXPECT_EQ(int_of(render, "n_radiosity_points"), 3);
    const std::vector<Vector3> positions = vectors_of(render, "radiosity_points");
    ASSERT_EQ(positions.size(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        expect_near(m.map.get_points()[i], expected[i], "point " + std::to_string(i));
        expect_near(positions[i], expected[i], "uniform " + std::to_string(i));
    }

    for (unsigned i = 0; i < 2; ++i) {
        const TextureCubeArray *array = m.map.get_probe_array(i);
        ASSERT_NE(array, nullptr);
        const GLuint id = array->get_id();
        GLint value = 0;
        glGetTextureParameteriv(id, GL_TEXTURE_TARGET, &value);
        EXPECT_EQ(value, GL_TEXTURE_CUBE_MAP_ARRAY);
        glGetTextureParameteriv(id, GL_TEXTURE_IMMUTABLE_LEVELS, &value);
        EXPECT_EQ(value, 1);
        const GLenum levels[] = {GL_TEXTURE_WIDTH, GL_TEXTURE_HEIGHT, GL_TEXTURE_DEPTH, GL_TEXTURE_INTERNAL_FORMAT};
        // Depth 18 is three probes times six faces.
        const GLint sizes[] = {4, 4, 18, GL_RGB16F};
        for (unsigned k = 0; k < 4; ++k) {
            glGetTextureLevelParameteriv(id, 0, levels[k], &value);
            EXPECT_EQ(value, sizes[k]) << "array " << i << " level parameter " << k;
        }
        const GLenum parameters[] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S,
                                     GL_TEXTURE_WRAP_T};
        const GLint values[] = {GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
        for (unsigned k = 0; k < 4; ++k) {
            glGetTextureParameteriv(id, parameters[k], &value);
            EXPECT_EQ(value, values[k]) << "array " << i << " parameter " << k;
        }

        const GLuint framebuffer = m.map.get_array_framebuffer(i);
        EXPECT_NE(framebuffer, 0u);
        // Each array has its own framebuffer with the whole array attached as a layered level 0,
        // complete for drawing.
        EXPECT_EQ(attachment_parameter(framebuffer, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME), GLint(id));
        EXPECT_EQ(attachment_parameter(framebuffer, GL_FRAMEBUFFER_ATTACHMENT_LAYERED), GL_TRUE);
        EXPECT_EQ(attachment_parameter(framebuffer, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL), 0);
        EXPECT_EQ(glCheckNamedFramebufferStatus(framebuffer, GL_DRAW_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        // Buffer lists are read from the bindings; nothing else is bound.
        GLint buffer = 0;
        // Draw and read buffer state is queried through the binding, so the framebuffer is bound
        // only for the queries and unbound right after.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        ::glGetIntegerv(GL_DRAW_BUFFER0, &buffer);
        EXPECT_EQ(buffer, GL_COLOR_ATTACHMENT0);
        ::glGetIntegerv(GL_READ_BUFFER, &buffer);
        EXPECT_EQ(buffer, GL_COLOR_ATTACHMENT0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        // Cleared, not left undefined.
        const std::vector<float> texels = Testing::probe_texels(*array);
        // 4 * 4 * 18 * 3 = 864 floats, all zero.
        ASSERT_EQ(texels.size(), 4u * 4 * 18 * 3);
        for (std::size_t t = 0; t < texels.size(); ++t)
            ASSERT_EQ(texels[t], 0.0f) << "array " << i << " value " << t;
    }
    EXPECT_NE(m.map.get_array_framebuffer(0), m.map.get_array_framebuffer(1));
}

TEST_F(RadiositySetup, PointTakesThreeNumbers)
{
    Map m;
    EXPECT_EQ(thrown_text<DataFile::data_error>([&] { Testing::load_points(m.map, "point 0 0 0;\npoint 1 2;\n"); }),
              "main_radiosity.txt:2: Orv::DataFile::invalid_signature (point ii)");
    // The failed load creates no arrays.
    EXPECT_EQ(m.map.get_probe_array(0), nullptr);
}

// The room's shaders hold max_points probe positions; a point past them
// would be read out of bounds. The file is refused at the first point too
// many, set_points before it changes anything.
TEST_F(RadiositySetup, PointsBeyondTheProbeShadersAreRefused)
{
    // Checks that the shader's declared array size is max_points, so the limit below matches what
    // the shader can hold.
    std::ifstream shader(ORV_SOURCE_DIR "/data/room_probes.glsl");
    const std::string source{std::istreambuf_iterator<char>(shader), std::istreambuf_iterator<char>()};
    EXPECT_NE(source.find(format("uniform vec3 radiosity_points[%u];", RadiosityMap::max_points)), std::string::npos);

    std::string file;
    for (unsigned i = 0; i < 30; ++i)
        file += format("point %u 0 0;\n", i);
    // The offset of the 25th line, so the substring holds points 0 to 23 exactly.
    const std::size_t end_of_24 = file.find("point 24 ");
    {
        Map m;
        Testing::load_points(m.map, file.substr(0, end_of_24));
        EXPECT_EQ(int_of(m.map.get_render_data(), "n_radiosity_points"), 24);
        EXPECT_EQ(m.map.get_points().size(), 24u);
    }
    Map m;
    EXPECT_EQ(thrown_text<DataFile::data_error>([&] { Testing::load_points(m.map, file); }),
              "main_radiosity.txt:25: std::out_of_range (point 25 is past the 24 the probe shaders hold)");
    EXPECT_EQ(m.map.get_probe_array(0), nullptr);

    // A valid point set first, so the check below can see that the refused call left it in place.
    m.map.set_points({{1, 2, 3}});
    const std::vector<Vector3> too_many(25, Vector3(0, 0, 0));
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { m.map.set_points(too_many); }), "RadiosityMap::set_points");
    // The refused call left the points and the uniform count as they were, with no GL error.
    ASSERT_EQ(m.map.get_points().size(), 1u);
    EXPECT_EQ(int_of(m.map.get_render_data(), "n_radiosity_points"), 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RadiositySetup, SetPointsReplacesTheArrays)
{
    // Three points give two arrays of depth 18; the first one's name is kept to check its
    // deletion.
    Map m;
    m.map.set_points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    const GLuint old_id = m.map.get_probe_array(0)->get_id();
    std::vector<Vector3> five;
    for (int i = 0; i < 5; ++i)
        five.emplace_back(0.f, float(i), 0.f);
    {
        // Per array: detached, deleted, the new one made, attached and
        // cleared (llvmpipe's new storage reads as zeros anyway, so only the
        // calls show the clear).
        Testing::CallLog log;
        ORV_GL_WATCH(log, glCreateTextures);
        ORV_GL_WATCH(log, glNamedFramebufferTexture);
        ORV_GL_WATCH(log, glClearNamedFramebufferfv);
        m.map.set_points(five);
        // For each of the two arrays in turn: detach, delete, create, attach the new one and clear
        // it through its framebuffer.
        std::string expected;
        for (unsigned i = 0; i < 2; ++i) {
            const std::string fb = Testing::Value::of(m.map.get_array_framebuffer(i)).text();
            const std::string id = Testing::Value::of(m.map.get_probe_array(i)->get_id()).text();
            expected += "glNamedFramebufferTexture(" + fb + ", 0x8ce0, 0, 0) glDeleteTextures(1, ptr) " +
                        "glCreateTextures(0x9009, 1, ptr) glNamedFramebufferTexture(" + fb + ", 0x8ce0, " + id + ", 0) glClearNamedFramebufferfv(" +
                        fb + ", 0x1800, 0, ptr) ";
        }
        std::string actual;
        for (const Testing::Call &call: log.calls())
            if (call.name != "glBindTexture" && call.name != "glGenTextures" && call.name != "glTexParameteri")
                actual += call.text() + " ";
        EXPECT_EQ(actual, expected);
    }
    for (unsigned i = 0; i < 2; ++i) {
        const TextureCubeArray *array = m.map.get_probe_array(i);
        ASSERT_NE(array, nullptr);
        // Five points times six faces gives depth 30.
        EXPECT_EQ(array->get_depth(), 30u);
        GLint depth = 0;
        glGetTextureLevelParameteriv(array->get_id(), 0, GL_TEXTURE_DEPTH, &depth);
        EXPECT_EQ(depth, 30);
        EXPECT_EQ(attachment_parameter(m.map.get_array_framebuffer(i), GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
                  GLint(array->get_id()));
    }
    // The old array is gone, not kept attached anywhere.
    EXPECT_FALSE(glIsTexture(old_id) && old_id != m.map.get_probe_array(0)->get_id() &&
                 old_id != m.map.get_probe_array(1)->get_id());
    EXPECT_EQ(int_of(m.map.get_render_data(), "n_radiosity_points"), 5);

    // An empty set frees both arrays and leaves their framebuffers with nothing attached.
    m.map.set_points({});
    for (unsigned i = 0; i < 2; ++i) {
        EXPECT_EQ(m.map.get_probe_array(i), nullptr);
        EXPECT_EQ(attachment_parameter(m.map.get_array_framebuffer(i), GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE),
                  GL_NONE);
    }
    EXPECT_TRUE(m.map.get_points().empty());
    // The shaders keep the last points they were given.
    EXPECT_EQ(int_of(m.map.get_render_data(), "n_radiosity_points"), 5);
    EXPECT_EQ(vectors_of(m.map.get_render_data(), "radiosity_points").size(), 5u);
}

TEST_F(RadiositySetup, MissingItems)
{
    // Removing any one of the three named items makes construction throw a key_error carrying the
    // quoted name.
    for (const char *name: {"effect2d.mesh", "radiosity_blur.glsl", "radiosity_copy.glsl"}) {
        std::map<std::string, std::string> texts = RadiosityResources::stand_ins();
        texts.erase(name);
        RadiosityResources resources(texts);
        Pipeline content(64, 64);
        EXPECT_EQ(thrown_text<key_error>([&] { RadiosityMap map(resources, 64, content); }),
                  std::string("\"") + name + "\"");
    }
}

// ORVGL_DISABLE_EXTENSIONS=GL_ARB_direct_state_access
TEST_F(RadiositySetup, WithoutDirectStateAccess)
{
    RadiosityResources resources(RadiosityResources::stand_ins());
    Pipeline content(64, 64);
    // Constructing a second time gives the same error, so the first failure leaves nothing that
    // changes it.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(thrown_text<unsupported_extension>([&] { RadiosityMap map(resources, 64, content); }),
                  "GL_ARB_direct_state_access");
}

// Both GL_EXT_framebuffer_object and GL_ARB_direct_state_access disabled.
TEST_F(RadiositySetup, FramebufferObjectsComeFirst)
{
    RadiosityResources resources(RadiosityResources::stand_ins());
    Pipeline content(64, 64);
    // With both extensions off, the error names framebuffer objects, so that check runs before the
    // direct state access one.
    EXPECT_EQ(thrown_text<unsupported_extension>([&] { RadiosityMap map(resources, 64, content); }),
              "GL_EXT_framebuffer_object");
}

TEST_F(RadiositySetup, DestructionLeavesNoNames)
{
    RadiosityResources resources(RadiosityResources::stand_ins());
    Pipeline content(64, 64);
    auto map = std::make_unique<RadiosityMap>(resources, 64, content);
    map->set_points({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}});
    const GLuint framebuffers[] = {map->get_array_framebuffer(0), map->get_array_framebuffer(1)};
    // Names are kept before reset so they can be queried after the map is gone.
    const GLuint textures[] = {map->get_probe_array(0)->get_id(), map->get_probe_array(1)->get_id()};
    for (GLuint name: framebuffers)
        EXPECT_TRUE(glIsFramebuffer(name));
    map.reset();
    // Destroying the map deletes both array framebuffers and both probe arrays, without a GL
    // error.
    for (GLuint name: framebuffers)
        EXPECT_FALSE(glIsFramebuffer(name)) << name;
    for (GLuint name: textures)
        EXPECT_FALSE(glIsTexture(name)) << name;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
} // namespace Orv::GL
