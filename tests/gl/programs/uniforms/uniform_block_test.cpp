// Uniform blocks on a real context: the image, uploads only when changed,
// range bindings read back from OpenGL, moves in a shared buffer, the
// default block's order, and the errors that leave a block as it was.

#include "../../buffers/buffer_testing.h"

#include "gl/buffer.h"
#include "gl/buffer_range.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/arb_shader_objects.h"
#include "gl/extensions/arb_uniform_buffer_object.h"
#include "gl/extensions/arb_vertex_buffer_object.h"
#include "gl/programs/program.h"
#include "gl/programs/uniform.h"
#include "gl/programs/uniform_block.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace Orv::GL {
namespace {

using Orv::Testing::CallLog;
using Orv::Testing::nothing_thrown;
using Orv::Testing::thrown_text;
using Testing::Bytes;
using Testing::contents;
using UniformBlocks = Orv::Testing::GLTest;
using UniformBlocksBound = Orv::Testing::GLTest;
using UniformBlocksWithoutBuffers = Orv::Testing::GLTest;

Bytes image_of(const UniformBlock &block)
{
    const auto *bytes = static_cast<const unsigned char *>(block.get_data_pointer());
    return Bytes(bytes, bytes + block.get_data_size());
}

Program::UniformInfo member_at(int offset, int array_size = 1, int array_stride = 0, int matrix_stride = 0)
{
    Program::UniformInfo info;
    info.location = offset;
    info.array_size = array_size;
    info.array_stride = array_stride;
    info.matrix_stride = matrix_stride;
    return info;
}

// Every call an upload or a binding could make.
void watch_buffer_calls(CallLog &log)
{
    ORV_GL_WATCH(log, glBindBuffer);
    Orv::Testing::watch_buffer_uploads(log);
    ORV_GL_WATCH(log, glBindBufferRange);
    ORV_GL_WATCH(log, glBindBufferBase);
}

int sub_data_calls(const CallLog &log)
{
    return log.count("glBufferSubData") + log.count("glNamedBufferSubData");
}

// OpenGL's record of an indexed uniform-buffer point.
struct PointBinding {
    GLint buffer = -1;
    GLint start = -1;
    GLint size = -1;
};

PointBinding point_binding(unsigned index)
{
    PointBinding binding;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, index, &binding.buffer);
    glGetIntegeri_v(GL_UNIFORM_BUFFER_START, index, &binding.start);
    glGetIntegeri_v(GL_UNIFORM_BUFFER_SIZE, index, &binding.size);
    return binding;
}

const float vec3_value[3] = {1.5f, -2.0f, 8.25f};

TEST_F(UniformBlocks, AttachChangesOnlyItsBytes)
{
    UniformBlock block(64);
    EXPECT_EQ(block.get_data_size(), 64u);
    EXPECT_EQ(image_of(block), Bytes(64, 0));
    EXPECT_FALSE(block.is_default());
    EXPECT_FALSE(block.is_dirty());

    const UniformVector<float, 3> value(vec3_value);
    CallLog log;
    watch_buffer_calls(log);
    block.attach(member_at(16), value);
    Bytes expected(64, 0);
    std::memcpy(expected.data() + 16, vec3_value, 12);
    EXPECT_EQ(image_of(block), expected);
    EXPECT_TRUE(block.is_dirty());
    EXPECT_EQ(log.text(), "");
}

void expect_uploads_only_when_changed()
{
    Buffer buffer(UNIFORM_BUFFER);
    UniformBlock block(64);
    block.use_buffer(&buffer);
    const UniformVector<float, 3> value(vec3_value);
    block.attach(member_at(16), value);

    CallLog log;
    watch_buffer_calls(log);
    block.apply(2);
    EXPECT_EQ(sub_data_calls(log), 1);
    EXPECT_EQ(log.count("glBindBufferRange", GLenum(GL_UNIFORM_BUFFER), GLuint(2), buffer.get_id()), 1);
    EXPECT_FALSE(block.is_dirty());
    const PointBinding bound = point_binding(2);
    EXPECT_EQ(GLuint(bound.buffer), buffer.get_id());
    EXPECT_EQ(bound.start, 0);
    EXPECT_EQ(bound.size, 64);
    EXPECT_EQ(contents(buffer), image_of(block));

    log.clear();
    block.apply(2);
    EXPECT_EQ(log.text(), "");

    // A changed value uploads again; the range stays where it is.
    const float other[3] = {4, 5, 6};
    const UniformVector<float, 3> changed(other);
    block.attach(member_at(0), changed);
    block.apply(2);
    EXPECT_EQ(sub_data_calls(log), 1);
    EXPECT_EQ(log.count("glBindBufferRange"), 0);
    EXPECT_EQ(contents(buffer), image_of(block));
}

