// Drawing index batches: the restart state and draw calls in call logs and
// read back from OpenGL (compatibility contexts, which draw without a
// program), and a picture of two quads joined into one strip (core). The
// restart state lasts for the process, so each test is a scenario of its
// own.

#include "vertex_testing.h"

#include "../buffers/buffer_testing.h"

#include "gl/batch.h"
#include "gl/buffer.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_draw_instanced.h"
#include "gl/extensions/arb_shader_objects.h"
#include "gl/extensions/arb_vertex_buffer_object.h"
#include "gl/extensions/ext_draw_range_elements.h"
#include "gl/extensions/nv_primitive_restart.h"
#include "gl/extensions/orv_legacy_features.h"
#include "gl/extensions/orv_primitive_restart.h"
#include "gl/matrix.h"
#include "gl/vertex_array.h"
#include "gl/vertex_array_builder.h"
#include "gl/vertex_setup.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Orv::Testing::CallLog;
using Orv::Testing::thrown_text;
using List = std::vector<unsigned>;

using BatchDraws = Orv::Testing::GLTest;
using BatchPicture = Orv::Testing::GLTest;

// Logs the restart, client-state, ranged, instanced and bind calls, plus buffer uploads through
// the shared helper, so tests can count them or compare them in order.
void watch_batch_calls(CallLog &log)
{
    ORV_GL_WATCH(log, glPrimitiveRestartIndex);
    ORV_GL_WATCH(log, glPrimitiveRestartIndexNV);
    ORV_GL_WATCH(log, glEnableClientState);
    ORV_GL_WATCH(log, glDisableClientState);
    ORV_GL_WATCH(log, glDrawRangeElements);
    ORV_GL_WATCH(log, glDrawElementsInstanced);
    ORV_GL_WATCH(log, glBindBuffer);
    Orv::Testing::watch_buffer_uploads(log);
}


// Both ways of restarting set the one enable and index of the context.
bool restart_enabled()
{
    // Reads the enable from the context itself, so checks see what GL holds rather than what the
    // log recorded.
    return glIsEnabled(GL_PRIMITIVE_RESTART);
}

// Starts at 0, so a query that writes nothing reads as 0.
GLint restart_index()
{
    GLint index = 0;
    glGetIntegerv(GL_PRIMITIVE_RESTART_INDEX, &index);
    return index;
}

// Turns a byte offset into the pointer form that draw calls take when indices come from a bound
// element buffer; at(3) matches a draw that starts 3 bytes in.
const void *at(std::uintptr_t offset)
{
    return reinterpret_cast<const void *>(offset);
}

