#pragma once
// What the renderer tests share: a small program on the standard matrices
// with layout locations (vertex 0, normal 2), a quad mesh facing +Z, uniform
// read-backs and the upload calls in a call log.

#include "gl_harness.h"
#include "../../scene/load_text.h"

#include "gl/extensions/arb_shader_objects.h"
#include "gl/matrix.h"
#include "gl/programs/program.h"
#include "gl/scene/mesh.h"

#include <string>
#include <vector>

namespace Orv::GL::Testing {

// Colour (a, b, the eye-space normal's z scaled by the view's first
// element); every standard matrix stays active.
inline const char *const plain_vertex = R"(#version 330
layout(location = 0) in vec4 vertex;
layout(location = 2) in vec3 normal;
uniform mat4 projection_matrix;
uniform mat4 eye_world_matrix;
uniform mat4 eye_obj_matrix;
uniform mat3 eye_obj_normal_matrix;
uniform float a;
uniform float b;
out vec4 color;
void main()
{
    vec3 n = eye_obj_normal_matrix * normal;
    color = vec4(a, b, n.z * eye_world_matrix[0][0], 1.0);
    gl_Position = projection_matrix * eye_obj_matrix * vertex;
}
)";

inline const char *const plain_fragment = R"(#version 330
in vec4 color;
out vec4 frag_color;
void main() { frag_color = color; }
)";

// A unit quad around the origin, facing +Z, counter-clockwise from there.
inline const char *const quad_mesh = R"(
vertices NORMAL3 VERTEX3
{
    normal 0 0 1;
    vertex -0.5 -0.5 0;
    vertex 0.5 -0.5 0;
    vertex 0.5 0.5 0;
    vertex -0.5 0.5 0;
};
batch TRIANGLES { indices 0 1 2 0 2 3; };
)";

inline void load_mesh(Mesh &mesh, const std::string &text)
{
    Orv::Testing::load_text(mesh, text);
}

// n floats of a uniform as the program holds them.
inline std::vector<float> uniform_values(const Program &program, const std::string &name, unsigned n)
{
    std::vector<float> values(n);
    glGetUniformfv(program.get_id(), program.get_uniform_location(name), values.data());
    return values;
}

inline Matrix uniform_matrix(const Program &program, const std::string &name)
{
    return Matrix(uniform_values(program, name, 16).data());
}

inline void watch_uploads(Orv::Testing::CallLog &log)
{
    Orv::Testing::watch_uniform_uploads(log);
}

// Uploads of one uniform, by its location.
inline int uploads(const Orv::Testing::CallLog &log, const Program &program, const std::string &name)
{
    const int location = program.get_uniform_location(name);
    int n = 0;
    for (const char *entry: {"glUniform1fv", "glUniform4fv", "glUniformMatrix3fv", "glUniformMatrix4fv"})
        n += log.count(entry, location);
    return n;
}

inline int all_uploads(const Orv::Testing::CallLog &log)
{
    int n = 0;
    for (const auto &call: log.calls())
        n += call.name.rfind("glUniform", 0) == 0;
    return n;
}

} // namespace Orv::GL::Testing
