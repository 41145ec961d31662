// Programs on a real driver: attaching, linking, binding, and reflection
// checked against what the driver reports, with the layout hashes worked out
// here from their line formats.

#include "gl_harness.h"

#include "core/exceptions.h"
#include "core/hash.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_shader_objects.h"
#include "gl/extensions/arb_uniform_buffer_object.h"
#include "gl/extensions/arb_vertex_shader.h"
#include "gl/programs/program.h"
#include "gl/programs/shader.h"
#include "strings/format.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Testing::CallLog;
using Programs = Testing::GLTest;
using ProgramsLegacy = Testing::GLTest;

const std::string plain_fragment = "#version 330\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";

// Builds a #version 330 vertex shader: the declarations are pasted before main as they are, so
// each must end in a newline, and the position is the expression given to gl_Position. For
// example, vertex_with("", "vec4(0.0)") gives "#version 330\nvoid main() { gl_Position =
// vec4(0.0); }\n".
std::string vertex_with(const std::string &declarations, const std::string &position)
{
    return "#version 330\n" + declarations + "void main() { gl_Position = " + position + "; }\n";
}

// Hashes the text's bytes with hash32 and 32 as its third argument, so the tests can work out a
// layout hash from its lines and compare it with the one Program stores.
std::uint32_t hash_of(const std::string &text)
{
    return hash32(text.data(), text.size(), 32);
}

// The driver's count of uniform buffer binding points; the tests reduce a layout hash modulo this
// count to get a block's expected point.
unsigned context_binding_points()
{
    GLint n = 0;
    glGetIntegerv(GL_MAX_UNIFORM_BUFFER_BINDINGS, &n);
    return unsigned(n);
}

// The driver's own index for the named block, which is GL_INVALID_INDEX when the program has no
// such active block.
GLuint block_index(const Program &program, const std::string &block)
{
    return glGetUniformBlockIndex(program.get_id(), block.c_str());
}

// The binding point the driver holds for a block.
GLint block_binding(const Program &program, const std::string &block)
{
    // Starts at -1, so a query that writes nothing, as for an unknown block, reads as no binding.
    GLint point = -1;
    glGetActiveUniformBlockiv(program.get_id(), block_index(program, block),
                              GL_UNIFORM_BLOCK_BINDING, &point);
    return point;
}

// One parameter of a uniform as the driver reports it by its GL name.
GLint uniform_parameter(const Program &program, const char *name, GLenum parameter)
{
    // The name must be the driver's name for the uniform, such as "colours[0]" for an array; an
    // unknown name leaves GL_INVALID_INDEX.
    GLuint index = GL_INVALID_INDEX;
    glGetUniformIndices(program.get_id(), 1, &name, &index);
    // Stays -1 when the driver writes nothing for the index.
    GLint value = -1;
    glGetActiveUniformsiv(program.get_id(), 1, &index, parameter, &value);
    return value;
}

// Lowers the number of binding points for one test.
struct BindingPointLimit {
    // Stores the lowered limit at construction and 0 again at scope exit, even when an ASSERT
    // leaves the test early, so the limit does not carry into later tests.
    explicit BindingPointLimit(unsigned limit) { Program::set_binding_point_limit(limit); }
    ~BindingPointLimit() { Program::set_binding_point_limit(0); }
};

