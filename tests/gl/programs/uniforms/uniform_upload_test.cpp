// Uniform values uploaded into a real program: one array entry point per
// upload with count 1 or the element count, matrices untransposed, and
// what the driver holds afterwards read back.

#include "gl_harness.h"

#include "gl/extensions/arb_shader_objects.h"
#include "gl/programs/program.h"
#include "gl/programs/uniform.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Orv::GL {
namespace {

using Testing::CallLog;
using Testing::watch_uniform_uploads;
using Uniforms = Testing::GLTest;

// One uniform of each type, and an array of three of each; every component
// of every element is used, so that all stay active.
const char *const vertex_source = R"(#version 330
uniform int i1; uniform ivec2 i2; uniform ivec3 i3; uniform ivec4 i4;
uniform float f1; uniform vec2 f2; uniform vec3 f3; uniform vec4 f4;
uniform mat2 m2; uniform mat3 m3; uniform mat4 m4;
uniform int ai1[3]; uniform ivec2 ai2[3]; uniform ivec3 ai3[3]; uniform ivec4 ai4[3];
uniform float af1[3]; uniform vec2 af2[3]; uniform vec3 af3[3]; uniform vec4 af4[3];
uniform mat2 am2[3]; uniform mat3 am3[3]; uniform mat4 am4[3];
float s(float x) { return x; }
float s(vec2 x) { return dot(x, vec2(1.0)); }
float s(vec3 x) { return dot(x, vec3(1.0)); }
float s(vec4 x) { return dot(x, vec4(1.0)); }
float s(mat2 x) { return s(x * vec2(1.0)); }
float s(mat3 x) { return s(x * vec3(1.0)); }
float s(mat4 x) { return s(x * vec4(1.0)); }
void main()
{
    float t = float(i1) + s(vec2(i2)) + s(vec3(i3)) + s(vec4(i4)) + f1 + s(f2) + s(f3) + s(f4) + s(m2) + s(m3) + s(m4);
    for (int k = 0; k < 3; ++k)
        t += float(ai1[k]) + s(vec2(ai2[k])) + s(vec3(ai3[k])) + s(vec4(ai4[k])) + af1[k] + s(af2[k]) + s(af3[k])
             + s(af4[k]) + s(am2[k]) + s(am3[k]) + s(am4[k]);
    gl_Position = vec4(t);
}
)";

// The fragment shader writes a constant, so every uniform under test lives in the vertex shader.
const char *const fragment_source = "#version 330\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";

// Distinct, asymmetric values: a transposed matrix would not read back.
std::vector<float> float_values(unsigned count)
{
    // The values are 0.5, 1.75, 3.0 and so on, all multiples of 0.25, so they survive the round
    // trip exactly and EXPECT_EQ can compare them.
    std::vector<float> values(count);
    for (unsigned i = 0; i < count; ++i)
        values[i] = 0.5f + float(i) * 1.25f;
    return values;
}

std::vector<int> int_values(unsigned count)
{
    // The values are -5, 2, 9 and so on, distinct and including a negative, so a swapped component
    // or a sign loss would show.
    std::vector<int> values(count);
    for (unsigned i = 0; i < count; ++i)
        values[i] = int(i * 7) - 5;
    return values;
}

// Describes one GLSL type: its uniform name, the entry point its upload must use, its components
// per element, and whether it reads back through the integer query and carries a transpose flag.
struct Case {
    const char *name;
    const char *entry_point;
    unsigned components;
    bool integer;
    bool matrix;
    // The value of one element (count 1) or of three.
    std::function<Uniform *(unsigned count, const void *values)> make;
};

template<class U>
Case case_of(const char *name, const char *entry_point)
{
    using T = typename U::BaseType;
    // The matrix flag comes from the entry-point name, and it makes the log check expect the extra
    // transpose argument.
    return {name, entry_point, U::components, std::is_same_v<T, int>,
            std::string(entry_point).starts_with("glUniformMatrix"), [](unsigned count, const void *values) -> Uniform * {
                const T *typed = static_cast<const T *>(values);
                // A count of 3 wraps the type in UniformArray. A count of 1 builds the bare type,
                // which must still reach the array entry point with count 1.
                if (count != 1)
                    return new UniformArray<U>(count, typed);
                // Scalars take their one value directly.
                if constexpr (std::is_constructible_v<U, T>)
                    return new U(*typed);
                else
                    return new U(typed);
            }};
}

