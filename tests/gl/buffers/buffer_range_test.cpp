// Buffer ranges on uniform-buffer binding points, read back with
// glGetIntegeri_v; each test is a scenario of its own.

#include "buffer_testing.h"

#include "gl/buffer_range.h"
#include "gl/calls.h"
#include "gl/extensions/arb_uniform_buffer_object.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace Orv::GL {
namespace {

using Orv::Testing::CallLog;
using Orv::Testing::nothing_thrown;
using Orv::Testing::thrown_text;
using Testing::bound_name;
using Testing::Bytes;
using Testing::contents;

using BufferRanges = Testing::Named;

// What OpenGL holds at a uniform binding point.
struct Point {
    GLuint name;
    // Wide enough to hold any GLint the queries return, whatever its sign.
    long long start, size;
    bool operator==(const Point &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Point &p)
{
    return out << p.name << " at " << p.start << " size " << p.size;
}

// Reads the buffer name, start offset and size that OpenGL holds for one uniform binding index.
Point point(unsigned index)
{
    GLint name = 0, start = 0, size = 0;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, index, &name);
    glGetIntegeri_v(GL_UNIFORM_BUFFER_START, index, &start);
    glGetIntegeri_v(GL_UNIFORM_BUFFER_SIZE, index, &size);
    return {GLuint(name), start, size};
}

TEST_F(BufferRanges, StayWithinTheBuffer)
{
    Buffer buffer(UNIFORM_BUFFER);
    buffer.data(64, nullptr);
    struct Case {
        unsigned offset, size;
        bool accepted;
    };
    // A range is accepted only if offset plus size stays within the 64 bytes, so {64, 0} is an
    // empty range at the end, while {65, 0} starts past it. The two wrapping cases would fit a
    // plain 32-bit sum, since 0xFFFFFFFF + 1 wraps to 0, yet they must be rejected.
    const Case cases[] = {
        {0, 64, true},   {64, 0, true},  {16, 48, true}, {64, 1, false},
        {65, 0, false},  {1, 64, false}, {0, 65, false},
        // The sum wraps in 32 bits to 8.
        {16, 0xFFFFFFF8u, false},
        {0xFFFFFFFFu, 1, false},
    };
    for (const Case &c: cases) {
        SCOPED_TRACE(testing::Message() << c.offset << "+" << c.size);
        // The constructor and create_range reject the same cases with the same std::out_of_range
        // text.
        const std::string expected = c.accepted ? nothing_thrown : "BufferRange::BufferRange";
        EXPECT_EQ(thrown_text<std::out_of_range>([&] { BufferRange r(buffer, c.offset, c.size); }), expected);
        EXPECT_EQ(thrown_text<std::out_of_range>([&] { buffer.create_range(c.offset, c.size); }), expected);
    }
    const auto range = buffer.create_range(16, 32);
    EXPECT_EQ(&range->get_buffer(), &buffer);
    EXPECT_EQ(range->get_offset(), 16u);
    EXPECT_EQ(range->get_size(), 32u);

    // A buffer that has never been given data has size 0, so only the empty range at offset 0
    // fits.
    Buffer empty(UNIFORM_BUFFER);
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { BufferRange r(empty, 0, 0); }), nothing_thrown);
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { BufferRange r(empty, 0, 1); }), "BufferRange::BufferRange");
}

TEST_F(BufferRanges, DataWritesTheWindow)
{
    Buffer buffer(UNIFORM_BUFFER);
    buffer.data(8, Bytes(8, 0).data());
    BufferRange range(buffer, 2, 3);
    const unsigned char bytes[] = {7, 8, 9};
    // Only bytes 2 through 4 change; the zeros around them must survive.
    range.data(bytes);
    EXPECT_EQ(contents(buffer), (Bytes{0, 0, 7, 8, 9, 0, 0, 0}));
}

TEST_F(BufferRanges, BindOnlyChanges)
{
    EXPECT_EQ(BufferRange::get_n_uniform_buffer_bindings(), unsigned(get_i(GL_MAX_UNIFORM_BUFFER_BINDINGS)));
    EXPECT_EQ(BufferRange::get_uniform_buffer_alignment(), unsigned(get_i(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT)));
    const unsigned alignment = BufferRange::get_uniform_buffer_alignment();

    Buffer buffer(UNIFORM_BUFFER);
    buffer.data(4 * alignment, nullptr);
    // The offset is one alignment unit, so the range meets GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT.
    BufferRange range(buffer, alignment, 2 * alignment);
    CallLog log;
    ORV_GL_WATCH(log, glBindBufferRange);
    ORV_GL_WATCH(log, glBindBufferBase);

    range.bind_to(UNIFORM_BUFFER, 2);
    range.bind_to(UNIFORM_BUFFER, 2);
    // The second bind to the same point matches the record and sends nothing.
    EXPECT_EQ(log.count("glBindBufferRange"), 1);
    EXPECT_EQ(point(2), (Point{buffer.get_id(), alignment, 2 * alignment}));
    EXPECT_EQ(BufferRange::binding(UNIFORM_BUFFER, 2), &range);
    // Binding a range also records its buffer at the generic uniform point, matching what
    // glBindBufferRange does in OpenGL.
    EXPECT_EQ(Buffer::current(UNIFORM_BUFFER), &buffer);
    EXPECT_EQ(bound_name(GL_UNIFORM_BUFFER_BINDING), buffer.get_id());

    // Another point is another binding.
    log.clear();
    range.bind_to(UNIFORM_BUFFER, 5);
    EXPECT_EQ(log.count("glBindBufferRange", GLenum(GL_UNIFORM_BUFFER), 5u, buffer.get_id()), 1);
    // Point 5 now holds the same window as point 2, and each point keeps its own record.
    EXPECT_EQ(point(5), point(2));

    // Unbinding empties the generic point too, as OpenGL does.
    log.clear();
    BufferRange::unbind_from(UNIFORM_BUFFER, 2);
    BufferRange::unbind_from(UNIFORM_BUFFER, 2);
    BufferRange::unbind_from(UNIFORM_BUFFER, 40);
    // Only the first unbind sends a call. The repeat and point 40, where nothing is bound, send
    // nothing.
    EXPECT_EQ(log.text(), "glBindBufferBase(0x8a11, 0x2, 0)");
    EXPECT_EQ(point(2), (Point{0, 0, 0}));
    EXPECT_EQ(BufferRange::binding(UNIFORM_BUFFER, 2), nullptr);
    EXPECT_EQ(Buffer::current(UNIFORM_BUFFER), nullptr);
    EXPECT_EQ(bound_name(GL_UNIFORM_BUFFER_BINDING), 0u);
    // Clearing point 2 and the generic point leaves point 5 bound.
    EXPECT_EQ(point(5).name, buffer.get_id());

    // set_current only records.
    log.clear();
    // set_current returns true when the record changes and false when it already holds that range,
    // and it never calls OpenGL.
    EXPECT_TRUE(BufferRange::set_current(UNIFORM_BUFFER, 7, &range));
    EXPECT_FALSE(BufferRange::set_current(UNIFORM_BUFFER, 7, &range));
    EXPECT_TRUE(BufferRange::set_current(UNIFORM_BUFFER, 7, nullptr));
    EXPECT_EQ(log.text(), "");
}

