// The optimiser changes no picture: every fixture drawn from its unoptimised
// and its optimised texts gives the same pixels, and constant conditions
// fold to what the driver computes. Runs under Xvfb (tests/glsl/extra.cmake).

#include "gl_harness.h"

#include "../optimized.h"
#include "shader_log.h"

#include "gl/extensions/arb_shader_objects.h"
#include "gl/extensions/arb_vertex_array_object.h"
#include "gl/extensions/arb_vertex_buffer_object.h"
#include "gl/extensions/arb_vertex_shader.h"
#include "gl/extensions/ext_framebuffer_object.h"
#include "gl/programs/compiler/optimize/expression_evaluator.h"
#include "gl/programs/compiler/parse/program_parser.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace Orv::GL {
namespace {

using namespace GlslTest;

using OptimizerBehaviour = Testing::GLTest;

// Pixels holds one RGBA float per texel of the side×side target: 4 × 4 × 4 = 64 floats, exactly
// what one glReadPixels of the whole canvas writes.
constexpr int side = 4;
using Pixels = std::array<float, side * side * 4>;

// A nonempty log means the driver rejected the text. The failure is non-fatal and prints the log
// followed by the text. The shader is still returned, so the caller's attach, link and delete go
// on unchanged.
GLuint compile_shader(GLenum type, const std::string &text)
{
    std::string log;
    const GLuint shader = compile_with_log(type, text, log);
    if (!log.empty())
        ADD_FAILURE() << log << text;
    return shader;
}

// A 4×4 float framebuffer and a full-screen quad at attribute 0, for the
// life of a test.
class Canvas {
public:
    // The texture gets storage without data and is unbound before it is attached. The framebuffer
    // stays bound for the life of the Canvas, so every draw and read in draw() uses it rather than
    // the window.
    Canvas()
    {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, side, side, 0, GL_RGBA, GL_FLOAT, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

        // The strip order (-1,-1), (1,-1), (-1,1), (1,1) makes two triangles that cover the whole
        // clip square, so every one of the 16 texels is written.
        const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glGenVertexArrays(1, &vertex_array);
        glBindVertexArray(vertex_array);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        // Two tightly packed floats per vertex at offset 0 of the bound buffer. The vertex array
        // keeps this binding, so draw() only has to bind a program.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(0);
        // The viewport matches the 4×4 texture; otherwise the quad would not map one fragment to
        // each texel.
        glViewport(0, 0, side, side);
    }

    // Objects are unbound before they are deleted, and the default framebuffer is restored, so
    // later tests in the same context start from plain state.
    ~Canvas()
    {
        glBindVertexArray(0);
        glDeleteVertexArrays(1, &vertex_array);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDeleteBuffers(1, &buffer);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
    }

