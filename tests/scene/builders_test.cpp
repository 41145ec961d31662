// Primitive builders and the box: primitives, elements and their errors
// over a plain vertex array, and the box's faces as a builder receives them.
// Meshes and immediate drawing need a context (tests/scene/gl).

#include "gl/exceptions.h"
#include "gl/matrix.h"
#include "gl/scene/box_builder.h"
#include "gl/scene/primitive_builder.h"
#include "gl/vertex_array.h"
#include "strings/format.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Testing::nothing_thrown;
using Testing::thrown_text;
using Vector3 = BoxBuilder::Vector3;
using Vector4 = VertexBuilder::Vector4;

// Logs what the primitive builder asks of its subclass, and keeps each
// vertex's tangent and binormal, which a plain array cannot hold without a
// context.
class Recorder: public PrimitiveBuilder {
public:
    explicit Recorder(VertexArray &array) : PrimitiveBuilder(array) {}

    // The log, the vertex count, the open primitive and the offset.
    std::string state() const
    {
        // ErrorsLeaveTheBuilderUnchanged compares this string before and after a failing call, so
        // it shows everything such a call could alter; the type is printed only while a primitive
        // is open, since get_type throws outside one.
        return format("%s| %u vertices, %s, offset %u", log, vertex_count(),
                      in_primitive ? format("open %#x", unsigned(type)) : std::string("closed"), index_offset);
    }

    // Begin, element and end calls in the order made, each followed by a space, e.g. "begin 0x4 1
    // 2 end ".
    std::string log;
    // One entry per vertex, in vertex order, copied from attribute slots 4 and 5 as they stand
    // when the vertex is given.
    std::vector<Vector4> tangents, binormals;

private:
    // Records before calling the base, which stores the vertex, so entry i of tangents and
    // binormals belongs to vertex i.
    void vertex_(const Vector4 &position) override
    {
        tangents.push_back(attr[4]);
        binormals.push_back(attr[5]);
        PrimitiveBuilder::vertex_(position);
    }
    // Printed in hex through %#x: TRIANGLES shows as 0x4, while a type of zero prints as plain 0
    // with no prefix.
    void begin_() override { log += format("begin %#x ", unsigned(type)); }
    void end_() override { log += "end "; }
    // Gets the index with the offset already added: element(0) under offset 1 logs 1.
    void element_(unsigned index) override { log += format("%u ", index); }
};

// Eight floats a vertex: the normal first, then s and t, then the position, which is the order
// box_vertex reads them in.
const VertexFormat box_format = (NORMAL3, TEXCOORD2, VERTEX3);

// One vertex of the box format.
struct BoxVertex {
    Vector3 normal;
    float s, t;
    Vector3 position;
};

BoxVertex box_vertex(const VertexArray &array, unsigned i)
{
    // The stride counts floats, so vertex i starts i * 8 floats in for box_format; the array must
    // use that format.
    const float *v = array.get_data() + i * array.get_stride();
    return {Vector3(v[0], v[1], v[2]), v[3], v[4], Vector3(v[5], v[6], v[7])};
}

// Traced: the vertex given before begin takes index 0 and adds no element; inside TRIANGLES,
// vertices 1 and 2 add their own indices unshifted, while element(0) and element(1) get offset 1
// added, giving "1 2 1 2".
TEST(PrimitiveBuilder, VerticesBecomeElementsOfTheOpenPrimitive)
{
    VertexArray array(VERTEX3);
    Recorder builder(array);
    builder.vertex(0, 0, 0); // outside: stored, no element
    builder.offset(1);
    builder.begin(TRIANGLES);
    EXPECT_EQ(builder.get_type(), TRIANGLES);
    builder.vertex(1, 0, 0); // its own index 1, without the offset
    builder.vertex(2, 0, 0);
    builder.element(0); // 0 + offset 1
    builder.element(1);
    builder.end();
    EXPECT_EQ(builder.state(), "begin 0x4 1 2 1 2 end | 3 vertices, closed, offset 1");
}

