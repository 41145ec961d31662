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

AnimationPlayer::TargetList::iterator AnimationPlayer::find(const Placeable &placeable)
{
    return std::lower_bound(targets.begin(), targets.end(), &placeable,
                            [](const Target &t, const Placeable *p) { return t.placeable < p; });
}

AnimationPlayer::TargetList::const_iterator AnimationPlayer::find(const Placeable &placeable) const
{
    return std::lower_bound(targets.begin(), targets.end(), &placeable,
                            [](const Target &t, const Placeable *p) { return t.placeable < p; });
}

AnimationPlayer::Target &AnimationPlayer::get_target(Placeable &placeable)
{
    auto i = find(placeable);
    if (i == targets.end() || i->placeable != &placeable)
        i = targets.insert(i, Target(placeable));
    return *i;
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
    auto i = find(placeable);
    if (i == targets.end() || i->placeable != &placeable)
        return;
    std::vector<PlayingAnimation> &list = i->animations;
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
    auto i = find(placeable);
    if (i != targets.end() && i->placeable == &placeable)
        targets.erase(i);
}

void AnimationPlayer::observe_events(Placeable &placeable, AnimationEventObserver &observer)
{
    Target &t = get_target(placeable);
    if (std::find(t.observers.begin(), t.observers.end(), &observer) == t.observers.end())
        t.observers.push_back(&observer);
}

void AnimationPlayer::unobserve_events(Placeable &placeable, AnimationEventObserver &observer)
{
    auto i = find(placeable);
    if (i != targets.end() && i->placeable == &placeable)
        remove_first(i->observers, &observer);
}

void AnimationPlayer::unobserve_events(AnimationEventObserver &observer)
{
    for (Target &t: targets)
        remove_first(t.observers, &observer);
}

unsigned AnimationPlayer::get_n_active_animations(const Placeable &placeable) const
{
    auto i = find(placeable);
    return i != targets.end() && i->placeable == &placeable ? static_cast<unsigned>(i->animations.size()) : 0;
}

namespace {

// A step chases pointers from its target to the playing animation and on
// into the animation's curves. Asking for those of the targets a few places
// ahead lets their fetches overlap the work on this one.
void prefetch_ahead(const std::vector<AnimationPlayer::Target> &targets, std::size_t i)
{
    constexpr std::size_t list_distance = 8;
    constexpr std::size_t animation_distance = 4;
    if (i + list_distance < targets.size())
        __builtin_prefetch(targets[i + list_distance].animations.data());
    if (i + animation_distance < targets.size() && !targets[i + animation_distance].animations.empty())
        targets[i + animation_distance].animations.front().iterator.prefetch();
}

} // namespace

void AnimationPlayer::tick(const Time::TimeDelta &dt)
{
    // Targets that stay are moved down over the removed ones as the walk
    // goes; when a step throws, the rest closes up behind them unchanged.
    std::size_t kept = 0;
    std::size_t i = 0;
    try {
        for (; i < targets.size(); ++i) {
            prefetch_ahead(targets, i);
            Target &t = targets[i];
            if (t.stacked)
                stacked_step(t, dt);
            else if (!t.animations.empty())
                single_step(t, dt);
            if (!t.animations.empty() || !t.observers.empty()) {
                if (kept != i)
                    targets[kept] = std::move(t);
                ++kept;
            }
        }
    } catch (...) {
        auto end = std::move(targets.begin() + static_cast<std::ptrdiff_t>(i), targets.end(),
                             targets.begin() + static_cast<std::ptrdiff_t>(kept));
        targets.erase(end, targets.end());
        throw;
    }
    targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(kept), targets.end());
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
