#include "demoscene/demo.h"

#include "core/time_delta.h"
#include "gl/scene/animation_player.h"

#include <cstdint>

namespace Orv::DemoScene {

Demo::AnimationAction::AnimationAction(GL::AnimationPlayer &player): player(&player) {}

void Demo::AnimationAction::tick(float, float dt)
{
    player->tick(Time::TimeDelta(static_cast<std::int64_t>(1000000.0f * dt)));
}

} // namespace Orv::DemoScene