TEST_F(Programs, AttachAndDetach)
{
    VertexShader vertex;
    vertex.source(vertex_with("", "vec4(0.0)"));
    FragmentShader fragment;
    fragment.source(plain_fragment);
    Program program;

    CallLog log;
    ORV_GL_WATCH(log, glAttachShader);
    ORV_GL_WATCH(log, glDetachShader);
    ORV_GL_WATCH(log, glCompileShader);
    // Attaching the same shader a second time makes no GL call, and detaching a shader that was
    // never attached makes none either.
    program.attach_shader(vertex);
    program.attach_shader(vertex);
    program.detach_shader(fragment);
    EXPECT_EQ(log.count("glAttachShader"), 1);
    EXPECT_EQ(log.count("glDetachShader"), 0);

    // Linking compiles what is not compiled, once.
    program.attach_shader(fragment);
    // Neither shader has been compiled yet, so this link compiles both, which gives two
    // glCompileShader calls. The relink at 108 finds both compiled and adds none.
    program.link();
    EXPECT_EQ(log.count("glCompileShader"), 2);
    EXPECT_TRUE(vertex.is_compiled() && fragment.is_compiled());
    EXPECT_TRUE(program.is_linked());
    program.link();
    EXPECT_EQ(log.count("glCompileShader"), 2);

    program.detach_shader(fragment);
    // Counted with its arguments: the detach passes the program id and then the shader id.
    EXPECT_EQ(log.count("glDetachShader", program.get_id(), fragment.get_id()), 1);
    EXPECT_EQ(program.get_attached_shaders(), std::vector<Shader *>{&vertex});

    // Owned twice is owned once: the program deletes it once (ASan sees a
    // second delete), also after it was detached.
    auto *owned = new FragmentShader(plain_fragment);
    // The first owned attach is the third glAttachShader, after vertex and fragment. The repeat
    // adds no call, which the count of 3 at 121 checks.
    program.attach_shader_owned(owned);
    program.attach_shader_owned(owned);
    program.detach_shader(*owned);
    EXPECT_EQ(log.count("glAttachShader"), 3);
}

// The stages disagree on the type of v.
const std::string mismatched_vertex = vertex_with("out vec3 v;\n", "vec4(v = vec3(1.0), 1.0)");
// The fragment stage reads v as a vec4 while the vertex stage writes a vec3. Each stage compiles
// on its own, so the failure only appears when they are linked.
const std::string mismatched_fragment = "#version 330\nin vec4 v;\nout vec4 c;\nvoid main() { c = v; }\n";

TEST_F(Programs, LinkErrors)
{
    Program program;
    program.attach_shader_owned(new VertexShader(mismatched_vertex));
    program.attach_shader_owned(new FragmentShader(mismatched_fragment));
    // thrown_text gives back the caught exception's text, which must be the program's link log
    // exactly.
    const std::string error = Testing::thrown_text<compile_error>([&] { program.link(); });
    EXPECT_NE(error, "");
    EXPECT_EQ(error, program.get_info_log());
    EXPECT_FALSE(program.is_linked());
    // A failed link leaves no reflection at all, not even the default block that a linked program
    // without uniforms still has (see WithoutUniforms).
    EXPECT_TRUE(program.get_uniforms().empty());
    EXPECT_TRUE(program.get_uniform_blocks().empty());
    // Binding an unlinked program is refused with invalid_operation, whose text names the method.
    EXPECT_EQ(Testing::thrown_text<invalid_operation>([&] { program.bind(); }), "Program::bind");

    // A shader that fails while linking passes its own log on.
    FragmentShader bad;
    // This calls a function that is never declared, so the compile that link triggers fails, and
    // the error text is the shader's log rather than a program log.
    bad.source("#version 330\nvoid main() { nothing(); }\n");
    Program second;
    second.attach_shader(bad);
    const std::string shader_error = Testing::thrown_text<compile_error>([&] { second.link(); });
    EXPECT_EQ(shader_error, bad.get_info_log());
    EXPECT_FALSE(second.is_linked());
}

// Each failing constructor creates two shaders and one program, so two failures give four and two.
// Every object must be deleted even though the constructor threw.
TEST_F(Programs, FailedConstructorsReleaseEverything)
{
    CallLog log;
    ORV_GL_WATCH(log, glCreateShader);
    ORV_GL_WATCH(log, glDeleteShader);
    ORV_GL_WATCH(log, glCreateProgram);
    ORV_GL_WATCH(log, glDeleteProgram);
    const std::string vertex = vertex_with("", "vec4(0.0)");
    EXPECT_THROW(Program(vertex, "#version 330\nvoid main() { nothing(); }\n"), compile_error);
    EXPECT_THROW(Program(mismatched_vertex, mismatched_fragment), compile_error);
    EXPECT_EQ(log.count("glCreateShader"), 4);
    EXPECT_EQ(log.count("glDeleteShader"), 4);
    EXPECT_EQ(log.count("glCreateProgram"), 2);
    EXPECT_EQ(log.count("glDeleteProgram"), 2);
}

