// Vertex setups on a core context, written by name (the Named suites) or
// while bound (the Bound suites, without direct state access); each test is
// a scenario of its own (tests/gl/extra.cmake).

#include "vertex_testing.h"

#include "../buffers/buffer_testing.h"

#include "gl/buffer.h"
#include "gl/calls.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_instanced_arrays.h"
#include "gl/vertex_array.h"
#include "gl/vertex_setup.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Orv::GL {
namespace {

using Orv::Testing::CallLog;
using Orv::Testing::nothing_thrown;
using Orv::Testing::thrown_text;
using Testing::attribute_enabled;
using Testing::attribute_i;
using Testing::element_buffer_name;
using Testing::watch_vertex_calls;

const void *at(std::uintptr_t offset)
{
    // Turns a byte offset into the pointer form that glVertexAttribPointer takes, for matching
    // logged calls.
    return reinterpret_cast<const void *>(offset);
}

// The call text of a glBindVertexArray.
std::string bind_call(GLuint id)
{
    // Formats the id the way the call log prints values, so whole call texts can be compared.
    return "glBindVertexArray(" + Orv::Testing::Value::of(id).text() + ")";
}

// An array of n vertices in a buffer of its own, uploaded.
struct BufferedArray {
    // buffer is declared before array, so it is built first and destroyed last, and array can be
    // attached to it here.
    BufferedArray(const VertexFormat &format, unsigned n) : array(format)
    {
        array.use_buffer(&buffer);
        for (unsigned i = 0; i < n; ++i)
            array.append();
        // The upload means the setup later feeds from data already in the buffer.
        array.update_buffer();
    }

