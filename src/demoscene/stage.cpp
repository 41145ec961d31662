#include "demoscene/stage.h"

#include "gl/render/pipeline.h"

namespace Orv::DemoScene {

Stage::Stage() = default;

Stage::~Stage() = default;

void Stage::add_things(std::map<std::string, Variant> &things, const std::string &prefix)
{
    things[prefix + "camera"] = static_cast<GL::Placeable *>(&camera);
}

void Stage::add_actions(Sequencer &, const std::string &) {}

void Stage::set_pipeline(GL::View &view, std::unique_ptr<GL::Pipeline> new_pipeline)
{
    pipeline = new_pipeline.get();
    for (auto &[owner, kept] : view_pipelines) {
        if (owner == &view) {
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

} // namespace Orv::DemoScene
