// Applying program data on a real context: what each apply uploads and
// binds, counted in call logs and read back from OpenGL, with the records
// the set keeps between applies.

#include "program_data_testing.h"

#include "../../buffers/buffer_testing.h"

#include "core/exceptions.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/arb_shader_objects.h"
#include "gl/extensions/arb_uniform_buffer_object.h"
#include "gl/extensions/arb_vertex_buffer_object.h"
#include "gl/proc_address.h"
#include "gl/programs/program.h"
#include "gl/programs/uniform.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Orv::Testing::CallLog;
using Orv::Testing::nothing_thrown;
using Orv::Testing::thrown_text;
using Testing::binding_calls;
using Testing::upload_calls;
using Testing::uniform_calls;
using Testing::watch_apply_calls;
using Inspector = ProgramDataInspector;
using ProgramDataApply = Orv::Testing::GLTest;
using ProgramDataBound = Orv::Testing::GLTest;
using ProgramDataPlainUniforms = Orv::Testing::GLTest;

// The fragment stage shared by every test program; it reads no uniforms.
const std::string fragment = "#version 150\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";

// A program whose vertex stage reads the declarations given in a sum, so
// that every one of them stays active.
std::unique_ptr<Program> program_using(const std::string &declarations, const std::string &sum)
{
    // Summing the declarations into gl_Position keeps each uniform active, since the linker may
    // drop the ones a stage never reads.
    return std::make_unique<Program>("#version 150\n" + declarations +
                                         "in vec4 vertex;\nvoid main() { gl_Position = vertex + " + sum + "; }\n",
                                     fragment);
}

// With std140, s takes four floats and t the fifth, so reading five floats gives s followed by t.
const std::string shared_block = "layout(std140) uniform Shared { vec4 s; float t; };\n";
const std::string extra_block = "layout(std140) uniform Extra { vec4 e; };\n";

float uniform_value(const Program &program, const std::string &name)
{
    // Stays -1 if the read writes nothing.
    float value = -1;
    glGetUniformfv(program.get_id(), program.get_uniform_location(name), &value);
    return value;
}

// The floats that the uniform buffer bound at the block's point holds for
// the block, read through the copy-read target that the engine never uses.
std::vector<float> block_floats(const Program &program, const std::string &block, unsigned count)
{
    // The block's binding point, then the buffer name and offset that a range bind left there.
    unsigned point = unsigned(program.get_uniform_block_info(block).bind_point);
    GLint name = 0, start = 0;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, point, &name);
    glGetIntegeri_v(GL_UNIFORM_BUFFER_START, point, &start);
    std::vector<float> floats(count, -1.0f);
    // No buffer at the point leaves every float at -1.
    if (!name)
        return floats;
    // Loaded once through get_proc_address and kept in statics across calls.
    static const auto bind = reinterpret_cast<PFNGLBINDBUFFERPROC>(get_proc_address("glBindBuffer"));
    static const auto read = reinterpret_cast<PFNGLGETBUFFERSUBDATAPROC>(get_proc_address("glGetBufferSubData"));
    bind(GL_COPY_READ_BUFFER, GLuint(name));
    read(GL_COPY_READ_BUFFER, start, GLsizeiptr(count * sizeof(float)), floats.data());
    // Unbinds again so the copy-read target is left empty.
    bind(GL_COPY_READ_BUFFER, 0);
    return floats;
}

TEST_F(ProgramDataApply, DefaultBlockUploadsOnEveryApply)
{
    auto with_x = program_using("uniform float x;\n", "vec4(x)");
    ProgramData data;
    data.uniform("x", 2.0f);
    with_x->bind();

    CallLog log;
    watch_apply_calls(log);
    // The first apply builds one shared block, the default block of with_x, and uploads x once.
    data.apply();
    EXPECT_EQ(Inspector::shared_blocks(data), 1u);
    ASSERT_EQ(Inspector::blocks_of(data, *with_x).size(), 1u);
    const UniformBlock *block = Inspector::blocks_of(data, *with_x)[0];
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->is_default());
    EXPECT_EQ(log.count("glUniform1fv", with_x->get_uniform_location("x"), GLsizei(1)), 1);
    EXPECT_EQ(uniform_value(*with_x, "x"), 2.0f);

    // Uploaded again, from the same block and record.
    glUniform1f(with_x->get_uniform_location("x"), 0.0f);
    log.clear();
    data.apply();
    // Exactly one call in all: the upload of x.
    EXPECT_EQ(log.calls().size(), 1u);
    EXPECT_EQ(uniform_calls(log), 1);
    EXPECT_EQ(Inspector::blocks_of(data, *with_x)[0], block);
    EXPECT_EQ(Inspector::record_dirty(data, *with_x), 0u);
    EXPECT_EQ(uniform_value(*with_x, "x"), 2.0f);

    // A program with none of the set's names: a list of null blocks.
    auto with_y = program_using("uniform float y;\n", "vec4(y)");
    with_y->bind();
    log.clear();
    data.apply();
    // with_y has only its default block, and no value in the set matches it, so the block is null
    // and no call is made.
    EXPECT_EQ(Inspector::blocks_of(data, *with_y), std::vector<const UniformBlock *>{nullptr});
    EXPECT_EQ(log.text(), "");
    Program::unbind();
}

