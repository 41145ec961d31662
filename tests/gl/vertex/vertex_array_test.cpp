// Vertex arrays on a real context; each test is a scenario of its own
// (tests/gl/extra.cmake), since the current array lasts for the process.

#include "vertex_testing.h"

#include "gl/buffer.h"
#include "gl/calls.h"
#include "gl/exceptions.h"
#include "gl/vertex_array.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace Orv::GL {
namespace {

using Orv::Testing::CallLog;
using Orv::Testing::thrown_text;
using Testing::attribute_enabled;
using Testing::watch_vertex_calls;

using VertexArrays = Orv::Testing::GLTest;
using VertexArraysLegacy = Orv::Testing::GLTest;

// Filled with vertices, so that an array in client memory is dirty.
void fill(VertexArray &array, unsigned vertices)
{
    for (unsigned i = 0; i < vertices; ++i)
        array.append()[0] = float(i);
}

TEST_F(VertexArrays, Slots)
{
    // Stride and offsets count float words, not bytes: 3 + 3 + 2 gives 8, and the normal and
    // texture coordinate start at words 3 and 6.
    VertexArray array((VERTEX3, NORMAL3, TEXCOORD2));
    EXPECT_EQ(array.get_stride(), 8u);
    const auto &slots = array.get_arrays();
    // There is one entry per slot up to the highest slot used. The texture coordinate sits at slot
    // 3, so there are four entries, and the unused colour slot 2 keeps component 0.
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(slots[0].component, VERTEX3);
    EXPECT_EQ(slots[0].offset, 0);
    EXPECT_EQ(slots[1].component, NORMAL3);
    EXPECT_EQ(slots[1].offset, 3);
    EXPECT_EQ(slots[2].component, 0) << "no colour";
    EXPECT_EQ(slots[3].component, TEXCOORD2);
    EXPECT_EQ(slots[3].offset, 6);

    // Attribute 4 and the tangent share slot 11; the later one is fed, the
    // stride counts both.
    VertexArray shared((VERTEX2, ATTRIB3_4, TANGENT3));
    // Two position words, three attribute words and three tangent words give 8. The list runs to
    // slot 11, so it has 12 entries, and the tangent starts after 2 + 3 words, at word 5.
    EXPECT_EQ(shared.get_stride(), 8u);
    ASSERT_EQ(shared.get_arrays().size(), 12u);
    EXPECT_EQ(shared.get_arrays()[11].component, TANGENT3);
    EXPECT_EQ(shared.get_arrays()[11].offset, 5);
    // With the order swapped the attribute is later and takes slot 11. It also follows the two
    // position words and one three-word component, so its offset stays 5.
    shared.reset((VERTEX2, TANGENT3, ATTRIB3_4));
    EXPECT_EQ(shared.get_arrays()[11].component, ATTRIB3_4);
    EXPECT_EQ(shared.get_arrays()[11].offset, 5);

    struct Case {
        VertexComponent component;
        unsigned slot;
    };
    // Read off the table: texture units 0 to 3 map to slots 3 to 6, and units 4 and 7 map to 19
    // and 22. A generic attribute n goes to slot 7 + n, as ATTRIB2_23 at 30 shows. The last case,
    // built by adding 4 * 47 to ATTRIB4, expects 54, which fits that pattern.
    const Case cases[] = {
        {VERTEX4, 0},      {NORMAL3, 1},      {COLOR3_FLOAT, 2},     {TEXCOORD1, 3},
        {TEXCOORD4_3, 6},  {TANGENT3, 11},    {BINORMAL3, 12},       {TEXCOORD2_4, 19},
        {TEXCOORD2_7, 22}, {ATTRIB1, 7},      {ATTRIB2_23, 30},      {VertexComponent(ATTRIB4 + 4 * 47), 54},
    };
    for (const Case &c: cases)
        EXPECT_EQ(VertexArray::get_array_index(c.component), c.slot) << int(c.component);
}

TEST_F(VertexArrays, Filling)
{
    // Two position floats plus the four colour bytes in one word make a stride of 3 words, or 12
    // bytes. A new array holds nothing and is clean.
    VertexArray array((VERTEX2, COLOR4_UBYTE));
    EXPECT_FALSE(array.is_dirty());
    float *v = array.append();
    EXPECT_TRUE(array.is_dirty());
    EXPECT_EQ(v[0], 0.0f);
    v[0] = 1.5f;
    array.append();
    // size counts words and get_data_size counts bytes: two vertices of 3 words are 6 words, or 24
    // bytes.
    EXPECT_EQ(array.size(), 6u);
    EXPECT_EQ(array.get_data_size(), 24u);
    EXPECT_EQ(array.modify(0)[0], 1.5f);
    // modify(i) points at data + i × stride. Index 2 is past the two vertices, so it throws
    // out_of_range with the method's name as its text.
    EXPECT_EQ(array.modify(1), array.get_data() + 3);
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { array.modify(2); }), "VertexArray::modify");

    // Truncating keeps the first vertices and moves a follower in a buffer back.
    Buffer buffer(ARRAY_BUFFER);
    VertexArray follower((VERTEX2, COLOR4_UBYTE));
    array.use_buffer(&buffer);
    // The follower is placed after the array in the same buffer, so its byte offset is the array's
    // 24 bytes.
    follower.use_buffer(&buffer, &array);
    EXPECT_EQ(follower.get_offset(), 24u);
    // Uploading clears the dirty flag, and the check after the next truncate relies on that.
    array.update_buffer();
    // truncate takes a vertex count. 5 is more than the 2 held, so nothing changes.
    array.truncate(5);
    EXPECT_EQ(array.size(), 6u);
    EXPECT_FALSE(array.is_dirty()) << "nothing dropped";
    // Keeping one vertex drops 3 words. Vertex 0 survives with its 1.5, and the follower's offset
    // shrinks to one 12-byte vertex.
    array.truncate(1);
    EXPECT_TRUE(array.is_dirty());
    EXPECT_EQ(array.size(), 3u);
    EXPECT_EQ(array.get_data()[0], 1.5f);
    EXPECT_EQ(follower.get_offset(), 12u);
    follower.use_buffer(nullptr);
    array.use_buffer(nullptr);

    array.clear();
    EXPECT_EQ(array.size(), 0u);
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { array.modify(0); }), "VertexArray::modify");

    VertexArray empty{VertexFormat()};
    // A format with no components cannot be applied, and it has no vertex 0 to modify.
    EXPECT_EQ(thrown_text<invalid_operation>([&] { empty.apply(false); }), "VertexArray::apply");
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { empty.modify(0); }), "VertexArray::modify");
}

