/*
 * Implements stages and their two actions. A stage keeps a list of (view, pipeline) pairs, one
 * pipeline per view it was set up for, while its pipeline pointer follows the one set last.
 * UseInView::start calls the subclass's setup_view only when the stage has no pipeline yet or was
 * last set up for another view. The loaders resolve stage and view names through the demo's
 * things, and camera names through its resources.
 */
#include "demoscene/stage.h"

#include "demoscene/demo.h"
#include "demoscene/resources.h"
#include "gl/render/pipeline.h"
#include "gl/scene/view.h"

#include <stdexcept>

namespace Orv::DemoScene {

Stage::Stage() = default;

Stage::~Stage() = default;

void Stage::add_things(std::map<std::string, Variant> &things, const std::string &prefix)
{
    // The cast makes the variant hold a GL::Placeable* rather than a GL::Camera*.
    things[prefix + "camera"] = static_cast<GL::Placeable *>(&camera);
}

void Stage::add_actions(Sequencer &, const std::string &) {}

void Stage::set_pipeline(GL::View &view, std::unique_ptr<GL::Pipeline> new_pipeline)
{
    pipeline = new_pipeline.get();
    for (auto &[owner, kept] : view_pipelines) {
        if (owner == &view) {
            // Assigning destroys only the pipeline this view had before; the others are kept, as
            // their views may still render them.
            kept = std::move(new_pipeline);
            return;
        }
    }
    view_pipelines.emplace_back(&view, std::move(new_pipeline));
}

GL::Pipeline *Stage::get_pipeline(const GL::View &view) const
{
    for (const auto &[owner, kept] : view_pipelines)
        if (owner == &view)
            return kept.get();
    return nullptr;
}

Stage::UseInView::UseInView() = default;

Stage::UseInView::UseInView(GL::View &view, Stage &stage): view(&view), stage(&stage) {}

void Stage::UseInView::validate() const
{
    if (!view)
        throw std::logic_error("null view");
    if (!stage)
        throw std::logic_error("null stage");
}

void Stage::UseInView::start(float, float)
{
    if (!stage->pipeline || stage->last_view != view) {
        stage->setup_view(*view);
        if (!stage->pipeline)
            throw std::logic_error("null pipeline");
        // last_view changes only once a pipeline exists, so after a start that threw, the next
        // start sets the stage up again.
        stage->last_view = view;
    }
    view->set_camera(&stage->camera);
    view->set_content(stage->pipeline);
}

Stage::UseInView::Loader::Loader(UseInView &action, Demo &demo): DerivedObjectLoader(action, demo)
{
    add("stage", &Loader::stage);
    add("view", &Loader::view);
}

void Stage::UseInView::Loader::stage(const std::string &name)
{
    get_object().stage = demo.get_thing<Stage>(name);
}

void Stage::UseInView::Loader::view(const std::string &name)
{
    get_object().view = demo.get_thing<GL::View>(name);
}

Stage::SetCamera::SetCamera() = default;

Stage::SetCamera::SetCamera(Stage &stage, const GL::Camera &camera): stage(&stage), camera(&camera) {}

void Stage::SetCamera::validate() const
{
    if (!stage)
        throw std::logic_error("null stage");
    if (!camera)
        throw std::logic_error("null camera");
}

void Stage::SetCamera::start(float, float)
{
    GL::Camera &target = stage->camera;
    // The values are copied, so later changes to the source camera do not follow unless another
    // set_camera runs.
    target.set_object_matrix(camera->get_matrix());
    target.set_up_direction(camera->get_up_direction());
    target.set_field_of_view(camera->get_field_of_view());
    target.set_depth_clip(camera->get_near_clip(), camera->get_far_clip());
}

Stage::SetCamera::Loader::Loader(SetCamera &action, Demo &demo): DerivedObjectLoader(action, demo)
{
    add("camera", &Loader::camera);
    add("stage", &Loader::stage);
}

void Stage::SetCamera::Loader::camera(const std::string &name)
{
    get_object().camera = demo.get_resources().get<GL::Camera>(name);
}

void Stage::SetCamera::Loader::stage(const std::string &name)
{
    get_object().stage = demo.get_thing<Stage>(name);
}

} // namespace Orv::DemoScene