TEST_F(ProgramDataApply, ChangesWaitForAProgramThatUsesThem)
{
    auto with_x = program_using("uniform float x;\n", "vec4(x)");
    auto with_y = program_using("uniform float y;\n", "vec4(y)");
    ProgramData data;
    data.uniform("x", 1.0f);
    data.uniform("y", 1.0f);
    with_x->bind();
    data.apply();
    with_y->bind();
    data.apply();
    // Both programs have taken every change, so none are pending.
    EXPECT_EQ(Inspector::changes(data), 0u);

    data.uniform("x", 3.0f);
    // with_y does not use x, so the change stays pending until a program that does is applied.
    data.apply();
    EXPECT_NE(Inspector::changes(data), 0u) << "kept for a program that uses x";
    with_x->bind();
    data.apply();
    EXPECT_EQ(Inspector::changes(data), 0u);
    EXPECT_EQ(uniform_value(*with_x, "x"), 3.0f);
    Program::unbind();
}

TEST_F(ProgramDataApply, EqualLayoutsShareABlock)
{
    // The default blocks match; the named blocks differ. (The driver counts
    // block members when it gives out locations.)
    auto plain = program_using("uniform float x;\nlayout(std140) uniform Other { vec4 o; };\n", "vec4(x) + o");
    auto wider = program_using("uniform float x;\n" + extra_block, "vec4(x) + e");
    // Different layout hashes give each program its own record.
    ASSERT_NE(plain->get_uniform_layout_hash(), wider->get_uniform_layout_hash());
    ProgramData data;
    data.uniform("x", 1.5f);
    plain->bind();
    data.apply();
    wider->bind();
    data.apply();
    EXPECT_EQ(Inspector::program_records(data), 2u);
    EXPECT_EQ(Inspector::shared_blocks(data), 1u) << "the set has nothing for the named blocks";
    // wider reuses plain's default block object, and its Extra block stays null because the set
    // has no e.
    EXPECT_EQ(Inspector::blocks_of(data, *wider),
              (std::vector<const UniformBlock *>{Inspector::blocks_of(data, *plain)[0], nullptr}));
    EXPECT_EQ(uniform_value(*wider, "x"), 1.5f);
    Program::unbind();
}

