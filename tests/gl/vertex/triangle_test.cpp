// The first picture: one triangle from a buffered vertex array and an index
// buffer, read back from the window's back buffer. On core it goes through a
// vertex setup and a small program; on compatibility through the
// fixed-function arrays with no program. Each context runs with direct state
// access (the Named suites) and without (the Bound suites).

#include "vertex_testing.h"

#include "../buffers/buffer_testing.h"

#include "gl/buffer.h"
#include "gl/extensions/arb_shader_objects.h"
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
        program = Testing::colour_program();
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
    EXPECT_EQ(Testing::back_pixel(width / 2, height / 2), inside);
    EXPECT_EQ(Testing::back_pixel(width / 2, height / 8), inside) << "near the base";
    EXPECT_EQ(Testing::back_pixel(2, 2), clear_colour);
    EXPECT_EQ(Testing::back_pixel(width - 3, height - 3), clear_colour);
    EXPECT_EQ(Testing::back_pixel(width / 8, height / 2), clear_colour) << "left of the slope";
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