TEST_F(UniformBlocks, ApplyUploadsOnlyWhenChanged)
{
    expect_uploads_only_when_changed();
}

// Without direct state access the uploads bind the buffer.
TEST_F(UniformBlocksBound, ApplyUploadsOnlyWhenChanged)
{
    expect_uploads_only_when_changed();
}

// Bytes of some other object in the same buffer, which can grow.
class Grower: public Bufferable {
public:
    explicit Grower(unsigned size): bytes(size, 0x5A) {}
    void grow(unsigned size)
    {
        bytes.resize(size, 0x5A);
        mark_dirty();
        update_offset();
    }
    unsigned get_data_size() const override { return unsigned(bytes.size()); }
    const void *get_data_pointer() const override { return bytes.data(); }

    Bytes bytes;
};

TEST_F(UniformBlocks, MovesWhenAnEarlierObjectGrows)
{
    const unsigned alignment = BufferRange::get_uniform_buffer_alignment();
    Buffer buffer(UNIFORM_BUFFER);
    Grower first(40);
    first.use_buffer(&buffer);
    UniformBlock block(32);
    block.use_buffer(&buffer, &first);
    const unsigned old_offset = block.get_offset();
    EXPECT_EQ(old_offset % alignment, 0u);
    EXPECT_GE(old_offset, 40u);
    const UniformVector<float, 3> value(vec3_value);
    block.attach(member_at(4), value);
    block.apply(1);
    first.update_buffer();
    EXPECT_EQ(point_binding(1).start, GLint(old_offset));

    first.grow(old_offset + 20);
    const unsigned new_offset = block.get_offset();
    EXPECT_GT(new_offset, old_offset);
    EXPECT_EQ(new_offset % alignment, 0u);
    EXPECT_TRUE(block.is_dirty());
    // The range went with the move, and the point that held it is empty.
    EXPECT_EQ(point_binding(1).buffer, 0);

    CallLog log;
    watch_buffer_calls(log);
    block.apply(1);
    EXPECT_GE(sub_data_calls(log), 1);
    EXPECT_EQ(log.count("glBindBufferRange", GLenum(GL_UNIFORM_BUFFER), GLuint(1), buffer.get_id()), 1);
    const PointBinding bound = point_binding(1);
    EXPECT_EQ(GLuint(bound.buffer), buffer.get_id());
    EXPECT_EQ(bound.start, GLint(new_offset));
    EXPECT_EQ(bound.size, 32);
    const Bytes stored = contents(buffer);
    ASSERT_GE(stored.size(), new_offset + 32);
    EXPECT_EQ(Bytes(stored.begin() + new_offset, stored.begin() + new_offset + 32), image_of(block));
}

TEST_F(UniformBlocks, MovedToAnotherBufferUploadsThere)
{
    Buffer one(UNIFORM_BUFFER);
    Buffer two(UNIFORM_BUFFER);
    UniformBlock block(16);
    block.use_buffer(&one);
    block.apply(0);
    // Same offset in the new buffer: no move is reported, but the window
    // must follow.
    block.use_buffer(&two);
    const float values[4] = {1, 2, 3, 4};
    const UniformVector<float, 4> value(values);
    block.attach(member_at(0), value);
    block.apply(0);
    EXPECT_EQ(GLuint(point_binding(0).buffer), two.get_id());
    EXPECT_EQ(contents(two), image_of(block));
}

// Values at uniform locations of a real program, to see what reaches it.
const char *const located_vertex = R"(#version 430
layout(location = 1) uniform float a;
layout(location = 3) uniform float b;
layout(location = 5) uniform float c;
void main() { gl_Position = vec4(a, b, c, 1.0); }
)";
const char *const plain_fragment = "#version 430\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";

TEST_F(UniformBlocks, DefaultBlockAppliesInLocationOrder)
{
    Program program(located_vertex, plain_fragment);
    program.bind();
    UniformBlock block;
    EXPECT_TRUE(block.is_default());
    EXPECT_EQ(block.get_data_size(), 0u);
    const UniformScalar<float> five(5), one(1), three(3), replaced(33);
    block.attach(5, five);
    block.attach(member_at(1), one);
    block.attach(3, three);
    block.attach(3, replaced);

    CallLog log;
    ORV_GL_WATCH(log, glUniform1fv);
    block.apply(-1);
    EXPECT_EQ(log.text(), "glUniform1fv(1, 1, ptr) glUniform1fv(3, 1, ptr) glUniform1fv(5, 1, ptr)");
    float held[3] = {};
    for (int i = 0; i < 3; ++i)
        glGetUniformfv(program.get_id(), 1 + 2 * i, &held[i]);
    EXPECT_EQ(std::vector<float>(held, held + 3), (std::vector<float>{1, 33, 5}));

    // No cache: every apply uploads everything again.
    log.clear();
    block.apply(-1);
    EXPECT_EQ(log.calls().size(), 3u);

    // A detached value is left out wherever it was attached.
    block.attach(7, five);
    block.detach(five);
    block.detach(three);
    log.clear();
    block.apply(-1);
    EXPECT_EQ(log.text(), "glUniform1fv(1, 1, ptr) glUniform1fv(3, 1, ptr)");
}

