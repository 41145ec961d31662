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

} // namespace Orv::DemoScene
