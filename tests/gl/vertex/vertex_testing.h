#pragma once
// What the vertex tests share: the vertex calls in a call log, attribute
// state read from OpenGL, a program that colours what vertex arrays feed,
// and pixels read back.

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

// A program that passes position (attribute 0, where VERTEX2 goes) and
// colour (attribute 3, where COLOR4_UBYTE goes) straight through; the
// caller deletes it.
GLuint colour_program();

// 0xRRGGBB of the back buffer, from the bottom row up.
unsigned back_pixel(int x, int y);

// count floats of the buffer's storage from float index first on.
std::vector<float> buffer_floats(const Buffer &buffer, unsigned first, unsigned count);

} // namespace Orv::GL::Testing
