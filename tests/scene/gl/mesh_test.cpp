// Meshes: ".mesh" files into buffers, binding on core contexts, drawing
// without a renderer on compatibility ones, and loads through a resource
// manager. Each test is a scenario of its own (see tests/scene/extra.cmake).

#include "gl_harness.h"
#include "../../gl/buffers/buffer_testing.h"
#include "../../gl/vertex/vertex_testing.h"
#include "../load_text.h"

#include "datafile/builtin_source.h"
#include "datafile/data_errors.h"
#include "gl/calls.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/arb_map_buffer_range.h"
#include "gl/extensions/arb_shader_objects.h"
#include "gl/extensions/arb_vertex_buffer_object.h"
#include "gl/extensions/ext_draw_range_elements.h"
#include "gl/extensions/oes_mapbuffer.h"
#include "gl/resource_manager.h"
#include "gl/resources.h"
#include "gl/scene/mesh.h"
#include "gl/render/winding_test.h"
#include "gl/vertex_setup.h"
#include "io/memory.h"
#include "strings/format.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Orv::GL {
namespace {

using Orv::Testing::CallLog;
using Testing::Bytes;
using MeshFiles = Orv::Testing::GLTest;
using MeshBinding = Orv::Testing::GLTest;
using MeshBindingClassic = Orv::Testing::GLTest;
using MeshDrawing = Orv::Testing::GLTest;
using MeshLoading = Orv::Testing::GLTest;

// A quad over the left half of the window, white by the fixed-function
// default colour or by the colour program's attribute 3.
const char *const quad_text = R"(
vertices VERTEX2 COLOR4_UBYTE
{
    color 1.0 1.0 1.0 1.0;
    vertex -1.0 -1.0;
    vertex 0.0 -1.0;
    vertex 0.0 1.0;
    vertex -1.0 1.0;
};
batch TRIANGLES { indices 0 1 2 0 2 3; };
)";

// A "vertices" statement of n vertices, which indices below n may use.
std::string vertices_for(unsigned n)
{
    // Every vertex sits at the origin, since only the count matters: it sets the range that batch
    // indices must stay below. For example, vertices_for(2) gives "vertices VERTEX2 { vertex 0 0;
    // vertex 0 0; };" and a newline.
    std::string text = "vertices VERTEX2 {";
    for (unsigned i = 0; i < n; ++i)
        text += " vertex 0 0;";
    return text + " };\n";
}

// Uploads what is dirty, as a draw would.
void upload(Mesh &mesh)
{
    // Only parts that have a buffer and are dirty go up. The mesh hands out const references, so
    // const_cast reaches update_buffer. Without this step, index_contents would read a buffer that
    // does not hold the loaded data yet.
    if (mesh.get_vertices().get_buffer() && mesh.get_vertices().is_dirty())
        const_cast<VertexArray &>(mesh.get_vertices()).update_buffer();
    for (const Batch &b: mesh.get_batches())
        if (b.get_buffer() && b.is_dirty())
            const_cast<Batch &>(b).update_buffer();
}

// Copies the batch's own client-side indices, get_data_size bytes from its data pointer, so they
// can be compared with the same span of the shared buffer without assuming an index width or byte
// order.
Bytes batch_bytes(const Batch &batch)
{
    const auto *p = static_cast<const unsigned char *>(batch.get_data_pointer());
    return Bytes(p, p + batch.get_data_size());
}

// Reads the whole index buffer that all of the mesh's batches share, so the mesh must be using
// buffers and upload must have run first.
Bytes index_contents(const Mesh &mesh)
{
    Bytes all = Testing::contents(*mesh.get_index_buffer());
    return all;
}