    Buffer buffer{ARRAY_BUFFER};
    VertexArray array;
};

// What each component of the format below feeds: attribute, words, type,
// normalised, byte offset.
struct Fed {
    GLuint index;
    GLint size;
    GLenum type;
    GLboolean normalized;
    unsigned offset;
};
// Offsets are bytes: 2 floats take 8, the colour word sits at 8, three floats start at 12, and the
// two-float texture coordinates start at 24 and 32. Texture units 0 and 1 feed attributes 8 and 9.
const Fed fed[] = {
    {0, 2, GL_FLOAT, GL_FALSE, 0},        // VERTEX2
    {3, 4, GL_UNSIGNED_BYTE, GL_TRUE, 8}, // COLOR4_UBYTE
    {6, 3, GL_FLOAT, GL_FALSE, 12},       // ATTRIB3_6
    {8, 2, GL_FLOAT, GL_FALSE, 24},       // TEXCOORD2
    {9, 2, GL_FLOAT, GL_FALSE, 32},       // TEXCOORD2_1
};
const VertexFormat fed_format = (VERTEX2, COLOR4_UBYTE, ATTRIB3_6, TEXCOORD2, TEXCOORD2_1);
// 2 + 1 + 3 + 2 + 2 = 10 words, or 40 bytes.
constexpr GLsizei fed_stride = 40;

ORV_BUFFER_TEST(VertexSetups, Feeds)
{
    BufferedArray vertices(fed_format, 3);
    // This second buffered array holds two one-component vertices that feed attribute 10 per
    // instance.
    BufferedArray instances(VertexFormat(ATTRIB4_10), 2);
    Buffer indices(ELEMENT_ARRAY_BUFFER);
    const unsigned short triangle[] = {0, 1, 2};
    indices.data(sizeof triangle, triangle);

    CallLog log;
    watch_vertex_calls(log);
    VertexSetup setup;
    const GLuint id = setup.get_id();
    // Watching starts before construction, so the single creating call is caught. named decides
    // which of the two calls it is.
    EXPECT_EQ(log.count(named ? "glCreateVertexArrays" : "glGenVertexArrays"), 1);
    EXPECT_NE(id, 0u);

    log.clear();
    setup.set_vertex_array(vertices.array);
    setup.set_index_buffer(indices);
    // With direct state access, the binding, a divisor of 0, each attribute and the element buffer
    // are written at once without binding. Otherwise nothing is sent until bind.
    if (named) {
        // At once, into the unbound object.
        EXPECT_EQ(log.count("glVertexArrayVertexBuffer", id, 0u, vertices.buffer.get_id(), GLintptr(0), fed_stride),
                  1);
        EXPECT_EQ(log.count("glVertexArrayBindingDivisor", id, 0u, 0u), 1);
        for (const Fed &f: fed) {
            SCOPED_TRACE(f.index);
            EXPECT_EQ(log.count("glVertexArrayAttribFormat", id, f.index, f.size, f.type, f.normalized, f.offset), 1);
            EXPECT_EQ(log.count("glVertexArrayAttribBinding", id, f.index, 0u), 1);
            EXPECT_EQ(log.count("glEnableVertexArrayAttrib", id, f.index), 1);
        }
        EXPECT_EQ(log.count("glVertexArrayElementBuffer", id, indices.get_id()), 1);
        EXPECT_EQ(log.count("glBindVertexArray"), 0);
    } else {
        EXPECT_EQ(log.text(), "") << "kept for the bind";
    }

    log.clear();
    setup.bind();
    if (named) {
        EXPECT_EQ(log.text(), bind_call(id));
    } else {
        // In the bound run, bind sends the recorded state after glBindVertexArray, ends with the
        // element buffer bind, and leaves ARRAY_BUFFER at 0.
        ASSERT_GE(log.calls().size(), 1u);
        EXPECT_EQ(log.calls()[0].text(), bind_call(id));
        for (const Fed &f: fed) {
            SCOPED_TRACE(f.index);
            EXPECT_EQ(log.count("glVertexAttribPointer", f.index, f.size, f.type, f.normalized, fed_stride,
                                at(f.offset)),
                      1);
            EXPECT_EQ(log.count("glVertexAttribDivisor", f.index, 0u), 1);
            EXPECT_EQ(log.count("glEnableVertexAttribArray", f.index), 1);
        }
        EXPECT_EQ(log.count("glBindBuffer", GLenum(GL_ELEMENT_ARRAY_BUFFER), indices.get_id()), 1);
        EXPECT_EQ(log.calls().back().text(), "glBindBuffer(0x8893, " + Orv::Testing::Value::of(indices.get_id()).text() + ")");
        EXPECT_EQ(Testing::array_buffer_name(), 0u) << "ARRAY_BUFFER is left empty";
    }
    log.clear();
    // Binding the setup that is already current sends nothing.
    setup.bind();
    EXPECT_EQ(log.text(), "");

    // What OpenGL holds.
    EXPECT_EQ(VertexSetup::current(), &setup);
    EXPECT_EQ(GLuint(get_i(GL_VERTEX_ARRAY_BINDING)), id);
    EXPECT_EQ(element_buffer_name(), indices.get_id());
    for (const Fed &f: fed) {
        SCOPED_TRACE(f.index);
        EXPECT_TRUE(attribute_enabled(f.index));
        EXPECT_EQ(attribute_i(f.index, GL_VERTEX_ATTRIB_ARRAY_SIZE), f.size);
        EXPECT_EQ(GLenum(attribute_i(f.index, GL_VERTEX_ATTRIB_ARRAY_TYPE)), f.type);
        EXPECT_EQ(attribute_i(f.index, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), f.normalized);
        EXPECT_EQ(GLuint(attribute_i(f.index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING)), vertices.buffer.get_id());
        EXPECT_EQ(attribute_i(f.index, GL_VERTEX_ATTRIB_ARRAY_DIVISOR), 0);
    }
    // The attributes between the fed ones stay disabled, and so does 10 before the instance array
    // is set.
    for (GLuint unfed: {1u, 2u, 4u, 5u, 7u, 10u})
        EXPECT_FALSE(attribute_enabled(unfed)) << unfed;

    // Per-instance data, while bound: at once in both modes.
    log.clear();
    // The instance array feeds attribute 10 with divisor 1 from its own buffer, applied at once
    // because the setup is bound.
    setup.set_instance_array(&instances.array);
    EXPECT_EQ(log.count(named ? "glEnableVertexArrayAttrib" : "glEnableVertexAttribArray"), 1);
    EXPECT_TRUE(attribute_enabled(10));
    EXPECT_EQ(attribute_i(10, GL_VERTEX_ATTRIB_ARRAY_DIVISOR), 1);
    EXPECT_EQ(GLuint(attribute_i(10, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING)), instances.buffer.get_id());
    setup.set_instance_array(nullptr);
    EXPECT_EQ(setup.get_instance_array(), nullptr);

    // Destroying the bound setup leaves none bound.
    {
        // Destroying a bound setup leaves no setup bound, and the earlier one is not restored.
        VertexSetup other;
        other.bind();
        EXPECT_EQ(VertexSetup::current(), &other);
    }
    EXPECT_EQ(VertexSetup::current(), nullptr);
    EXPECT_EQ(get_i(GL_VERTEX_ARRAY_BINDING), 0);
}

ORV_BUFFER_TEST(VertexSetups, PartsNeverSet)
{
    VertexSetup setup;
    CallLog log;
    watch_vertex_calls(log);
    // Without instance array (null or never set) and before anything else.
    setup.set_instance_array(nullptr);
    // With nothing set, neither bind nor an update of all three parts sends more than the bind
    // itself.
    setup.bind();
    setup.update(VertexSetup::VERTEX_ARRAY | VertexSetup::INSTANCE_ARRAY | VertexSetup::INDEX_BUFFER);
    EXPECT_EQ(log.text(), bind_call(setup.get_id()));

    // An array outside any buffer cannot be fed.
    VertexArray loose((VERTEX2));
    loose.append();
    // Unbinding first means the array is set on a setup that is not the current one.
    VertexSetup::unbind();
    // The named run writes the array at once and fails there. The bound run only records it and
    // fails at bind. Both failures come from update.
    if (named) {
        EXPECT_EQ(thrown_text<invalid_operation>([&] { setup.set_vertex_array(loose); }), "VertexSetup::update");
    } else {
        EXPECT_EQ(thrown_text([&] { setup.set_vertex_array(loose); }), nothing_thrown);
        EXPECT_EQ(thrown_text<invalid_operation>([&] { setup.bind(); }), "VertexSetup::update");
    }
}

using VertexSetupsBound = Testing::Bound;

// Without instanced arrays there is no divisor to set, nor an entry point
// to set it with.
TEST_F(VertexSetupsBound, WithoutInstancedArrays)
{
    // The scenario's context lacks the extension, yet plain attributes are still fed without
    // divisors.
    ASSERT_FALSE(ARB_instanced_arrays);
    BufferedArray vertices(fed_format, 3);
    VertexSetup setup;
    setup.set_vertex_array(vertices.array);
    setup.bind();
    for (const Fed &f: fed)
        EXPECT_TRUE(attribute_enabled(f.index)) << f.index;

    BufferedArray instances(VertexFormat(ATTRIB4_10), 1);
    // Setting an instance array needs the extension, and when it is refused, none is set.
    EXPECT_EQ(thrown_text<unsupported_extension>([&] { setup.set_instance_array(&instances.array); }),
              "GL_ARB_instanced_arrays");
    EXPECT_EQ(setup.get_instance_array(), nullptr);
}

using VertexSetups = Orv::Testing::GLTest;

TEST_F(VertexSetups, WithoutVertexArrayObjects)
{
    // The setup's constructor itself needs vertex array objects.
    EXPECT_EQ(thrown_text<unsupported_extension>([] { VertexSetup setup; }), "GL_ARB_vertex_array_object");
}

// While a setup is bound its index buffer is the element binding.
ORV_BUFFER_TEST(VertexSetups, OwnTheElementBinding)
{
    Buffer indices(ELEMENT_ARRAY_BUFFER);
    Buffer other(ELEMENT_ARRAY_BUFFER);
    auto recorded = std::make_unique<Buffer>(ELEMENT_ARRAY_BUFFER);
    // recorded holds the element binding before the setup takes it over.
    recorded->bind_to(ELEMENT_ARRAY_BUFFER);

    VertexSetup setup;
    setup.set_index_buffer(indices);
    setup.bind();
    // current reports the setup's index buffer, while binding keeps the record of what was bound
    // before.
    EXPECT_EQ(Buffer::current(ELEMENT_ARRAY_BUFFER), &indices);
    EXPECT_EQ(Buffer::binding(ELEMENT_ARRAY_BUFFER), recorded.get()) << "the record stays";

    CallLog log;
    watch_vertex_calls(log);
    // Rebinding the setup's own buffer is a no-op. Binding another buffer or unbinding is refused
    // while the setup holds the binding.
    indices.bind_to(ELEMENT_ARRAY_BUFFER);
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(thrown_text<invalid_operation>([&] { other.bind_to(ELEMENT_ARRAY_BUFFER); }),
              "Buffer::bind_to(ELEMENT_ARRAY_BUFFER)");
    EXPECT_EQ(thrown_text<invalid_operation>([] { Buffer::unbind_from(ELEMENT_ARRAY_BUFFER); }),
              "Buffer::unbind_from(ELEMENT_ARRAY_BUFFER)");
    // Editing the setup's own index buffer needs no other binding.
    const unsigned short triangle[] = {0, 1, 2};
    // Uploading to the setup's index buffer works in place and leaves the element binding on it.
    EXPECT_EQ(thrown_text([&] { indices.data(sizeof triangle, triangle); }), nothing_thrown);
    EXPECT_EQ(Testing::contents(indices).size(), sizeof triangle);
    EXPECT_EQ(element_buffer_name(), indices.get_id());

    // The recorded buffer goes while the setup holds the binding.
    log.clear();
    // Destroying the recorded buffer sends no bind and clears the record, while OpenGL still holds
    // the setup's index buffer.
    EXPECT_EQ(thrown_text([&] { recorded.reset(); }), nothing_thrown);
    EXPECT_EQ(log.count("glBindBuffer"), 0);
    EXPECT_EQ(Buffer::binding(ELEMENT_ARRAY_BUFFER), nullptr);
    EXPECT_EQ(element_buffer_name(), indices.get_id());

    VertexSetup::unbind();
    // With the record cleared, unbinding the setup restores no element buffer, and other can then
    // take the binding.
    EXPECT_EQ(Buffer::current(ELEMENT_ARRAY_BUFFER), nullptr);
    other.bind_to(ELEMENT_ARRAY_BUFFER);
    EXPECT_EQ(element_buffer_name(), other.get_id());
}

} // namespace
} // namespace Orv::GL
