// Geometry stages through the whole compiler: the version they need, the
// built-in variables they write, flat integers handed on to the fragment
// stage, and outputs that EmitVertex reads. The dialect fixture
// layered_cube.glsl is drawn on the driver in driver/layered_geometry_test.cpp.

#include "compiled.h"
#include "dialect_fixtures.h"

#include "gl/programs/compiler/program_compiler.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace GlslTest;
using Orv::GL::ProgramCompiler;
using Orv::Testing::thrown_text;

// Returns the first stage in the compiled module whose type matches. The reference points into the
// list that get_module returns. A missing stage throws logic_error, so the test fails at once
// instead of going on without a stage.
Stage &stage_of(ProgramCompiler &compiler, StageType type)
{
    for (Stage &stage: compiler.get_module()->stages) {
        if (stage.type == type)
            return stage;
    }
    throw std::logic_error("no such stage");
}

// A vertex stage and a geometry stage that copies its triangle; the
// version directive as given.
std::string triangle_copy(const std::string &version)
{
    // The version text is put in front unchanged, so a non-empty one must end in a newline, as
    // each case in NeedsGlslOneFifty does. The geometry stage reads the three gl_in positions that
    // a triangles input gives and emits one vertex per pass of the loop.
    return version + "#pragma ORV stage(vertex)\n"
                     "in vec4 vertex;\n"
                     "void main()\n"
                     "{\n"
                     "  gl_Position = vertex;\n"
                     "}\n"
                     "#pragma ORV stage(geometry)\n"
                     "layout(triangles) in;\n"
                     "layout(triangle_strip, max_vertices=3) out;\n"
                     "void main()\n"
                     "{\n"
                     "  for(int i = 0; i<3; ++i)\n"
                     "  {\n"
                     "    gl_Position = gl_in[i].gl_Position;\n"
                     "    EmitVertex();\n"
                     "  }\n"
                     "}\n";
}

// Each case compiles the same triangle copy for one version line and target. It then compares
// first either with the thrown runtime_error text or with the first printed line of the geometry
// stage. Per the cases, desktop targets raise 1.30 or nothing to 150 and keep 330, ES 3.20 gets
// "320 es", and older targets throw.
TEST(GeometryStage, NeedsGlslOneFifty)
{
    const struct {
        const char *version;
        Target target;
        // The geometry stage's first line, or the error.
        const char *first;
    } cases[] = {
        // Without "#version" the in and out alone would ask for 1.30.
        {"", gl(4, 50), "#version 150"},
        {"#version 130\n", gl(4, 50), "#version 150"},
        {"#version 330\n", gl(4, 50), "#version 330"},
        {"", gl(1, 50), "#version 150"},
        {"", es(3, 20), "#version 320 es"},
        {"", gl(1, 30), "geometry stage needs GLSL 1.50"},
        {"#version 150\n", gl(1, 20, {"GL_EXT_gpu_shader4"}), "geometry stage needs GLSL 1.50"},
        {"", es(3, 0), "geometry stage needs GLSL ES 3.20"},
    };
    // Only OpenGL texts are collected, so the ES case's output is never handed to the validator.
    std::vector<Orv::Testing::GlslText> texts;
    for (const auto &c: cases) {
        const std::string source = triangle_copy(c.version);
        ProgramCompiler compiler(c.target);
        // thrown_text gives nothing_thrown when compile returns normally, and otherwise the
        // message of the runtime_error it caught.
        const std::string error = thrown_text<std::runtime_error>([&] { compiler.compile(source, "s.glsl"); });
        // An error case that compiles anyway falls through to the comparison below, where it fails
        // because the first line is a #version directive rather than the message.
        if (error != Orv::Testing::nothing_thrown) {
            EXPECT_EQ(error, c.first) << c.version;
            continue;
        }
        const std::string text = print(stage_of(compiler, GEOMETRY), c.target);
        EXPECT_EQ(text.substr(0, text.find('\n')), c.first) << c.version << text;
        if (c.target.get_api() == OPENGL)
            texts.push_back(glsl_text(GEOMETRY, text));
    }
    // All collected desktop texts go to the validator in one call after the loop; each check
    // carries the log used as the failure message.
    for (const Orv::Testing::GlslCheck &check: Orv::Testing::validate_glsl(texts))
        EXPECT_TRUE(check.valid) << check.log;
}

