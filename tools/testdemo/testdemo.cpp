#include "testdemo.h"

#include "datafile/load.h"
#include "gl/color.h"
#include "gl/render/pipeline.h"
#include "gl/render/pipeline_builder.h"
#include "gl/render/pipeline_template.h"
#include "gl/render/technique.h"
#include "gl/scene/mesh.h"

#include <dlfcn.h>
#include <link.h>

#include <memory>
#include <string>

using namespace Orv;

namespace {

// Mesa unloads its driver when the display closes, and the leak check at
// exit would then take the driver's own globals for leaks of ours.
void keep_gl_driver_loaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.ends_with("_dri.so"))
                dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

} // namespace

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
    keep_gl_driver_loaded();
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
