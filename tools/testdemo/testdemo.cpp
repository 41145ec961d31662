/*
 * Sets up the test demo. HalvesStage pairs the effect mesh with the halves technique, and on
 * setup_view builds its pipeline from the "testdemo.pipe" template, attaching that object and the
 * fade overlay. TestDemo registers the stage and the overlay by name, makes the overlay opaque
 * black and loads "testdemo.seq" into its sequencer. TestDemoApp owns resources opened on
 * "testdemo.ovp" and creates the demo from them.
 */
#include "testdemo.h"

#include "datafile/load.h"
#include "gl/color.h"
#include "gl/render/pipeline.h"
#include "gl/render/pipeline_builder.h"
#include "gl/render/pipeline_template.h"
#include "gl/render/technique.h"
#include "gl/scene/mesh.h"
#include "platform/glx_context.h"

#include <memory>

using namespace Orv;

HalvesStage::HalvesStage(DemoScene::Resources &resources, DemoScene::FadeOverlay &overlay):
    resources(resources),
    overlay(overlay),
    halves(resources.get<GL::Mesh>("effect2d.mesh"), resources.get<GL::Technique>("halves.tech"))
{
}

void HalvesStage::setup_view(GL::View &view)
{
    GL::PipelineBuilder builder(*resources.get<GL::PipelineTemplate>("testdemo.pipe"));
    builder.set_renderable("halves", halves);
    builder.set_postprocessor("fade", overlay);
    set_pipeline(view, std::unique_ptr<GL::Pipeline>(builder.build(view)));
}

TestDemo::TestDemo(Graphics::Window &window, Graphics::GLContext &context, DemoScene::Resources &resources):
    DemoScene::Demo(window, context, resources),
    stage(resources, overlay)
{
    add_stage("test_stage", stage);
    add_thing<DemoScene::FadeOverlay>("top_fade", &overlay);
    overlay.set_color(GL::Color(0, 0, 0, 1));
    DataFile::load(sequencer, resources, "testdemo.seq", static_cast<DemoScene::Demo &>(*this));
}

TestDemoApp::TestDemoApp(int argc, char **argv): Launcher(argc, argv), resources("testdemo.ovp")
{
    Platform::keep_gl_driver_loaded();
    resources.set_ui_font("pallimo.font", "distancefield.tech");
}

TestDemoApp::~TestDemoApp()
{
    destroy_demo();
}

DemoScene::Demo *TestDemoApp::create_demo()
{
    return new TestDemo(get_window(), get_context(), resources);
}