TEST_F(ProgramDataApply, UnchangedSetsUploadOnlyTheDefaultBlock)
{
    auto mixed = program_using("uniform float x;\nuniform vec2 v;\nuniform float unset;\n" + shared_block,
                               "vec4(x + unset) + vec4(v, 0.0, 0.0) + s * t");
    auto blocks_only = program_using(shared_block, "s * t");
    auto both_blocks = program_using(shared_block + extra_block, "s * t + e");
    ProgramData data;
    data.uniform("x", 1.0f);
    data.uniform("v", 2.0f, 3.0f);
    data.uniform("s", 1.0f, 2.0f, 3.0f, 4.0f);
    data.uniform("t", 5.0f);
    data.uniform("e", 6.0f, 7.0f, 8.0f, 9.0f);
    // unrelated matches no uniform of any program.
    data.uniform("unrelated", 1);

    CallLog log;
    watch_apply_calls(log);
    mixed->bind();
    data.apply();
    // The first apply uploads the Shared buffer once and binds it to its point with one range
    // call.
    EXPECT_EQ(upload_calls(log), 1);
    EXPECT_EQ(log.count("glBindBufferRange"), 1);
    EXPECT_EQ(block_floats(*mixed, "Shared", 5), (std::vector<float>{1, 2, 3, 4, 5}));

    // Nothing changed: one upload per value of the default block, nothing
    // for the named one.
    log.clear();
    data.apply();
    // x and v are uploaded again; unset has no value in the set, so nothing is called for it.
    EXPECT_EQ(uniform_calls(log), 2);
    EXPECT_EQ(log.count("glUniform1fv"), 1);
    EXPECT_EQ(log.count("glUniform2fv"), 1);
    EXPECT_EQ(upload_calls(log), 0);
    EXPECT_EQ(binding_calls(log), 0);

    // Named blocks only: no call at all.
    blocks_only->bind();
    data.apply();
    log.clear();
    data.apply();
    EXPECT_EQ(log.text(), "");

    // A value no block of the program has uploads nothing.
    data.uniform("unrelated", 2);
    data.uniform("x", 4.0f);
    log.clear();
    data.apply();
    EXPECT_EQ(log.text(), "");

    // Both programs share the block of the Shared layout: one upload.
    both_blocks->bind();
    data.apply();
    EXPECT_EQ(block_floats(*both_blocks, "Extra", 4), (std::vector<float>{6, 7, 8, 9}));
    // The change to t is uploaded once across all three applies; the other programs see it through
    // the same range.
    data.uniform("t", 6.0f);
    log.clear();
    data.apply();
    blocks_only->bind();
    data.apply();
    mixed->bind();
    data.apply();
    EXPECT_EQ(upload_calls(log), 1);
    EXPECT_EQ(binding_calls(log), 0) << "the range stays at the point";
    EXPECT_EQ(block_floats(*mixed, "Shared", 5), (std::vector<float>{1, 2, 3, 4, 6}));
    EXPECT_EQ(uniform_value(*mixed, "x"), 4.0f);
    Program::unbind();
}

TEST_F(ProgramDataApply, SlotsFromThirtyTwoUp)
{
    auto with_x = program_using("uniform float x;\n", "vec4(x)");
    auto blocks_only = program_using(shared_block, "s * t");
    auto both_blocks = program_using(shared_block + extra_block, "s * t + e");
    ProgramData data;
    data.uniform("e", 1.0f, 1.0f, 1.0f, 1.0f);
    // e takes slot 0 and the fillers take slots 1 to 31, which puts x at slot 32 and s and t above
    // it.
    for (int i = 1; i < 32; ++i)
        data.uniform("filler" + std::to_string(i), i);
    data.uniform("x", 1.0f);
    data.uniform("s", 1.0f, 2.0f, 3.0f, 4.0f);
    data.uniform("t", 5.0f);
    ASSERT_EQ(Inspector::slot(data, "x"), 32u);

    // Blocks whose members all sit from slot 32 up are made and filled.
    with_x->bind();
    data.apply();
    EXPECT_EQ(uniform_value(*with_x, "x"), 1.0f);
    both_blocks->bind();
    data.apply();
    EXPECT_EQ(block_floats(*both_blocks, "Shared", 5), (std::vector<float>{1, 2, 3, 4, 5}));
    EXPECT_EQ(block_floats(*both_blocks, "Extra", 4), (std::vector<float>{1, 1, 1, 1}));

    // And refreshed, with every other block, when such a slot changes.
    data.uniform("x", 2.0f);
    data.uniform("s", 0.0f, 2.0f, 3.0f, 4.0f);
    CallLog log;
    watch_apply_calls(log);
    blocks_only->bind();
    data.apply();
    EXPECT_EQ(upload_calls(log), 1);
    EXPECT_EQ(block_floats(*blocks_only, "Shared", 5), (std::vector<float>{0, 2, 3, 4, 5}));
    log.clear();
    both_blocks->bind();
    data.apply();
    EXPECT_EQ(upload_calls(log), 1) << "Extra, marked by slot 32";
    with_x->bind();
    data.apply();
    EXPECT_EQ(uniform_value(*with_x, "x"), 2.0f);
    Program::unbind();
}