TEST_F(BatchDraws, RestartState)
{
    ASSERT_FALSE(is_core());
    ASSERT_TRUE(ORV_primitive_restart);
    Buffer buffer(ELEMENT_ARRAY_BUFFER);
    Batch lead(TRIANGLES), strip(LINE_STRIP), second(LINE_STRIP);
    lead.append(List{0, 1, 2});
    strip.append(List{0, 1});
    second.append(List{2, 3});
    strip.append(second);
    lead.use_buffer(&buffer);
    strip.use_buffer(&buffer, &lead);
    // lead's three one-byte indices come first in the shared buffer, so strip starts at byte 3.
    ASSERT_EQ(strip.get_offset(), 3u);

    CallLog log;
    watch_batch_calls(log);
    // strip holds 0, 1, restart, 2, 3: five byte indices with restart index 0xFF.
    strip.draw();
    // The buffer grows to hold both, and only the batch drawn uploads.
    EXPECT_EQ(log.count("glEnable", GLenum(GL_PRIMITIVE_RESTART)), 1);
    EXPECT_EQ(log.count("glPrimitiveRestartIndex", 0xFFu), 1);
    EXPECT_EQ(log.count("glNamedBufferData"), 1);
    EXPECT_EQ(log.count("glNamedBufferSubData", buffer.get_id(), GLintptr(3), GLsizeiptr(5)), 1);
    EXPECT_EQ(log.count("glDrawRangeElements", GLenum(GL_LINE_STRIP), 0u, 3u, GLsizei(5),
                        GLenum(GL_UNSIGNED_BYTE), at(3)),
              1);
    // The first three bytes stay zero because lead has not been uploaded yet; bytes 3 to 7 are the
    // strip.
    EXPECT_EQ(Testing::contents(buffer), (Testing::Bytes{0, 0, 0, 0, 1, 0xFF, 2, 3}));
    EXPECT_TRUE(restart_enabled());
    EXPECT_EQ(restart_index(), 0xFF);
    // The draw binds the buffer only for itself.
    EXPECT_EQ(Testing::bound_name(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0u) << "restored";

    // Again: nothing but the draw and its bind.
    log.clear();
    strip.draw();
    // With the state already matching and nothing dirty, the second draw makes no restart or
    // upload calls; the range 0 to 3 and count 5 are unchanged.
    EXPECT_EQ(log.text(), "glBindBuffer(0x8893, " + Orv::Testing::Value::of(buffer.get_id()).text() +
                              ") glDrawRangeElements(0x3, 0, 0x3, 5, 0x1401, 0x3) glBindBuffer(0x8893, 0)");

    // Instances draw with the same state.
    log.clear();
    strip.draw_instanced(4);
    EXPECT_EQ(log.count("glDrawElementsInstanced", GLenum(GL_LINE_STRIP), GLsizei(5), GLenum(GL_UNSIGNED_BYTE),
                        at(3), GLsizei(4)),
              1);
    EXPECT_EQ(log.count("glPrimitiveRestartIndex"), 0);

    // Without restart: left on while its index lies above every index of
    // the batch, else turned off.
    log.clear();
    // lead has no restart index and its largest index 2 lies below 0xFF, so restart stays on; its
    // first draw uploads its own three bytes at offset 0.
    lead.draw();
    EXPECT_EQ(log.count("glDisable"), 0);
    EXPECT_EQ(log.count("glNamedBufferSubData", buffer.get_id(), GLintptr(0), GLsizeiptr(3)), 1);
    EXPECT_TRUE(restart_enabled());

    Batch wide(LINE_STRIP), wide_end(LINE_STRIP), below(TRIANGLES), reaching(TRIANGLES);
    wide.append(List{0, 1});
    // Index 300 makes wide 16-bit, so its join uses restart index 0xFFFF, found at position 2.
    wide_end.append(List{2, 300});
    wide.append(wide_end);
    ASSERT_EQ(wide.get_index(2), 0xFFFFu);
    // below's largest index 0xFFFE lies under the current 0xFFFF, so restart stays on; reaching
    // holds 0xFFFF itself, which would read as a restart, so restart is turned off and the
    // recorded index becomes 0.
    below.append(List{0, 1, 0xFFFE});
    reaching.append(List{0, 1, 0xFFFF});
    log.clear();
    wide.draw();
    EXPECT_EQ(log.count("glEnable", GLenum(GL_PRIMITIVE_RESTART)), 0) << "already on";
    EXPECT_EQ(log.count("glPrimitiveRestartIndex", 0xFFFFu), 1);
    below.draw();
    EXPECT_EQ(log.count("glDisable"), 0);
    EXPECT_EQ(restart_index(), 0xFFFF);
    reaching.draw();
    EXPECT_EQ(log.count("glDisable", GLenum(GL_PRIMITIVE_RESTART)), 1);
    EXPECT_FALSE(restart_enabled());
    EXPECT_EQ(Batch::get_restart_index(), 0u);

    // Off already: no call.
    log.clear();
    // Setting 0 while restart is already off makes no call; setting 7 afterwards both enables
    // restart and sets the index.
    Batch::set_restart_index(0);
    reaching.draw();
    EXPECT_EQ(log.count("glDisable"), 0);
    Batch::set_restart_index(7);
    // reaching is 32-bit because it holds 0xFFFF, which is why this draw uses a different index
    // type from the earlier ones.
    EXPECT_EQ(log.text(), "glDrawRangeElements(0x4, 0, 0xffff, 3, 0x1405, ptr) glEnable(0x8f9d) "
                          "glPrimitiveRestartIndex(0x7)");
    EXPECT_EQ(restart_index(), 7);
}

TEST_F(BatchDraws, ClientMemory)
{
    ASSERT_FALSE(is_core());
    Buffer other(ELEMENT_ARRAY_BUFFER);
    // A buffer bound by the caller must survive the draw.
    other.bind_to(ELEMENT_ARRAY_BUFFER);
    Batch batch(QUADS);
    batch.append(List{4, 5, 6, 7});

    CallLog log;
    watch_batch_calls(log);
    // With no use_buffer the indices stay in client memory, so the draw passes the batch's own
    // data pointer.
    batch.draw();
    // Unbound for the draw, bound again afterwards.
    EXPECT_EQ(log.count("glDrawRangeElements", GLenum(GL_QUADS), 4u, 7u, GLsizei(4), GLenum(GL_UNSIGNED_BYTE),
                        batch.get_data_pointer()),
              1);
    EXPECT_EQ(log.count("glBindBuffer", GLenum(GL_ELEMENT_ARRAY_BUFFER), 0u), 1);
    EXPECT_EQ(Testing::bound_name(GL_ELEMENT_ARRAY_BUFFER_BINDING), other.get_id());
    // Clears the binding for the tests that follow in the same process.
    Buffer::unbind_from(ELEMENT_ARRAY_BUFFER);
}

TEST_F(BatchDraws, WithoutRangeDraws)
{
    // Without EXT_draw_range_elements the batch falls back to a draw with no index range.
    ASSERT_FALSE(EXT_draw_range_elements);
    CallLog log;
    watch_batch_calls(log);
    Batch batch(TRIANGLES);
    batch.append(List{2, 3, 4});
    batch.draw();
    EXPECT_EQ(log.text(), "glDrawElements(0x4, 3, 0x1401, ptr)");
}

// On the NV path restart is enabled through client state instead of glEnable, and the index is set
// through the NV call.
TEST_F(BatchDraws, NvRestart)
{
    ASSERT_FALSE(ORV_primitive_restart);
    ASSERT_TRUE(NV_primitive_restart);
    CallLog log;
    watch_batch_calls(log);
    Batch strip(TRIANGLE_STRIP), second(TRIANGLE_STRIP);
    strip.append(List{0, 1, 2});
    second.append(List{3, 4, 5});
    strip.append(second);
    // Two strips of three joined by a restart give 7 indices with range 0 to 5.
    strip.draw();
    EXPECT_EQ(log.text(), "glEnableClientState(0x8558) glPrimitiveRestartIndexNV(0xff) "
                          "glDrawRangeElements(0x5, 0, 0x5, 7, 0x1401, ptr)");
    EXPECT_TRUE(restart_enabled());
    EXPECT_EQ(restart_index(), 0xFF);

    log.clear();
    Batch::set_restart_index(0);
    // The repeated 0 makes no call, so the log shows a single disable.
    Batch::set_restart_index(0);
    EXPECT_EQ(log.text(), "glDisableClientState(0x8558)");
    EXPECT_FALSE(restart_enabled());
}

// Core, with both restart names disabled: no restart, no quads.
TEST_F(BatchDraws, CoreWithoutRestart)
{
    ASSERT_TRUE(is_core());
    CallLog log;
    watch_batch_calls(log);
    // Setting 0 is accepted because it turns nothing on.
    Batch::set_restart_index(0);
    // Any other index throws, names the NV extension and leaves the index at 0.
    EXPECT_EQ(thrown_text<unsupported_extension>([] { Batch::set_restart_index(5); }), "GL_NV_primitive_restart");
    EXPECT_EQ(Batch::get_restart_index(), 0u);
    Batch quads(QUADS);
    quads.append(List{0, 1, 2, 3});
    EXPECT_EQ(thrown_text<unsupported_extension>([&] { quads.draw(); }), "GL_ORV_legacy_features");
    // Both failures happen before any GL call.
    EXPECT_EQ(log.text(), "");
}

// Two quads of one colour, 0-3 on the left and 4-7 on the right, as two
// strips joined into one batch and drawn with one call. A bad join draws
// triangles across the gap between them.
void draw_two_quads(bool restart)
{
    // The quads span x from -0.9 to -0.1 and from 0.1 to 0.9 in clip space, which is pixels 3.2 to
    // 28.8 and 35.2 to 60.8 of 64. Pixels 8 to 24 are left, 40 to 56 are right and 32 is the gap.
    // y from -0.5 to 0.5 is rows 12 to 36 of 48.
    constexpr int width = 64, height = 48;
    constexpr unsigned clear_colour = 0x0000ff, quad_colour = 0xff7f00;

    Buffer vertices(ARRAY_BUFFER);
    VertexArray array((VERTEX2, COLOR4_UBYTE));
    array.use_buffer(&vertices);
    VertexArrayBuilder builder(array);
    // 0.5 of 255 stores as 0x7f, giving the quad_colour checked below.
    builder.color(1.0f, 0.5f, 0.0f);
    // The second pass is translated by 1, which moves -0.9 to -0.1 onto 0.1 to 0.9; push and pop
    // keep the translation from building up.
    for (float shift: {0.0f, 1.0f}) {
        builder.matrix.push();
        builder.matrix.multiply(Matrix::translation(shift, 0.0f, 0.0f));
        builder.vertex(-0.9f, -0.5f);
        builder.vertex(-0.1f, -0.5f);
        builder.vertex(-0.9f, 0.5f);
        builder.vertex(-0.1f, 0.5f);
        builder.matrix.pop();
    }
    array.update_buffer();

    Buffer indices(ELEMENT_ARRAY_BUFFER);
    Batch strips(TRIANGLE_STRIP), right(TRIANGLE_STRIP);
    strips.append(List{0, 1, 2, 3});
    right.append(List{4, 5, 6, 7});
    strips.append(right);
    strips.use_buffer(&indices);
    // A restart join adds one index (4+1+4 = 9), while a degenerate join adds two by repeating 3
    // and 4 (4+2+4 = 10).
    EXPECT_EQ(strips.size(), restart ? 9u : 10u);

    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const GLuint program = Testing::colour_program();
    {
        VertexSetup setup;
        setup.set_vertex_array(array);
        setup.set_index_buffer(indices);
        setup.bind();
        glUseProgram(program);
        CallLog log;
        watch_batch_calls(log);
        strips.draw();
        // Only the restart scenario enables restart; either way the whole batch is one ranged
        // draw.
        EXPECT_EQ(log.count("glEnable", GLenum(GL_PRIMITIVE_RESTART)), restart ? 1 : 0);
        EXPECT_EQ(log.count("glDrawRangeElements"), 1);
        glUseProgram(0);
        VertexSetup::unbind();
    }
    glDeleteProgram(program);
    // Checked before reading pixels, so an error from the setup or the draw shows here.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    for (int x: {8, 16, 24})
        EXPECT_EQ(Testing::back_pixel(x, height / 2), quad_colour) << "left quad at " << x;
    for (int x: {40, 48, 56})
        EXPECT_EQ(Testing::back_pixel(x, height / 2), quad_colour) << "right quad at " << x;
    for (int y: {16, 24, 32})
        EXPECT_EQ(Testing::back_pixel(width / 2, y), clear_colour) << "gap at " << y;
    EXPECT_EQ(Testing::back_pixel(16, height - 4), clear_colour) << "above";
}

TEST_F(BatchPicture, Restart)
{
    ASSERT_TRUE(is_core());
    ASSERT_TRUE(ORV_primitive_restart);
    draw_two_quads(true);
}

TEST_F(BatchPicture, Degenerate)
{
    ASSERT_TRUE(is_core());
    ASSERT_FALSE(ORV_primitive_restart);
    draw_two_quads(false);
}

} // namespace
} // namespace Orv::GL
