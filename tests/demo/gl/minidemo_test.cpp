// Mini demos: the pipeline and uniforms of a view, the beat as time, the
// errors of techniques and templates, and "run_minidemo" in sequence files.

#include "gl_harness.h"
#include "minidemo_testing.h"

#include "core/exceptions.h"
#include "datafile/load.h"
#include "demo/mini_demo.h"
#include "demo/monitor.h"
#include "demoscene/demo.h"
#include "demoscene/fade_overlay.h"
#include "demoscene/stage.h"
#include "gl/exceptions.h"
#include "gl/programs/program_data.h"
#include "gl/programs/uniform.h"
#include "gl/render/pipeline.h"
#include "gl/render_target.h"
#include "gl/scene/offscreen_view.h"
#include "support/missing_item.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Orv;
using Orv::Testing::MiniDemoResources;
using Orv::Testing::minidemo_fixtures;
using Orv::Testing::missing_item_text;
using Orv::Testing::nothing_thrown;
using Orv::Testing::ScreenObject;
using Orv::Testing::Texts;
using Orv::Testing::thrown_text;

using MiniDemoStage = Orv::Testing::GLTest;
using MiniDemoRun = Orv::Testing::GLTest;

// Casts the named uniform to a two-int vector and returns both values, for example {400, 280} for
// "screen_size". The reference dynamic_cast throws std::bad_cast if the uniform has another type,
// so a wrong type fails the test instead of yielding values.
std::vector<int> ints_of(const GL::ProgramData &data, const std::string &name)
{
    const auto &value = dynamic_cast<const GL::UniformVector<int, 2> &>(data.get_uniform(name));
    return {value.get_values()[0], value.get_values()[1]};
}

// Same as ints_of for a scalar float uniform such as "time". A uniform of another type throws
// std::bad_cast.
float float_of(const GL::ProgramData &data, const std::string &name)
{
    return dynamic_cast<const GL::UniformScalar<float> &>(data.get_uniform(name)).get_value();
}