// The 64×48 viewport puts x = 32 on the edge between the halves: x 8 falls on the left half, x 56
// on the right, and y 24 is the middle row.
void clear_window()
{
    glViewport(0, 0, 64, 48);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// White on the left half, black on the right.
void expect_quad_picture()
{
    EXPECT_EQ(Testing::back_pixel(8, 24), 0xffffffu);
    EXPECT_EQ(Testing::back_pixel(56, 24), 0u);
}

// Two TRIANGLES batches in a row join into one, giving six indices. Batches of different types
// stay separate but follow each other in the same buffer: 3 bytes, then 4, with no gap because
// both use byte indices.
TEST_F(MeshFiles, BatchesJoinOrFollowInOneBuffer)
{
    Mesh same;
    Orv::Testing::load_text(same, vertices_for(4) + "batch TRIANGLES { indices 0 1 2; };"
                                                    "batch TRIANGLES { indices 2 3 0; };");
    ASSERT_EQ(same.get_batches().size(), 1u);
    upload(same);
    EXPECT_EQ(index_contents(same), (Bytes{0, 1, 2, 2, 3, 0}));

    Mesh two;
    Orv::Testing::load_text(two, vertices_for(7) +
                                     "batch TRIANGLES { indices 0 1 2; }; batch TRIANGLE_STRIP { indices 3 4 5 6; };");
    ASSERT_EQ(two.get_batches().size(), 2u);
    upload(two);
    EXPECT_EQ(index_contents(two), (Bytes{0, 1, 2, 3, 4, 5, 6}));

    // Three bytes, then a short batch at the next even offset.
    Mesh wide;
    // Index 300 does not fit in a byte, so the second batch uses UNSIGNED_SHORT. Its offset rounds
    // up from 3 to 4 for 2-byte alignment, giving 4 + 2 × 2 = 8 bytes. The padding byte at 3 is
    // not compared.
    Orv::Testing::load_text(wide,
                            vertices_for(301) + "batch TRIANGLES { indices 0 1 2; }; batch LINES { indices 300 1; };");
    ASSERT_EQ(wide.get_batches().size(), 2u);
    const Batch &second = wide.get_batches()[1];
    EXPECT_EQ(second.get_data_type(), UNSIGNED_SHORT);
    EXPECT_EQ(second.get_offset(), 4u);
    upload(wide);
    const Bytes all = index_contents(wide);
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(Bytes(all.begin(), all.begin() + 3), (Bytes{0, 1, 2}));
    EXPECT_EQ(Bytes(all.begin() + 4, all.end()), batch_bytes(second));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(MeshFiles, VerticesStatements)
{
    Mesh mesh;
    const std::string error = Orv::Testing::thrown_text([&] { Orv::Testing::load_text(mesh, "\n\nvertices;"); });
    EXPECT_NE(error.find("No vertex components"), std::string::npos) << error;
    EXPECT_NE(error.find("text"), std::string::npos) << error;
    EXPECT_NE(error.find("3"), std::string::npos) << error;
    EXPECT_THROW(Orv::Testing::load_text(mesh, "vertices;"), DataFile::data_error);

    // Later vertices replace the earlier ones; batches stay.
    Orv::Testing::load_text(mesh, quad_text);
    // The new vertex block has two components and two vertices. The batch from quad_text keeps its
    // six indices.
    Orv::Testing::load_text(mesh, "vertices NORMAL3 VERTEX3 { normal 0 0 1; vertex 1 2 3; vertex 4 5 6; };");
    EXPECT_EQ(mesh.get_n_vertices(), 2u);
    EXPECT_EQ(mesh.get_vertices().get_format().size(), 2u);
    ASSERT_EQ(mesh.get_batches().size(), 1u);
    EXPECT_EQ(mesh.get_batches()[0].size(), 6u);

    // Winding stays null until a statement sets it. Each keyword maps to a shared WindingTest
    // instance, so the checks compare addresses.
    EXPECT_EQ(mesh.get_winding(), nullptr);
    Orv::Testing::load_text(mesh, "winding CLOCKWISE;");
    EXPECT_EQ(mesh.get_winding(), &WindingTest::clockwise());
    Orv::Testing::load_text(mesh, "winding COUNTERCLOCKWISE;");
    EXPECT_EQ(mesh.get_winding(), &WindingTest::counterclockwise());
}

TEST_F(MeshFiles, ManyBatchesKeepTheirIndices)
{
    Mesh mesh;
    std::vector<std::vector<unsigned>> lists;
    for (unsigned i = 0; i < 40; ++i) {
        Batch batch(i % 2 ? LINES : TRIANGLES);
        std::vector<unsigned> list;
        for (unsigned k = 0; k < (i % 2 ? 2u : 3u); ++k)
            list.push_back(i * 10 + k + (i % 5 == 0 ? 300 : 0));
        batch.append(list);
        mesh.add_batch(batch);
        lists.push_back(list);
    }
    ASSERT_EQ(mesh.get_batches().size(), 40u);
    upload(mesh);
    const Bytes all = index_contents(mesh);
    // The end of the previous batch: each offset must lie at or after it, so batches never
    // overlap. Each offset must also be a multiple of the batch's index size, and the buffer's
    // bytes at that offset must equal the batch's own data.
    unsigned end = 0;
    for (unsigned i = 0; i < 40; ++i) {
        const Batch &b = mesh.get_batches()[i];
        EXPECT_EQ(b.get_buffer(), mesh.get_index_buffer());
        EXPECT_GE(b.get_offset(), end) << i;
        EXPECT_EQ(b.get_offset() % b.get_index_size(), 0u) << i;
        ASSERT_EQ(b.size(), lists[i].size());
        for (unsigned k = 0; k < b.size(); ++k)
            EXPECT_EQ(b.get_index(k), lists[i][k]) << i;
        ASSERT_LE(b.get_offset() + b.get_data_size(), all.size());
        EXPECT_EQ(Bytes(all.begin() + b.get_offset(), all.begin() + b.get_offset() + b.get_data_size()),
                  batch_bytes(b))
            << i;
        end = b.get_offset() + b.get_data_size();
    }
}

// An index the vertices do not reach would make the driver read past the
// vertex buffer: refused once the whole file is read, at the line of the
// batch statement that holds it, wherever the vertices stand in the file.
TEST_F(MeshFiles, IndicesPastTheVerticesAreRefused)
{
    const std::string quad = "vertices VERTEX2 { vertex 0 0; vertex 1 0; vertex 1 1; vertex 0 1; };\n";
    struct Case {
        const char *what;
        std::string text;
        const char *error;
    };
    const Case cases[] = {
        {"largest index reached", quad + "batch TRIANGLES { indices 0 1 2 0 2 3; };", nullptr},
        {"index at the count", quad + "batch TRIANGLE_STRIP { indices 0 1 2 4; };",
         "text:2: std::out_of_range (index 4 is not below the vertex count 4)"},
        {"vertices after the batches", "batch TRIANGLES { indices 0 1 3; };\n" + quad, nullptr},
        {"fewer vertices after the batches",
         "batch TRIANGLES { indices 0 1 2; };\nbatch TRIANGLES { indices 0 2 3; };\n"
         "vertices VERTEX2 { vertex 0 0; vertex 1 0; vertex 1 1; };",
         "text:2: std::out_of_range (index 3 is not below the vertex count 3)"},
        {"joined onto a good batch",
         quad + "batch TRIANGLES { indices 0 1 2; };\n\nbatch TRIANGLES { indices 1 2 70000; };",
         "text:4: std::out_of_range (index 70000 is not below the vertex count 4)"},
        {"no vertices", "batch POINTS { indices 0; };",
         "text:1: std::out_of_range (index 0 is not below the vertex count 0)"},
        {"empty batch without vertices", "batch POINTS { };", nullptr},
        {"indices in a block", quad + "batch LINES\n{\n\tindices 0 1;\n\tindices 2 4294967295;\n};",
         "text:2: std::out_of_range (index 4294967295 is not below the vertex count 4)"},
    };
    for (const Case &c: cases) {
        Mesh mesh;
        const std::string error =
            Orv::Testing::thrown_text<DataFile::data_error>([&] { Orv::Testing::load_text(mesh, c.text); });
        // The helper returns nothing_thrown when the load succeeds, so one comparison covers both
        // outcomes.
        EXPECT_EQ(error, c.error ? c.error : Orv::Testing::nothing_thrown) << c.what;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(MeshFiles, DataSize)
{
    Mesh none;
    EXPECT_EQ(none.get_data_size(), 0u);
    // Without buffers, nothing is counted even after data has loaded.
    none.use_buffers(false);
    Orv::Testing::load_text(none, "vertices VERTEX3 { vertex 0 0 0; vertex 1 0 0; vertex 1 1 0; };\n"
                                  "batch TRIANGLES { indices 0 1 2; };");
    EXPECT_EQ(none.get_data_size(), 0u);

    Mesh quad;
    Orv::Testing::load_text(quad, R"(vertices VERTEX3 { vertex 0 0 0; vertex 1 0 0; vertex 1 1 0; vertex 0 1 0; };
        batch TRIANGLES { indices 0 1 2 0 2 3; };)");
    upload(quad);
    // Four VERTEX3 vertices of 12 bytes each make 48, plus six byte indices, giving 54.
    EXPECT_EQ(quad.get_data_size(), std::uint64_t(48 + 6));
    static_assert(std::is_same_v<decltype(quad.get_data_size()), std::uint64_t>);
}

// Run with and without direct state access.
void expect_binding()
{
    // A program that takes the colour from attribute 3, as quad_text expects.
    const GLuint program = Testing::colour_program();
    glUseProgram(program);
    Mesh mesh;
    Orv::Testing::load_text(mesh, quad_text);
    ASSERT_NE(mesh.get_vertex_setup(), nullptr);
    {
        CallLog log;
        GL::Testing::watch_vertex_calls(log);
        // The second bind finds the mesh already bound, so only one glBindVertexArray is issued.
        mesh.bind();
        mesh.bind();
        EXPECT_EQ(log.count("glBindVertexArray"), 1);
    }
    clear_window();
    for (const Batch &b: mesh.get_batches())
        const_cast<Batch &>(b).draw();
    expect_quad_picture();

    // Move the quad to the right half; the change goes up at the next bind.
    for (unsigned i = 0; i < 4; ++i)
        mesh.modify_vertex(i)[0] += 1.0f;
    // Unbinding first makes the next bind a real one. That bind uploads the change: the first
    // float goes from -1 + 1 to 0.
    Mesh::unbind();
    mesh.bind();
    EXPECT_EQ(Testing::buffer_floats(*mesh.get_vertex_buffer(), 0, 1)[0], 0.0f);
    clear_window();
    for (const Batch &b: mesh.get_batches())
        const_cast<Batch &>(b).draw();
    EXPECT_EQ(Testing::back_pixel(8, 24), 0u);
    EXPECT_EQ(Testing::back_pixel(56, 24), 0xffffffu);

    {
        // A mesh bound and then destroyed inside the scope leaves no current mesh and vertex array
        // binding 0.
        Mesh other;
        Orv::Testing::load_text(other, quad_text);
        other.bind();
        EXPECT_EQ(Mesh::current(), &other);
    }
    EXPECT_EQ(Mesh::current(), nullptr);
    EXPECT_EQ(get_i(GL_VERTEX_ARRAY_BINDING), 0);

    // Unloaded, the setup would name deleted buffers: a bind makes new ones.
    mesh.unload();
    EXPECT_EQ(mesh.get_index_buffer(), nullptr);
    mesh.bind();
    ASSERT_NE(mesh.get_index_buffer(), nullptr);
    EXPECT_EQ(mesh.get_vertex_setup()->get_index_buffer(), mesh.get_index_buffer());
    EXPECT_EQ(Testing::element_buffer_name(), mesh.get_index_buffer()->get_id());
    Mesh::unbind();
    glUseProgram(0);
    glDeleteProgram(program);
}

TEST_F(MeshBinding, BindsOnceAndUploadsChanges)
{
    // The same scenario, run through the direct state access path.
    ASSERT_TRUE(ARB_direct_state_access);
    expect_binding();
}

TEST_F(MeshBindingClassic, BindsOnceAndUploadsChanges)
{
    // The same scenario, run through the classic bind-to-edit path.
    ASSERT_FALSE(ARB_direct_state_access);
    expect_binding();
}

TEST_F(MeshDrawing, DrawRestoresTheElementBinding)
{
    Mesh mesh;
    Orv::Testing::load_text(mesh, quad_text);
    // A foreign element buffer is bound before the draw and must still be bound after it.
    Buffer elements(ELEMENT_ARRAY_BUFFER);
    elements.bind_to(ELEMENT_ARRAY_BUFFER);
    clear_window();
    mesh.draw();
    expect_quad_picture();
    EXPECT_EQ(Testing::element_buffer_name(), elements.get_id());

    Mesh other;
    Orv::Testing::load_text(other, quad_text);
    // A draw while another mesh is bound throws, naming Mesh::draw. The element binding survives
    // this as well.
    other.bind();
    EXPECT_EQ(Orv::Testing::thrown_text([&] { mesh.draw(); }), "Mesh::draw");
    Mesh::unbind();
    EXPECT_EQ(Testing::element_buffer_name(), elements.get_id());

    // The quad turns counter-clockwise: a clockwise winding culls it, and
    // culling is off again afterwards.
    mesh.set_winding(&WindingTest::clockwise());
    clear_window();
    mesh.draw();
    EXPECT_EQ(Testing::back_pixel(8, 24), 0u);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    mesh.set_winding(&WindingTest::counterclockwise());
    clear_window();
    mesh.draw();
    expect_quad_picture();
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    mesh.set_winding(nullptr);

    // Dropping buffers also drops the vertex setup. The draw then reads client memory and still
    // leaves the foreign element buffer bound.
    mesh.use_buffers(false);
    EXPECT_EQ(mesh.get_vertex_buffer(), nullptr);
    EXPECT_EQ(mesh.get_vertex_setup(), nullptr);
    clear_window();
    mesh.draw();
    expect_quad_picture();
    EXPECT_EQ(Testing::element_buffer_name(), elements.get_id());

    // Back into buffers: the batches join the new index buffer.
    mesh.use_buffers(true);
    ASSERT_NE(mesh.get_index_buffer(), nullptr);
    EXPECT_EQ(mesh.get_batches()[0].get_buffer(), mesh.get_index_buffer());
    clear_window();
    mesh.draw();
    expect_quad_picture();
}

// Forty one-triangle batches, alternately TRIANGLES and TRIANGLE_STRIP, in an
// 8 × 5 grid of cells; vertices past 254 make the later batches short ones.
TEST_F(MeshDrawing, ManyBatchesDrawTheirOwnPrimitives)
{
    // Each cell has three triangle vertices followed by five padding ones, so batch i uses indices
    // 8i to 8i + 2. Each cell is 0.25 wide and 0.4 high in normalised coordinates, which is 8 by
    // 9.6 pixels in the 64×48 viewport.
    std::string text = "vertices VERTEX2 {";
    for (unsigned i = 0; i < 40; ++i) {
        const float x = -1.0f + float(i % 8) * 0.25f;
        const float y = -1.0f + float(i / 8) * 0.4f;
        text += Orv::format(" vertex %g %g; vertex %g %g; vertex %g %g;", x, y, x + 0.25f, y, x, y + 0.4f);
        for (unsigned pad = 0; pad < 5; ++pad)
            text += " vertex 0 0;";
    }
    text += " };";
    // Alternating types keeps neighbouring batches from joining, so 40 separate draws happen. From
    // batch 32 on, the indices start at 256 and no longer fit in a byte.
    for (unsigned i = 0; i < 40; ++i)
        text += Orv::format(" batch %s { indices %u %u %u; };", i % 2 ? "TRIANGLE_STRIP" : "TRIANGLES", i * 8,
                            i * 8 + 1, i * 8 + 2);
    Mesh mesh;
    Orv::Testing::load_text(mesh, text);
    ASSERT_EQ(mesh.get_batches().size(), 40u);
    EXPECT_EQ(mesh.get_batches().back().get_data_type(), UNSIGNED_SHORT);
    clear_window();
    mesh.draw();
    for (unsigned i = 0; i < 40; ++i) {
        // The probe at (x+2, y+2) lies inside the lower-left triangle: 2/8 + 2/9.6 ≈ 0.46 < 1. The
        // probe at (x+6, y+7) lies past the hypotenuse: 6/8 + 7/9.6 ≈ 1.48.
        const int x = int(i % 8) * 8;
        const int y = int(float(i / 8) * 9.6f);
        EXPECT_EQ(Testing::back_pixel(x + 2, y + 2), 0xffffffu) << i;
        EXPECT_EQ(Testing::back_pixel(x + 6, y + 7), 0u) << i;
    }
}

TEST_F(MeshDrawing, RestoresWhenABatchThrows)
{
    // Quads need the fixed-function API, which the scenario hides.
    Mesh mesh(ATTRIB2);
    Orv::Testing::load_text(mesh, R"(vertices ATTRIB2_0 { attrib2 0 0.0 0.0; vertex 0 0; attrib2 0 1.0 0.0; vertex 0 0;
            attrib2 0 1.0 1.0; vertex 0 0; attrib2 0 0.0 1.0; vertex 0 0; };
        batch TRIANGLES { indices 0 1 2; };
        batch QUADS { indices 0 1 2 3; };
        winding CLOCKWISE;)");
    ASSERT_EQ(mesh.get_batches().size(), 2u);
    Buffer elements(ELEMENT_ARRAY_BUFFER);
    elements.bind_to(ELEMENT_ARRAY_BUFFER);
    // The QUADS batch throws after the triangles and the clockwise winding have been set up. The
    // draw must still restore the foreign element buffer, clear the current winding test and leave
    // culling off.
    EXPECT_THROW(mesh.draw(), unsupported_extension);
    EXPECT_EQ(Testing::element_buffer_name(), elements.get_id());
    EXPECT_EQ(WindingTest::current(), nullptr);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(MeshDrawing, WithoutBufferObjects)
{
    // This scenario has no buffer objects, so the mesh keeps its data in client memory and reports
    // a data size of 0.
    ASSERT_FALSE(ARB_vertex_buffer_object);
    Mesh mesh;
    Orv::Testing::load_text(mesh, quad_text);
    EXPECT_EQ(mesh.get_index_buffer(), nullptr);
    EXPECT_EQ(mesh.get_data_size(), 0u);
    clear_window();
    mesh.draw();
    expect_quad_picture();

    // An asynchronous load has nothing to upload.
    Mesh loaded;
    // With no GL step needed, the loader runs on either side and one process call finishes it.
    IO::Memory in(quad_text, unsigned(std::strlen(quad_text)));
    std::unique_ptr<Resource::AsyncLoader> loader(loaded.load(in, nullptr));
    EXPECT_FALSE(loader->needs_sync());
    EXPECT_TRUE(loader->process());
    loader.reset();
    EXPECT_EQ(loaded.get_n_vertices(), 4u);
}

// The GL collection with the quad under "quad.mesh".
struct QuadCollection {
    // The builtin source is added to the collection, so the quad text can be found by name.
    QuadCollection()
    {
        source.add_object("quad.mesh", quad_text);
        resources.add_source(source);
    }

    DataFile::BuiltinSource source;
    Resources resources;
};

void tick_until_loaded(ResourceManager &manager, Mesh &mesh)
{
    // Up to 2000 ticks with a 1 ms sleep between them, to give the loading thread time to finish.
    // The ASSERT leaves only this helper when it fails.
    for (int i = 0; i < 2000 && !mesh.is_loaded(); ++i) {
        manager.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(mesh.is_loaded());
}

TEST_F(MeshLoading, InStepsThroughTheManager)
{
    QuadCollection quads;
    ResourceManager manager;
    // Attached to the manager, the mesh loads only when the manager runs its steps, from the
    // location set below.
    Mesh mesh(&manager);
    manager.set_resource_location(mesh, quads.resources, "quad.mesh");
    EXPECT_EQ(mesh.get_load_priority(), 1);
    {
        // GL steps are the odd ones.
        Mesh direct;
        IO::Memory in(quad_text, unsigned(std::strlen(quad_text)));
        // needs_sync marks the steps that need the GL context. Thread and GL steps alternate, and
        // once finished, further process calls keep returning true.
        std::unique_ptr<Resource::AsyncLoader> loader(direct.load(in, nullptr));
        std::string sides;
        bool done = false;
        while (!done) {
            sides += loader->needs_sync() ? 'G' : 'T';
            done = loader->process();
        }
        EXPECT_EQ(sides, "TGTG");
        EXPECT_TRUE(loader->process());
    }

    CallLog log;
    GL::Testing::watch_vertex_calls(log);
    ORV_GL_WATCH(log, glDrawRangeElements);
    ORV_GL_WATCH(log, glMapBuffer);
    ORV_GL_WATCH(log, glMapNamedBuffer);
    ORV_GL_WATCH(log, glMapBufferRange);
    ORV_GL_WATCH(log, glMapNamedBufferRange);
    ORV_GL_WATCH(log, glUnmapBuffer);
    ORV_GL_WATCH(log, glUnmapNamedBuffer);
    clear_window();
    // Drawing before the load is done issues no draw call.
    mesh.draw();
    EXPECT_EQ(log.count("glDrawRangeElements") + log.count("glDrawElements"), 0);
    tick_until_loaded(manager, mesh);
    // Every watched GL call ran on the test thread, which is where the manager's tick performs the
    // GL steps.
    EXPECT_EQ(log.count_off_thread(std::this_thread::get_id()), 0);
    // Two maps are matched by two unmaps, so no buffer is left mapped.
    EXPECT_EQ(log.count("glMapBuffer") + log.count("glMapNamedBuffer") + log.count("glMapBufferRange") +
                  log.count("glMapNamedBufferRange"),
              2);
    EXPECT_EQ(log.count("glUnmapBuffer") + log.count("glUnmapNamedBuffer"), 2);

    EXPECT_EQ(mesh.get_n_vertices(), 4u);
    EXPECT_EQ(index_contents(mesh), (Bytes{0, 1, 2, 0, 2, 3}));
    // Vertices 0 and 1 around the colour word.
    EXPECT_EQ(Testing::buffer_floats(*mesh.get_vertex_buffer(), 0, 2), (std::vector<float>{-1.0f, -1.0f}));
    EXPECT_EQ(Testing::buffer_floats(*mesh.get_vertex_buffer(), 3, 2), (std::vector<float>{0.0f, -1.0f}));
    clear_window();
    mesh.draw();
    expect_quad_picture();

    // Unused for a few frames, the mesh is unloaded; with async off the next
    // use loads it completely before it draws.
    manager.set_max_retain_frames(1);
    for (int i = 0; i < 4; ++i)
        manager.tick();
    EXPECT_FALSE(mesh.is_loaded());
    EXPECT_EQ(mesh.get_data_size(), 0u);
    EXPECT_EQ(mesh.get_n_vertices(), 0u);
    manager.set_async_loads(false);
    clear_window();
    mesh.draw();
    EXPECT_TRUE(mesh.is_loaded());
    expect_quad_picture();
    // Each vertex is 8 bytes for VERTEX2 plus 4 for COLOR4_UBYTE, which is 12, times four
    // vertices, plus six byte indices: 54.
    EXPECT_EQ(mesh.get_data_size(), std::uint64_t(4 * 12 + 6));
}

} // namespace
} // namespace Orv::GL