TEST_F(VertexArraysLegacy, ChangesOnlyWhatDiffers)
{
    // Strides in the log are bytes: 3 floats + 1 colour word give 16 here, and 3 + 3 + 2 words
    // give 32 for the textured array.
    VertexArray coloured((VERTEX3, COLOR4_UBYTE));
    VertexArray textured((VERTEX3, NORMAL3, TEXCOORD2));
    fill(coloured, 3);
    fill(textured, 3);

    CallLog log;
    watch_vertex_calls(log);
    // The log prints enum arguments in hex and pointers as ptr. A first apply sets and enables
    // every array the format uses.
    coloured.apply(true);
    // The one-word colour goes as four normalised bytes.
    EXPECT_EQ(log.text(), "glVertexPointer(3, 0x1406, 16, ptr) glEnableClientState(0x8074) "
                          "glColorPointer(4, 0x1401, 16, ptr) glEnableClientState(0x8076)");

    log.clear();
    textured.apply(true);
    // The position array is already enabled, so only its pointer goes out again. The normal and
    // texture arrays are enabled, and the colour array, which this format lacks, is disabled.
    EXPECT_EQ(log.text(), "glVertexPointer(3, 0x1406, 32, ptr) "
                          "glNormalPointer(0x1406, 32, ptr) glEnableClientState(0x8075) "
                          "glDisableClientState(0x8076) "
                          "glTexCoordPointer(2, 0x1406, 32, ptr) glEnableClientState(0x8078)");
    EXPECT_EQ(VertexArray::current(), &textured);
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    void *pointer = nullptr;
    glGetPointerv(GL_NORMAL_ARRAY_POINTER, &pointer);
    // The normal pointer lands three position words into the client data.
    EXPECT_EQ(pointer, textured.get_data() + 3);

    // In client memory the current array sends its pointers again.
    log.clear();
    textured.apply(true);
    EXPECT_EQ(log.count("glVertexPointer"), 1);
    EXPECT_EQ(log.count("glEnableClientState"), 0);

    // Destroying another array makes no call; destroying the current one
    // disables its arrays.
    log.clear();
    {
        // This array is never applied and never current, so its destructor has nothing to turn
        // off.
        VertexArray other((VERTEX2, NORMAL3));
    }
    EXPECT_EQ(log.text(), "");
    // A unique_ptr lets the array be destroyed at a chosen point, after the log is cleared.
    std::unique_ptr<VertexArray> doomed = std::make_unique<VertexArray>((VERTEX2, COLOR3_FLOAT));
    fill(*doomed, 1);
    doomed->apply(true);
    log.clear();
    doomed.reset();
    EXPECT_EQ(log.text(), "glDisableClientState(0x8074) glDisableClientState(0x8076)");
    EXPECT_EQ(VertexArray::current(), nullptr);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
}