TEST_F(Programs, UniformRecords)
{
    const Program program(vertex_with("layout(std140) uniform Material { vec4 tint; };\n"
                                      "uniform vec4 lights[4];\n"
                                      "uniform float gain;\n",
                                      "lights[3] * gain + tint"),
                          plain_fragment);
    // lights is an array of 4 in the default block: it keeps its declared name without [0], and
    // its array stride is 0 because it has no buffer layout.
    const Program::UniformInfo &lights = program.get_uniform_info("lights");
    EXPECT_EQ(lights.name, "lights");
    EXPECT_EQ(lights.array_size, 4);
    EXPECT_EQ(lights.type, GLenum(GL_FLOAT_VEC4));
    EXPECT_EQ(lights.array_stride, 0);
    EXPECT_EQ(lights.block, &program.get_uniform_block_info(""));
    EXPECT_EQ(program.get_uniform_location("lights"), glGetUniformLocation(program.get_id(), "lights"));
    EXPECT_EQ(program.get_uniform_location("gain"), glGetUniformLocation(program.get_id(), "gain"));
    // An element name such as "lights[0]" is rejected with invalid_argument, whereas an unknown
    // name only gives -1 (193).
    EXPECT_EQ(Testing::thrown_text<std::invalid_argument>([&] { program.get_uniform_location("lights[0]"); }),
              "Program::get_uniform_location");
    EXPECT_EQ(Testing::thrown_text<std::invalid_argument>([&] { program.get_attribute_location("v[0]"); }),
              "Program::get_attribute_location");

    // A block member: no location, but a record with its offset.
    EXPECT_EQ(program.get_uniform_location("tint"), -1);
    // A block member's record holds its byte offset in the block as its location; tint is
    // Material's first member, so its offset is 0.
    EXPECT_EQ(program.get_uniform_info("tint").location, 0);
    EXPECT_EQ(program.get_uniform_info("tint").block, &program.get_uniform_block_info("Material"));

    EXPECT_EQ(program.get_uniform_location(""), -1);
    EXPECT_EQ(program.get_uniform_location("nosuch"), -1);
    EXPECT_EQ(program.get_attribute_location("nosuch"), -1);
    // A lookup of an unknown name throws key_error, whose text is the name in double quotes.
    EXPECT_EQ(Testing::thrown_text<key_error>([&] { program.get_uniform_info("nosuch"); }), "\"nosuch\"");
    EXPECT_EQ(Testing::thrown_text<key_error>([&] { program.get_uniform_block_info("nosuch"); }), "\"nosuch\"");
    EXPECT_EQ(Testing::thrown_text<key_error>([&] { program.get_attribute_info("nosuch"); }), "\"nosuch\"");
    // A #version 330 shader that uses no built-in gl_ state is not flagged.
    EXPECT_FALSE(program.uses_legacy_variables());
}