TEST(PrimitiveBuilder, VertexTakesTheCurrentValues)
{
    VertexArray array((COLOR4_FLOAT, NORMAL3, TEXCOORD2, VERTEX3));
    Recorder builder(array);
    builder.color(0.25f, 0.5f, 0.75f);
    builder.normal(0, 1, 0);
    builder.texcoord(3, 4);
    // The matrix moves positions only: (1, 2, 3) is stored as (11, 22, 33), and the second
    // vertex's (0, 0, 0) as (10, 20, 30).
    builder.matrix *= Matrix::translation(10, 20, 30);
    builder.vertex(1, 2, 3);
    builder.texcoord(5, 6);
    builder.vertex(0, 0, 0);
    // Twelve floats a vertex in the format's order; the three-value colour is stored with an alpha
    // of 1, colour and normal carry over to the second vertex, and the texcoord changes to (5, 6).
    const std::vector<float> expected = {0.25f, 0.5f, 0.75f, 1, 0, 1, 0, 3, 4, 11, 22, 33,
                                         0.25f, 0.5f, 0.75f, 1, 0, 1, 0, 5, 6, 10, 20, 30};
    EXPECT_EQ(std::vector<float>(array.get_data(), array.get_data() + array.size()), expected);
}

// Each case builds a fresh builder, runs its setup and snapshots state(), then expects the call to
// throw the given type with the method's name as its text, and the snapshot still to match.
TEST(PrimitiveBuilder, ErrorsLeaveTheBuilderUnchanged)
{
    struct Case {
        const char *name;
        std::function<void(Recorder &)> setup;
        std::function<void(Recorder &)> call;
        bool out_of_range; // else invalid_operation
        const char *text;
    };
    const auto two_vertices = [](Recorder &b) {
        b.vertex(0, 0);
        b.vertex(1, 0);
    };
    // Opening a primitive after two vertices makes element calls legal, with indices 0 and 1 in
    // range.
    const auto open = [&](Recorder &b) {
        two_vertices(b);
        b.begin(LINES);
    };
    // With two vertices, offset 2 is accepted but 3 is not; index 2 plus offset 0, and index 0
    // plus offset 2, both reach the count 2 and are refused.
    const Case cases[] = {
        {"second begin", open, [](Recorder &b) { b.begin(POINTS); }, false, "PrimitiveBuilder::begin"},
        {"end without begin", two_vertices, [](Recorder &b) { b.end(); }, false, "PrimitiveBuilder::end"},
        {"get_type outside", two_vertices, [](Recorder &b) { b.get_type(); }, false, "PrimitiveBuilder::get_type"},
        {"element outside", two_vertices, [](Recorder &b) { b.element(0); }, false, "PrimitiveBuilder::element"},
        {"offset above the count", two_vertices, [](Recorder &b) { b.offset(3); }, true, "PrimitiveBuilder::offset"},
        {"element past the last", open, [](Recorder &b) { b.element(2); }, true, "PrimitiveBuilder::element"},
        {"element after offset at the count",
         [&](Recorder &b) {
             open(b);
             b.offset(2);
         },
         [](Recorder &b) { b.element(0); }, true, "PrimitiveBuilder::element"},
        // i + offset would wrap to 0 in 32 bits.
        {"element wrapping",
         [&](Recorder &b) {
             open(b);
             b.offset(1);
         },
         [](Recorder &b) { b.element(0xFFFFFFFF); }, true, "PrimitiveBuilder::element"},
    };
    for (const Case &c: cases) {
        VertexArray array(VERTEX2);
        Recorder builder(array);
        c.setup(builder);
        const std::string before = builder.state();
        if (c.out_of_range)
            EXPECT_EQ(thrown_text<std::out_of_range>([&] { c.call(builder); }), c.text) << c.name;
        else
            EXPECT_EQ(thrown_text<invalid_operation>([&] { c.call(builder); }), c.text) << c.name;
        EXPECT_EQ(builder.state(), before) << c.name;
    }
}

