#include "gl/scene/animation_player.h"

#include "gl/scene/placeable.h"

#include <algorithm>

namespace Orv::GL {

namespace {

// In single precision: a second at speed 0.7 is 700000 µs, where a double
// would give 699999.
Time::TimeDelta step_of(const Time::TimeDelta &dt, float speed)
{
    return dt * speed;
}

void remove_first(std::vector<AnimationEventObserver *> &observers, AnimationEventObserver *observer)
{
    auto i = std::find(observers.begin(), observers.end(), observer);
    if (i != observers.end())
        observers.erase(i);
}

void single_step(AnimationPlayer::Target &t, const Time::TimeDelta &dt)
{
    AnimationPlayer::PlayingAnimation &p = t.animations.front();
    p.iterator += step_of(dt, p.speed);
    t.placeable->set_matrix(p.iterator.get_matrix());
    p.iterator.dispatch_events(t);
    if (p.iterator.is_end())
        t.animations.clear();
}

void stacked_step(AnimationPlayer::Target &t, const Time::TimeDelta &dt)
{
    Matrix m = t.base_matrix;
    for (AnimationPlayer::PlayingAnimation &p: t.animations) {
        p.iterator += step_of(dt, p.speed);
        m *= p.iterator.get_matrix();
    }
    t.placeable->set_matrix(m);
    for (std::size_t i = 0; i < t.animations.size();) {
        Animation::Iterator &it = t.animations[i].iterator;
        it.dispatch_events(t);
        if (it.is_end())
            t.animations.erase(t.animations.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    if (t.animations.empty())
        t.stacked = false;
}

} // namespace

AnimationPlayer::AnimationPlayer() = default;

AnimationPlayer::~AnimationPlayer() = default;

AnimationPlayer::Target &AnimationPlayer::get_target(Placeable &placeable)
{
    std::unique_ptr<Target> &t = targets[&placeable];
    if (!t)
        t = std::make_unique<Target>(placeable);
    return *t;
}

AnimationPlayer::Target *AnimationPlayer::find_target(const Placeable &placeable) const
{
    auto i = targets.find(&placeable);
    return i != targets.end() ? i->second.get() : nullptr;
}

void AnimationPlayer::play(Placeable &placeable, const Animation &animation, float speed)
{
    Target &t = get_target(placeable);
    t.animations.clear();
    t.base_matrix = Matrix();
    t.stacked = false;
    t.animations.push_back(PlayingAnimation{&animation, speed, Animation::Iterator(animation)});
}

void AnimationPlayer::play_stacked(Placeable &placeable, const Animation &animation, float speed)
{
    Target &t = get_target(placeable);
    if (t.animations.empty())
        t.base_matrix = placeable.get_matrix();
    t.stacked = true;
    t.animations.push_back(PlayingAnimation{&animation, speed, Animation::Iterator(animation)});
}

void AnimationPlayer::stop(Placeable &placeable, const Animation &animation)
{
    auto i = targets.find(&placeable);
    if (i == targets.end())
        return;
    std::vector<PlayingAnimation> &list = i->second->animations;
    auto p = std::find_if(list.begin(), list.end(),
                          [&animation](const PlayingAnimation &e) { return e.animation == &animation; });
    if (!list.empty() && p == list.end())
        return;
    if (p != list.end())
        list.erase(p);
    if (list.empty())
        targets.erase(i);
}

void AnimationPlayer::stop(Placeable &placeable)
{
    targets.erase(&placeable);
}

void AnimationPlayer::observe_events(Placeable &placeable, AnimationEventObserver &observer)
{
    Target &t = get_target(placeable);
    if (std::find(t.observers.begin(), t.observers.end(), &observer) == t.observers.end())
        t.observers.push_back(&observer);
}

void AnimationPlayer::unobserve_events(Placeable &placeable, AnimationEventObserver &observer)
{
    if (Target *t = find_target(placeable))
        remove_first(t->observers, &observer);
}

void AnimationPlayer::unobserve_events(AnimationEventObserver &observer)
{
    for (auto &[placeable, t]: targets)
        remove_first(t->observers, &observer);
}

unsigned AnimationPlayer::get_n_active_animations(const Placeable &placeable) const
{
    const Target *t = find_target(placeable);
    return t ? static_cast<unsigned>(t->animations.size()) : 0;
}

void AnimationPlayer::tick(const Time::TimeDelta &dt)
{
    for (auto i = targets.begin(); i != targets.end();) {
        Target &t = *i->second;
        if (t.stacked)
            stacked_step(t, dt);
        else if (!t.animations.empty())
            single_step(t, dt);
        if (t.animations.empty() && t.observers.empty())
            i = targets.erase(i);
        else
            ++i;
    }
}

AnimationPlayer::Target::Target(Placeable &p): placeable(&p)
{
}

void AnimationPlayer::Target::animation_event(Placeable *, const std::string &name, const Variant &value)
{
    for (AnimationEventObserver *o: observers)
        o->animation_event(placeable, name, value);
}

} // namespace Orv::GL
