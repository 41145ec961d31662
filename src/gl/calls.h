#pragma once
// One-line forms of common OpenGL calls. Each makes exactly the one call
// named and checks no error.

#include "gl/opengl.h"

namespace Orv::GL {

void enable(GLenum capability);
void disable(GLenum capability);
// glEnable when on, glDisable otherwise.
void set(GLenum capability, bool on);
// The one value glGetIntegerv writes.
int get_i(GLenum parameter);
// The one value glGetShaderiv or glGetProgramiv writes; without
// GL_ARB_shader_objects, whose test loads them, unsupported_extension.
int get_shader_i(GLuint shader, GLenum parameter);
int get_program_i(GLuint program, GLenum parameter);

} // namespace Orv::GL