// gl_Layer, gl_PrimitiveID, gl_PrimitiveIDIn and gl_PointSize are used with no declaration, and
// each reference must resolve to the variable of the same name in the compiler's built-in geometry
// stage.
TEST(GeometryStage, LayerAndPrimitiveAreBuiltIn)
{
    ProgramCompiler compiler(gl(4, 50));
    compiler.compile("#pragma ORV stage(geometry)\n"
                     "layout(points) in;\n"
                     "layout(points, max_vertices=1) out;\n"
                     "void main()\n"
                     "{\n"
                     "  gl_Layer = gl_PrimitiveIDIn;\n"
                     "  gl_PrimitiveID = gl_PrimitiveIDIn;\n"
                     "  gl_PointSize = 2.0;\n"
                     "  EmitVertex();\n"
                     "}\n",
                     "s.glsl");
    Stage &geometry = stage_of(compiler, GEOMETRY);
    // The built-in stage comes from the ProgramCompiler class, not from this instance, so the
    // check below compares declaration pointers, not names.
    Stage &builtins = *ProgramCompiler::get_builtin_stage(GEOMETRY);
    for (const char *name: {"gl_Layer", "gl_PrimitiveID", "gl_PrimitiveIDIn", "gl_PointSize"}) {
        // An empty list would let the loop below pass without checking anything, so the assertion
        // stops the test first and names the variable.
        const std::vector<VariableDeclaration *> bound = bindings<VariableReference>(geometry, name);
        ASSERT_FALSE(bound.empty()) << name;
        for (VariableDeclaration *declaration: bound)
            EXPECT_EQ(declaration, builtins.content.variables.at(name)) << name;
    }
    // Written and emitted: every write stays, and nothing is declared.
    EXPECT_EQ(print(geometry, gl(4, 50)), "#version 150\n"
                                          "#line 1 1\n"
                                          "layout(points) in;\n"
                                          "layout(points, max_vertices=1) out;\n"
                                          "void main()\n"
                                          "{\n"
                                          "  gl_Layer = gl_PrimitiveIDIn;\n"
                                          "  gl_PrimitiveID = gl_PrimitiveIDIn;\n"
                                          "  gl_PointSize = 2.0;\n"
                                          "  EmitVertex();\n"
                                          "}");
}

