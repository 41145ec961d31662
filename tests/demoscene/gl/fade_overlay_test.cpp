// The fade overlay: pictures of a stage of one colour under it, the
// renderer state it leaves, the one program all overlays share, and "fade"
// from sequence files.

#include "demo_testing.h"
#include "effect_pictures.h"
#include "gl_harness.h"
#include "support/thrown.h"

#include "core/exceptions.h"
#include "core/matrix.h"
#include "datafile/load.h"
#include "demoscene/fade_overlay.h"
#include "demoscene/resources.h"
#include "demoscene/stage.h"
#include "gl/exceptions.h"
#include "gl/programs/program.h"
#include "gl/render/pipeline.h"
#include "gl/render/renderer.h"
#include "gl/render/tag.h"
#include "gl/render_target.h"
#include "gl/texture2d.h"
#include "gl/scene/offscreen_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Orv::DemoScene {
namespace {

using Orv::Testing::CallLog;
using Orv::Testing::nothing_thrown;
using Orv::Testing::thrown_text;
using Testing::uniform_values;
using Floats = std::vector<float>;

// Solid (0.2, 0.4, 0.6) with the overlay last, as the production's stages
// end in theirs.
class OverlaidStage: public Stage {
public:
    // The scene's bytes are 0.2, 0.4 and 0.6 × 255, i.e. 51, 102 and 153. The stage only refers to
    // the overlay, which must outlive it.
    explicit OverlaidStage(FadeOverlay &overlay): scene(0.2f, 0.4f, 0.6f), overlay(overlay) {}

