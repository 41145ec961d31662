// Buffers on a real context, edited by name and by binding; each test is a
// scenario of its own (tests/gl/extra.cmake), since binding records and the
// editing path last for the process.

#include "buffer_testing.h"

#include "gl/buffer.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_map_buffer_range.h"
#include "gl/extensions/arb_vertex_buffer_object.h"
#include "gl/extensions/oes_mapbuffer.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace Orv::GL {
namespace {

using Orv::Testing::CallLog;
using Orv::Testing::nothing_thrown;
using Orv::Testing::thrown_text;
using Testing::binding_query;
using Testing::bound_name;
using Testing::Bytes;
using Testing::contents;

// The five types the engine accepts; OnlyFiveTypes shows that another value, GL_TEXTURE_BUFFER, is
// refused with std::invalid_argument.
constexpr BufferType all_types[] = {ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER, PIXEL_PACK_BUFFER, PIXEL_UNPACK_BUFFER,
                                    UNIFORM_BUFFER};

void watch_buffer_calls(CallLog &log)
{
    // Only glBindBuffer must be watchable, since every test counts it; the other results are
    // ignored, so a context lacking some map or named entry points still runs the test.
    ASSERT_TRUE(ORV_GL_WATCH(log, glBindBuffer));
    ORV_GL_WATCH(log, glBufferData);
    ORV_GL_WATCH(log, glBufferSubData);
    ORV_GL_WATCH(log, glMapBufferRange);
    ORV_GL_WATCH(log, glMapBuffer);
    ORV_GL_WATCH(log, glUnmapBuffer);
    ORV_GL_WATCH(log, glNamedBufferData);
    ORV_GL_WATCH(log, glNamedBufferSubData);
    ORV_GL_WATCH(log, glMapNamedBufferRange);
    ORV_GL_WATCH(log, glMapNamedBuffer);
    ORV_GL_WATCH(log, glUnmapNamedBuffer);
}

// Bound to ARRAY_BUFFER by the engine and by OpenGL.
void expect_array_buffer(const Buffer &buffer)
{
    EXPECT_EQ(Buffer::current(ARRAY_BUFFER), &buffer);
    EXPECT_EQ(bound_name(GL_ARRAY_BUFFER_BINDING), buffer.get_id());
}

ORV_BUFFER_TEST(Buffers, BindOnlyChanges)
{
    CallLog log;
    watch_buffer_calls(log);
    for (BufferType type: all_types) {
        SCOPED_TRACE(binding_query(type));
        auto buffer = std::make_unique<Buffer>(type);
        // Cleared after construction, so the count covers only the two bind_to calls and shows
        // that the second one, to the type already recorded, issues nothing.
        log.clear();
        buffer->bind_to(type);
        buffer->bind_to(type);
        EXPECT_EQ(log.count("glBindBuffer"), 1);
        EXPECT_EQ(Buffer::current(type), buffer.get());
        EXPECT_EQ(Buffer::binding(type), buffer.get());
        EXPECT_EQ(bound_name(binding_query(type)), buffer->get_id());

        // Destroying it empties the record, and OpenGL agrees.
        buffer.reset();
        EXPECT_EQ(Buffer::current(type), nullptr);
        EXPECT_EQ(bound_name(binding_query(type)), 0u);

        log.clear();
        // Unbinding a type whose record is already empty must issue no glBindBuffer at all.
        Buffer::unbind_from(type);
        EXPECT_EQ(log.text(), "") << "unbinding an empty record";
    }

    // Unbinding a bound type, and destroying a buffer bound elsewhere.
    Buffer a(ARRAY_BUFFER), b(ARRAY_BUFFER);
    a.bind_to(ARRAY_BUFFER);
    log.clear();
    Buffer::unbind_from(ARRAY_BUFFER);
    EXPECT_EQ(log.text(), "glBindBuffer(0x8892, 0)");
    EXPECT_EQ(Buffer::current(ARRAY_BUFFER), nullptr);
    b.bind_to(ARRAY_BUFFER);
    {
        // c is bound only to UNIFORM_BUFFER, so its destruction clears that record and leaves b
        // recorded and bound at ARRAY_BUFFER.
        Buffer c(ARRAY_BUFFER);
        c.bind_to(UNIFORM_BUFFER);
    }
    expect_array_buffer(b);
    EXPECT_EQ(Buffer::current(UNIFORM_BUFFER), nullptr);

    // set_current only records.
    log.clear();
    // set_current returns true only when the record changes: the same pointer a second time
    // returns false, and neither call reaches OpenGL.
    EXPECT_TRUE(Buffer::set_current(ARRAY_BUFFER, &a));
    EXPECT_FALSE(Buffer::set_current(ARRAY_BUFFER, &a));
    EXPECT_EQ(Buffer::current(ARRAY_BUFFER), &a);
    EXPECT_EQ(log.text(), "");
    // Puts the record back to b, which OpenGL still holds from b.bind_to above, so record and
    // context agree again when a and b are destroyed.
    Buffer::set_current(ARRAY_BUFFER, &b);
}

ORV_BUFFER_TEST(Buffers, OnlyFiveTypes)
{
    const auto other = static_cast<BufferType>(GL_TEXTURE_BUFFER);
    Buffer buffer(ARRAY_BUFFER);
    CallLog log;
    watch_buffer_calls(log);
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { Buffer b(other); }), "Buffer::binding");
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { buffer.bind_to(other); }), "Buffer::binding");
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { Buffer::unbind_from(other); }), "Buffer::binding");
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { Buffer::current(other); }), "Buffer::binding");
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { Buffer::binding(other); }), "Buffer::binding");
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { Buffer::set_current(other, &buffer); }),
              "Buffer::binding");
    // The log started after buffer was built, so an empty log shows that none of the six refused
    // calls reached a watched entry point.
    EXPECT_EQ(log.text(), "");
}

