#pragma once
// What the vertex tests share: the vertex calls in a call log, attribute
// state read from OpenGL, and a triangle's vertices.

#include "gl_harness.h"

#include "gl/buffer.h"
#include "gl/opengl.h"

#include <vector>

namespace Orv::GL::Testing {

// Every entry point that vertex arrays and vertex setups call, those of
// buffers included; pointers the context did not load are left out.
void watch_vertex_calls(Orv::Testing::CallLog &log);

// Of the bound vertex array object (or of none).
bool attribute_enabled(GLuint location);
GLint attribute_i(GLuint location, GLenum parameter);

GLuint array_buffer_name();
GLuint element_buffer_name();

// count floats of the buffer's storage from float index first on.
std::vector<float> buffer_floats(const Buffer &buffer, unsigned first, unsigned count);

} // namespace Orv::GL::Testing
