// A standard program with texture, material and lighting, fed only through
// one program data set, draws a textured, lit quad over the window: the
// picture proves reflection, uploads, blocks and the builder together. It
// runs with uniform blocks, without them, and without direct state access.

#include "program_data_testing.h"

#include "gl/batch.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/arb_uniform_buffer_object.h"
#include "gl/buffer.h"
#include "gl/matrix.h"
#include "gl/programs/program.h"
#include "gl/programs/program_builder.h"
#include "gl/texture2d.h"
#include "gl/vertex_array.h"
#include "gl/vertex_array_builder.h"
#include "gl/vertex_setup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Orv::GL {
namespace {

using ProgramDataPicture = Orv::Testing::GLTest;
using ProgramDataPictureWithoutBlocks = Orv::Testing::GLTest;
using ProgramDataPictureBound = Orv::Testing::GLTest;

// The size of the window the viewport covers. expect_quadrants samples at the quarter points,
// which here are (16, 12), (48, 12), (16, 36) and (48, 36).
constexpr int width = 64, height = 48;

struct Rgb {
    int r, g, b;
};

// Reads one framebuffer pixel as RGBA bytes and drops the alpha. GL counts y from the bottom,
// which is why red sits at bottom left in the quadrant table.
Rgb pixel(int x, int y)
{
    unsigned char rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

// Each quadrant's centre shows its texel times the factor.
void expect_quadrants(double factor)
{
    struct Quadrant {
        int x, y;
        Rgb texel;
        const char *what;
    };
    const Quadrant quadrants[] = {
        {width / 4, height / 4, {1, 0, 0}, "red, bottom left"},
        {3 * width / 4, height / 4, {0, 1, 0}, "green, bottom right"},
        {width / 4, 3 * height / 4, {0, 0, 1}, "blue, top left"},
        {3 * width / 4, 3 * height / 4, {1, 1, 1}, "white, top right"},
    };
    // The expected channel level, rounded: 255 × 0.45 = 114.75 gives 115, and 255 × 0.85 = 216.75
    // gives 217. The tolerance of 2 absorbs the driver's own rounding.
    const int full = int(std::lround(255 * factor));
    for (const Quadrant &q: quadrants) {
        const Rgb got = pixel(q.x, q.y);
        EXPECT_NEAR(got.r, q.texel.r * full, 2) << q.what << " at factor " << factor;
        EXPECT_NEAR(got.g, q.texel.g * full, 2) << q.what << " at factor " << factor;
        EXPECT_NEAR(got.b, q.texel.b * full, 2) << q.what << " at factor " << factor;
    }
}

void draw_lit_textured_quad()
{
    ProgramBuilder::StandardFeatures features;
    features.texture = true;
    features.material = true;
    features.lighting = true;
    Program program(features);

    Texture2D texture;
    texture.storage(RGBA8, 2, 2, 1);
    // Four RGBA texels: red, green, blue and white. They are in GL row order, so the first row of
    // two is the bottom one, which matches the quadrant table.
    const unsigned char texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    texture.image(0, RGBA, UNSIGNED_BYTE, texels);
    // Nearest filtering keeps each quadrant centre on a single texel, so no neighbouring colour
    // blends into the sampled value.
    texture.set_filter(NEAREST);
    // Unit 0, the same unit that diffuse_map is set to below.
    texture.bind_to(0, false);

    Buffer vertices(ARRAY_BUFFER);
    VertexArray array((VERTEX3, NORMAL3, TEXCOORD2));
    array.use_buffer(&vertices);
    VertexArrayBuilder builder(array);
    builder.normal(0, 0, 1);
    // The corners go in bottom-left, bottom-right, top-left, top-right order. Drawn as a strip
    // with indices 0 to 3, they make two triangles over the whole clip square. (x + 1) / 2 maps -1
    // to texture coordinate 0 and 1 to 1.
    for (auto [x, y]: {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}) {
        builder.texcoord((x + 1) / 2.0f, (y + 1) / 2.0f);
        builder.vertex(float(x), float(y), 0.0f);
    }
    array.update_buffer();
    Buffer indices(ELEMENT_ARRAY_BUFFER);
    Batch quad(TRIANGLE_STRIP);
    quad.append(std::vector<unsigned>{0, 1, 2, 3});
    quad.use_buffer(&indices);
    VertexSetup setup;
    setup.set_vertex_array(array);
    setup.set_index_buffer(indices);

    ProgramData data;
    // With identity projection and eye matrices, clip positions equal vertex positions, so the
    // quad fills the viewport.
    const float identity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    data.uniform("projection_matrix", Matrix());
    data.uniform("eye_obj_matrix", Matrix());
    data.uniform_matrix3("eye_obj_normal_matrix", identity3);
    data.uniform("diffuse_map", 0);
    data.uniform("ambient_color", Color(0.2f, 0.2f, 0.2f, 1.0f));
    data.uniform("material.ambient", Color(1, 1, 1, 1));
    data.uniform("material.diffuse", Color(0.5f, 0.5f, 0.5f, 1.0f));
    // Dotted with the normal (0, 0, 1), this direction gives 0.5, the cos 60° that the expected
    // factors use.
    data.uniform("light_sources[0].position", 0.0f, 0.8660254f, 0.5f, 0.0f);
    data.uniform("light_sources[0].diffuse", Color(1, 1, 1, 1));

    // The program is bound before apply, since apply throws without a current program. Everything
    // is unbound afterwards, so each draw starts from the same state.
    auto draw = [&] {
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        program.bind();
        data.apply();
        setup.bind();
        quad.draw();
        VertexSetup::unbind();
        Program::unbind();
    };
    // Ambient 0.2, plus diffuse 0.5 × cos 60°.
    draw();
    expect_quadrants(0.45);
    // Only the ambient colour changes before the second draw. The new factor, 0.6 + 0.25 = 0.85,
    // shows that a later apply sends the changed value.
    data.uniform("ambient_color", Color(0.6f, 0.6f, 0.6f, 1.0f));
    draw();
    expect_quadrants(0.85);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    Texture::unbind_from(0);
}

TEST_F(ProgramDataPicture, LitTexturedQuad)
{
    // The assertion fails rather than skips on a mismatching context, so each fixture must run
    // where its extensions are present or absent as asserted.
    ASSERT_TRUE(ARB_uniform_buffer_object && ARB_direct_state_access);
    draw_lit_textured_quad();
}

TEST_F(ProgramDataPictureWithoutBlocks, LitTexturedQuad)
{
    ASSERT_FALSE(ARB_uniform_buffer_object);
    draw_lit_textured_quad();
}

TEST_F(ProgramDataPictureBound, LitTexturedQuad)
{
    ASSERT_FALSE(ARB_direct_state_access);
    draw_lit_textured_quad();
}

} // namespace
} // namespace Orv::GL