TEST_F(BufferRanges, OnlyUniformPoints)
{
    Buffer buffer(UNIFORM_BUFFER);
    buffer.data(64, nullptr);
    BufferRange range(buffer, 0, 64);
    const unsigned limit = BufferRange::get_n_uniform_buffer_bindings();
    CallLog log;
    ORV_GL_WATCH(log, glBindBufferRange);
    ORV_GL_WATCH(log, glBindBufferBase);
    // GL_TEXTURE_BUFFER is cast in directly so that a type outside the accepted ones can be
    // passed.
    const auto other = static_cast<BufferType>(GL_TEXTURE_BUFFER);
    // Every type but UNIFORM_BUFFER is rejected with std::invalid_argument, whether binding,
    // unbinding or only querying.
    for (BufferType type: {ARRAY_BUFFER, PIXEL_UNPACK_BUFFER, other}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { range.bind_to(type, 0); }), "BufferRange::binding");
        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { BufferRange::unbind_from(type, 0); }),
                  "BufferRange::binding");
        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { BufferRange::binding(type, 0); }),
                  "BufferRange::binding");
    }
    // The index equal to the binding limit is the first invalid one and throws std::out_of_range.
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { range.bind_to(UNIFORM_BUFFER, limit); }), "BufferRange::binding");
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { BufferRange::unbind_from(UNIFORM_BUFFER, limit); }),
              "BufferRange::binding");
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { BufferRange::set_current(UNIFORM_BUFFER, limit, &range); }),
              "BufferRange::binding");
    // The rejected calls sent nothing and left the generic point empty.
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(Buffer::current(UNIFORM_BUFFER), nullptr);

    // The last valid index is limit - 1.
    range.bind_to(UNIFORM_BUFFER, limit - 1);
    EXPECT_EQ(point(limit - 1).name, buffer.get_id());

    // A vertex buffer serves as a uniform buffer too.
    Buffer vertices(ARRAY_BUFFER);
    vertices.data(16, nullptr);
    // A range over a buffer created as ARRAY_BUFFER still binds to a uniform point, and becomes
    // the generic uniform buffer.
    BufferRange window(vertices, 0, 16);
    window.bind_to(UNIFORM_BUFFER, 0);
    EXPECT_EQ(point(0), (Point{vertices.get_id(), 0, 16}));
    EXPECT_EQ(Buffer::current(UNIFORM_BUFFER), &vertices);
}

TEST_F(BufferRanges, DestroyingUnbindsEveryPoint)
{
    Buffer buffer(UNIFORM_BUFFER);
    buffer.data(64, nullptr);
    BufferRange other(buffer, 0, 16);
    other.bind_to(UNIFORM_BUFFER, 1);
    auto range = std::make_unique<BufferRange>(buffer, 0, 64);
    range->bind_to(UNIFORM_BUFFER, 0);
    range->bind_to(UNIFORM_BUFFER, 3);

    CallLog log;
    ORV_GL_WATCH(log, glBindBufferBase);
    // Destroying the range clears each point it held, here 0 and then 3. It also clears the
    // generic point, while other stays bound at point 1.
    range.reset();
    EXPECT_EQ(log.text(), "glBindBufferBase(0x8a11, 0, 0) glBindBufferBase(0x8a11, 0x3, 0)");
    EXPECT_EQ(point(0).name, 0u);
    EXPECT_EQ(point(3).name, 0u);
    EXPECT_EQ(BufferRange::binding(UNIFORM_BUFFER, 0), nullptr);
    EXPECT_EQ(BufferRange::binding(UNIFORM_BUFFER, 3), nullptr);
    EXPECT_EQ(Buffer::current(UNIFORM_BUFFER), nullptr);
    EXPECT_EQ(bound_name(GL_UNIFORM_BUFFER_BINDING), 0u);
    EXPECT_EQ(point(1), (Point{buffer.get_id(), 0, 16}));
    EXPECT_EQ(BufferRange::binding(UNIFORM_BUFFER, 1), &other);
}

} // namespace
} // namespace Orv::GL