// Checks both ways a flat int can reach the fragment stage. In both programs the fragment input
// must be a flat int whose linked_declaration is the geometry stage's flat output.
TEST(GeometryStage, FlatIntegersReachTheFragmentStage)
{
    // Declared by the geometry stage (layered_cube), or by the vertex
    // stage and handed on by the geometry stage's passthrough.
    DialectFixtures::Compiled layered("layered_cube.glsl", gl(4, 50));
    // face is declared inside the vertex main as an inline flat output. The geometry stage indexes
    // it per vertex and the fragment stage reads it under the plain name face.
    ProgramCompiler handed_on(gl(4, 50));
    handed_on.compile("#pragma ORV stage(vertex)\n"
                      "in vec4 vertex;\n"
                      "in int layer;\n"
                      "void main()\n"
                      "{\n"
                      "  gl_Position = vertex;\n"
                      "  out flat int face = layer;\n"
                      "}\n"
                      "#pragma ORV stage(geometry)\n"
                      "layout(triangles) in;\n"
                      "layout(triangle_strip, max_vertices=3) out;\n"
                      "void main()\n"
                      "{\n"
                      "  for(int i = 0; i<3; ++i)\n"
                      "  {\n"
                      "    gl_Layer = face[i];\n"
                      "    passthrough[i];\n"
                      "    EmitVertex();\n"
                      "  }\n"
                      "}\n"
                      "#pragma ORV stage(fragment)\n"
                      "out vec4 frag_color;\n"
                      "void main()\n"
                      "{\n"
                      "  frag_color = vec4(float(face));\n"
                      "}\n",
                      "s.glsl");
    // The expected output and input names for each program. In the handed-on program both ends of
    // the geometry-to-fragment link carry the _gs_out_ form of face.
    const struct {
        ProgramCompiler &compiler;
        const char *output;
        const char *input;
    } cases[] = {
        {layered.compiler, "face_index", "face_index"},
        {handed_on, "_gs_out_face", "_gs_out_face"},
    };
    std::vector<Orv::Testing::GlslText> texts;
    for (const auto &c: cases) {
        Stage &geometry = stage_of(c.compiler, GEOMETRY);
        Stage &fragment = stage_of(c.compiler, FRAGMENT);
        // at throws std::out_of_range for a missing name, which ends the test with an exception
        // rather than a failed expectation.
        const VariableDeclaration *output = geometry.out_variables.at(c.output);
        const VariableDeclaration *input = fragment.in_variables.at(c.input);
        EXPECT_EQ(output->interpolation, "flat");
        EXPECT_EQ(input->interpolation, "flat");
        EXPECT_EQ(input->type, "int");
        // The input must link to the very output object found above, not just to one with the same
        // name.
        EXPECT_EQ(input->linked_declaration, output);
        // Every stage of both programs is printed for gl(4, 50) and validated together after the
        // loop.
        for (Stage &stage: c.compiler.get_module()->stages)
            texts.push_back(glsl_text(stage.type, print(stage, gl(4, 50))));
    }
    const std::vector<Orv::Testing::GlslCheck> checks = Orv::Testing::validate_glsl(texts);
    // checks is indexed together with texts, so the validator is taken to return one check per
    // text in the same order.
    for (std::size_t i = 0; i < checks.size(); ++i)
        EXPECT_TRUE(checks[i].valid) << texts[i].text << "\n" << checks[i].log;
}

// The second vertex ends with EmitStreamVertex(0) instead of EmitVertex, and the expected print
// shows that all six writes and both emits are kept in their order.
TEST(GeometryStage, EmitVertexReadsTheOutputs)
{
    // Two vertices written one after the other: the first one's writes are
    // read by its EmitVertex, not overwritten by the second's.
    ProgramCompiler compiler(gl(4, 50));
    compiler.compile("#pragma ORV stage(vertex)\n"
                     "in vec4 vertex;\n"
                     "void main()\n"
                     "{\n"
                     "  gl_Position = vertex;\n"
                     "}\n"
                     "#pragma ORV stage(geometry)\n"
                     "layout(points) in;\n"
                     "layout(points, max_vertices=2) out;\n"
                     "out vec4 color;\n"
                     "void main()\n"
                     "{\n"
                     "  gl_Position = gl_in[0].gl_Position;\n"
                     "  gl_Layer = 0;\n"
                     "  color = vec4(1.0);\n"
                     "  EmitVertex();\n"
                     "  gl_Position = gl_in[0].gl_Position+vec4(0.5);\n"
                     "  gl_Layer = 1;\n"
                     "  color = vec4(0.5);\n"
                     "  EmitStreamVertex(0);\n"
                     "}\n"
                     "#pragma ORV stage(fragment)\n"
                     "out vec4 frag_color;\n"
                     "void main()\n"
                     "{\n"
                     "  frag_color = color;\n"
                     "}\n",
                     "s.glsl");
    EXPECT_EQ(print(stage_of(compiler, GEOMETRY), gl(4, 50)), "#version 150\n"
                                                              "#line 7 1\n"
                                                              "layout(points) in;\n"
                                                              "layout(points, max_vertices=2) out;\n"
                                                              "out vec4 color;\n"
                                                              "void main()\n"
                                                              "{\n"
                                                              "  gl_Position = gl_in[0].gl_Position;\n"
                                                              "  gl_Layer = 0;\n"
                                                              "  color = vec4(1.0);\n"
                                                              "  EmitVertex();\n"
                                                              "  gl_Position = gl_in[0].gl_Position+vec4(0.5);\n"
                                                              "  gl_Layer = 1;\n"
                                                              "  color = vec4(0.5);\n"
                                                              "  EmitStreamVertex(0);\n"
                                                              "}");
}

} // namespace
