// Stages in views: "use_stage" setting a stage up once per view and again
// at every switch of view, the pipelines a stage keeps for the views it was
// set up for, and "use_stage" and "set_camera" read from sequence files
// with their errors.

#include "demo_testing.h"
#include "effect_pictures.h"
#include "support/thrown.h"

#include "core/exceptions.h"
#include "datafile/load.h"
#include "demoscene/stage.h"
#include "gl/render/pipeline.h"
#include "gl/render/tag.h"
#include "gl/render_target.h"
#include "gl/scene/camera.h"
#include "gl/scene/offscreen_view.h"
#include "gl/scene/placeable.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace Orv::DemoScene {
namespace {

using Orv::Testing::nothing_thrown;
using Orv::Testing::thrown_text;
using Testing::TestDemo;

// Counts its instances, so that a test sees which pipelines are alive.
class CountedPipeline: public GL::Pipeline {
public:
    CountedPipeline(const GL::View &view, int &alive): Pipeline(view), alive(alive) { ++alive; }
    ~CountedPipeline() override { --alive; }

private:
    int &alive;
};

// Draws one colour into every view it is set up for, through a new pipeline
// each time, and counts its setups. The count of live pipelines lies
// outside: the base deletes them after the stage's own members are gone.
class CountingStage final: public Stage {
public:
    explicit CountingStage(int &alive, bool makes_pipelines = true) :
        scene(0.2f, 0.4f, 0.6f), alive(alive), makes_pipelines(makes_pipelines)
    {
    }

    void setup_view(GL::View &view) override
    {
        ++setups;
        if (!makes_pipelines)
            return;
        auto made = std::make_unique<CountedPipeline>(view, alive);
        made->add_pass(GL::Tag(), scene);
        set_pipeline(view, std::move(made));
    }

    using Stage::get_pipeline;

    int setups = 0;

private:
    Testing::FlatScene scene;
    int &alive;
    bool makes_pipelines;
};

using StageViews = Testing::DemoTest;

TEST_F(StageViews, SameViewIsSetUpOnce)
{
    int alive = 0;
    CountingStage stage(alive);
    GL::WindowView window(screen().window, screen().context);
    Stage::UseInView use(window, stage);
    use.validate();
    use.start(0, 1);
    use.start(1, 1);
    EXPECT_EQ(stage.setups, 1);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(window.get_camera(), &stage.get_camera());
    EXPECT_EQ(window.get_content(), stage.get_pipeline());
    EXPECT_EQ(stage.get_last_view(), &window);
    // The view sets the camera's aspect ratio.
    EXPECT_EQ(stage.get_camera().get_aspect_ratio(), 64.0f / 48.0f);

    // A second action for the same view reuses the pipeline too.
    Stage::UseInView again(window, stage);
    again.start(2, 1);
    EXPECT_EQ(stage.setups, 1);
}

// A stage shown in turn in two views is set up again at every switch, yet
// each view still shows a live pipeline made for it: the stage keeps the
// last one of each view, 2 pipelines however often it switches, and frees
// both when it goes.
TEST_F(StageViews, AlternatingViewsKeepsOnePipelineEach)
{
    int alive = 0;
    GL::WindowView window(screen().window, screen().context);
    GL::RenderTarget target(16, 12, (GL::RENDER_COLOR, GL::RGBA8));
    GL::OffscreenView offscreen(target);
    {
        CountingStage stage(alive);
        Stage::UseInView in_window(window, stage);
        Stage::UseInView in_offscreen(offscreen, stage);
        for (int i = 0; i < 20; ++i) {
            Stage::UseInView &use = i % 2 ? in_offscreen : in_window;
            GL::View &view = i % 2 ? static_cast<GL::View &>(offscreen) : window;
            use.start(static_cast<float>(i), 1);
            EXPECT_EQ(stage.setups, i + 1);
            EXPECT_EQ(alive, i == 0 ? 1 : 2) << i;
            EXPECT_EQ(view.get_content(), stage.get_pipeline());
            EXPECT_EQ(view.get_content(), stage.get_pipeline(view));
            EXPECT_EQ(stage.get_last_view(), &view);
            // Both views render every frame, the one left behind included.
            window.render();
            offscreen.render();
        }
        EXPECT_NE(window.get_content(), offscreen.get_content());
        EXPECT_EQ(window.get_content(), stage.get_pipeline(window));
        EXPECT_EQ(offscreen.get_content(), stage.get_pipeline(offscreen));

        // The view left behind still shows the stage's colour.
        offscreen.render();
        GL::BindRestore<GL::Framebuffer> bound(&target.get_framebuffer());
        const Testing::Picture picture = Testing::read_picture(16, 12);
        EXPECT_EQ(picture.at(8, 6)[0], 51);
        EXPECT_EQ(picture.at(8, 6)[1], 102);
        EXPECT_EQ(picture.at(8, 6)[2], 153);
    }
    EXPECT_EQ(alive, 0);
}

TEST_F(StageViews, NothingToShowIsAnError)
{
    int alive = 0;
    CountingStage stage(alive, false);
    GL::WindowView window(screen().window, screen().context);
    Stage::UseInView use(window, stage);
    EXPECT_EQ(thrown_text<std::logic_error>([&] { use.start(0, 1); }), "null pipeline");
    EXPECT_EQ(stage.setups, 1);
    EXPECT_EQ(window.get_content(), nullptr);
    EXPECT_EQ(window.get_camera(), nullptr);
    EXPECT_EQ(stage.get_last_view(), nullptr);
}

// Sequence files through a demo, with a stage "s" and a camera file.
class StageFiles: public Testing::DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        add_file("c.camera", "position 1 2 3;\nlook_at 0 0 -5;\nup_direction 1 1 0;\nfield_of_view 60;\n"
                             "depth_clip 0.5 50;\naspect_ratio 3;");
        stage = std::make_unique<CountingStage>(alive);
        demo = make_demo();
        demo->add_stage("s", *stage);
    }

    void TearDown() override
    {
        demo.reset();
        stage.reset();
        DemoTest::TearDown();
    }

    std::string load(const std::string &text)
    {
        add_file("x.seq", text);
        return thrown_text([&] { DataFile::load(demo->get_sequencer(), *resources, "x.seq", *demo); });
    }

    int alive = 0;
    std::unique_ptr<CountingStage> stage;
    std::unique_ptr<TestDemo> demo;
};

