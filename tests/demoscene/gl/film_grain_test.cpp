// The film grain on a real context: its texture's parameters and all its
// bytes read back against the reference, the refused sizes, the layer of
// each frame, pictures of a scene through it, and its template.

#include "../grain_reference.h"
#include "effect_pictures.h"
#include "gl_harness.h"

#include "demoscene/film_grain.h"
#include "gl/texture2d.h"
#include "gl/texunit.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orv::DemoScene {
namespace {

using Orv::Testing::thrown_text;
using Testing::uniform_values;
using FilmGrainEffect = Orv::Testing::GLTest;

// Activates unit 0 after binding to it, so the following glGet calls on GL_TEXTURE_2D_ARRAY query
// this texture.
void bind_for_query(const GL::Texture &texture)
{
    texture.bind_to(0, false);
    GL::TexUnit::get_unit(0).activate();
}

int parameter(const GL::Texture &texture, GLenum name)
{
    bind_for_query(texture);
    // Starts at −1 so that a query GL does not answer cannot pass as a valid value.
    GLint value = -1;
    ::glGetTexParameteriv(GL_TEXTURE_2D_ARRAY, name, &value);
    return value;
}

int level_parameter(const GL::Texture &texture, int level, GLenum name)
{
    bind_for_query(texture);
    GLint value = -1;
    ::glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, level, name, &value);
    return value;
}

std::vector<unsigned char> texels(const FilmGrain &grain, std::size_t count)
{
    bind_for_query(grain.get_grain_texture());
    // Filled with 0xEE so any byte the read does not write is visible. Alignment 1 means no row
    // padding, so count must be width × height × layers.
    std::vector<unsigned char> bytes(count, 0xEE);
    ::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    ::glGetTexImage(GL_TEXTURE_2D_ARRAY, 0, GL_RED, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

void TextureHoldsTheReference()
{
    const FilmGrain grain(256, 16);
    const GL::Texture &texture = grain.get_grain_texture();
    EXPECT_EQ(level_parameter(texture, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_R8);
    EXPECT_EQ(level_parameter(texture, 0, GL_TEXTURE_WIDTH), 256);
    EXPECT_EQ(level_parameter(texture, 0, GL_TEXTURE_HEIGHT), 256);
    EXPECT_EQ(level_parameter(texture, 0, GL_TEXTURE_DEPTH), 16);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_IMMUTABLE_LEVELS), 1);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_WRAP_T), GL_REPEAT);
    // 256 × 256 × 16 = 1,048,576 bytes, all of level 0, the only level.
    const std::vector<unsigned char> bytes = texels(grain, 256 * 256 * 16);
    // A single byte gives a readable failure, since the whole-vector EXPECT_TRUE below prints no
    // difference.
    EXPECT_EQ(bytes[0], 143);
    EXPECT_TRUE(bytes == Testing::reference_grain(256, 16).bytes);

    EXPECT_EQ(uniform_values(grain.get_shader_data(), "grain"), std::vector<float>{1});
    EXPECT_EQ(uniform_values(grain.get_shader_data(), "coarseness"), std::vector<float>{1});
    EXPECT_EQ(uniform_values(grain.get_shader_data(), "strength"), std::vector<float>{0.1f});
}

// Rows of 5 bytes upload and read back unaligned.
void OddSize()
{
    const FilmGrain grain(5, 1);
    const std::vector<unsigned char> bytes = texels(grain, 25);
    EXPECT_TRUE(bytes == Testing::reference_grain(5, 1).bytes);
    for (unsigned i = 0; i < 5; ++i) {
        // The last row (offsets 20–24) and the last column (4, 9, …, 24) must read zero.
        EXPECT_EQ(bytes[4 * 5 + i], 0) << i;
        EXPECT_EQ(bytes[i * 5 + 4], 0) << i;
    }
}

