// Shaders from compiled dialect sources on a real driver: what add_shaders
// attaches and binds, read back after the link.

#include "gl_harness.h"

#include "gl/exceptions.h"
#include "gl/extensions/arb_shader_objects.h"
#include "gl/extensions/arb_vertex_shader.h"
#include "gl/extensions/ext_gpu_shader4.h"
#include "gl/programs/compiler/program_compiler.h"
#include "gl/programs/program.h"
#include "gl/programs/shader.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <string>

namespace Orv::GL {
namespace {

using Testing::CallLog;
using AddShaders = Testing::GLTest;
using AddShadersLegacy = Testing::GLTest;

// Attributes at locations that differ from their declaration order.
const char *const located_source = "#pragma ORV stage(vertex)\n"
                                   "layout(location=3) in vec4 vertex;\n"
                                   "layout(location=5) in vec2 uv;\n"
                                   "void main()\n"
                                   "{\n"
                                   "  gl_Position = vertex;\n"
                                   "  out vec2 texcoord = uv;\n"
                                   "}\n"
                                   "#pragma ORV stage(fragment)\n"
                                   "uniform sampler2D tex;\n"
                                   "layout(location=0) out vec4 frag_color;\n"
                                   "void main()\n"
                                   "{\n"
                                   "  frag_color = texture(tex, texcoord);\n"
                                   "}\n";

// Checks the locations both as the driver reports them and through Program's own lookup; the two
// must agree on 3 and 5.
void expect_located_attributes(const Program &program)
{
    EXPECT_EQ(glGetAttribLocation(program.get_id(), "vertex"), 3);
    EXPECT_EQ(glGetAttribLocation(program.get_id(), "uv"), 5);
    EXPECT_EQ(program.get_attribute_location("vertex"), 3);
    EXPECT_EQ(program.get_attribute_location("uv"), 5);
}

TEST_F(AddShaders, BeforeCompile)
{
    ProgramCompiler compiler;
    Program program;
    CallLog log;
    ORV_GL_WATCH(log, glCreateShader);
    // add_shaders before any compile throws invalid_operation naming the function, and it neither
    // creates nor attaches a shader.
    EXPECT_EQ(Testing::thrown_text<invalid_operation>([&] { compiler.add_shaders(program); }),
              "ProgramCompiler::add_shaders");
    EXPECT_EQ(log.count("glCreateShader"), 0);
    EXPECT_TRUE(program.get_attached_shaders().empty());
}

TEST_F(AddShaders, VertexAndFragment)
{
    ProgramCompiler compiler;
    compiler.compile(located_source, "located.glsl");
    Program program;
    CallLog log;
    ORV_GL_WATCH(log, glCreateShader);
    compiler.add_shaders(program);
    // One shader per stage, created in the order the log shows.
    EXPECT_EQ(log.text(), "glCreateShader(0x8b31) glCreateShader(0x8b30)");
    EXPECT_EQ(program.get_attached_shaders().size(), 2u);
    // Attaching does not link. Linking is a separate step, after which the locations from the
    // source apply.
    EXPECT_FALSE(program.is_linked());
    program.link();
    EXPECT_TRUE(program.is_linked());
    expect_located_attributes(program);
    // The sampler uniform is visible in the linked program with its driver type.
    EXPECT_EQ(program.get_uniform_info("tex").type, GLenum(GL_SAMPLER_2D));
}

TEST_F(AddShaders, FailingStageIsDeleted)
{
    // Names that do not resolve are left for the driver to report.
    ProgramCompiler compiler;
    // compile accepts the unknown function. The error comes from the driver when add_shaders
    // compiles the fragment stage.
    compiler.compile("#pragma ORV stage(vertex)\n"
                     "in vec4 vertex;\n"
                     "void main() { gl_Position = vertex; }\n"
                     "#pragma ORV stage(fragment)\n"
                     "out vec4 colour;\n"
                     "void main() { colour = undefined_function(); }\n",
                     "broken.glsl");
    Program program;
    CallLog log;
    ORV_GL_WATCH(log, glCreateShader);
    ORV_GL_WATCH(log, glDeleteShader);
    const std::string error = Testing::thrown_text<compile_error>([&] { compiler.add_shaders(program); });
    EXPECT_NE(error.find("undefined_function"), std::string::npos) << error;
    // The message ends in exactly one line break and holds no empty line.
    EXPECT_TRUE(error.ends_with("\n")) << error;
    EXPECT_EQ(error.find("\n\n"), std::string::npos) << error;
    // The vertex shader stays attached; the fragment one is gone.
    ASSERT_EQ(program.get_attached_shaders().size(), 1u);
    // Two creations and one deletion. The deleted id differs from the attached shader's id, so the
    // deleted shader is the failed second one.
    ASSERT_EQ(log.calls().size(), 3u) << log.text();
    EXPECT_EQ(log.calls()[1].text(), "glCreateShader(0x8b30)");
    EXPECT_EQ(log.calls()[2].name, "glDeleteShader");
    EXPECT_NE(log.calls()[2].args[0].integer, program.get_attached_shaders()[0]->get_id());
}

TEST_F(AddShadersLegacy, ForcedOneTwenty)
{
    // Below 1.30 without explicit locations the program binds them.
    ProgramCompiler compiler;
    compiler.compile(located_source, "located.glsl");
    Program program;
    CallLog log;
    ORV_GL_WATCH(log, glBindAttribLocation);
    compiler.add_shaders(program);
    // One bind per attribute with a location: vertex and uv.
    EXPECT_EQ(log.count("glBindAttribLocation"), 2);
    program.link();
    // After the link, the bound locations match those in the layout qualifiers.
    expect_located_attributes(program);
}

// A vertex stage and the fragment outputs given, compiled and added.
void add_outputs(Program &program, const std::string &outputs)
{
    ProgramCompiler compiler;
    compiler.compile("#pragma ORV stage(vertex)\n"
                     "in vec4 vertex;\n"
                     "void main() { gl_Position = vertex; }\n"
                     "#pragma ORV stage(fragment)\n" +
                         outputs,
                     "outputs.glsl");
    compiler.add_shaders(program);
    // Checked here so that each caller starts its link with both stages attached.
    EXPECT_EQ(program.get_attached_shaders().size(), 2u);
}

TEST_F(AddShadersLegacy, FragmentDataLocations)
{
    // Needs EXT_gpu_shader4; the assertion fails rather than skips on a context without it.
    ASSERT_TRUE(EXT_gpu_shader4);
    Program program;
    CallLog log;
    ORV_GL_WATCH(log, glBindFragDataLocation);
    add_outputs(program, "layout(location=0) out vec4 color;\n"
                         "layout(location=1) out vec4 glow;\n"
                         "void main() { color = vec4(1.0); glow = vec4(0.5); }\n");
    // One glBindFragDataLocation per output with a location: color and glow.
    EXPECT_EQ(log.count("glBindFragDataLocation"), 2);
    program.link();
    // The driver then reports the locations given in the source.
    EXPECT_EQ(glGetFragDataLocation(program.get_id(), "color"), 0);
    EXPECT_EQ(glGetFragDataLocation(program.get_id(), "glow"), 1);
}

TEST_F(AddShadersLegacy, FragmentDataLocationsWithoutGpuShader4)
{
    // Only an output at 0 compiles below 3.30 then, and nothing is bound.
    ASSERT_FALSE(EXT_gpu_shader4);
    Program program;
    CallLog log;
    ORV_GL_WATCH(log, glBindAttribLocation);
    add_outputs(program, "layout(location=0) out vec4 color;\n"
                         "void main() { color = vec4(1.0); }\n");
    // A single output at 0 links without any bound data location.
    program.link();
    EXPECT_TRUE(program.is_linked());
}

} // namespace
} // namespace Orv::GL