TEST_F(Programs, BlockLayout)
{
    // Without uniform buffers nothing below can hold, so the test stops here.
    ASSERT_TRUE(ARB_uniform_buffer_object);
    // Members named against their offset order.
    const Program program(vertex_with("layout(std140) uniform Lighting { float zeta; vec4 colours[3]; mat3 basis; };\n"
                                      "uniform vec4 lights[4];\n"
                                      "uniform float gain;\n",
                                      "lights[3] * gain + colours[2] * zeta + vec4(basis[1], 0.0)"),
                          plain_fragment);
    // The member order in the source differs from alphabetical order, so the member list can only
    // match the table below if it is sorted by offset. Under std140, zeta is at 0, colours at 16
    // and basis at 64.
    const Program::UniformBlockInfo &block = program.get_uniform_block_info("Lighting");
    EXPECT_EQ(block.name, "Lighting");
    GLint data_size = 0;
    glGetActiveUniformBlockiv(program.get_id(), block_index(program, "Lighting"), GL_UNIFORM_BLOCK_DATA_SIZE,
                              &data_size);
    EXPECT_EQ(block.data_size, unsigned(data_size));

    // gl_name is the name the driver knows the member by, with [0] for an array. size is the
    // declared array size.
    struct Member { const char *name, *gl_name; GLenum type; int size; };
    const Member members[] = {
        {"zeta", "zeta", GL_FLOAT, 1},
        {"colours", "colours[0]", GL_FLOAT_VEC4, 3},
        {"basis", "basis", GL_FLOAT_MAT3, 1},
    };
    ASSERT_EQ(block.uniforms.size(), std::size(members));
    std::string layout;
    for (std::size_t i = 0; i < std::size(members); ++i) {
        const Member &m = members[i];
        const Program::UniformInfo &info = *block.uniforms[i];
        EXPECT_EQ(info.name, m.name);
        EXPECT_EQ(info.block, &block);
        EXPECT_EQ(info.type, m.type);
        EXPECT_EQ(info.array_size, m.size);
        // A block member's location must equal the driver's byte offset for it.
        EXPECT_EQ(info.location, uniform_parameter(program, m.gl_name, GL_UNIFORM_OFFSET)) << m.name;
        // An array stride is expected only for arrays, and a matrix stride only for the mat3.
        // Every other member must report 0.
        EXPECT_EQ(info.array_stride, m.size > 1 ? uniform_parameter(program, m.gl_name, GL_UNIFORM_ARRAY_STRIDE) : 0);
        EXPECT_EQ(info.matrix_stride,
                  m.type == GL_FLOAT_MAT3 ? uniform_parameter(program, m.gl_name, GL_UNIFORM_MATRIX_STRIDE) : 0);
        // Each member adds one line of the form offset:name:type in hex:array size, in offset
        // order, so zeta's line begins "0:zeta:".
        layout += format("%d:%s:%x:%d\n", info.location, m.name, unsigned(m.type), m.size);
    }
    // std140 pads each vec4 array element and each mat3 column to 16 bytes.
    EXPECT_EQ(block.uniforms[1]->array_stride, 16);
    EXPECT_EQ(block.uniforms[2]->matrix_stride, 16);
    EXPECT_EQ(block.layout_hash, hash_of(layout)) << layout;

    // The block's point is its layout hash modulo the context's count; a hash of 1000 with 36
    // points would give 28.
    const unsigned point = hash_of(layout) % context_binding_points();
    EXPECT_EQ(block.bind_point, int(point));
    // The driver must hold the same point, not only the record.
    EXPECT_EQ(block_binding(program, "Lighting"), GLint(point));

    // The default block, by name, with the driver's locations.
    const Program::UniformBlockInfo &plain = program.get_uniform_block_info("");
    // The default block has no binding point and no buffer data.
    EXPECT_EQ(plain.bind_point, -1);
    EXPECT_EQ(plain.data_size, 0u);
    ASSERT_EQ(plain.uniforms.size(), 2u);
    // Default-block members are sorted by name, so gain comes before lights even though lights is
    // declared first.
    EXPECT_EQ(plain.uniforms[0]->name, "gain");
    EXPECT_EQ(plain.uniforms[1]->name, "lights");
    // The same line format, with the driver's locations in place of offsets and the type fields
    // written as literal hex.
    const std::string plain_layout =
        format("%d:gain:1406:1\n%d:lights:8b52:4\n", glGetUniformLocation(program.get_id(), "gain"),
               glGetUniformLocation(program.get_id(), "lights"));
    EXPECT_EQ(plain.layout_hash, hash_of(plain_layout));
    // The program-wide hash is over one line per block, bind point then block hash in hex. The
    // default block comes first with -1, then Lighting.
    EXPECT_EQ(program.get_uniform_layout_hash(),
              hash_of(format("-1:%x\n%d:%x\n", hash_of(plain_layout), point, hash_of(layout))));
}

