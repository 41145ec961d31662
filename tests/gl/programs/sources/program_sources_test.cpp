// Programs from dialect sources, built-in module names and program files,
// on a real driver.

#include "gl_harness.h"

#include "datafile/builtin_source.h"
#include "datafile/data_errors.h"
#include "datafile/parser.h"
#include "gl/extensions/arb_shader_objects.h"
#include "gl/extensions/arb_vertex_shader.h"
#include "gl/programs/compiler/program_compiler.h"
#include "gl/programs/program.h"
#include "gl/programs/program_builder.h"
#include "gl/programs/shader.h"
#include "io/file.h"
#include "io/memory.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Testing::CallLog;
using Testing::nothing_thrown;
using Testing::thrown_text;
using ProgramSources = Testing::GLTest;
using ProgramFiles = Testing::GLTest;

// A dialect source of two stages.
const char *const lit_source = "#pragma ORV stage(vertex)\n"
                               "layout(location=0) in vec4 vertex;\n"
                               "void main() { gl_Position = vertex; }\n"
                               "#pragma ORV stage(fragment)\n"
                               "uniform vec4 tint;\n"
                               "layout(location=0) out vec4 frag_color;\n"
                               "void main() { frag_color = tint; }\n";

// Parses the text as a program file named "test.shader" and feeds it to a Loader for the program.
// That name is the prefix that the errors below must carry.
void load(Program &program, const std::string &text)
{
    IO::Memory in(text.data(), static_cast<unsigned>(text.size()));
    DataFile::Parser parser(in, "test.shader");
    Program::Loader loader(program);
    loader.load(parser);
}

// Watches creation and deletion of shaders and programs, so a test can check that a failure
// releases every object it made.
void watch_objects(CallLog &log)
{
    ORV_GL_WATCH(log, glCreateShader);
    ORV_GL_WATCH(log, glDeleteShader);
    ORV_GL_WATCH(log, glCreateProgram);
    ORV_GL_WATCH(log, glDeleteProgram);
}

TEST_F(ProgramSources, NamesAndTexts)
{
    // Module names: at least 6 characters, ending in ".glsl", no ';'.
    for (const char *name: {"shadow.glsl", "a.glsl"})
        EXPECT_EQ(thrown_text<IO::file_not_found>([&] { Program program(name); }), name);
    // Everything else is source text named "<string>".
    for (const char *text: {".glsl", "x.gls", "uniform float f; b.glsl", "not a program"}) {
        // A text that is not a module name is compiled as source: ".glsl" is one character short,
        // "x.gls" has the wrong ending, and the third text contains ';'. Errors in such text are
        // located at "<string>:".
        const std::string error = thrown_text<std::runtime_error>([&] { Program program(text); });
        EXPECT_TRUE(error.starts_with("<string>:")) << text << ": " << error;
    }
}

TEST_F(ProgramSources, RegisteredModules)
{
    // Modules registered in the compiler's built-in source are found by name without any file on
    // disk.
    DataFile::BuiltinSource &builtins = ProgramCompiler::get_builtin_source();
    builtins.add_object("lit.glsl", lit_source);
    builtins.add_object("broken.glsl", "void main( {\n");

    const Program program("lit.glsl");
    EXPECT_TRUE(program.is_linked());
    EXPECT_EQ(program.get_uniform_info("tint").type, GLenum(GL_FLOAT_VEC4));
    EXPECT_EQ(program.get_attribute_location("vertex"), 0);
    const std::string error = thrown_text<std::runtime_error>([] { Program broken("broken.glsl"); });
    EXPECT_TRUE(error.starts_with("broken.glsl:1: ")) << error;

    // The same text given directly links as well.
    EXPECT_TRUE(Program(std::string(lit_source)).is_linked());
}

TEST_F(ProgramSources, FailuresReleaseEverything)
{
    CallLog log;
    watch_objects(log);
    // The driver rejects the fragment stage after the vertex stage compiled.
    const std::string bad_stage = "#pragma ORV stage(vertex)\n"
                                  "void main() { gl_Position = vec4(0.0); }\n"
                                  "#pragma ORV stage(fragment)\n"
                                  "out vec4 c;\n"
                                  "void main() { c = vec4(1.0) * true; }\n";
    // The three failures together create three programs and four shaders, and each one must be
    // deleted again (680 to 683).
    EXPECT_THROW(Program program(bad_stage), compile_error);
    // Both stages compile; the link fails on a function never defined.
    const std::string bad_link = "#pragma ORV stage(vertex)\n"
                                 "vec4 elsewhere();\n"
                                 "void main() { gl_Position = elsewhere(); }\n"
                                 "#pragma ORV stage(fragment)\n"
                                 "out vec4 c;\n"
                                 "void main() { c = vec4(1.0); }\n";
    EXPECT_THROW(Program program(bad_link), compile_error);
    EXPECT_THROW(Program program("absent.glsl"), IO::file_not_found);
    EXPECT_EQ(log.count("glCreateProgram"), 3);
    EXPECT_EQ(log.count("glDeleteProgram"), 3);
    EXPECT_EQ(log.count("glCreateShader"), 4);
    EXPECT_EQ(log.count("glDeleteShader"), 4);
}

// Texturing and two lights: what the program files' block below asks for.
ProgramBuilder::StandardFeatures lit_texture()
{
    // Matches the standard block that the program files load at 756.
    ProgramBuilder::StandardFeatures features;
    features.texture = features.lighting = true;
    features.max_lights = 2;
    return features;
}