TEST_F(ProgramDataApply, RemovedValuesAreNeverUploadedAgain)
{
    auto with_xy = program_using("uniform float x;\nuniform float y;\n" + shared_block, "vec4(x + y) + s * t");
    ProgramData data;
    data.uniform("x", 1.0f);
    data.uniform("y", 2.0f);
    data.uniform("s", 1.0f, 2.0f, 3.0f, 4.0f);
    with_xy->bind();
    data.apply();

    CallLog log;
    watch_apply_calls(log);
    // An unknown name leaves the next apply doing the same work as before: x and y are uploaded
    // and the buffer is not.
    data.remove_uniform("nothing");
    data.apply();
    EXPECT_EQ(uniform_calls(log), 2);
    EXPECT_EQ(upload_calls(log), 0) << "an unknown name changes nothing";

    // The default block forgets the value before it is deleted.
    data.remove_uniform("x");
    log.clear();
    data.apply();
    EXPECT_EQ(log.count("glUniform1fv", with_xy->get_uniform_location("y"), GLsizei(1)), 1);
    EXPECT_EQ(uniform_calls(log), 1);
    // With both values gone the default block has nothing left to upload.
    data.remove_uniform("y");
    log.clear();
    data.apply();
    EXPECT_EQ(uniform_calls(log), 0);
    Program::unbind();
}

TEST_F(ProgramDataApply, TiedSetsTakeOnlyTheProgramsNames)
{
    auto with_x = program_using("uniform float x;\n", "vec4(x)");
    ProgramData tied(with_x.get());
    tied.uniform("x", 1.0f);
    // A set tied to a program rejects names the program lacks, whether given as a uniform object
    // or as a plain value.
    EXPECT_NE(thrown_text<key_error>([&] { tied.uniform("y", new UniformScalar<float>(1)); }), nothing_thrown);
    EXPECT_NE(thrown_text<key_error>([&] { tied.uniform("y", 1.0f); }), nothing_thrown);
    EXPECT_EQ(tied.get_uniform_names(), std::vector<std::string>{"x"});

    // An assigned set takes the source's program, a copy is untied.
    ProgramData assigned;
    // Assignment copies the tie to the program, while copy construction leaves the new set untied.
    assigned = tied;
    EXPECT_EQ(assigned.get_program(), with_x.get());
    EXPECT_EQ(ProgramData(tied).get_program(), nullptr);
}

// Without direct state access the uniform buffer is bound for the uploads
// and stays bound.
TEST_F(ProgramDataBound, RefreshBindsTheBufferAtMostOnce)
{
    // This fixture runs without direct state access, so the buffer must be bound before it can be
    // uploaded.
    ASSERT_FALSE(ARB_direct_state_access);
    auto both_blocks = program_using(shared_block + extra_block, "s * t + e");
    ProgramData data;
    data.uniform("s", 1.0f, 2.0f, 3.0f, 4.0f);
    data.uniform("t", 5.0f);
    data.uniform("e", 6.0f, 7.0f, 8.0f, 9.0f);
    both_blocks->bind();
    CallLog log;
    watch_apply_calls(log);
    data.apply();
    // Two uploads, for Shared and Extra, share at most one bind.
    EXPECT_LE(log.count("glBindBuffer", GLenum(GL_UNIFORM_BUFFER)), 1);
    EXPECT_EQ(upload_calls(log), 2);
    EXPECT_EQ(block_floats(*both_blocks, "Extra", 4), (std::vector<float>{6, 7, 8, 9}));

    data.uniform("t", 1.0f);
    data.uniform("e", 1.0f, 1.0f, 1.0f, 1.0f);
    log.clear();
    data.apply();
    EXPECT_EQ(log.count("glBindBuffer"), 0) << "already the current uniform buffer";
    EXPECT_EQ(upload_calls(log), 2);
    EXPECT_EQ(block_floats(*both_blocks, "Shared", 5), (std::vector<float>{1, 2, 3, 4, 1}));
    Program::unbind();
}

// Without uniform buffers every value goes through the default block.
TEST_F(ProgramDataPlainUniforms, DefaultBlocksOnly)
{
    // This fixture has no uniform buffers; y matches no uniform of the program and is ignored.
    ASSERT_FALSE(ARB_uniform_buffer_object);
    auto with_x = program_using("uniform float x;\n", "vec4(x)");
    ProgramData data;
    data.uniform("x", 1.0f);
    data.uniform("y", 1.0f);
    with_x->bind();
    data.apply();
    data.uniform("x", 7.0f);
    data.apply();
    EXPECT_EQ(uniform_value(*with_x, "x"), 7.0f);
    Program::unbind();
}

} // namespace
} // namespace Orv::GL