void RefusedDimensions()
{
    GLint max_size = 0;
    GLint max_layers = 0;
    ::glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    ::glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &max_layers);
    const struct {
        unsigned size, layers;
    } cases[] = {{0, 1}, {4, 0}, {unsigned(max_size) + 2, 1}, {4, unsigned(max_layers) + 1}, {65536, 1}};
    for (const auto &c: cases)
        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { FilmGrain(c.size, c.layers); }), "FilmGrain::FilmGrain")
            << c.size << " × " << c.layers;

    const auto templ = Testing::load_pipe("film_grain { layers 0; };");
    // The template accepts layers 0; the refusal comes only when the pipeline is built.
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { GL::PipelineBuilder(*templ).build(64, 36); }),
              "FilmGrain::FilmGrain");
}

std::vector<int> frame_layers(unsigned layers, unsigned frames)
{
    FilmGrain grain(4, layers);
    GL::RenderTarget source(4, 4, (GL::RENDER_COLOR, GL::RGBA8));
    GL::RenderTarget output(4, 4, (GL::RENDER_COLOR, GL::RGBA8));
    GL::BindRestore<GL::Framebuffer> bound(&output.get_framebuffer());
    std::vector<int> seen;
    for (unsigned i = 0; i < frames; ++i) {
        GL::Renderer renderer(nullptr);
        const GL::Texture &color = source.get_target_texture(GL::RENDER_COLOR);
        grain.render(renderer, color, color);
        renderer.end();
        // The uniform always matches the layer the effect reports for the frame just rendered.
        EXPECT_EQ(uniform_values(grain.get_shader_data(), "grain_layer")[0], float(grain.get_current_layer()));
        seen.push_back(int(grain.get_current_layer()));
    }
    return seen;
}

void LayerOfEachFrame()
{
    // The layer advances before each frame is drawn, so 16 layers start at 1 and wrap to 0 on the
    // 16th frame. With one layer it stays at 0.
    EXPECT_EQ(frame_layers(16, 17), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1}));
    EXPECT_EQ(frame_layers(1, 3), (std::vector<int>{0, 0, 0}));
}

void StrengthZeroKeepsTheScene()
{
    const Testing::FlatScene scene(0.25f, 0.5f, 0.75f);
    const auto templ = Testing::load_pipe("pass \"\" \"scene\" { };\nfilm_grain { strength 0; };\n");
    for (const Testing::Picture &picture: Testing::render_frames(*templ, scene, 32, 16, 2))
        for (unsigned y = 0; y < 16; ++y)
            for (unsigned x = 0; x < 32; ++x) {
                // 0.25, 0.5 and 0.75 × 255 are 63.75, 127.5 and 191.25, expected as 64, 128 and
                // 191 within one.
                ASSERT_NEAR(picture.at(x, y)[0], 64, 1) << x << ", " << y;
                ASSERT_NEAR(picture.at(x, y)[1], 128, 1) << x << ", " << y;
                ASSERT_NEAR(picture.at(x, y)[2], 191, 1) << x << ", " << y;
                ASSERT_EQ(picture.at(x, y)[3], 255) << x << ", " << y;
            }
}

// Coarseness 2 puts one texel on each pixel, sampled at its centre, so the
// white scene becomes the grain layer of each frame, tiled.
void FullStrengthShowsTheGrain()
{
    const Testing::FlatScene white;
    const auto templ = Testing::load_pipe(
        "pass \"\" \"scene\" { };\nfilm_grain { size 4; layers 2; strength 1; coarseness 2; };\n");
    const std::vector<Testing::Picture> frames = Testing::render_frames(*templ, white, 12, 8, 3);
    const std::vector<unsigned char> grain = Testing::reference_grain(4, 2).bytes;
    // Two layers, starting as frame_layers shows: 1, 0, 1.
    const unsigned layer_of_frame[] = {1, 0, 1};
    for (unsigned f = 0; f < 3; ++f)
        for (unsigned y = 0; y < 8; ++y)
            for (unsigned x = 0; x < 12; ++x) {
                // The offset is (layer × 4 + y mod 4) × 4 + x mod 4. For frame 0 at (5, 6): (4 +
                // 2) × 4 + 1 = 25.
                const int expected = grain[(layer_of_frame[f] * 4 + y % 4) * 4 + x % 4];
                ASSERT_NEAR(frames[f].red(x, y), expected, 1) << "frame " << f << " at " << x << ", " << y;
                // Green equals red: the grain darkens all channels alike.
                ASSERT_EQ(frames[f].at(x, y)[1], frames[f].at(x, y)[0]);
            }
    EXPECT_EQ(frames[0].red(0, 0), 241);
    EXPECT_EQ(frames[1].red(0, 0), 143);
    EXPECT_EQ(frames[2].red(0, 0), 241);
}