// Members of several blocks between plain uniforms and a sampler: each
// lands in its own block, in offset order, with the driver's offsets and
// strides (both for an array of matrices).
TEST_F(Programs, MembersOfSeveralBlocks)
{
    ASSERT_TRUE(ARB_uniform_buffer_object);
    const Program program(
        vertex_with("uniform float gain;\n"
                    "layout(std140) uniform First { mat4 basis; float alpha; };\n"
                    "uniform vec4 tint;\n"
                    "uniform sampler2D map;\n"
                    "layout(std140) uniform Second { float beta; vec4 pairs[2]; mat3 turn; mat2 frames[2]; };\n"
                    "layout(std140) uniform Third { vec3 gamma; };\n",
                    "basis * tint * gain + pairs[1] * alpha * beta + vec4(turn[0] + gamma, 0.0)"
                    " + texture(map, vec2(0.5)) + vec4(frames[1][0], 0.0, 0.0)"),
        plain_fragment);
    // An empty block name means the default block; array and matrix say which strides the driver
    // must also report.
    struct Member { const char *block, *name, *gl_name; bool array, matrix; };
    const Member members[] = {
        {"First", "basis", "basis", false, true},   {"First", "alpha", "alpha", false, false},
        {"Second", "beta", "beta", false, false},   {"Second", "pairs", "pairs[0]", true, false},
        {"Second", "turn", "turn", false, true},    {"Second", "frames", "frames[0]", true, true},
        {"Third", "gamma", "gamma", false, false},  {"", "gain", "gain", false, false},
        {"", "map", "map", false, false},           {"", "tint", "tint", false, false},
    };
    ASSERT_EQ(program.get_uniforms().size(), std::size(members));
    for (const Member &m: members) {
        const Program::UniformInfo &info = program.get_uniform_info(m.name);
        const Program::UniformBlockInfo &block = program.get_uniform_block_info(m.block);
        EXPECT_EQ(info.block, &block) << m.name;
        // A block member is checked against its driver offset, and a default-block uniform against
        // its driver location, including the sampler map.
        if (*m.block)
            EXPECT_EQ(info.location, uniform_parameter(program, m.gl_name, GL_UNIFORM_OFFSET)) << m.name;
        else
            EXPECT_EQ(info.location, glGetUniformLocation(program.get_id(), m.name)) << m.name;
        EXPECT_EQ(info.array_stride, m.array ? uniform_parameter(program, m.gl_name, GL_UNIFORM_ARRAY_STRIDE) : 0)
            << m.name;
        EXPECT_EQ(info.matrix_stride, m.matrix ? uniform_parameter(program, m.gl_name, GL_UNIFORM_MATRIX_STRIDE) : 0)
            << m.name;
    }
    // Listed in the order above: by offset, and by name in the default block.
    for (const char *name: {"First", "Second", "Third", ""}) {
        std::vector<std::string> listed, expected;
        for (const Program::UniformInfo *info: program.get_uniform_block_info(name).uniforms)
            listed.push_back(info->name);
        for (const Member &m: members)
            if (std::string(m.block) == name)
                expected.push_back(m.name);
        EXPECT_EQ(listed, expected) << name;
    }
}

// An atomic counter has an offset too, in its buffer: beside the one block,
// it stays in the default block.
TEST_F(Programs, AtomicCounterBesideOneBlock)
{
    ASSERT_TRUE(ARB_uniform_buffer_object);
    // The fragment stage needs #version 430 for the atomic counter. hits has an offset of 4 in its
    // counter buffer, yet it must not be grouped into Tint or given a block of its own.
    const Program program(vertex_with("layout(std140) uniform Tint { vec4 tint; };\n", "tint"),
                          "#version 430\n"
                          "layout(binding = 0, offset = 4) uniform atomic_uint hits;\n"
                          "uniform float gain;\n"
                          "out vec4 c;\n"
                          "void main() { c = vec4(float(atomicCounter(hits)) * gain); }\n");
    const Program::UniformBlockInfo &plain = program.get_uniform_block_info("");
    const Program::UniformBlockInfo &tint = program.get_uniform_block_info("Tint");
    EXPECT_EQ(program.get_uniform_info("hits").block, &plain);
    EXPECT_EQ(program.get_uniform_info("gain").block, &plain);
    EXPECT_EQ(program.get_uniform_info("gain").location, glGetUniformLocation(program.get_id(), "gain"));
    ASSERT_EQ(tint.uniforms.size(), 1u);
    EXPECT_EQ(tint.uniforms[0]->name, "tint");
    EXPECT_EQ(tint.uniforms[0]->location, 0);
}

