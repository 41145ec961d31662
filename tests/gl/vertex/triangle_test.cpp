// The first picture: one triangle from a buffered vertex array and an index
// buffer, read back from the window's back buffer. On core it goes through a
// vertex setup and a small program; on compatibility through the
// fixed-function arrays with no program. Each context runs with direct state
// access (the Named suites) and without (the Bound suites).

#include "vertex_testing.h"

#include "../buffers/buffer_testing.h"

#include "gl/buffer.h"
#include "gl/extensions/arb_shader_objects.h"
#include "gl/extensions/arb_vertex_shader.h"
#include "gl/vertex_array.h"
#include "gl/vertex_setup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace Orv::GL {
namespace {

constexpr unsigned char red = 0x20, green = 0xc0, blue = 0x60;
constexpr unsigned clear_colour = 0x0000ff;
constexpr int width = 64, height = 48;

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

// Position at attribute 0 and colour at 3, where VERTEX2 and COLOR4_UBYTE
// go.
GLuint triangle_program()
{
    const GLuint program = glCreateProgram();
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertex_source);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragment_source);
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 3, "colour");
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    EXPECT_TRUE(ok) << "link";
    return program;
}

using TriangleNamed = Testing::Named;
using TriangleBound = Testing::Bound;

void put_vertex(VertexArray &array, float x, float y)
{
    float *v = array.append();
    v[0] = x;
    v[1] = y;
    const unsigned char rgba[4] = {red, green, blue, 0xff};
    std::memcpy(&v[2], rgba, sizeof rgba);
}

// 0xRRGGBB of the back buffer, from the bottom row up.
unsigned pixel(int x, int y)
{
    unsigned char rgba[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return unsigned(rgba[0]) << 16 | unsigned(rgba[1]) << 8 | rgba[2];
}

void draw_triangle(bool core)
{
    Buffer vertex_buffer(ARRAY_BUFFER);
    VertexArray array((VERTEX2, COLOR4_UBYTE));
    array.use_buffer(&vertex_buffer);
    put_vertex(array, -0.8f, -0.8f);
    put_vertex(array, 0.8f, -0.8f);
    put_vertex(array, 0.0f, 0.8f);
    ASSERT_EQ(array.get_offset(), 0u);

    Buffer index_buffer(ELEMENT_ARRAY_BUFFER);
    const unsigned short indices[] = {0, 1, 2};
    index_buffer.data(sizeof indices, indices);

    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    GLuint program = 0;
    if (core) {
        array.update_buffer();
        program = triangle_program();
        VertexSetup setup;
        setup.set_vertex_array(array);
        setup.set_index_buffer(index_buffer);
        setup.bind();
        glUseProgram(program);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
        glUseProgram(0);
        VertexSetup::unbind();
        glDeleteProgram(program);
    } else {
        array.apply(true);
        index_buffer.bind_to(ELEMENT_ARRAY_BUFFER);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
        Buffer::unbind_from(ELEMENT_ARRAY_BUFFER);
        VertexArray::unbind();
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    const unsigned inside = unsigned(red) << 16 | unsigned(green) << 8 | blue;
    EXPECT_EQ(pixel(width / 2, height / 2), inside);
    EXPECT_EQ(pixel(width / 2, height / 8), inside) << "near the base";
    EXPECT_EQ(pixel(2, 2), clear_colour);
    EXPECT_EQ(pixel(width - 3, height - 3), clear_colour);
    EXPECT_EQ(pixel(width / 8, height / 2), clear_colour) << "left of the slope";
}

TEST_F(TriangleNamed, Core)
{
    ASSERT_TRUE(is_core());
    draw_triangle(true);
}

TEST_F(TriangleBound, Core)
{
    ASSERT_TRUE(is_core());
    draw_triangle(true);
}

TEST_F(TriangleNamed, Compatibility)
{
    ASSERT_FALSE(is_core());
    draw_triangle(false);
}

TEST_F(TriangleBound, Compatibility)
{
    ASSERT_FALSE(is_core());
    draw_triangle(false);
}

} // namespace
} // namespace Orv::GL
