/*
 * Helpers for the vertex tests. They compile and link a small GLSL 150 program with fixed
 * attribute locations, read single pixels back from the framebuffer, and query vertex attribute
 * and buffer-binding state from the current context. Failures in compiling, linking or reading
 * buffer contents are reported as non-fatal gtest failures, so each helper still returns a value
 * and the test goes on. watch_vertex_calls registers the client-state, attribute,
 * vertex-array-object, direct-state-access and buffer entry points with a call log, and adds the
 * buffer upload watches from the buffer helpers.
 */
#include "vertex_testing.h"

#include "../buffers/buffer_testing.h"

#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/arb_instanced_arrays.h"
#include "gl/extensions/arb_multitexture.h"
#include "gl/extensions/arb_shader_objects.h"
#include "gl/extensions/arb_vertex_array_object.h"
#include "gl/extensions/arb_vertex_buffer_object.h"
#include "gl/extensions/arb_vertex_shader.h"
#include "gl/extensions/orv_legacy_features.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Orv::GL::Testing {

namespace {

// Passes colour to the fragment stage unchanged and puts position on the z=0 plane with w=1, so
// vertex data given in clip space lands directly on the screen.
const char *const vertex_source = R"(#version 150
in vec2 position;
in vec4 colour;
out vec4 shade;
void main()
{
    shade = colour;
    gl_Position = vec4(position, 0.0, 1.0);
}
)";

const char *const fragment_source = R"(#version 150
in vec4 shade;
out vec4 frag_colour;
void main()
{
    frag_colour = shade;
}
)";

// Returns the shader even when compilation fails. The driver's log, at most 1023 characters plus
// the terminator, becomes a non-fatal failure, so the later link failure has its cause beside it.
GLuint compile(GLenum stage, const char *source)
{
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[1024] = "";
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        ADD_FAILURE() << text;
    }
    return shader;
}

} // namespace

GLuint colour_program()
{
    const GLuint program = glCreateProgram();
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertex_source);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragment_source);
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Locations must be bound before glLinkProgram to take effect; a binding made after linking
    // would only apply at the next link.
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 3, "colour");
    glLinkProgram(program);
    // Deleting after the link only flags the shaders; they stay attached and alive until the
    // program is deleted, so the caller has one name to free.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    EXPECT_TRUE(ok) << "link";
    return program;
}

unsigned back_pixel(int x, int y)
{
    unsigned char rgba[4] = {};
    // Sets the pack alignment explicitly so that an earlier setting left by another test does not
    // change how the read is laid out.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Alpha is dropped. For example, bytes {255, 128, 0, any} give 0xFF8000.
    return unsigned(rgba[0]) << 16 | unsigned(rgba[1]) << 8 | rgba[2];
}

void watch_vertex_calls(Orv::Testing::CallLog &log)
{
    ORV_GL_WATCH(log, glVertexPointer);
    ORV_GL_WATCH(log, glNormalPointer);
    ORV_GL_WATCH(log, glColorPointer);
    ORV_GL_WATCH(log, glTexCoordPointer);
    ORV_GL_WATCH(log, glEnableClientState);
    ORV_GL_WATCH(log, glDisableClientState);
    ORV_GL_WATCH(log, glClientActiveTexture);
    ORV_GL_WATCH(log, glVertexAttribPointer);
    ORV_GL_WATCH(log, glEnableVertexAttribArray);
    ORV_GL_WATCH(log, glDisableVertexAttribArray);
    ORV_GL_WATCH(log, glVertexAttribDivisor);
    ORV_GL_WATCH(log, glBindVertexArray);
    ORV_GL_WATCH(log, glGenVertexArrays);
    ORV_GL_WATCH(log, glDeleteVertexArrays);
    ORV_GL_WATCH(log, glCreateVertexArrays);
    ORV_GL_WATCH(log, glVertexArrayVertexBuffer);
    ORV_GL_WATCH(log, glVertexArrayBindingDivisor);
    ORV_GL_WATCH(log, glVertexArrayAttribFormat);
    ORV_GL_WATCH(log, glVertexArrayAttribBinding);
    ORV_GL_WATCH(log, glEnableVertexArrayAttrib);
    ORV_GL_WATCH(log, glVertexArrayElementBuffer);
    ORV_GL_WATCH(log, glBindBuffer);
    Orv::Testing::watch_buffer_uploads(log);
}

GLint attribute_i(GLuint location, GLenum parameter)
{
    // When the query raises a GL error, the output is left untouched, so the result is then 0.
    GLint value = 0;
    glGetVertexAttribiv(location, parameter, &value);
    return value;
}

bool attribute_enabled(GLuint location)
{
    return attribute_i(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED) != 0;
}

GLuint array_buffer_name()
{
    return bound_name(GL_ARRAY_BUFFER_BINDING);
}

GLuint element_buffer_name()
{
    return bound_name(GL_ELEMENT_ARRAY_BUFFER_BINDING);
}

std::vector<float> buffer_floats(const Buffer &buffer, unsigned first, unsigned count)
{
    const Bytes bytes = contents(buffer);
    std::vector<float> floats(count);
    // Checks the whole requested range first. For example, first 2 and count 3 need (2+3)*4 = 20
    // bytes. On a shorter buffer the vector comes back zero-filled beside a failure.
    if (bytes.size() < (first + count) * sizeof(float)) {
        ADD_FAILURE() << "the buffer holds " << bytes.size() << " bytes";
        return floats;
    }
    // Copies bytes rather than casting the byte data, so the storage needs no float alignment.
    std::memcpy(floats.data(), bytes.data() + first * sizeof(float), count * sizeof(float));
    return floats;
}

} // namespace Orv::GL::Testing