// Offset 1 with one vertex is accepted, but element(0) maps to 1, past the only vertex, until a
// second vertex exists; that vertex adds its own element 1, and element(0) then also gives 1,
// while element(1) gives 2 and fails. POINTS logs as "begin 0".
TEST(PrimitiveBuilder, OffsetAtTheCountWaitsForTheNextVertex)
{
    VertexArray array(VERTEX2);
    Recorder builder(array);
    builder.vertex(0, 0);
    EXPECT_EQ(thrown_text([&] { builder.offset(1); }), nothing_thrown);
    builder.begin(POINTS);
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { builder.element(0); }), "PrimitiveBuilder::element");
    builder.vertex(1, 0);
    builder.element(0);
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { builder.element(1); }), "PrimitiveBuilder::element");
    EXPECT_EQ(builder.state(), "begin 0 1 1 | 2 vertices, open 0, offset 1");
}

// Sizes 2, 4 and 6 about the origin give extents of ±1, ±2 and ±3; each face is its own strip of
// four vertices, indexed on from the last, 24 vertices in all.
TEST(BoxBuilder, FacesOfABoxCentredOnTheOrigin)
{
    VertexArray array(box_format);
    Recorder builder(array);
    BoxBuilder(2, 4, 6).build(builder);
    EXPECT_EQ(builder.log, "begin 0x5 0 1 2 3 end begin 0x5 4 5 6 7 end begin 0x5 8 9 10 11 end "
                           "begin 0x5 12 13 14 15 end begin 0x5 16 17 18 19 end begin 0x5 20 21 22 23 end ");
    ASSERT_EQ(array.size(), 24 * array.get_stride());

    const BoxVertex first = box_vertex(array, 0);
    EXPECT_EQ(first.position, Vector3(1, -2, 3));
    EXPECT_EQ(first.normal, Vector3(1, 0, 0));
    EXPECT_EQ(first.s, 0);
    EXPECT_EQ(first.t, 1);

    // Each bound starts past any vertex, so the first min and max take vertex values.
    Vector3 low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
    // Face order is +x, +y, −x, −y, +z, −z, with four vertices each.
    const Vector3 normals[] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (unsigned face = 0; face < 6; ++face) {
        BoxVertex v[4];
        for (unsigned i = 0; i < 4; ++i) {
            v[i] = box_vertex(array, face * 4 + i);
            EXPECT_EQ(v[i].normal, normals[face]) << "face " << face + 1 << " vertex " << i;
            for (unsigned k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], v[i].position[k]);
                high[k] = std::max(high[k], v[i].position[k]);
            }
        }
        // Counter-clockwise from outside: the first triangle's normal.
        const Vector3 n = LinAl::cross(v[1].position - v[0].position, v[2].position - v[0].position);
        EXPECT_GT(dot(n, normals[face]), 0) << "face " << face + 1;
        // A zero cross product together with a positive dot means n points exactly along the face
        // normal, not merely to its side.
        EXPECT_EQ(LinAl::cross(n, normals[face]), Vector3(0, 0, 0)) << "face " << face + 1;
        // Texture coordinates of the strip: (0, 1), (0, 0), (1, 1), (1, 0).
        EXPECT_EQ(format("%g %g %g %g %g %g %g %g", v[0].s, v[0].t, v[1].s, v[1].t, v[2].s, v[2].t, v[3].s, v[3].t),
                  "0 1 0 0 1 1 1 0")
            << "face " << face + 1;
    }
    EXPECT_EQ(low, Vector3(-1, -2, -3));
    EXPECT_EQ(high, Vector3(1, 2, 3));
    // Without tbn(true), slot 4 keeps a default-constructed Vector4.
    EXPECT_TRUE(builder.tangents[0] == Vector4()) << "no tangents without tbn";
}

