/*
 * Builds a full-screen effect stage and its "run_minidemo" action. The constructor binds the quad
 * to the technique. setup_view builds one pipeline per view with the quad in slot "effect" and
 * writes "screen_size". Each Run tick writes the beat into that same shader data.
 */
#include "demo/mini_demo.h"

#include "datafile/collection.h"
#include "demoscene/demo.h"
#include "gl/programs/program_data.h"
#include "gl/render/pipeline.h"
#include "gl/render/pipeline_builder.h"
#include "gl/render/pipeline_template.h"
#include "gl/scene/mesh.h"
#include "gl/scene/view.h"

#include <memory>
#include <stdexcept>

using namespace Orv;
using namespace Orv::GL;

MiniDemo::MiniDemo(DataFile::Collection &collection, const Technique &technique)
    : pipeline_template(*collection.get<PipelineTemplate>("effect2d.pipe")),
      quad_object(collection.get<Mesh>("effect2d.mesh"), &technique),
      quad(quad_object)
{
}

void MiniDemo::setup_view(View &view)
{
    // Before building, so that a quad without data leaves no pipeline.
    ProgramData &data = quad.get_shader_data();
    PipelineBuilder builder(pipeline_template);
    builder.set_renderable("effect", quad);
    set_pipeline(view, std::unique_ptr<Pipeline>(builder.build(view)));
    // A 1920 × 1080 view sets "screen_size" to (1920, 1080). The stage has one quad, so when
    // several views are set up the last one's size holds.
    data.uniform("screen_size", static_cast<int>(view.get_width()), static_cast<int>(view.get_height()));
}

MiniDemo::Run::Run() = default;

MiniDemo::Run::Run(MiniDemo &demo): minidemo(&demo)
{
}

void MiniDemo::Run::validate() const
{
    if (!minidemo)
        throw std::logic_error("null minidemo");
}

void MiniDemo::Run::tick(float beat, float)
{
    // Dereferences without a check, so validate must have passed first.
    minidemo->get_shader_data().uniform("time", beat);
}

MiniDemo::Run::Loader::Loader(Run &run, DemoScene::Demo &demo): DerivedObjectLoader(run, demo)
{
    add("demo", &Loader::demo_name);
}

void MiniDemo::Run::Loader::demo_name(const std::string &name)
{
    // dynamic_cast gives null for a stage of another class.
    get_object().minidemo = dynamic_cast<MiniDemo *>(demo.get_thing<DemoScene::Stage>(name));
}