    void setup_view(GL::View &view) override
    {
        // One pass of the scene, then the overlay as a post-processor over it. set_pipeline takes
        // ownership of the pipeline.
        auto made = std::make_unique<GL::Pipeline>(view);
        made->add_pass(GL::Tag(), scene);
        made->add_postprocessor(overlay);
        set_pipeline(view, std::move(made));
    }

private:
    Testing::FlatScene scene;
    // Not owned: in each test the overlay is declared before the stage, so it is destroyed after
    // it.
    FadeOverlay &overlay;
};

using FadeOverlayEffect = Orv::Testing::GLTest;

TEST_F(FadeOverlayEffect, ColourOverTheStage)
{
    FadeOverlay overlay;
    OverlaidStage stage(overlay);
    GL::RenderTarget target(16, 12, (GL::RENDER_COLOR, GL::RGBA8));
    GL::OffscreenView view(target);
    Stage::UseInView(view, stage).start(0, 0);

    struct Case {
        GL::Color color;
        int rgba[4];
        int tolerance;
    };
    // Byte values are component × 255 rounded, hence the tolerance of 1. In the half case red is 1
    // × 0.5 + 0.2 × 0.5 = 0.6, giving 153, and blue is 0.6 × 0.5 = 0.3, giving 76.5, read as 77.
    const Case cases[] = {
        // Transparent, whatever its colour: byte for byte.
        {{1, 1, 1, 0}, {51, 102, 153, 255}, 0},
        {{0, 0, 0, 0}, {51, 102, 153, 255}, 0},
        // Opaque: the colour alone.
        {{0.8f, 0.1f, 0.3f, 1}, {204, 26, 77, 255}, 1},
        // Half: alpha blends too, 1 × 0.5 + 0.5 × 0.5.
        {{1, 0, 0, 0.5f}, {153, 51, 77, 191}, 1},
    };
    // A new overlay first: transparent black from its construction on.
    for (int i = -1; i < static_cast<int>(std::size(cases)); ++i) {
        // Round −1 sets no colour and expects the exact scene bytes of the transparent case.
        const int *expected = i < 0 ? cases[0].rgba : cases[i].rgba;
        const int tolerance = i < 0 ? 0 : cases[i].tolerance;
        if (i >= 0)
            overlay.set_color(cases[i].color);
        view.render();
        // Binds the target for glReadPixels; the previous binding comes back at the end of each
        // round.
        GL::BindRestore<GL::Framebuffer> bound(&target.get_framebuffer());
        const Testing::Picture picture = Testing::read_picture(16, 12);
        // Two opposite corners and the centre: the overlay must cover the whole viewport.
        for (auto [x, y]: {std::pair{0u, 0u}, {8u, 6u}, {15u, 11u}})
            for (int k = 0; k < 4; ++k)
                EXPECT_LE(std::abs(picture.at(x, y)[k] - expected[k]), tolerance)
                    << "case " << i << " at " << x << ", " << y << " component " << k << ": "
                    << int(picture.at(x, y)[k]);
    }
}

TEST_F(FadeOverlayEffect, ColorUniformFromConstructionOn)
{
    FadeOverlay overlay;
    EXPECT_EQ(overlay.get_color(), GL::Color(0, 0, 0, 0));
    // The uniform is kept in step with get_color from the constructor on, not only after
    // set_color.
    EXPECT_EQ(uniform_values(overlay.get_shader_data(), "color"), (Floats{0, 0, 0, 0}));
    overlay.set_color(GL::Color(0.25f, 0.5f, 0.75f, 0.125f));
    EXPECT_EQ(overlay.get_color(), GL::Color(0.25f, 0.5f, 0.75f, 0.125f));
    EXPECT_EQ(uniform_values(overlay.get_shader_data(), "color"), (Floats{0.25f, 0.5f, 0.75f, 0.125f}));
}

// One state deeper than the renderer's first: popping back to it works
// once, and once only.
void expect_one_state_above_the_first(GL::Renderer &renderer)
{
    // Called with one pushed state: the first pop succeeds and the second underflows, proving
    // render left exactly that depth.
    EXPECT_EQ(thrown_text([&] { renderer.pop_state(); }), nothing_thrown);
    EXPECT_EQ(thrown_text<GL::stack_underflow>([&] { renderer.pop_state(); }), "Renderer::pop_state");
}

// render must restore the stack depth it found, both when it returns and when it throws.
TEST_F(FadeOverlayEffect, RenderLeavesTheStateDepth)
{
    FadeOverlay overlay;
    GL::RenderTarget source(8, 8, (GL::RENDER_COLOR, GL::RGBA8));
    GL::RenderTarget output(8, 8, (GL::RENDER_COLOR, GL::RGBA8));
    const GL::Texture &texture = source.get_target_texture(GL::RENDER_COLOR);
    GL::BindRestore<GL::Framebuffer> bound(&output.get_framebuffer());
    GL::Renderer renderer(nullptr);

    renderer.push_state();
    EXPECT_EQ(thrown_text([&] { overlay.render(renderer, texture, texture); }), nothing_thrown);
    expect_one_state_above_the_first(renderer);

    // A singular model-view makes the draw throw.
    renderer.push_state();
    renderer.set_matrix(GL::Matrix(GL::Matrix::Base()));
    bool thrown = false;
    try {
        overlay.render(renderer, texture, texture);
    } catch (const LinAl::not_invertible &) {
        thrown = true;
    }
    EXPECT_TRUE(thrown);
    // The exception passed through render without leaving a pushed state behind.
    expect_one_state_above_the_first(renderer);
    renderer.end();
}

TEST_F(FadeOverlayEffect, AllOverlaysShareOneProgram)
{
    FadeOverlay first;
    // Built by the first overlay and kept in the shared resources under "fade.glsl".
    const GL::Program &shared = *Resources::get_shared().get<GL::Program>("fade.glsl");
    GL::RenderTarget source(8, 8, (GL::RENDER_COLOR, GL::RGBA8));
    GL::RenderTarget output(8, 8, (GL::RENDER_COLOR, GL::RGBA8));
    const GL::Texture &texture = source.get_target_texture(GL::RENDER_COLOR);
    GL::BindRestore<GL::Framebuffer> bound(&output.get_framebuffer());

    CallLog log;
    ORV_GL_WATCH(log, glCreateProgram);
    ORV_GL_WATCH(log, glUseProgram);
    // Watching begins after the first overlay, so a zero count shows the second one compiled no
    // program of its own.
    FadeOverlay second;
    EXPECT_EQ(log.count("glCreateProgram"), 0);
    for (FadeOverlay *overlay: {&first, &second}) {
        // With no program bound, each render must bind one itself. Two glUseProgram calls with the
        // shared id show both overlays draw with it.
        GL::Program::unbind();
        GL::Renderer renderer(nullptr);
        overlay->render(renderer, texture, texture);
        renderer.end();
    }
    EXPECT_EQ(log.count("glUseProgram", shared.get_id()), 2) << log.text();
}

// "fade" through a demo's sequencer, on the overlay "top_fade".
class FadeFiles: public Testing::DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        overlay = std::make_unique<FadeOverlay>();
        demo = make_demo();
        // Registered before any sequence is loaded, so "fade" can look the overlay up by name.
        demo->add_thing("top_fade", overlay.get());
    }

    void TearDown() override
    {
        // The demo goes first since it holds a pointer to the overlay.
        demo.reset();
        overlay.reset();
        DemoTest::TearDown();
    }

    std::string load(const std::string &text)
    {
        add_file("x.seq", text);
        // Returns the text of whatever the load throws, or nothing_thrown.
        return thrown_text([&] { DataFile::load(demo->get_sequencer(), *resources, "x.seq", *demo); });
    }

    // The sequencer to the beat, at 120 bpm.
    void tick_to(float beat)
    {
        Sequencer &sequencer = demo->get_sequencer();
        // The beat difference at 500,000 µs per beat; from 0 to 1 the tick is 500,000 µs. The
        // ASSERT catches a target that does not convert exactly.
        sequencer.tick(Time::TimeDelta(static_cast<std::int64_t>((beat - sequencer.get_current_beat()) * 500000)));
        ASSERT_EQ(sequencer.get_current_beat(), beat);
    }

    std::unique_ptr<FadeOverlay> overlay;
    std::unique_ptr<Testing::TestDemo> demo;
};