const std::vector<Case> &cases()
{
    // The vector is built once and shared by both tests; each entry pairs a uniform name with the
    // array entry point its type must use.
    static const std::vector<Case> all = {
        case_of<UniformScalar<int>>("i1", "glUniform1iv"),
        case_of<UniformVector<int, 2>>("i2", "glUniform2iv"),
        case_of<UniformVector<int, 3>>("i3", "glUniform3iv"),
        case_of<UniformVector<int, 4>>("i4", "glUniform4iv"),
        case_of<UniformScalar<float>>("f1", "glUniform1fv"),
        case_of<UniformVector<float, 2>>("f2", "glUniform2fv"),
        case_of<UniformVector<float, 3>>("f3", "glUniform3fv"),
        case_of<UniformVector<float, 4>>("f4", "glUniform4fv"),
        case_of<UniformMatrix<float, 2, 2>>("m2", "glUniformMatrix2fv"),
        case_of<UniformMatrix<float, 3, 3>>("m3", "glUniformMatrix3fv"),
        case_of<UniformMatrix<float, 4, 4>>("m4", "glUniformMatrix4fv"),
    };
    return all;
}

// The element values the program holds at the uniform, as floats.
std::vector<float> read_back(const Program &program, const std::string &name, const Case &c)
{
    // The location is looked up by element name, such as "af3[1]", so each array element is read
    // separately.
    const GLint location = glGetUniformLocation(program.get_id(), name.c_str());
    std::vector<float> result(c.components);
    // Integer uniforms are read as GLint and converted, so both kinds compare against one float
    // vector.
    if (c.integer) {
        std::vector<GLint> ints(c.components);
        glGetUniformiv(program.get_id(), location, ints.data());
        result.assign(ints.begin(), ints.end());
    } else
        glGetUniformfv(program.get_id(), location, result.data());
    return result;
}

TEST_F(Uniforms, UploadsReadBack)
{
    Program program(vertex_source, fragment_source);
    program.bind();
    for (const Case &c: cases()) {
        for (unsigned count: {1u, 3u}) {
            // An array case uses the same name with an "a" prefix, for example "f3" and "af3".
            const std::string name = count == 1 ? c.name : std::string("a") + c.name;
            SCOPED_TRACE(name);
            const std::vector<float> floats = float_values(c.components * count);
            const std::vector<int> ints = int_values(c.components * count);
            const std::unique_ptr<Uniform> value(
                c.make(count, c.integer ? static_cast<const void *>(ints.data()) : floats.data()));
            const int location = program.get_uniform_location(name);
            ASSERT_GE(location, 0);

            // The watch starts only after the value is built and the location found, so the log
            // holds just the calls apply makes.
            CallLog log;
            watch_uniform_uploads(log);
            value->apply(location);
            ASSERT_EQ(log.calls().size(), 1u);
            EXPECT_EQ(log.calls()[0].name, c.entry_point);
            if (c.matrix)
                EXPECT_EQ(log.count(c.entry_point, location, GLsizei(count), GLboolean(GL_FALSE)), 1);
            else
                EXPECT_EQ(log.count(c.entry_point, location, GLsizei(count)), 1);

            for (unsigned i = 0; i < count; ++i) {
                const std::string element = count == 1 ? name : name + "[" + std::to_string(i) + "]";
                std::vector<float> expected(c.components);
                for (unsigned k = 0; k < c.components; ++k)
                    expected[k] = c.integer ? float(ints[i * c.components + k]) : floats[i * c.components + k];
                EXPECT_EQ(read_back(program, element, c), expected) << element;
            }
        }
    }
}

TEST_F(Uniforms, EdgeLocationsAndCounts)
{
    Program program(vertex_source, fragment_source);
    program.bind();
    CallLog log;
    watch_uniform_uploads(log);
    // -1 goes to OpenGL, which ignores it.
    const float v[3] = {1, 2, 3};
    // Location -1 is still forwarded, so the log must show it with count 1.
    UniformVector<float, 3>(v).apply(-1);
    // An empty array uploads with count 0 and leaves the uniform as it was.
    const int location = program.get_uniform_location("af3");
    UniformArray<UniformVector<float, 3>>(0, nullptr).apply(location);
    EXPECT_EQ(log.count("glUniform3fv", -1, GLsizei(1)), 1);
    EXPECT_EQ(log.count("glUniform3fv", location, GLsizei(0)), 1);
    EXPECT_EQ(log.calls().size(), 2u);
    // The 9s would remain if the query wrote nothing; af3 was never set in this fresh program, so
    // it must still read 0.
    float held[3] = {9, 9, 9};
    glGetUniformfv(program.get_id(), location, held);
    EXPECT_EQ(held[0], 0.0f);
}

} // namespace
} // namespace Orv::GL