TEST_F(Programs, WithoutUniforms)
{
    const Program program(vertex_with("", "vec4(0.0)"), plain_fragment);
    // Even with no uniforms, a linked program has exactly one block, the default one.
    ASSERT_EQ(program.get_uniform_blocks().size(), 1u);
    const Program::UniformBlockInfo &plain = program.get_uniform_block_info("");
    EXPECT_EQ(plain.bind_point, -1);
    EXPECT_EQ(plain.layout_hash, 0x811c9dc5u);
    // The program hash covers a single line: "-1:", then the default block's hash in hex.
    EXPECT_EQ(program.get_uniform_layout_hash(), hash_of("-1:811c9dc5\n"));
}

// Two names whose one-float blocks land on the same point.
std::pair<std::string, std::string> colliding_names(unsigned limit)
{
    // One slot per binding point, where empty means not yet taken; the generated names "m0", "m1"
    // and so on are never empty. By pigeonhole, at most limit + 1 names are tried before two share
    // a point.
    std::vector<std::string> seen(limit);
    for (int i = 0;; ++i) {
        const std::string name = format("m%d", i);
        // The layout line that a block holding only this one float would produce, at offset 0 with
        // size 1.
        const unsigned point = hash_of("0:" + name + ":1406:1\n") % limit;
        if (!seen[point].empty())
            return {seen[point], name};
        seen[point] = name;
    }
}

TEST_F(Programs, CollidingBlocksTakeTheNextPoint)
{
    const unsigned limit = context_binding_points();
    const auto [first, second] = colliding_names(limit);
    const unsigned p = hash_of("0:" + first + ":1406:1\n") % limit;
    const Program program(vertex_with("layout(std140) uniform First { float " + first + "; };\n"
                                      "layout(std140) uniform Second { float " + second + "; };\n",
                                      "vec4(" + first + " + " + second + ")"),
                          plain_fragment);
    // Which block the driver numbers first is its own choice.
    const bool first_is_lower = block_index(program, "First") < block_index(program, "Second");
    const char *lower = first_is_lower ? "First" : "Second";
    const char *higher = first_is_lower ? "Second" : "First";
    EXPECT_EQ(program.get_uniform_block_info(lower).bind_point, int(p));
    EXPECT_EQ(program.get_uniform_block_info(higher).bind_point, int((p + 1) % limit));
    EXPECT_EQ(block_binding(program, lower), GLint(p));
    EXPECT_EQ(block_binding(program, higher), GLint((p + 1) % limit));
}

TEST_F(Programs, NoBindingPointLeft)
{
    const std::string vertex = vertex_with("layout(std140) uniform A { float a; };\n"
                                           "layout(std140) uniform B { float b; };\n"
                                           "layout(std140) uniform C { float c; };\n",
                                           "vec4(a + b + c)");
    {
        // With 2 points, three blocks cannot each get one. Both the constructor and an explicit
        // link fail with logic_error, and the failed link keeps no blocks.
        const BindingPointLimit limit(2);
        EXPECT_EQ(Testing::thrown_text<std::logic_error>([&] { Program(vertex, plain_fragment); }), "Program::link");
        Program program;
        program.attach_shader_owned(new VertexShader(vertex));
        program.attach_shader_owned(new FragmentShader(plain_fragment));
        EXPECT_EQ(Testing::thrown_text<std::logic_error>([&] { program.link(); }), "Program::link");
        EXPECT_FALSE(program.is_linked());
        EXPECT_TRUE(program.get_uniform_blocks().empty());
    }
    // With 3 points, the three blocks fill 0, 1 and 2. Which block gets which depends on the
    // hashes and the driver's order, so the points are sorted before comparing.
    const BindingPointLimit limit(3);
    const Program program(vertex, plain_fragment);
    std::vector<int> points;
    for (const char *name: {"A", "B", "C"}) {
        points.push_back(program.get_uniform_block_info(name).bind_point);
        EXPECT_EQ(block_binding(program, name), points.back()) << name;
    }
    std::sort(points.begin(), points.end());
    EXPECT_EQ(points, (std::vector<int>{0, 1, 2}));
}