TEST_F(StageFiles, CameraIsAPlaceableThing)
{
    EXPECT_EQ(demo->get_thing<GL::Placeable>("s.camera"), &stage->get_camera());
    EXPECT_EQ(thrown_text<type_mismatch>([&] { demo->get_thing<GL::View>("s.camera"); }),
              "expected: Orv::GL::View*\nactual: Orv::GL::Placeable*");
}

TEST_F(StageFiles, UseStageAndSetCamera)
{
    EXPECT_EQ(load("instant 0 {\n    use_stage { stage \"s\"; view \"window\"; };\n};\n"
                   "instant 1 {\n    set_camera { camera \"c.camera\"; stage \"s\"; };\n};\n"
                   "segment 2 3 {\n    use_stage { view \"window\"; stage \"s\"; };\n};\n"),
              nothing_thrown);
    demo->set_fixed_framerate(4);
    demo->tick();
    GL::View &window = demo->get_window_view();
    EXPECT_EQ(stage->setups, 1);
    EXPECT_EQ(window.get_content(), stage->get_pipeline());
    EXPECT_EQ(window.get_camera(), &stage->get_camera());

    for (int i = 0; i < 12; ++i)
        demo->tick();
    EXPECT_TRUE(demo->get_sequencer().is_finished());
    EXPECT_EQ(stage->setups, 1);
    const GL::Camera &given = *resources->get<GL::Camera>("c.camera");
    const GL::Camera &camera = stage->get_camera();
    EXPECT_EQ(camera.get_matrix(), given.get_matrix());
    EXPECT_EQ(camera.get_field_of_view(), given.get_field_of_view());
    EXPECT_EQ(camera.get_far_clip(), 50.0f);
    // Still the window's aspect ratio, not the file's.
    EXPECT_EQ(camera.get_aspect_ratio(), 64.0f / 48.0f);
}

TEST_F(StageFiles, Errors)
{
    struct Case {
        const char *text;
        const char *error;
    };
    const Case cases[] = {
        {"segment 0 1 {\n    use_stage {\n        stage \"s\";\n    };\n};", "x.seq:2: std::logic_error (null view)"},
        {"segment 0 1 {\n    use_stage { };\n};", "x.seq:2: std::logic_error (null view)"},
        {"segment 0 1 {\n\n    use_stage { view \"window\"; };\n};", "x.seq:3: std::logic_error (null stage)"},
        {"segment 0 1 {\n    use_stage {\n        view \"s\";\n    };\n};",
         "x.seq:3: Orv::type_mismatch (expected: Orv::GL::View*\nactual: Orv::DemoScene::Stage*)"},
        {"segment 0 1 {\n    use_stage {\n        stage \"window\";\n    };\n};",
         "x.seq:3: Orv::type_mismatch (expected: Orv::DemoScene::Stage*\nactual: Orv::GL::View*)"},
        {"segment 0 1 {\n    use_stage {\n        stage \"t\";\n    };\n};", "x.seq:3: Orv::key_error (\"t\")"},
        {"segment 0 1 {\n    set_camera { camera \"c.camera\"; };\n};", "x.seq:2: std::logic_error (null stage)"},
        {"segment 0 1 {\n    set_camera { stage \"s\"; };\n};", "x.seq:2: std::logic_error (null camera)"},
        {"segment 0 1 {\n    set_camera { };\n};", "x.seq:2: std::logic_error (null stage)"},
        {"segment 0 1 {\n    set_camera {\n        stage \"s.camera\";\n    };\n};",
         "x.seq:3: Orv::type_mismatch (expected: Orv::DemoScene::Stage*\nactual: Orv::GL::Placeable*)"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(load(c.text), c.error) << c.text;
    EXPECT_TRUE(demo->get_sequencer().get_segments().empty());
}

// The pipeline is missing only when the stage is shown: the file loads,
// the frame fails.
TEST_F(StageFiles, NullPipelineLeavesTheTick)
{
    int none = 0;
    CountingStage empty(none, false);
    demo->add_stage("empty", empty);
    EXPECT_EQ(load("instant 0 { use_stage { stage \"empty\"; view \"window\"; }; };"), nothing_thrown);
    EXPECT_EQ(thrown_text<std::logic_error>([&] { demo->tick(); }), "null pipeline");
    EXPECT_EQ(empty.setups, 1);
}

} // namespace
} // namespace Orv::DemoScene
