// The vignette: its uniforms from the aspect and the setters, its template
// in a ".pipe" text, and pictures of a white scene through it, checked
// against the formulas worked out by hand.

#include "effect_pictures.h"
#include "gl_harness.h"

#include "demoscene/vignette.h"
#include "gl/texture2d.h"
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
using VignetteEffect = Orv::Testing::GLTest;

using Floats = std::vector<float>;

void ValuesFromAspectAndSetters()
{
    Vignette wide(1920.0f / 1080.0f);
    const GL::ProgramData &data = wide.get_shader_data();
    EXPECT_EQ(uniform_values(data, "coord_scale"), (Floats{1.0f, 0.5625f}));
    EXPECT_EQ(uniform_values(data, "optical"), (Floats{1.0f, 0.5f, 0.25f, 0.7853982f}));
    EXPECT_EQ(uniform_values(data, "optical_range"), (Floats{0.25f, 2.25f}));
    // Computed as written: sqrt(2) - 1 would end in ...356.
    EXPECT_EQ(uniform_values(data, "natural"), (Floats{0.41421354f}));

    Vignette portrait(1080.0f / 1920.0f);
    EXPECT_EQ(uniform_values(portrait.get_shader_data(), "coord_scale"), (Floats{0.5625f, 1.0f}));

    // The falloff may start at the centre.
    wide.set_optical(0.5f, 0.5f);
    EXPECT_EQ(uniform_values(data, "optical"), (Floats{0.5f, 0.5f, 0.25f, 0.7853982f}));
    EXPECT_EQ(uniform_values(data, "optical_range"), (Floats{0.0f, 1.0f}));
    for (const auto &[radius, spread]: {std::pair{0.4f, 0.5f}, {-0.1f, 0.0f}, {0.5f, -0.1f}}) {
        EXPECT_EQ(thrown_text<std::invalid_argument>([&, radius = radius, spread = spread] { wide.set_optical(radius, spread); }),
                  "Vignette::set_optical")
            << radius << " " << spread;
        EXPECT_EQ(uniform_values(data, "optical")[0], 0.5f);
    }

    wide.set_natural(1.0f, 0.0f);
    EXPECT_EQ(uniform_values(data, "natural"), (Floats{0.0f}));
    wide.set_natural(2.0f, 2.0f);
    EXPECT_EQ(uniform_values(data, "natural"), (Floats{0.25f}));
    for (const auto &[distance, stops]: {std::pair{0.0f, 1.0f}, {-1.0f, 1.0f}, {1.0f, -0.5f}}) {
        EXPECT_EQ(thrown_text<std::invalid_argument>([&, distance = distance, stops = stops] { wide.set_natural(distance, stops); }),
                  "Vignette::set_natural")
            << distance << " " << stops;
        EXPECT_EQ(uniform_values(data, "natural"), (Floats{0.25f}));
    }
}

void Templates()
{
    const auto bad = Testing::load_pipe("vignette { optical 0.4 0.5; size_divisor 1; };");
    ASSERT_EQ(bad->get_postprocessors().size(), 1u);
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { GL::PipelineBuilder(*bad).build(64, 36); }),
              "Vignette::set_optical");
    const auto zero = Testing::load_pipe("vignette { natural 0 1; };");
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { GL::PipelineBuilder(*zero).build(64, 36); }),
              "Vignette::set_natural");

    const auto good = Testing::load_pipe("vignette { natural 2 2; optical 0.8 0.2; };");
    const auto &tmpl = dynamic_cast<const Vignette::Template &>(*good->get_postprocessors()[0].postproc_template);
    EXPECT_EQ(tmpl.size_divisor, 1u);
    const std::unique_ptr<Vignette> made(tmpl.create(36, 64));
    const GL::ProgramData &data = made->get_shader_data();
    EXPECT_EQ(uniform_values(data, "coord_scale"), (Floats{0.5625f, 1.0f}));
    EXPECT_EQ(uniform_values(data, "optical")[0], 0.8f);
    EXPECT_EQ(uniform_values(data, "optical")[1], 0.2f);
    EXPECT_EQ(uniform_values(data, "natural"), (Floats{0.25f}));

    // Defaults.
    const std::unique_ptr<Vignette> plain(Vignette::Template().create(1920, 1080));
    EXPECT_EQ(uniform_values(plain->get_shader_data(), "optical"), (Floats{1.0f, 0.5f, 0.25f, 0.7853982f}));
    EXPECT_EQ(uniform_values(plain->get_shader_data(), "natural"), (Floats{0.41421354f}));
}

// Pixel centres of a 64 × 36 picture under the default vignette, from the
// formulas: (32, 18) is 254.9 and only the natural term darkens it; a corner
// lies in the optical falloff, r² = 1.2375, giving 0.3581 × 0.4371 × 255 =
// 37.4; (0, 17) at r² = 0.9387 gives 0.5396 × 0.5184 × 255 = 67.5.
void WhiteScenePicture()
{
    const Testing::FlatScene white;
    const auto templ = Testing::load_pipe("pass \"\" \"scene\" { };\nvignette { };\n");
    const Testing::Picture wide = Testing::render_frames(*templ, white, 64, 36).front();
    EXPECT_EQ(wide.red(32, 18), 255);
    for (auto [x, y]: {std::pair{0u, 0u}, {63u, 0u}, {0u, 35u}, {63u, 35u}})
        EXPECT_NEAR(wide.red(x, y), 37, 1) << x << ", " << y;
    EXPECT_NEAR(wide.red(0, 17), 67, 1);
    EXPECT_NEAR(wide.red(63, 18), 67, 1);
    // Grey, and alpha kept.
    EXPECT_EQ(wide.at(0, 17)[1], wide.at(0, 17)[0]);
    EXPECT_EQ(wide.at(0, 17)[3], 255);

    // Round on a portrait picture too: the corners match.
    const Testing::Picture tall = Testing::render_frames(*templ, white, 36, 64).front();
    for (auto [x, y]: {std::pair{0u, 0u}, {35u, 0u}, {0u, 63u}, {35u, 63u}})
        EXPECT_EQ(tall.red(x, y), wide.red(0, 0)) << x << ", " << y;
    EXPECT_EQ(tall.red(17, 0), wide.red(0, 17));
}

// The texture and program stay in the renderer's state: drawing the quad
// again after render draws the vignette again.
void RenderPushesNoState()
{
    Vignette vignette(1.0f);
    const auto pictures = Testing::render_then_quad_again(vignette, 16);
    EXPECT_LT(pictures[0].red(0, 0), 100);
    EXPECT_EQ(pictures[1].bytes, pictures[0].bytes);
}

#define VIGNETTE_SCENARIO(suffix) \
    TEST_F(VignetteEffect, ValuesFromAspectAndSetters##suffix) { ValuesFromAspectAndSetters(); } \
    TEST_F(VignetteEffect, Templates##suffix) { Templates(); } \
    TEST_F(VignetteEffect, WhiteScenePicture##suffix) { WhiteScenePicture(); } \
    TEST_F(VignetteEffect, RenderPushesNoState##suffix) { RenderPushesNoState(); }

VIGNETTE_SCENARIO(Core45)
VIGNETTE_SCENARIO(Core32)

} // namespace
} // namespace Orv::DemoScene
