#pragma once
// The vertex shader of test programs that only place vertices: the position
// through the renderer's standard matrices, nothing else.

namespace Orv::GL::Testing {

inline const char *const flat_vertex = R"(#version 330
layout(location = 0) in vec4 vertex;
uniform mat4 projection_matrix;
uniform mat4 eye_obj_matrix;
void main() { gl_Position = projection_matrix * eye_obj_matrix * vertex; }
)";

} // namespace Orv::GL::Testing
