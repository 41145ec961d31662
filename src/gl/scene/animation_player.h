#pragma once
// Drives placeables with animations. Each frame's tick advances every
// playing animation, writes the resulting matrix into its placeable and
// reports the animations' events to the observers registered for it.
// Animated objects played through their own forms also get the animations'
// uniforms in their shader data, and the pose of an armature.
//
// A placeable plays either one animation at a time, which replaces its
// matrix, or a stack of animations multiplied onto the matrix it had when
// the stack began. Its target (animations, base matrix, observers) lives
// from the first play or observe_events until a stop removes it or a tick
// finds it with no animations and no observers.
//
// Neither owns nor keeps alive the placeables, objects, animations and
// observers it refers to: stop an animation before destroying it or its
// placeable. Observers must not change the player from inside
// animation_event. Errors of the placeables and objects pass through and
// end the tick (invalid_operation "AnimatedObject::get_shader_data" for
// uniforms on an object without shader data, std::logic_error "pose
// animations are currently unimplemented" for an animation with an
// armature); targets handled before keep their new state. Main thread
// only; makes no GL call.

#include "core/time_delta.h"
#include "gl/matrix.h"
#include "gl/scene/animation.h"
#include "gl/scene/animation_event_observer.h"

#include <vector>

namespace Orv::GL {

class AnimatedObject;
class Armature;
class Placeable;

class AnimationPlayer {
public:
    struct PlayingAnimation {
        const Animation *animation;
        float speed;
        Animation::Iterator iterator;
    };

    class Target;

    AnimationPlayer();
    ~AnimationPlayer();
    AnimationPlayer(const AnimationPlayer &) = delete;
    AnimationPlayer &operator=(const AnimationPlayer &) = delete;

    // Replaces whatever the placeable plays; the matrix is then driven from
    // the identity. Playing an animation that is already playing appends it
    // once more.
    void play(Placeable &placeable, const Animation &animation, float speed);
    // Also drives the object's uniforms and pose from then on.
    void play(AnimatedObject &object, const Animation &animation, float speed);
    // Multiplies the animation onto the stack. A stack that begins takes
    // the placeable's matrix as its base.
    void play_stacked(Placeable &placeable, const Animation &animation, float speed);
    void play_stacked(AnimatedObject &object, const Animation &animation, float speed);
    // Removes the first entry of the animation, and the target when none is
    // left. An animation the placeable does not play changes nothing.
    void stop(Placeable &placeable, const Animation &animation);
    // Removes the placeable's target with its animations and observers.
    void stop(Placeable &placeable);

    // The observer receives the events of the placeable's animations, with
    // the placeable; it keeps the target alive while no animation plays.
    // Listed once.
    void observe_events(Placeable &placeable, AnimationEventObserver &observer);
    void unobserve_events(Placeable &placeable, AnimationEventObserver &observer);
    // From every target.
    void unobserve_events(AnimationEventObserver &observer);

    unsigned get_n_active_animations(const Placeable &placeable) const;

    // Each playing animation advances by float(dt) × its speed, truncated
    // to whole microseconds. A non-looping animation that reaches its end
    // leaves its last matrix and is removed.
    void tick(const Time::TimeDelta &dt);

private:
    using TargetList = std::vector<Target>;

    Target &get_target(Placeable &placeable);
    Target &start(Placeable &placeable, const Animation &animation, float speed, bool stacked);
    TargetList::iterator find(const Placeable &placeable);
    TargetList::const_iterator find(const Placeable &placeable) const;

    // Sorted by placeable address: a tick walks them in order through one
    // block instead of chasing tree nodes.
    TargetList targets;
};

// The animations of one placeable. It is the observer its iterators report
// to, and forwards each event to its own observers with its placeable.
class AnimationPlayer::Target: public AnimationEventObserver {
public:
    explicit Target(Placeable &placeable);

    void animation_event(Placeable *, const std::string &name, const Variant &value) override;

    Placeable *placeable;
    // Set by the object forms of play; gets uniforms and poses.
    AnimatedObject *object = nullptr;
    Matrix base_matrix;
    // Of the animation started last.
    const Armature *armature = nullptr;
    std::vector<PlayingAnimation> animations;
    bool stacked = false;
    std::vector<AnimationEventObserver *> observers;
};

} // namespace Orv::GL