TEST_F(VertexArraysLegacy, ClientTextureUnits)
{
    // Texture unit 2 is reached only by selecting its client unit, so its pointer is bracketed by
    // unit selections that end on unit 0. The stride is 2 + 2 words, or 16 bytes.
    VertexArray array((VERTEX2, TEXCOORD2_2));
    fill(array, 1);
    CallLog log;
    watch_vertex_calls(log);
    array.apply(true);
    EXPECT_EQ(log.text(), "glVertexPointer(2, 0x1406, 16, ptr) glEnableClientState(0x8074) "
                          "glClientActiveTexture(0x84c2) glTexCoordPointer(2, 0x1406, 16, ptr) "
                          "glEnableClientState(0x8078) glClientActiveTexture(0x84c0)");
    EXPECT_EQ(get_i(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE0);

    // Unit 0 alone never selects a unit.
    VertexArray unit0((VERTEX2, TEXCOORD2));
    fill(unit0, 1);
    log.clear();
    unit0.apply(true);
    EXPECT_EQ(log.count("glClientActiveTexture"), 2) << "unit 2 to disable, then unit 0 again";
    EXPECT_EQ(log.count("glDisableClientState", GLenum(GL_TEXTURE_COORD_ARRAY)), 1);
    EXPECT_EQ(log.count("glEnableClientState", GLenum(GL_TEXTURE_COORD_ARRAY)), 1);
    log.clear();
    // Unit 2 is already off and unit 0's array is on, so a repeat apply selects no unit.
    unit0.apply(true);
    EXPECT_EQ(log.count("glClientActiveTexture"), 0);
}

TEST_F(VertexArraysLegacy, ModeChangeDisablesTheOldMode)
{
    VertexArray array((VERTEX3, COLOR4_UBYTE));
    fill(array, 2);
    array.apply(true);

    CallLog log;
    watch_vertex_calls(log);
    // false feeds generic attributes instead. The old fixed-function arrays are disabled first;
    // then position goes to attribute 0 and the colour bytes go to attribute 3, normalised.
    array.apply(false);
    EXPECT_EQ(log.text(), "glDisableClientState(0x8074) glDisableClientState(0x8076) "
                          "glVertexAttribPointer(0, 3, 0x1406, 0, 16, ptr) glEnableVertexAttribArray(0) "
                          "glVertexAttribPointer(0x3, 4, 0x1401, 0x1, 16, ptr) glEnableVertexAttribArray(0x3)");
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(attribute_enabled(3));

    log.clear();
    // Going back, the attributes are disabled before the client arrays are set again.
    array.apply(true);
    EXPECT_EQ(log.text(), "glDisableVertexAttribArray(0) glDisableVertexAttribArray(0x3) "
                          "glVertexPointer(3, 0x1406, 16, ptr) glEnableClientState(0x8074) "
                          "glColorPointer(4, 0x1401, 16, ptr) glEnableClientState(0x8076)");

    // Re-formatting the current array unbinds it first.
    log.clear();
    array.reset((VERTEX2));
    // Only the old components are disabled, and nothing is set for the new format.
    EXPECT_EQ(log.text(), "glDisableClientState(0x8074) glDisableClientState(0x8076)");
    EXPECT_EQ(VertexArray::current(), nullptr);
}

TEST_F(VertexArraysLegacy, SharedLocationsStayEnabled)
{
    // Attribute 2 fed by a generic attribute, then by the normal.
    VertexArray generic((VERTEX2, ATTRIB3_2));
    VertexArray named((VERTEX2, NORMAL3));
    fill(generic, 1);
    fill(named, 1);
    // Both formats feed attribute 2, so switching either way leaves it enabled. Only unbind turns
    // it off, together with the position's attribute 0.
    generic.apply(false);
    named.apply(false);
    EXPECT_TRUE(attribute_enabled(2));
    generic.apply(false);
    EXPECT_TRUE(attribute_enabled(2));
    VertexArray::unbind();
    EXPECT_FALSE(attribute_enabled(2));
    EXPECT_FALSE(attribute_enabled(0));
}

TEST_F(VertexArrays, BufferedAppliesOnlyChanges)
{
    Buffer buffer(ARRAY_BUFFER);
    VertexArray first((VERTEX2, COLOR4_UBYTE));
    VertexArray array((VERTEX2, COLOR4_UBYTE));
    first.use_buffer(&buffer);
    array.use_buffer(&buffer, &first);
    fill(first, 1);
    fill(array, 2);
    // The offset follows first's size: first was empty when attached, and after fill(first, 1) it
    // holds one 12-byte vertex.
    ASSERT_EQ(array.get_offset(), 12u);

    CallLog log;
    watch_vertex_calls(log);
    // A dirty buffered array is uploaded, and the buffer is bound only while the pointers are set.
    // The pointers are byte offsets: 12 for position and 12 + 8 = 20 for colour, with a stride of
    // 12.
    array.apply(false);
    EXPECT_FALSE(array.is_dirty());
    EXPECT_EQ(log.count("glBindBuffer", GLenum(GL_ARRAY_BUFFER), buffer.get_id()), 1);
    EXPECT_EQ(log.count("glVertexAttribPointer", 0u, 2, GLenum(GL_FLOAT), GLboolean(GL_FALSE), 12,
                        reinterpret_cast<const void *>(12)),
              1);
    EXPECT_EQ(log.count("glVertexAttribPointer", 3u, 4, GLenum(GL_UNSIGNED_BYTE), GLboolean(GL_TRUE), 12,
                        reinterpret_cast<const void *>(20)),
              1);
    EXPECT_EQ(Buffer::current(ARRAY_BUFFER), nullptr) << "unbound again";
    EXPECT_EQ(Testing::array_buffer_name(), 0u);

    log.clear();
    array.apply(false);
    EXPECT_EQ(log.text(), "") << "current and clean";

    // Writing through modify makes the array dirty again. The next apply uploads once and resets
    // both pointers, but enables nothing.
    array.modify(1)[0] = 4.0f;
    log.clear();
    array.apply(false);
    EXPECT_EQ(log.count("glVertexAttribPointer"), 2);
    EXPECT_EQ(log.count("glEnableVertexAttribArray"), 0);
    EXPECT_EQ(log.count("glBufferSubData") + log.count("glNamedBufferSubData"), 1);
    // Buffer word 6 is the array's vertex 1: the array starts at byte 12, which is word 3, and one
    // vertex adds 3 words.
    EXPECT_EQ(Testing::buffer_floats(buffer, 6, 1)[0], 4.0f);
}

TEST_F(VertexArrays, CoreHasNoFixedFunctionArrays)
{
    VertexArray array((VERTEX2, COLOR4_UBYTE));
    // Fixed-function arrays need the legacy feature, which core lacks, and the failed apply leaves
    // no array current.
    EXPECT_EQ(thrown_text<unsupported_extension>([&] { array.apply(true); }), "GL_ORV_legacy_features");
    EXPECT_EQ(VertexArray::current(), nullptr);
}

} // namespace
} // namespace Orv::GL