TEST_F(FadeFiles, InFromTransparentAndOutKeepingTheColour)
{
    EXPECT_EQ(load("segment 0 4 {\n    fade { overlay \"top_fade\"; color 0 0 0 1; };\n};\n"
                   "segment 5 6 {\n    fade { color 1 1 1 0; overlay \"top_fade\"; };\n};\n"),
              nothing_thrown);
    // The colour set here is dropped: reaching the start of the fade-in sets the target's RGB with
    // alpha 0.
    overlay->set_color(GL::Color(1, 1, 1, 0));
    tick_to(0);
    EXPECT_EQ(overlay->get_color(), GL::Color(0, 0, 0, 0));
    // Smoothstep, not linear.
    struct Step {
        float beat;
        float alpha;
    };
    // Smoothstep 3t² − 2t³ over beats 0–4: at beat 1, t = 0.25 and 0.1875 − 0.03125 = 0.15625.
    for (const Step &s: {Step{1, 0.15625f}, {2, 0.5f}, {3, 0.84375f}, {4, 1}}) {
        tick_to(s.beat);
        EXPECT_EQ(overlay->get_color(), GL::Color(0, 0, 0, s.alpha)) << s.beat;
    }
    EXPECT_EQ(uniform_values(overlay->get_shader_data(), "color"), (Floats{0, 0, 0, 1}));

    // Out from a colour: only alpha changes.
    overlay->set_color(GL::Color(0.2f, 0.4f, 0.6f, 1));
    // Halfway through the 5–6 segment the alpha is 0.5. The RGB stays the one set just before,
    // even though the fade names 1 1 1.
    tick_to(5.5f);
    EXPECT_EQ(overlay->get_color(), GL::Color(0.2f, 0.4f, 0.6f, 0.5f));
    // Ticking past the end at beat 6 leaves alpha at the target's 0 and finishes the sequencer.
    tick_to(7);
    EXPECT_EQ(overlay->get_color(), GL::Color(0.2f, 0.4f, 0.6f, 0));
    EXPECT_TRUE(demo->get_sequencer().is_finished());
}

TEST_F(FadeFiles, Errors)
{
    struct Case {
        const char *text;
        const char *error;
    };
    // Errors carry the file and line: a fade with no overlay is reported at its own line (2); a
    // bad name at the overlay line (3).
    const Case cases[] = {
        {"segment 0 1 {\n    fade {\n        color 0 0 0 1;\n    };\n};", "x.seq:2: std::logic_error (null overlay)"},
        {"segment 0 1 {\n    fade {\n        overlay \"window\";\n    };\n};",
         "x.seq:3: Orv::type_mismatch (expected: Orv::DemoScene::FadeOverlay*\nactual: Orv::GL::View*)"},
        {"segment 0 1 {\n    fade {\n        overlay \"nosuch\";\n    };\n};", "x.seq:3: Orv::key_error (\"nosuch\")"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(load(c.text), c.error) << c.text;
    // A failing load adds no segment, not even the one around the failed fade.
    EXPECT_TRUE(demo->get_sequencer().get_segments().empty());
}

} // namespace
} // namespace Orv::DemoScene