TEST_F(Programs, BindOnlyChanges)
{
    Program unlinked;
    EXPECT_EQ(Testing::thrown_text<invalid_operation>([&] { unlinked.bind(); }), "Program::bind");

    const Program first(vertex_with("", "vec4(0.0)"), plain_fragment);
    auto second = std::make_unique<Program>(vertex_with("", "vec4(1.0)"), plain_fragment);
    CallLog log;
    ORV_GL_WATCH(log, glUseProgram);
    first.bind();
    // Binding the program that is already current makes no call, so the log holds exactly one
    // glUseProgram with the id in hex.
    first.bind();
    EXPECT_EQ(log.text(), format("glUseProgram(%#x)", first.get_id()));
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(GLuint(current), first.get_id());

    log.clear();
    second->bind();
    // Destroying the current program clears current() and issues glUseProgram(0), which is the
    // second call.
    second.reset();
    EXPECT_EQ(Program::current(), nullptr);
    EXPECT_EQ(log.count("glUseProgram"), 2);
    EXPECT_EQ(log.count("glUseProgram", 0u), 1);
    // With nothing bound, unbind makes no call.
    Program::unbind();
    EXPECT_EQ(log.count("glUseProgram"), 2);

    first.bind();
    Program::unbind();
    // After a bind, unbind does issue glUseProgram(0), which makes the second zero call.
    EXPECT_EQ(log.count("glUseProgram", 0u), 2);
    EXPECT_EQ(Program::current(), nullptr);
}

TEST_F(Programs, AttributeBindings)
{
    Program program;
    program.attach_shader_owned(new VertexShader(vertex_with(
        "in vec3 position;\nin vec3 normal;\nin vec4 extra;\nin vec2 uv[2];\n",
        "vec4(position + normal, 1.0) + extra + vec4(uv[0], uv[1])")));
    program.attach_shader_owned(new FragmentShader(plain_fragment));
    // These expectations place position at 0 and normal at 2.
    program.bind_attribute(VERTEX3, "position");
    program.bind_attribute(NORMAL3, "normal");
    // A generic component binds the attribute vertex setups feed it at.
    program.bind_attribute(ATTRIB3_6, "extra");
    // A plain number binds uv at 9. As an array of two, uv also takes location 10.
    program.bind_attribute(9u, "uv");
    program.link();

    struct Expected { const char *name; int location; int size; GLenum type; };
    const Expected cases[] = {
        {"position", 0, 1, GL_FLOAT_VEC3},
        {"normal", 2, 1, GL_FLOAT_VEC3},
        {"extra", 6, 1, GL_FLOAT_VEC4},
        {"uv", 9, 2, GL_FLOAT_VEC2},
    };
    ASSERT_EQ(program.get_attributes().size(), std::size(cases));
    for (const Expected &c: cases) {
        EXPECT_EQ(glGetAttribLocation(program.get_id(), c.name), c.location) << c.name;
        EXPECT_EQ(program.get_attribute_location(c.name), c.location) << c.name;
        const Program::AttributeInfo &info = program.get_attribute_info(c.name);
        EXPECT_EQ(info.name, c.name);
        EXPECT_EQ(info.array_size, c.size) << c.name;
        EXPECT_EQ(info.type, c.type) << c.name;
    }
}

TEST_F(ProgramsLegacy, BuiltInVariables)
{
    const Program program("#version 120\nuniform float gain;\nattribute vec4 extra;\n"
                          "void main() { gl_Position = gl_ModelViewMatrix * gl_Vertex * gain + extra; }\n",
                          "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n");
    // Built-in gl_ variables are in use, but the user's own uniform and attribute are still
    // reflected.
    EXPECT_TRUE(program.uses_legacy_variables());
    EXPECT_NO_THROW(program.get_uniform_info("gain"));
    EXPECT_NO_THROW(program.get_attribute_info("extra"));
    // Names beginning with gl_ are left out of the uniforms, the attributes and the blocks alike.
    for (const auto &[name, info]: program.get_uniforms())
        EXPECT_FALSE(name.starts_with("gl_")) << name;
    for (const auto &[name, info]: program.get_attributes())
        EXPECT_FALSE(name.starts_with("gl_")) << name;
    for (const auto &[name, info]: program.get_uniform_blocks())
        EXPECT_FALSE(name.starts_with("gl_")) << name;
}

} // namespace
} // namespace Orv::GL
