// Vertices written through VertexArrayBuilder into arrays of several
// formats, and read back word by word. The arrays stay in client memory, but
// tangents and generic attributes need a context with vertex shaders.

#include "gl_harness.h"

#include "gl/matrix.h"
#include "gl/vertex_array.h"
#include "gl/vertex_array_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Orv::GL {
namespace {

using VertexBuilders = Orv::Testing::GLTest;

std::vector<float> words(const VertexArray &array, unsigned vertex)
{
    const float *v = array.get_data() + vertex * array.get_stride();
    return std::vector<float>(v, v + array.get_stride());
}

std::vector<unsigned char> colour_bytes(const VertexArray &array, unsigned vertex, unsigned offset)
{
    std::vector<unsigned char> bytes(4);
    std::memcpy(bytes.data(), array.get_data() + vertex * array.get_stride() + offset, 4);
    return bytes;
}

TEST_F(VertexBuilders, ColourBytesTruncate)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float r, g, b, a;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {1.0f, 0.5f, 0.0f, 1.0f, {255, 127, 0, 255}},
        {0.999f, 0.004f, 0.25f, 0.75f, {254, 1, 63, 191}},
        // Beyond 0 to 1 the channels saturate; NaN reads as 0.
        {1e10f, -1e10f, nan, 1.5f, {255, 0, 0, 255}},
        {inf, -inf, -0.5f, 2.0f, {255, 0, 0, 255}},
    };
    VertexArray array((VERTEX3, COLOR4_UBYTE));
    VertexArrayBuilder builder(array);
    for (const Case &c: cases) {
        builder.color(c.r, c.g, c.b, c.a);
        builder.vertex(0.0f, 0.0f, 0.0f);
    }
    for (unsigned i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(colour_bytes(array, i, 3), cases[i].bytes) << "case " << i;
}

TEST_F(VertexBuilders, DefaultsAndCurrentValues)
{
    VertexArray array((VERTEX2, NORMAL3, COLOR4_FLOAT, TEXCOORD2, TEXCOORD3_1));
    VertexArrayBuilder builder(array);
    builder.vertex(1.0f, 2.0f);
    builder.texcoord(0.5f);
    builder.color(0.25f, 0.5f, 0.75f);
    builder.vertex(3.0f, 4.0f);
    builder.normal(1.0f, 0.0f, 0.0f);
    builder.multitexcoord(1, 7.0f, 8.0f);
    builder.vertex(5.0f, 6.0f);
    ASSERT_EQ(array.size(), 3 * 14u);
    EXPECT_EQ(words(array, 0), (std::vector<float>{1, 2, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(words(array, 1), (std::vector<float>{3, 4, 0, 0, 1, 0.25f, 0.5f, 0.75f, 1, 0.5f, 0, 0, 0, 0}));
    // The values last from vertex to vertex until set again.
    EXPECT_EQ(words(array, 2), (std::vector<float>{5, 6, 1, 0, 0, 0.25f, 0.5f, 0.75f, 1, 0.5f, 0, 7, 8, 0}));
    EXPECT_TRUE(array.is_dirty());
}

TEST_F(VertexBuilders, MatrixMovesPositionsOnly)
{
    VertexArray array((VERTEX4, NORMAL3, TANGENT3));
    VertexArrayBuilder builder(array);
    builder.matrix.multiply(Matrix::translation(10.0f, 20.0f, 30.0f));
    builder.normal(0.0f, 1.0f, 0.0f);
    builder.tangent(1.0f, 0.0f, 0.0f);
    builder.vertex(1.0f, 2.0f);
    builder.vertex(1.0f, 2.0f, 3.0f, 0.0f);

    // Directions take the matrix as it is, with no inverse transpose.
    builder.matrix.push();
    builder.matrix.multiply(Matrix::scaling({2.0f, 3.0f, 4.0f}));
    builder.normal(0.0f, 0.0f, 1.0f);
    builder.vertex(1.0f, 1.0f, 1.0f);
    builder.matrix.pop();
    builder.vertex(0.0f, 0.0f, 0.0f);

    EXPECT_EQ(words(array, 0), (std::vector<float>{11, 22, 30, 1, 0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(words(array, 1), (std::vector<float>{1, 2, 3, 0, 0, 1, 0, 1, 0, 0})) << "w 0 is a direction";
    EXPECT_EQ(words(array, 2), (std::vector<float>{12, 23, 34, 1, 0, 0, 4, 1, 0, 0}));
    EXPECT_EQ(words(array, 3), (std::vector<float>{10, 20, 30, 1, 0, 0, 4, 1, 0, 0}));
}

TEST_F(VertexBuilders, SharedAttributes)
{
    // Tangent and binormal are attributes 4 and 5, texture units 4 to 7 the
    // attributes 12 to 15; generic attributes count from semantic 16.
    VertexArray array((VERTEX2, TANGENT3, BINORMAL3, TEXCOORD2_4, ATTRIB4_6, ATTRIB1_12));
    VertexArrayBuilder builder(array);
    builder.tangent(1.0f, 2.0f, 3.0f);
    builder.attrib(5, 7.0f);
    builder.attrib(12, 0.5f, 0.25f);
    builder.attrib(6, 1.0f, 2.0f);
    // Units and indices that no component reads go nowhere.
    builder.multitexcoord(8, 3.0f);
    builder.multitexcoord(1000, 3.0f);
    builder.attrib(48, 3.0f);
    builder.attrib(0xFFFFFFFF, 3.0f);
    builder.vertex(0.0f, 0.0f);
    builder.attrib(4, 4.0f, 5.0f, 6.0f);
    builder.binormal(0.0f, 0.0f, 1.0f);
    builder.multitexcoord(4, 9.0f);
    builder.vertex(0.0f, 0.0f);
    builder.tangent(-1.0f, 0.0f, 0.0f);
    builder.vertex(0.0f, 0.0f);

    EXPECT_EQ(words(array, 0), (std::vector<float>{0, 0, 1, 2, 3, 7, 0, 0, 0.5f, 0.25f, 1, 2, 0, 1, 0.5f}));
    // multitexcoord of unit 4 is texc[4], which no component reads.
    EXPECT_EQ(words(array, 1), (std::vector<float>{0, 0, 4, 5, 6, 0, 0, 1, 0.5f, 0.25f, 1, 2, 0, 1, 0.5f}));
    EXPECT_EQ(words(array, 2), (std::vector<float>{0, 0, -1, 0, 0, 0, 0, 1, 0.5f, 0.25f, 1, 2, 0, 1, 0.5f}));
}

} // namespace
} // namespace Orv::GL