// The colour at the centre of the target, 0xRRGGBB.
unsigned centre_pixel(GL::RenderTarget &target)
{
    // The target's framebuffer must be bound for glReadPixels to read from it. The unbind
    // afterwards keeps the target from staying bound for later draws.
    target.get_framebuffer().bind();
    // Zero-filled so that a read that writes nothing gives black, not indeterminate bytes.
    unsigned char rgba[4] = {};
    ::glReadPixels(int(target.get_width() / 2), int(target.get_height() / 2), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    GL::Framebuffer::unbind();
    // Packs red, green and blue and drops alpha. For example, bytes {0, 255, 0, 255} give
    // 0x00ff00.
    return unsigned(rgba[0]) << 16 | unsigned(rgba[1]) << 8 | rgba[2];
}

// The pipeline is built only by setup_view, "screen_size" follows the view that was set up, and
// "time" follows the first argument of tick.
TEST_F(MiniDemoStage, ViewSizeAndBeat)
{
    MiniDemoResources resources;
    MiniDemo demo(resources, *resources.get<GL::Technique>("green_demo.tech"));
    // No view has been set up yet, so there is no pipeline.
    EXPECT_EQ(demo.get_pipeline(), nullptr);
    GL::RenderTarget target(400, 280, ((GL::RENDER_COLOR, GL::RGBA8), GL::RENDER_DEPTH));
    GL::OffscreenView view(target);
    demo.setup_view(view);
    ASSERT_NE(demo.get_pipeline(), nullptr);
    // The size comes from the view's target, here 400 by 280.
    EXPECT_EQ(ints_of(demo.get_shader_data(), "screen_size"), std::vector<int>({400, 280}));

    MiniDemo::Run run(demo);
    // A Run that holds a demo validates. A default-constructed Run throws "null minidemo" (see
    // Errors).
    EXPECT_EQ(thrown_text([&] { run.validate(); }), nothing_thrown);
    // The first argument becomes "time". The second argument, 0.25, does not show in it.
    run.tick(12.5f, 0.25f);
    EXPECT_EQ(float_of(demo.get_shader_data(), "time"), 12.5f);
    // start, beat and end leave it where the last tick put it.
    run.start(12.5f, 2);
    run.beat(13);
    run.end(14.5f);
    EXPECT_EQ(float_of(demo.get_shader_data(), "time"), 12.5f);

    // The pipeline draws the technique over the whole view.
    view.set_content(demo.get_pipeline());
    view.render();
    // The centre of 400x280 is pixel (200, 140). It must be the pure green of green_demo.tech.
    EXPECT_EQ(centre_pixel(target), 0x00ff00u);

    // Set up again for a view of another size.
    GL::RenderTarget small(160, 144, (GL::RENDER_COLOR, GL::RENDER_DEPTH));
    GL::OffscreenView small_view(small);
    // A second setup_view replaces "screen_size" and gives a pipeline of the new width, 160.
    demo.setup_view(small_view);
    EXPECT_EQ(ints_of(demo.get_shader_data(), "screen_size"), std::vector<int>({160, 144}));
    EXPECT_EQ(demo.get_pipeline()->get_width(), 160u);
}

// The stand-ins the production loads: each program reads both uniforms,
// and its picture moves with time.
TEST_F(MiniDemoStage, ProductionTechniques)
{
    MiniDemoResources resources;
    struct Case {
        const char *technique;
        unsigned width, height;
    };
    // Each technique is rendered at its own size, for example 160x144 for gb_demo.tech.
    const Case cases[] = {
        {"c64_demo.tech", 400, 280}, {"amiga_demo.tech", 320, 256}, {"pc_demo.tech", 320, 240}, {"gb_demo.tech", 160, 144}};
    for (const Case &c: cases) {
        const GL::Technique &technique = *resources.get<GL::Technique>(c.technique);
        // An empty Tag selects the default pass, whose program must declare both uniforms.
        const GL::Program &program = *technique.get_pass(GL::Tag()).get_shader_program();
        EXPECT_EQ(program.get_uniforms().count("screen_size"), 1u) << c.technique;
        EXPECT_EQ(program.get_uniforms().count("time"), 1u) << c.technique;

        MiniDemo demo(resources, technique);
        GL::RenderTarget target(c.width, c.height, ((GL::RENDER_COLOR, GL::RGBA8), GL::RENDER_DEPTH));
        GL::OffscreenView view(target);
        demo.setup_view(view);
        view.set_content(demo.get_pipeline());
        MiniDemo::Run run(demo);
        // Ticks to the given beat, renders, and reads the whole target back as RGBA, four bytes
        // per pixel. At 160x144 that is 92160 bytes.
        const auto picture = [&](float beat) {
            run.tick(beat, 0);
            view.render();
            std::vector<unsigned char> rgba(4 * c.width * c.height);
            target.get_framebuffer().bind();
            ::glReadPixels(0, 0, GLsizei(c.width), GLsizei(c.height), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            GL::Framebuffer::unbind();
            return rgba;
        };
        // The operands may be evaluated in either order. Each call ticks before it renders, so
        // each picture matches its own beat either way.
        EXPECT_NE(picture(0), picture(1.5f)) << c.technique;
    }
}

TEST_F(MiniDemoStage, Errors)
{
    // The technique's only pass has no shader program. The other names still come from the
    // fixtures and data.
    MiniDemoResources resources(Texts{{"no_program.tech", "pass \"\" { };"}});
    GL::RenderTarget target(64, 64, GL::RENDER_COLOR);
    GL::OffscreenView view(target);

    MiniDemo without_program(resources, *resources.get<GL::Technique>("no_program.tech"));
    // Without a program there is no shader data to hold the uniforms, so setup_view throws. No
    // pipeline is left behind.
    EXPECT_EQ(thrown_text<GL::invalid_operation>([&] { without_program.setup_view(view); }),
              "AnimatedObject::get_shader_data");
    EXPECT_EQ(without_program.get_pipeline(), nullptr);
    MiniDemo::Run run(without_program);
    // tick writes "time" into the same shader data, so it fails the same way.
    EXPECT_EQ(thrown_text<GL::invalid_operation>([&] { run.tick(1, 1); }), "AnimatedObject::get_shader_data");

    // A default-constructed Run has no mini demo to validate.
    EXPECT_EQ(thrown_text<std::logic_error>([] { MiniDemo::Run().validate(); }), "null minidemo");

    // A template whose slot has another name.
    MiniDemoResources other_slot(Texts{{"effect2d.pipe", "pass \"\" \"scene\";"}});
    // The given "effect2d.pipe" shadows the fixture's copy. Its slot is named "scene", so
    // setup_view's lookup of "effect" throws key_error naming the slot. The pipeline stays null.
    MiniDemo demo(other_slot, *other_slot.get<GL::Technique>("green_demo.tech"));
    EXPECT_EQ(thrown_text<key_error>([&] { demo.setup_view(view); }), "\"effect\"");
    EXPECT_EQ(demo.get_pipeline(), nullptr);

    // Built without the production data, so only the fixtures folder is searched.
    MiniDemoResources bare({}, false);
    const GL::Technique &green = *bare.get<GL::Technique>("green_demo.tech");
    // Constructing a MiniDemo loads "effect2d.pipe" before "effect2d.mesh". The error therefore
    // names the pipeline template first.
    EXPECT_EQ(thrown_text<key_error>([&] { MiniDemo made(bare, green); }),
              missing_item_text({minidemo_fixtures}, "effect2d.pipe"));
    // With the template given, the same construction now fails on the mesh.
    bare.add_text("effect2d.pipe", "pass \"\" \"effect\";");
    EXPECT_EQ(thrown_text<key_error>([&] { MiniDemo made(bare, green); }),
              missing_item_text({minidemo_fixtures}, "effect2d.mesh"));
}

// A stage that is not a MiniDemo, used to show that run_minidemo refuses it.
class PlainStage: public DemoScene::Stage {
public:
    void setup_view(GL::View &) override {}
};

TEST_F(MiniDemoRun, SequenceFiles)
{
    MiniDemoResources resources;
    DemoScene::Demo host(screen().window, screen().context, resources);
    // Registers the action under the keyword that the sequence texts use.
    host.get_sequencer().register_action_type<MiniDemo::Run>("run_minidemo");
    MiniDemo minidemo(resources, *resources.get<GL::Technique>("green_demo.tech"));
    PlainStage main_stage;
    DemoScene::FadeOverlay overlay;
    host.add_stage("c64_demo", minidemo);
    host.add_stage("main_stage", main_stage);
    host.add_thing("top_fade", &overlay);

    // Each call adds "x.seq" again. add_text puts the new text in front of the earlier one, so
    // each load reads its own case. Returns nothing_thrown or the error text.
    const auto load = [&](const std::string &text) {
        resources.add_text("x.seq", text);
        return thrown_text([&] { DataFile::load(host.get_sequencer(), resources, "x.seq", host); });
    };

    struct Case {
        const char *demo;
        const char *error;
    };
    // Errors are prefixed with the file and line. A stage of another class gives "null minidemo",
    // a thing that is not a stage gives type_mismatch, and an unknown name gives key_error.
    const Case cases[] = {
        {"main_stage", "x.seq:1: std::logic_error (null minidemo)"},
        {"top_fade",
         "x.seq:1: Orv::type_mismatch (expected: Orv::DemoScene::Stage*\nactual: Orv::DemoScene::FadeOverlay*)"},
        {"nosuch", "x.seq:1: Orv::key_error (\"nosuch\")"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(load(std::string("segment 0 4 { run_minidemo { demo \"") + c.demo + "\"; }; };"), c.error)
            << c.demo;

    // Shown on a monitor as the production's sequence does it.
    ScreenObject screen_object(resources);
    // The monitor is 400x280, the c64_demo size, which is checked against "screen_size" below.
    Monitor monitor(resources, screen_object.object, 400, 280);
    // Registered under the dotted name that use_stage refers to in the sequence below.
    host.add_thing<GL::View>("main_stage.c64_monitor.view", &monitor.get_view());
    ASSERT_EQ(load("segment 0 4 {\n"
                   "    use_stage { stage \"c64_demo\"; view \"main_stage.c64_monitor.view\"; };\n"
                   "    run_minidemo { demo \"c64_demo\"; };\n"
                   "};"),
              nothing_thrown);
    // The tick at zero starts the segment, and the second tick advances it. "time" then holds the
    // beat that was reached, 2.5.
    host.get_sequencer().tick(Time::TimeDelta(0));
    host.get_sequencer().tick(Time::TimeDelta(1250000));
    EXPECT_EQ(float_of(minidemo.get_shader_data(), "time"), 2.5f);
    // use_stage gave the monitor's view the mini demo's pipeline and camera, and set the demo up
    // at the monitor's 400x280.
    EXPECT_EQ(monitor.get_view().get_content(), minidemo.get_pipeline());
    EXPECT_EQ(monitor.get_view().get_camera(), &minidemo.get_camera());
    EXPECT_EQ(ints_of(minidemo.get_shader_data(), "screen_size"), std::vector<int>({400, 280}));
}

} // namespace