TEST_F(BuffersNamed, ArrayBufferAsPixelUnpack)
{
    Buffer buffer(ARRAY_BUFFER);
    // A buffer created for ARRAY_BUFFER can be bound to another type; only the record of the type
    // it is bound to changes.
    buffer.bind_to(PIXEL_UNPACK_BUFFER);
    EXPECT_EQ(Buffer::current(PIXEL_UNPACK_BUFFER), &buffer);
    EXPECT_EQ(Buffer::current(ARRAY_BUFFER), nullptr);
    EXPECT_EQ(bound_name(GL_PIXEL_UNPACK_BUFFER_BINDING), buffer.get_id());
    Buffer::unbind_from(PIXEL_UNPACK_BUFFER);
}

TEST_F(BuffersNamed, WithoutPixelBuffers)
{
    Buffer buffer(ARRAY_BUFFER);
    // With GL_ARB_pixel_buffer_object missing, the bind throws an unsupported_extension naming it,
    // and neither the record nor OpenGL's binding changes.
    EXPECT_EQ(thrown_text<unsupported_extension>([&] { buffer.bind_to(PIXEL_UNPACK_BUFFER); }),
              "GL_ARB_pixel_buffer_object");
    EXPECT_EQ(Buffer::current(PIXEL_UNPACK_BUFFER), nullptr);
    EXPECT_EQ(bound_name(GL_PIXEL_UNPACK_BUFFER_BINDING), 0u);
    EXPECT_EQ(thrown_text<unsupported_extension>([] { Buffer b(PIXEL_PACK_BUFFER); }),
              "GL_ARB_pixel_buffer_object");
    // Types outside the missing extension still bind as usual after the refusals.
    buffer.bind_to(ARRAY_BUFFER);
    expect_array_buffer(buffer);
}

