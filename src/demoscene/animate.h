#pragma once
// "animate": plays a key-frame animation on a placeable over a segment,
// through the demo's animation player. A non-looping animation is stretched
// to last exactly the segment (one beat counting as one second of animation
// time); a looping one, or one on an instant, plays at speed 1. The end of
// the segment stops this animation on the target, and only this one.
//
// Refers to its target, animation and player without owning them. An
// animated object as target also gets the animation's uniforms and pose.

#include "demoscene/action.h"

#include <string>

namespace Orv::GL {
class AnimatedObject;
class Animation;
class AnimationPlayer;
class Placeable;
} // namespace Orv::GL

namespace Orv::DemoScene {

class Animate: public Action {
public:
    class Loader;

    Animate();
    Animate(GL::Placeable &target, const GL::Animation &animation, GL::AnimationPlayer &player, bool stacked);

    // std::logic_error "null target", "null animation", "null player", in
    // this order.
    void validate() const override;
    // play, or play_stacked when stacked, with the object forms for an
    // animated object.
    void start(float start_beat, float length_beats) override;
    void end(float beat) override;

protected:
    GL::Placeable *target = nullptr;
    // The target again when it is an animated object.
    GL::AnimatedObject *object = nullptr;
    const GL::Animation *animation = nullptr;
    bool stacked = false;
    GL::AnimationPlayer *player = nullptr;
};

// "animation" name (the resources' animation), "stacked" bool, "target"
// name (the demo's thing as a GL::Placeable*: key_error when missing,
// type_mismatch when stored as another type). The player is the demo's.
class Animate::Loader: public DataFile::DerivedObjectLoader<Animate, Action::Loader> {
public:
    Loader(Animate &animate, Demo &demo);

private:
    void animation(const std::string &name);
    void target(const std::string &name);
};

} // namespace Orv::DemoScene
