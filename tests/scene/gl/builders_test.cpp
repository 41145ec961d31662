// Builders on a context: boxes into meshes (whose first batch makes the
// buffers), and immediate drawing from client memory on compatibility
// contexts. Each test is a scenario of its own (see tests/scene/extra.cmake).

#include "gl_harness.h"
#include "../../gl/vertex/vertex_testing.h"

#include "gl/batch.h"
#include "gl/buffer.h"
#include "gl/exceptions.h"
#include "gl/scene/box_builder.h"
#include "gl/scene/immediate.h"
#include "gl/scene/mesh.h"
#include "gl/scene/mesh_builder.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace Orv::GL {
namespace {

using Orv::Testing::thrown_text;
using MeshBuilders = Orv::Testing::GLTest;
using ImmediateDrawing = Orv::Testing::GLTest;

std::vector<unsigned> indices(const Batch &batch)
{
    std::vector<unsigned> out;
    for (unsigned i = 0; i < batch.size(); ++i)
        out.push_back(batch.get_index(i));
    return out;
}

TEST_F(MeshBuilders, BoxesJoinIntoOneStripBatch)
{
    Mesh mesh((NORMAL3, TEXCOORD2, VERTEX3));
    BoxBuilder(2, 4, 6).build(mesh);
    EXPECT_EQ(mesh.get_n_vertices(), 24u);
    ASSERT_EQ(mesh.get_batches().size(), 1u);
    const Batch &batch = mesh.get_batches().front();
    EXPECT_EQ(batch.get_type(), TRIANGLE_STRIP);
    const std::vector<unsigned> first = indices(batch);
    ASSERT_GE(first.size(), 4u);
    EXPECT_EQ(std::vector<unsigned>(first.begin(), first.begin() + 4), (std::vector<unsigned>{0, 1, 2, 3}));
    EXPECT_EQ(batch.get_min_index(), 0u);
    EXPECT_EQ(batch.get_max_index(), 23u);

    // A second box counts its elements from its own first vertex.
    BoxBuilder(BoxBuilder::Vector3(5, 5, 5), BoxBuilder::Vector3(1, 1, 1)).build(mesh);
    EXPECT_EQ(mesh.get_n_vertices(), 48u);
    ASSERT_EQ(mesh.get_batches().size(), 1u);
    EXPECT_EQ(mesh.get_batches().front().get_max_index(), 47u);
    EXPECT_EQ(mesh.get_vertices().get_data()[24 * 8 + 5], 6.0f); // x of face 1 of the second box

    // Explicit elements after auto_offset name the new vertices.
    MeshBuilder builder(mesh);
    builder.auto_offset();
    builder.begin(LINES);
    builder.vertex(0, 0, 0);
    builder.element(0);
    builder.end();
    ASSERT_EQ(mesh.get_batches().size(), 2u);
    EXPECT_EQ(indices(mesh.get_batches().back()), (std::vector<unsigned>{48, 48}));
}

TEST_F(MeshBuilders, OpenPrimitiveIsDropped)
{
    // Run with leak detection: the open batch must go with the builder.
    Mesh mesh;
    {
        MeshBuilder builder(mesh);
        builder.begin(TRIANGLES);
        for (int i = 0; i < 300; ++i) // wide enough to grow the batch's data
            builder.vertex(float(i), 0, 0);
    }
    EXPECT_EQ(mesh.get_n_vertices(), 300u);
    EXPECT_TRUE(mesh.get_batches().empty());
}

TEST_F(MeshBuilders, EachPrimitiveStartsEmpty)
{
    // The builder keeps its last batch for the next primitive: nothing of
    // it may carry over.
    Mesh mesh((VERTEX2));
    MeshBuilder builder(mesh);
    auto primitive = [&](PrimitiveType type, unsigned vertices) {
        builder.begin(type);
        for (unsigned i = 0; i < vertices; ++i)
            builder.vertex(float(i), 0);
        builder.end();
    };
    primitive(TRIANGLES, 300);
    primitive(TRIANGLES, 3);
    primitive(LINES, 2);
    primitive(TRIANGLES, 3);
    const auto &batches = mesh.get_batches();
    ASSERT_EQ(batches.size(), 3u);
    std::vector<unsigned> first(303);
    for (unsigned i = 0; i < 303; ++i)
        first[i] = i;
    EXPECT_EQ(indices(batches.front()), first);
    EXPECT_EQ(indices(batches[1]), (std::vector<unsigned>{303, 304}));
    EXPECT_EQ(indices(batches.back()), (std::vector<unsigned>{305, 306, 307}));
}

// The left half red, or the right half green.
void clear_window()
{
    glViewport(0, 0, 64, 48);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

TEST_F(ImmediateDrawing, PrimitivesDrawWhenTheyEnd)
{
    Immediate im((COLOR4_FLOAT, VERTEX2));
    clear_window();
    im.color(1, 0, 0);
    im.begin(TRIANGLES);
    im.vertex(-1, -1);
    im.vertex(0, -1);
    im.vertex(0, 1);
    im.vertex(-1, -1);
    im.vertex(0, 1);
    im.vertex(-1, 1);
    glFinish();
    EXPECT_EQ(Testing::back_pixel(8, 24), 0u) << "drawn before end";
    EXPECT_EQ(thrown_text<invalid_operation>([&] { im.reset(); }), "Immediate::reset");
    im.end();
    EXPECT_EQ(Testing::back_pixel(8, 24), 0xff0000u);
    EXPECT_EQ(Testing::back_pixel(56, 24), 0u);

    // Vertices outside a primitive wait until elements name them.
    clear_window();
    im.color(0, 1, 0);
    im.vertex(0, -1);
    im.vertex(1, -1);
    im.vertex(1, 1);
    im.vertex(0, 1);
    glFinish();
    EXPECT_EQ(Testing::back_pixel(56, 24), 0u) << "drawn outside a primitive";
    im.offset(6);
    im.begin(TRIANGLES);
    for (unsigned i: {0u, 1u, 2u, 0u, 2u, 3u})
        im.element(i);
    im.end();
    EXPECT_EQ(Testing::back_pixel(8, 24), 0u);
    EXPECT_EQ(Testing::back_pixel(56, 24), 0x00ff00u);

    im.reset();
    im.begin(POINTS);
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { im.element(0); }), "PrimitiveBuilder::element");
    im.end();
}

TEST_F(ImmediateDrawing, IgnoresTheBoundMeshAndElementBuffer)
{
    // A mesh with its vertex array object, and an element buffer of its
    // own: client pointers read under either would be buffer offsets.
    Mesh mesh((COLOR4_FLOAT, VERTEX2));
    BoxBuilder(1, 1, 1).build(mesh);
    Buffer elements(ELEMENT_ARRAY_BUFFER);
    const std::vector<unsigned char> junk(64, 0xff);
    elements.data(unsigned(junk.size()), junk.data());
    elements.bind_to(ELEMENT_ARRAY_BUFFER);
    mesh.bind();

    Immediate im((COLOR4_FLOAT, VERTEX2));
    clear_window();
    im.color(1, 0, 0);
    im.begin(TRIANGLE_STRIP);
    im.vertex(-1, 1);
    im.vertex(-1, -1);
    im.vertex(0, 1);
    im.vertex(0, -1);
    im.end();
    EXPECT_EQ(Testing::back_pixel(8, 24), 0xff0000u);
    EXPECT_EQ(Testing::back_pixel(56, 24), 0u);
    EXPECT_EQ(Mesh::current(), nullptr);
    EXPECT_EQ(Testing::element_buffer_name(), elements.get_id());
}

} // namespace
} // namespace Orv::GL
