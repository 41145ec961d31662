#pragma once
// The host of one production.

#include "demoscene/action.h"

namespace Orv::GL {
class AnimationPlayer;
} // namespace Orv::GL

namespace Orv::DemoScene {

class Demo {
public:
    // The demo's static action: advances the animation player by the beats
    // of every update taken as seconds, so animation time runs at one second
    // per beat and stands still with the timeline.
    class AnimationAction;
};

class Demo::AnimationAction: public Action {
public:
    explicit AnimationAction(GL::AnimationPlayer &player);

    // The step is (1,000,000 as float) × dt in float, truncated to whole
    // microseconds.
    void tick(float beat, float delta_beats) override;

private:
    GL::AnimationPlayer *player;
};

} // namespace Orv::DemoScene