    // Links the two texts, and for each pair of values sets the uniforms
    // n and x where the program has them, draws and reads the pixels back.
    std::vector<Pixels> draw(const std::string &vertex, const std::string &fragment,
                             const std::vector<std::pair<int, float>> &values)
    {
        const GLuint program = glCreateProgram();
        const GLuint shaders[] = {compile_shader(GL_VERTEX_SHADER, vertex),
                                  compile_shader(GL_FRAGMENT_SHADER, fragment)};
        for (GLuint shader: shaders)
            glAttachShader(program, shader);
        glLinkProgram(program);
        // A failed link is non-fatal, so the draws still run. Their pixels are then compared and
        // reported with the two texts.
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        EXPECT_TRUE(ok) << vertex << fragment;
        glUseProgram(program);
        std::vector<Pixels> drawn;
        // glGetUniformLocation returns -1 for a name the program lacks, and a glUniform call at -1
        // is ignored. That is how programs without n or x take the same loop as programs that have
        // them.
        for (auto [n, x]: values) {
            glUniform1i(glGetUniformLocation(program, "n"), n);
            glUniform1f(glGetUniformLocation(program, "x"), x);
            // Each pair clears to 0.5 first, so no pixel from the previous draw can carry over
            // into this readback.
            glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
            glClear(GL_COLOR_BUFFER_BIT);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            // emplace_back appends a fresh Pixels, and its data() receives the 64 floats. drawn[i]
            // therefore matches values[i].
            glReadPixels(0, 0, side, side, GL_RGBA, GL_FLOAT, drawn.emplace_back().data());
        }
        glUseProgram(0);
        // Shaders are deleted only after the program no longer needs them, and the program is
        // deleted last, so each call leaves no GL objects behind.
        for (GLuint shader: shaders)
            glDeleteShader(shader);
        glDeleteProgram(program);
        return drawn;
    }

private:
    GLuint texture = 0;
    GLuint framebuffer = 0;
    GLuint vertex_array = 0;
    GLuint buffer = 0;
};

// The printed vertex and fragment texts of one preparation of a fixture.
struct Texts {
    std::string vertex;
    std::string fragment;
};

// Both calls prepare the same sources with the same default Target. The only difference is whether
// optimize runs on the module, so any pixel difference between the two texts comes from the
// optimiser.
Texts finished(const std::vector<std::string> &sources, bool optimized)
{
    const Target driver;
    Prepared prepared(sources, preparation_passes(driver));
    if (optimized)
        optimize(prepared.module);
    return {finish(prepared.stage(VERTEX), driver), finish(prepared.stage(FRAGMENT), driver)};
}

TEST_F(OptimizerBehaviour, SamePixels)
{
    Canvas canvas;
    // SCOPED_TRACE adds the fixture's name to every failure inside this iteration.
    for (const OptimizerFixture &fixture: optimizer_fixtures()) {
        SCOPED_TRACE(fixture.name);
        const Texts plain = finished(fixture.texts, false);
        const Texts optimized = finished(fixture.texts, true);
        // A loop count of 0 and of 3; a level each side of 0.5.
        const std::vector<std::pair<int, float>> values = {{0, 0.25f}, {0, 0.75f}, {3, 0.25f}, {3, 0.75f}};
        // The unoptimised program is the reference. Both draws use the same four pairs, so results
        // compare index by index.
        const std::vector<Pixels> expected = canvas.draw(plain.vertex, plain.fragment, values);
        const std::vector<Pixels> drawn = canvas.draw(optimized.vertex, optimized.fragment, values);
        // A failure names the pair that differed and prints the optimised fragment text.
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(drawn[i], expected[i]) << "n=" << values[i].first << " x=" << values[i].second << "\n"
                                             << optimized.fragment;
    }
}

// Every comparison, the logical operators, parentheses, true and false,
// int and float literals.
const char *const conditions[] = {
    "1 < 2",         "2 < 1",         "2.5 <= 2.5",   "3 <= 2",        "0.5 > 0.25",      "0 > 1",
    "3 >= 3",        "2 >= 3.5",      "4 == 4.0",     "1 == 2",        "1 != 2",          "0.0 != 0",
    "true && false", "true && true",  "false || true", "false || false", "!true",          "!(1 > 2)",
    "(1 < 2) == true", "!(true && (false || true))", "(2 > 1) && (3.5 <= 3.5) || false",
    "16777216 == 16777217.0", "true", "false"};

// The condition appears twice in the fragment: as the if's test and inside float(...) written to
// color.y. So the green of the first texel is the driver's own value. For "2 < 1" the else branch
// gives vec4(0.0), then color.y = float(false) = 0.0. For "1 < 2" both give 1.0.
TEST_F(OptimizerBehaviour, FoldedConditions)
{
    Canvas canvas;
    for (const char *condition: conditions) {
        SCOPED_TRACE(condition);
        const std::string source = fixture_source(std::string("void main()\n"
                                                              "{\n"
                                                              "  if(") +
                                                  condition +
                                                  ")\n"
                                                  "    color = vec4(1.0);\n"
                                                  "  else\n"
                                                  "    color = vec4(0.0);\n"
                                                  "  color.y = float(" +
                                                  condition + ");\n}\n");
        const Texts plain = finished({source}, false);
        // One draw with n = 0, x = 0. at(0) takes its single readback, and driver[1] below is the
        // green of the first texel.
        const Pixels driver = canvas.draw(plain.vertex, plain.fragment, {{0, 0}}).at(0);

        // The evaluator's value.
        const std::string expression = std::string("const bool value = ") + condition + ";\n";
        // The condition is parsed on its own as a const initialiser so the evaluator sees a bare
        // expression. front() relies on it being the only statement, and the dynamic_cast to a
        // reference throws std::bad_cast if it is not a VariableDeclaration.
        ProgramParser parser;
        Module &parsed = *parser.parse(expression, "condition.glsl", 1);
        auto &declaration = dynamic_cast<VariableDeclaration &>(*parsed.shared.content.statements.front());
        ProgramCompiler::ExpressionEvaluator evaluator;
        std::optional<float> value = evaluator.evaluate(*declaration.initializer);
        // Without a value the comparison cannot be made, so this condition's checks stop here. A
        // nonzero result maps to 1.0 and zero to 0.0, matching float(bool) in GLSL.
        ASSERT_TRUE(value);
        EXPECT_EQ(*value != 0 ? 1.0f : 0.0f, driver[1]);

        // The folded if takes the same branch.
        const Texts folded = finished({source}, true);
        // The printer writes an if as "if(" with no space, so finding none means the optimiser
        // removed the branch. The folded program must still give all 64 floats the unoptimised
        // program gave.
        EXPECT_EQ(folded.fragment.find("if("), std::string::npos) << folded.fragment;
        EXPECT_EQ(canvas.draw(folded.vertex, folded.fragment, {{0, 0}}).at(0), driver) << folded.fragment;
    }
}

} // namespace
} // namespace Orv::GL
