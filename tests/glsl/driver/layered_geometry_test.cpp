// A geometry stage compiled from the dialect for the driver and drawn: it
// writes gl_Layer and hands a flat integer to the fragment stage, filling
// the six faces of one cube of a cube-map array in one draw. Runs under
// Xvfb (tests/glsl/extra.cmake).

#include "gl_harness.h"

#include "../dialect_fixtures.h"
#include "../printed.h"
#include "shader_log.h"

#include "gl/extensions/arb_geometry_shader4.h"
#include "gl/extensions/arb_texture_storage.h"
#include "gl/extensions/arb_vertex_array_object.h"
#include "gl/extensions/arb_vertex_buffer_object.h"
#include "gl/extensions/arb_vertex_shader.h"
#include "gl/extensions/ext_framebuffer_object.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using namespace GlslTest;
using namespace ProgramSyntax;

using LayeredGeometry = Testing::GLTest;

// Width and height of each face and of the viewport.
constexpr int side = 4;
// Cubes in the array; the texture holds 6 * cubes layers, 12 here.
constexpr int cubes = 2;

TEST_F(LayeredGeometry, GeometryStageFillsTheSixFacesOfACube)
{
    const ProgramCompiler::Target driver;
    DialectFixtures::Compiled compiled("layered_cube.glsl", driver);
    // Indexed by stage.type - VERTEX, so it relies on the stage types counting up from VERTEX as
    // vertex, geometry, fragment.
    const GLenum kinds[] = {GL_VERTEX_SHADER, GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER};
    const GLuint program = glCreateProgram();
    std::vector<GLuint> shaders;
    std::string texts;
    for (Stage &stage: compiled.compiler.get_module()->stages) {
        const std::string text = print(stage, driver);
        if (stage.type == GEOMETRY) {
            EXPECT_TRUE(text.starts_with("#version 150\n")) << text;
        } else if (stage.type == FRAGMENT) {
            // GLSL requires integer fragment inputs to be flat, so the printed input must carry
            // it.
            EXPECT_NE(text.find("flat in int face_index;"), std::string::npos) << text;
        }
        std::string log;
        // Each stage compiles on its own with an empty log expected, then joins the program. texts
        // collects all three for the link failure message.
        shaders.push_back(compile_with_log(kinds[stage.type - VERTEX], text, log));
        EXPECT_EQ(log, "") << text;
        glAttachShader(program, shaders.back());
        texts += text + "\n";
    }
    ASSERT_EQ(shaders.size(), 3u);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked) << texts;

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARRAY, texture);
    // One level in RGBA32F so the exact float comparisons below hold, with 6 * cubes = 12
    // layer-faces of side by side texels.
    glTexStorage3D(GL_TEXTURE_CUBE_MAP_ARRAY, 1, GL_RGBA32F, side, side, 6 * cubes);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Every layer at once: gl_Layer picks one.
    glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture, 0);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    // Two triangles as a strip covering clip space from -1 to 1, fed to attribute 0 as two floats
    // per vertex.
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    GLuint vertex_array = 0;
    GLuint buffer = 0;
    glGenVertexArrays(1, &vertex_array);
    glBindVertexArray(vertex_array);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);

    glViewport(0, 0, side, side);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    // The second cube: layers 6 to 11.
    glUniform1i(glGetUniformLocation(program, "cube"), 1);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glUseProgram(0);

    // 4 * 4 * 6 * 2 = 192 texels, read back layer after layer, so layer L starts at L * side *
    // side.
    std::vector<std::array<float, 4>> texels(side * side * 6 * cubes);
    glGetTexImage(GL_TEXTURE_CUBE_MAP_ARRAY, 0, GL_RGBA, GL_FLOAT, texels.data());
    for (int layer = 0; layer < 6 * cubes; ++layer) {
        // The first cube stays clear; each face of the second has its
        // number, and the cube's.
        const std::array<float, 4> expected = layer < 6 ? std::array<float, 4>{0, 0, 0, 0}
                                                        : std::array<float, 4>{float(layer - 6 + 1) / 8, 1, 0, 1};
        for (int texel = 0; texel < side * side; ++texel)
            EXPECT_EQ(texels[layer * side * side + texel], expected) << "layer " << layer << " texel " << texel;
    }

    // Bindings are reset before each object is deleted, and the shaders go before the program.
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertex_array);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARRAY, 0);
    glDeleteTextures(1, &texture);
    for (GLuint shader: shaders)
        glDeleteShader(shader);
    glDeleteProgram(program);
}

} // namespace
} // namespace Orv::GL