void Templates()
{
    const FilmGrain::Template defaults;
    EXPECT_EQ(defaults.coarseness, 2.0f);
    EXPECT_EQ(defaults.layers, 16u);
    EXPECT_EQ(defaults.size, 256u);
    EXPECT_EQ(defaults.strength, 0.1f);
    EXPECT_EQ(defaults.size_divisor, 1u);

    const auto templ =
        Testing::load_pipe("film_grain { coarseness 3; layers 3; size 8; strength 0.5; size_divisor 2; };");
    const auto &tmpl = dynamic_cast<const FilmGrain::Template &>(*templ->get_postprocessors()[0].postproc_template);
    EXPECT_EQ(tmpl.coarseness, 3.0f);
    EXPECT_EQ(tmpl.layers, 3u);
    EXPECT_EQ(tmpl.size, 8u);
    EXPECT_EQ(tmpl.strength, 0.5f);
    EXPECT_EQ(tmpl.size_divisor, 2u);
    // The grain is in screen pixels: the pipeline's size changes nothing.
    const std::unique_ptr<FilmGrain> made(tmpl.create(1920, 1080));
    EXPECT_EQ(made->get_grain_texture().get_width(), 8u);
    EXPECT_EQ(made->get_grain_texture().get_height(), 8u);
    EXPECT_EQ(made->get_grain_texture().get_depth(), 3u);
    EXPECT_EQ(uniform_values(made->get_shader_data(), "coarseness"), std::vector<float>{1.5f});
    EXPECT_EQ(uniform_values(made->get_shader_data(), "strength"), std::vector<float>{0.5f});
}

// The texturing and program stay in the renderer's state: drawing the quad
// again after render draws the grain again.
void RenderPushesNoState()
{
    FilmGrain grain(4, 2);
    grain.set_strength(1.0f);
    const auto pictures = Testing::render_then_quad_again(grain, 8);
    // At strength 1 the white pixel is changed, so an equal second picture shows the grain drawn
    // again, not plain white.
    EXPECT_NE(pictures[0].red(0, 0), 255);
    EXPECT_EQ(pictures[1].bytes, pictures[0].bytes);
}

// One TEST_F per scenario above; the suffix only changes the test names.
#define FILM_GRAIN_SCENARIO(suffix) \
    TEST_F(FilmGrainEffect, TextureHoldsTheReference##suffix) { TextureHoldsTheReference(); } \
    TEST_F(FilmGrainEffect, OddSize##suffix) { OddSize(); } \
    TEST_F(FilmGrainEffect, RefusedDimensions##suffix) { RefusedDimensions(); } \
    TEST_F(FilmGrainEffect, LayerOfEachFrame##suffix) { LayerOfEachFrame(); } \
    TEST_F(FilmGrainEffect, StrengthZeroKeepsTheScene##suffix) { StrengthZeroKeepsTheScene(); } \
    TEST_F(FilmGrainEffect, FullStrengthShowsTheGrain##suffix) { FullStrengthShowsTheGrain(); } \
    TEST_F(FilmGrainEffect, Templates##suffix) { Templates(); } \
    TEST_F(FilmGrainEffect, RenderPushesNoState##suffix) { RenderPushesNoState(); }

// Both instantiations run the same bodies under the FilmGrainEffect fixture.
FILM_GRAIN_SCENARIO(Core45)
FILM_GRAIN_SCENARIO(Core32)

} // namespace
} // namespace Orv::DemoScene