// Names and types of a linked program's uniforms and attributes, with the
// attributes' locations.
std::vector<std::string> interface_of(const Program &program)
{
    // One line per uniform, giving its type and array size as decimal numbers, then one per
    // attribute with its location. Two programs compare equal only if their maps iterate the same
    // names in the same way.
    std::vector<std::string> names;
    for (const auto &[name, info]: program.get_uniforms())
        names.push_back(name + ":" + std::to_string(info.type) + "x" + std::to_string(info.array_size));
    for (const auto &[name, info]: program.get_attributes())
        names.push_back(name + "@" + std::to_string(info.location));
    return names;
}

TEST_F(ProgramSources, FromFeatures)
{
    const Program program(lit_texture());
    EXPECT_TRUE(program.is_linked());
    EXPECT_EQ(program.get_uniform_info("diffuse_map").type, GLenum(GL_SAMPLER_2D));

    // The same as the builder's own program.
    const std::unique_ptr<Program> built(ProgramBuilder(lit_texture()).create_program());
    built->link();
    EXPECT_EQ(interface_of(program), interface_of(*built));

    // A builder error leaves nothing behind.
    CallLog log;
    watch_objects(log);
    ProgramBuilder::StandardFeatures bad = lit_texture();
    // A declaration with no name makes the builder throw invalid_variable_definition. The counts
    // are compared with each other because how many objects were created before the throw is left
    // open.
    bad.custom = "uniform float;";
    EXPECT_THROW(Program program(bad), invalid_variable_definition);
    EXPECT_EQ(log.count("glCreateProgram"), log.count("glDeleteProgram"));
    EXPECT_EQ(log.count("glCreateShader"), log.count("glDeleteShader"));
}

// Written with \\n escapes because these texts are pasted into quoted strings of program files,
// where the parser turns them into newlines.
const std::string plain_vertex = "#version 330\\nin vec4 pos;\\nvoid main() { gl_Position = pos; }\\n";
const std::string plain_fragment = "#version 330\\nout vec4 c;\\nvoid main() { c = vec4(1.0); }\\n";

TEST_F(ProgramFiles, PlainShaders)
{
    Program program;
    load(program, "vertex_shader \"" + plain_vertex + "\";\n"
                  "fragment_shader \"" + plain_fragment + "\";\n"
                  "attribute 3 \"pos\";\n");
    EXPECT_TRUE(program.is_linked());
    // The "attribute 3" statement binds pos at location 3 before the link.
    EXPECT_EQ(glGetAttribLocation(program.get_id(), "pos"), 3);
    EXPECT_EQ(program.get_attribute_location("pos"), 3);
    EXPECT_EQ(program.get_attached_shaders().size(), 2u);

    // With a geometry stage between them.
    Program with_geometry;
    // The geometry stage passes one point through, so three shaders are attached.
    load(with_geometry, "vertex_shader \"" + plain_vertex + "\";\n"
                        "geometry_shader \"#version 330\\nlayout(points) in;\\n"
                        "layout(points, max_vertices = 1) out;\\n"
                        "void main() { gl_Position = gl_in[0].gl_Position; EmitVertex(); }\\n\";\n"
                        "fragment_shader \"" + plain_fragment + "\";\n");
    EXPECT_TRUE(with_geometry.is_linked());
    EXPECT_EQ(with_geometry.get_attached_shaders().size(), 3u);
}

TEST_F(ProgramFiles, Standard)
{
    Program program;
    load(program, "standard { texture true; lighting true; max_lights 2; };\n");
    EXPECT_TRUE(program.is_linked());
    // A standard block in a file gives the same interface as building from the same features
    // directly.
    EXPECT_EQ(interface_of(program), interface_of(Program(lit_texture())));

    // The builder's errors come as data errors of the statement.
    Program bad;
    const std::string error = thrown_text<DataFile::data_error>([&] {
        load(bad, "vertex_shader \"" + plain_vertex + "\";\nstandard { custom \"uniform float;\"; };\n");
    });
    EXPECT_TRUE(error.starts_with("test.shader:2: ")) << error;
}

TEST_F(ProgramFiles, FailingShaderCarriesTheLog)
{
    // Compiling the same bad source alone gives the driver log that the data error must contain.
    const std::string bad = "#version 330\nout vec4 c;\nvoid main() { c = nothing; }\n";
    FragmentShader reference;
    reference.source(bad);
    EXPECT_THROW(reference.compile(), compile_error);
    const std::string log = reference.get_info_log();
    ASSERT_NE(log, "");

    Program program;
    const std::string error = thrown_text<DataFile::data_error>([&] {
        load(program, "vertex_shader \"" + plain_vertex + "\";\n"
                      "fragment_shader \"#version 330\\nout vec4 c;\\nvoid main() { c = nothing; }\\n\";\n");
    });
    // A shader that fails to compile is reported at the statement's line, with the driver log
    // inside the text.
    EXPECT_TRUE(error.starts_with("test.shader:2: ")) << error;
    EXPECT_NE(error.find(log), std::string::npos) << error;
    EXPECT_FALSE(program.is_linked());

    // A link that fails comes from finish as the program's log.
    Program unlinked;
    const std::string link_error = thrown_text<compile_error>([&] {
        load(unlinked, "vertex_shader \"#version 330\\nvec4 f();\\nvoid main() { gl_Position = f(); }\\n\";\n"
                       "fragment_shader \"" + plain_fragment + "\";\n");
    });
    // The error text is exactly the program's log, with no file location added.
    EXPECT_EQ(link_error, unlinked.get_info_log());
    EXPECT_FALSE(unlinked.is_linked());
}

} // namespace
} // namespace Orv::GL
