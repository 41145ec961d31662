/*
 * Thin wrappers that make one OpenGL call each: switching a capability on or off, and reading one
 * integer of context, shader or program state.
 */
#include "gl/calls.h"

#include "gl/extensions/arb_shader_objects.h"
#include "gl/require.h"

namespace Orv::GL {

void enable(GLenum capability)
{
    glEnable(capability);
}

void disable(GLenum capability)
{
    glDisable(capability);
}

void set(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

int get_i(GLenum parameter)
{
    // Starts at 0, so a query that OpenGL rejects without writing returns 0.
    GLint value = 0;
    glGetIntegerv(parameter, &value);
    return value;
}

int get_shader_i(GLuint shader, GLenum parameter)
{
    // Checked once, at the first call; if the check throws, the static stays uninitialised and the
    // check runs again at the next call.
    static const Require shader_objects(ARB_shader_objects);
    GLint value = 0;
    glGetShaderiv(shader, parameter, &value);
    return value;
}

int get_program_i(GLuint program, GLenum parameter)
{
    static const Require shader_objects(ARB_shader_objects);
    GLint value = 0;
    glGetProgramiv(program, parameter, &value);
    return value;
}

} // namespace Orv::GL
