/*
 * Implements the animate action. Validation checks its three references, start hands the animation
 * to the player with a speed fitted to the segment, and end stops it. The loader fills the action
 * from a sequence file, taking the player from the demo and resolving names through the demo's
 * things and resources.
 */
#include "demoscene/animate.h"

#include "demoscene/demo.h"
#include "demoscene/resources.h"
#include "gl/scene/animated_object.h"
#include "gl/scene/animation.h"
#include "gl/scene/animation_player.h"
#include "gl/scene/placeable.h"

#include <stdexcept>

namespace Orv::DemoScene {

Animate::Animate() = default;

// The dynamic_cast keeps a second pointer only when the target is also an animated object;
// otherwise it is null and start uses the placeable forms.
Animate::Animate(GL::Placeable &target, const GL::Animation &animation, GL::AnimationPlayer &player, bool stacked)
    : target(&target), object(dynamic_cast<GL::AnimatedObject *>(&target)), animation(&animation),
      stacked(stacked), player(&player)
{
}

void Animate::validate() const
{
    if (!target)
        throw std::logic_error("null target");
    if (!animation)
        throw std::logic_error("null animation");
    if (!player)
        throw std::logic_error("null player");
}

void Animate::start(float, float length)
{
    float speed = 1;
    // The speed is the raw duration divided by 1,000,000, taken as seconds, over the segment's
    // beats: a 6-second animation over 3 beats plays at 2, so it ends with the segment.
    if (!animation->is_looping() && length != 0)
        speed = static_cast<float>(static_cast<double>(animation->get_duration().raw()) / 1000000.0 / length);
    if (object) {
        if (stacked)
            player->play_stacked(*object, *animation, speed);
        else
            player->play(*object, *animation, speed);
    } else {
        if (stacked)
            player->play_stacked(*target, *animation, speed);
        else
            player->play(*target, *animation, speed);
    }
}

void Animate::end(float)
{
    // Stops this animation through the placeable, even when it was started through the object
    // form.
    player->stop(*target, *animation);
}

Animate::Loader::Loader(Animate &animate, Demo &demo): DerivedObjectLoader(animate, demo)
{
    // Set before any keyword is read, so a sequence file never has to name a player.
    animate.player = &demo.get_animation_player();
    add("animation", &Loader::animation);
    add("stacked", &Animate::stacked);
    add("target", &Loader::target);
}

void Animate::Loader::animation(const std::string &name)
{
    get_object().animation = demo.get_resources().get<GL::Animation>(name);
}

void Animate::Loader::target(const std::string &name)
{
    Animate &animate = get_object();
    animate.target = demo.get_thing<GL::Placeable>(name);
    // Recomputed together with the target, so the object pointer never refers to a previous
    // target.
    animate.object = dynamic_cast<GL::AnimatedObject *>(animate.target);
}

} // namespace Orv::DemoScene