TEST_F(UniformBlocks, ErrorsLeaveTheBlockAsItWas)
{
    EXPECT_EQ(thrown_text<std::invalid_argument>([] { UniformBlock(0); }), "UniformBlock::UniformBlock");

    Buffer buffer(UNIFORM_BUFFER);
    UniformBlock backed(32);
    UniformBlock outside(32);
    UniformBlock default_block;
    const UniformScalar<float> value(7);
    backed.use_buffer(&buffer);
    backed.apply(0);
    const Bytes image = image_of(backed);

    CallLog log;
    watch_buffer_calls(log);
    ORV_GL_WATCH(log, glUniform1fv);
    EXPECT_EQ(thrown_text<invalid_operation>([&] { backed.attach(0, value); }), "UniformBlock::attach");
    EXPECT_EQ(thrown_text<invalid_operation>([&] { backed.apply(-1); }), "UniformBlock::apply");
    EXPECT_EQ(thrown_text<invalid_operation>([&] { default_block.apply(0); }), "UniformBlock::apply");
    EXPECT_EQ(thrown_text<invalid_operation>([&] { outside.apply(0); }), "UniformBlock::apply");
    EXPECT_EQ(image_of(backed), image);
    EXPECT_FALSE(backed.is_dirty());
    EXPECT_FALSE(outside.is_dirty());
    EXPECT_EQ(outside.get_buffer(), nullptr);
    EXPECT_EQ(log.text(), "");

    // A binding point beyond the driver's: BufferRange's error, after the
    // upload of a changed block.
    backed.attach(member_at(0), value);
    const unsigned beyond = BufferRange::get_n_uniform_buffer_bindings();
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { backed.apply(int(beyond)); }), "BufferRange::binding");
    EXPECT_FALSE(backed.is_dirty());
    EXPECT_EQ(contents(buffer), image_of(backed));
}

// Values that do not fit their member, or a member record of another layout
// (blocks are shared by a 32-bit layout hash): nothing lands outside the
// image. ASan watches the image's heap block.
TEST_F(UniformBlocks, ValuesStayInsideTheImage)
{
    // std140: head at 0, lights[2] at 16 and 32, 48 bytes.
    Program program(R"(#version 330
layout(std140) uniform Lights { vec4 head; vec4 lights[2]; };
void main() { gl_Position = head + lights[0] + lights[1]; }
)",
                    "#version 330\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
    const Program::UniformBlockInfo &layout = program.get_uniform_block_info("Lights");
    ASSERT_EQ(layout.data_size, 48u);
    const Program::UniformInfo &lights = program.get_uniform_info("lights");
    ASSERT_EQ(lights.array_size, 2);

    UniformBlock block(layout.data_size);
    std::vector<float> five(20);
    for (unsigned i = 0; i < five.size(); ++i)
        five[i] = float(i + 1);
    const UniformArray<UniformVector<float, 4>> longer(5, five.data());
    block.attach(lights, longer);
    Bytes expected(48, 0);
    std::memcpy(expected.data() + 16, five.data(), 32);
    EXPECT_EQ(image_of(block), expected);

    // Members of a colliding layout: a mat4 at 32 keeps its first column
    // only; members at or past the end, or before the start, write nothing.
    const UniformMatrix<float, 4, 4> matrix(five.data());
    block.attach(member_at(32, 1, 0, 16), matrix);
    std::memcpy(expected.data() + 32, five.data(), 16);
    block.attach(member_at(48), longer);
    block.attach(member_at(-4), matrix);
    block.attach(member_at(40, 3, 16), longer);
    EXPECT_EQ(image_of(block), expected);
}

TEST_F(UniformBlocksWithoutBuffers, RequireTheExtensionFirst)
{
    EXPECT_EQ(thrown_text<unsupported_extension>([] { UniformBlock(0); }), "GL_ARB_uniform_buffer_object");
    EXPECT_EQ(thrown_text<unsupported_extension>([] { UniformBlock(64); }), "GL_ARB_uniform_buffer_object");
    EXPECT_EQ(thrown_text([] { UniformBlock(); }), nothing_thrown);
}

} // namespace
} // namespace Orv::GL