// Sixteen distinct bytes, so a patch or read at a wrong offset shows up in the comparison.
const unsigned char bytes16[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Edits of b while a is bound to the same type: by name they bind nothing;
// by binding they bind b and then a again. Either way a stays bound.
ORV_BUFFER_TEST(Buffers, EditsReadBack)
{
    Buffer a(ARRAY_BUFFER), b(ARRAY_BUFFER);
    a.bind_to(ARRAY_BUFFER);
    CallLog log;
    watch_buffer_calls(log);

    // set_usage binds nothing: the two binds of b counted in the bound path come from data and
    // sub_data, and the usage reaches OpenGL with data as GL_DYNAMIC_DRAW.
    b.set_usage(DYNAMIC_DRAW);
    b.data(16, bytes16);
    EXPECT_EQ(b.get_size(), 16u);
    EXPECT_EQ(b.get_usage(), DYNAMIC_DRAW);
    const unsigned char patch[3] = {0xA0, 0xA1, 0xA2};
    b.sub_data(5, 3, patch);
    if (named) {
        EXPECT_EQ(log.count("glBindBuffer"), 0);
        EXPECT_EQ(log.count("glNamedBufferData", b.get_id(), 16, bytes16, GLenum(GL_DYNAMIC_DRAW)), 1);
        EXPECT_EQ(log.count("glNamedBufferSubData", b.get_id(), 5, 3, patch), 1);
    } else {
        // Each of the two edits binds b and then a again, giving two binds of each name.
        EXPECT_EQ(log.count("glBindBuffer", GLenum(GL_ARRAY_BUFFER), b.get_id()), 2);
        EXPECT_EQ(log.count("glBindBuffer", GLenum(GL_ARRAY_BUFFER), a.get_id()), 2);
        EXPECT_EQ(log.count("glBufferData", GLenum(GL_ARRAY_BUFFER), 16, bytes16, GLenum(GL_DYNAMIC_DRAW)), 1);
        EXPECT_EQ(log.count("glBufferSubData", GLenum(GL_ARRAY_BUFFER), 5, 3, patch), 1);
    }
    expect_array_buffer(a);
    Bytes expected(bytes16, bytes16 + 16);
    // Expected bytes are 1 to 16 with positions 5, 6 and 7 replaced by A0, A1, A2, so byte 5 reads
    // A0 instead of 6.
    std::memcpy(&expected[5], patch, 3);
    EXPECT_EQ(contents(b), expected);

    // The whole storage is mapped.
    auto *mapped = static_cast<unsigned char *>(b.map(READ_WRITE));
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(Bytes(mapped, mapped + 16), expected);
    mapped[15] = 0xFF;
    EXPECT_TRUE(b.unmap());
    expected[15] = 0xFF;
    EXPECT_EQ(contents(b), expected);

    mapped = static_cast<unsigned char *>(b.map(WRITE_ONLY));
    ASSERT_NE(mapped, nullptr);
    std::memset(mapped, 0x5A, 16);
    EXPECT_TRUE(b.unmap());
    // The write-only map overwrote every byte, so the earlier patch and the 0xFF at position 15
    // are gone.
    EXPECT_EQ(contents(b), Bytes(16, 0x5A));
    if (named) {
        EXPECT_EQ(log.count("glMapNamedBufferRange", b.get_id(), 0, 16, GLbitfield(GL_MAP_READ_BIT | GL_MAP_WRITE_BIT)), 1);
        EXPECT_EQ(log.count("glMapNamedBufferRange", b.get_id(), 0, 16, GLbitfield(GL_MAP_WRITE_BIT)), 1);
        EXPECT_EQ(log.count("glBindBuffer"), 0);
    } else {
        EXPECT_EQ(log.count("glMapBufferRange", GLenum(GL_ARRAY_BUFFER), 0, 16, GLbitfield(GL_MAP_WRITE_BIT)), 1);
        EXPECT_EQ(log.count("glUnmapBuffer", GLenum(GL_ARRAY_BUFFER)), 2);
    }
    expect_array_buffer(a);

    // A reallocation without data keeps the new size.
    b.data(40, nullptr);
    EXPECT_EQ(b.get_size(), 40u);
    EXPECT_EQ(contents(b).size(), 40u);
    expect_array_buffer(a);
}

// OpenGL refuses a mapping without access bits and one of no bytes; the
// failure is thrown, and a stays bound all the same.
ORV_BUFFER_TEST(Buffers, FailedMapThrows)
{
    Buffer a(ARRAY_BUFFER), b(ARRAY_BUFFER), empty(ARRAY_BUFFER);
    b.data(16, bytes16);
    a.bind_to(ARRAY_BUFFER);
    CallLog log;
    watch_buffer_calls(log);

    // GL_READ_WRITE + 1 matches no access value, so map passes zero access bits; OpenGL refuses,
    // map throws invalid_operation and leaves the GL error set for the next check.
    EXPECT_EQ(thrown_text<invalid_operation>([&] { b.map(static_cast<BufferAccess>(GL_READ_WRITE + 1)); }),
              "Buffer::map");
    EXPECT_NE(::glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(log.count(named ? "glMapNamedBufferRange" : "glMapBufferRange", named ? b.get_id() : GL_ARRAY_BUFFER,
                        0, 16, GLbitfield(0)),
              1);
    expect_array_buffer(a);

    // The empty buffer has size 0, so its map covers no bytes and is refused too; the error is
    // then cleared unchecked so later queries start clean.
    EXPECT_EQ(thrown_text<invalid_operation>([&] { empty.map(WRITE_ONLY); }), "Buffer::map");
    ::glGetError();
    expect_array_buffer(a);
    // Failed maps leave b's data exactly as written at the start.
    EXPECT_EQ(contents(b), Bytes(bytes16, bytes16 + 16));
}

// Without GL_ARB_map_buffer_range the access value goes to OpenGL as it is.
ORV_BUFFER_TEST(Buffers, MapWithoutRanges)
{
    ASSERT_FALSE(ARB_map_buffer_range);
    Buffer b(ELEMENT_ARRAY_BUFFER);
    b.data(16, bytes16);
    CallLog log;
    watch_buffer_calls(log);
    // The access value reaches glMapBuffer or glMapNamedBuffer unchanged as GL_READ_WRITE, and no
    // range call is made.
    auto *mapped = static_cast<unsigned char *>(b.map(READ_WRITE));
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(Bytes(mapped, mapped + 16), Bytes(bytes16, bytes16 + 16));
    mapped[0] = 0x77;
    EXPECT_TRUE(b.unmap());
    if (named)
        EXPECT_EQ(log.count("glMapNamedBuffer", b.get_id(), GLenum(GL_READ_WRITE)), 1);
    else
        EXPECT_EQ(log.count("glMapBuffer", GLenum(GL_ELEMENT_ARRAY_BUFFER), GLenum(GL_READ_WRITE)), 1);
    EXPECT_EQ(log.count(named ? "glMapNamedBufferRange" : "glMapBufferRange"), 0);
    EXPECT_EQ(contents(b)[0], 0x77);
    // By binding, map and unmap bind the element buffer and then restore the earlier empty record.
    EXPECT_EQ(Buffer::current(ELEMENT_ARRAY_BUFFER), nullptr);
}

TEST_F(BuffersBound, NoWayToMap)
{
    // Without GL_OES_mapbuffer on a context that edits by binding, map throws before any call;
    // unmap of a buffer never mapped returns true without calling OpenGL, and the log stays empty.
    ASSERT_FALSE(OES_mapbuffer);
    Buffer b(ARRAY_BUFFER);
    b.data(16, bytes16);
    CallLog log;
    watch_buffer_calls(log);
    EXPECT_EQ(thrown_text<invalid_operation>([&] { b.map(WRITE_ONLY); }), "Buffer::map");
    EXPECT_TRUE(b.unmap());
    EXPECT_EQ(log.text(), "");
}

} // namespace
} // namespace Orv::GL