TEST(BoxBuilder, TextureFitOnFacesWideAndTall)
{
    // CROP keeps the longer side at 1 and scales the other by their ratio: 4 by 2 gives u 1, v 2/4
    // = 0.5. WRAP keeps the shorter side at 1: u 4/2 = 2, v 1. A square crops to 1 and 1, and
    // STRETCH ignores the shape.
    struct Case {
        GeometryBuilder::TextureFit fit;
        Vector3 size;
        float u, v;
    };
    // Face 5 (+z) runs u along x and v along y.
    const Case cases[] = {
        {GeometryBuilder::STRETCH, {4, 2, 1}, 1, 1},  {GeometryBuilder::CROP, {4, 2, 1}, 1, 0.5f},
        {GeometryBuilder::WRAP, {4, 2, 1}, 2, 1},     {GeometryBuilder::CROP, {2, 4, 1}, 0.5f, 1},
        {GeometryBuilder::WRAP, {2, 4, 1}, 1, 2},     {GeometryBuilder::CROP, {3, 3, 1}, 1, 1},
    };
    for (const Case &c: cases) {
        VertexArray array(box_format);
        Recorder builder(array);
        // This constructor takes a corner and a size, so the box spans from the origin to size.
        BoxBuilder box(Vector3(0, 0, 0), c.size);
        box.tex_fit(c.fit).build(builder);
        // Vertex 18 is the third vertex of face 5, the corner at (x, y, z), whose texcoords are at
        // their maximum.
        const BoxVertex far = box_vertex(array, 4 * 4 + 2);
        EXPECT_EQ(far.position, Vector3(c.size.x, c.size.y, c.size.z));
        EXPECT_EQ(far.s, c.u) << int(c.fit) << " " << c.size.x << "x" << c.size.y;
        EXPECT_EQ(far.t, c.v) << int(c.fit) << " " << c.size.x << "x" << c.size.y;
    }
}

// The quarter turn about z maps (x, y, z) to (−y, x, z); tangents and binormals, with w 0, pass
// through it as directions.
TEST(BoxBuilder, TangentsAndBinormalsFollowTheEdgesThroughTheMatrix)
{
    VertexArray array(box_format);
    Recorder builder(array);
    const Matrix turn = Matrix::rotation(std::numbers::pi_v<float> / 2, Vector3(0, 0, 1));
    builder.matrix *= turn;
    BoxBuilder(2, 4, 6).tbn(true).build(builder);
    const Vector3 edges[6][2] = {{{0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, 1}},
                                 {{1, 0, 0}, {0, 0, 1}},  {{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}};
    ASSERT_EQ(builder.tangents.size(), 24u);
    for (unsigned face = 0; face < 6; ++face) {
        for (unsigned which = 0; which < 2; ++which) {
            const Vector3 &e = edges[face][which];
            const Vector4 expected(-e.y, e.x, e.z, 0); // a quarter turn about z
            // Checks the last vertex of each face, index face * 4 + 3.
            const Vector4 &got = (which ? builder.binormals : builder.tangents)[face * 4 + 3];
            for (unsigned k = 0; k < 4; ++k)
                EXPECT_NEAR(got[k], expected[k], 1e-6f) << "face " << face + 1 << (which ? " binormal" : " tangent");
        }
        // The normal goes through the matrix too.
        const Vector3 n = box_vertex(array, face * 4).normal;
        // Tangent × binormal is the face's normal before the turn: face 1 gives (1, 0, 0), which
        // is stored as (0, 1, 0).
        const Vector3 e = LinAl::cross(edges[face][0], edges[face][1]);
        EXPECT_NEAR(n.x, -e.y, 1e-6f) << "face " << face + 1;
        EXPECT_NEAR(n.y, e.x, 1e-6f) << "face " << face + 1;
    }
}

} // namespace
} // namespace Orv::GL
