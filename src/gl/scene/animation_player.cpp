/*
 * Advances the player's targets on each tick and writes the results back to their placeables,
 * objects and observers. Targets sit in a vector sorted by placeable address: get_target inserts
 * at the lower_bound position, find looks up the same way, and tick removes targets in one
 * compacting pass. A single target's first animation sets the matrix directly, while a stacked
 * target multiplies all its animations onto its base matrix. Both kinds then dispatch each
 * iterator's events to the Target, which forwards them to its observers.
 */
#include "gl/scene/animation_player.h"

#include "gl/scene/animated_object.h"
#include "gl/scene/armature.h"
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

// Erases only the first match, so a pointer listed twice loses one entry; an absent one changes
// nothing.
void remove_first(std::vector<AnimationEventObserver *> &observers, AnimationEventObserver *observer)
{
    auto i = std::find(observers.begin(), observers.end(), observer);
    if (i != observers.end())
        observers.erase(i);
}

// The shader data is asked for first, so that an object without any fails
// with get_shader_data's error whatever the uniform.
void set_uniforms(AnimatedObject &object, const AnimationPlayer::PlayingAnimation &p)
{
    const unsigned n = p.animation->get_n_uniforms();
    if (n)
        object.get_shader_data();
    for (unsigned i = 0; i < n; ++i)
        object.set_uniform(p.animation->get_uniform_name(i), p.iterator.get_uniform(i));
}

// Each link gets the product of the poses of the playing animations that
// have an armature, or the identity when none has. A single target plays
// one animation, so it gets that one's pose.
void set_pose(AnimationPlayer::Target &t)
{
    // An empty armature still reports 0, so link 0 gets a matrix as well; links run from 0 to the
    // maximum index inclusive, whether or not every index in between is used.
    const unsigned last = t.armature->get_max_link_index();
    for (unsigned link = 0; link <= last; ++link) {
        // Starts from the identity and is multiplied in list order, so with animations A then B
        // the link gets A's pose times B's.
        Matrix m;
        for (const AnimationPlayer::PlayingAnimation &p: t.animations)
            if (p.animation->get_armature())
                m *= p.iterator.get_pose_matrix(link);
        t.object->set_pose_matrix(link, m.data());
    }
}

void single_step(AnimationPlayer::Target &t, const Time::TimeDelta &dt)
{
    AnimationPlayer::PlayingAnimation &p = t.animations.front();
    p.iterator += step_of(dt, p.speed);
    t.placeable->set_matrix(p.iterator.get_matrix());
    if (t.object) {
        set_uniforms(*t.object, p);
        if (t.armature)
            set_pose(t);
    }
    // Events go out after the matrix, uniforms and pose are written, so an observer sees the
    // placeable in its new state.
    p.iterator.dispatch_events(t);
    // Clearing leaves the last matrix on the placeable; tick then drops the target unless it has
    // observers.
    if (p.iterator.is_end())
        t.animations.clear();
}

void stacked_step(AnimationPlayer::Target &t, const Time::TimeDelta &dt)
{
    // Composed as base × first × second, and so on: with base B and animations A1, A2 the
    // placeable gets B·A1·A2, in the order they were started.
    Matrix m = t.base_matrix;
    for (AnimationPlayer::PlayingAnimation &p: t.animations) {
        p.iterator += step_of(dt, p.speed);
        m *= p.iterator.get_matrix();
        if (t.object)
            set_uniforms(*t.object, p);
    }
    t.placeable->set_matrix(m);
    if (t.object && t.armature)
        set_pose(t);
    // Events are dispatched only after every animation has advanced and the matrix is set; the
    // index advances only when nothing is erased, since an erase shifts the next entry into slot
    // i.
    for (std::size_t i = 0; i < t.animations.size();) {
        Animation::Iterator &it = t.animations[i].iterator;
        it.dispatch_events(t);
        if (it.is_end())
            t.animations.erase(t.animations.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    // With the stack gone the target is back in single mode, so a later play_stacked begins a new
    // stack with the matrix as it stands.
    if (t.animations.empty())
        t.stacked = false;
}

} // namespace

AnimationPlayer::AnimationPlayer() = default;

AnimationPlayer::~AnimationPlayer() = default;

AnimationPlayer::TargetList::iterator AnimationPlayer::find(const Placeable &placeable)
{
    // Relies on targets being sorted by placeable pointer; the result is the first target not
    // below the placeable, so callers still compare its placeable to confirm a match.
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
    // A missing placeable gets a new empty target inserted where it keeps the order; the returned
    // reference stays valid only until targets changes again.
    if (i == targets.end() || i->placeable != &placeable)
        i = targets.insert(i, Target(placeable));
    return *i;
}

AnimationPlayer::Target &AnimationPlayer::start(Placeable &placeable, const Animation &animation, float speed,
                                                 bool stacked)
{
    Target &t = get_target(placeable);
    // A plain play drops every running animation and resets the base to the identity. A stacked
    // play onto an empty list captures the placeable's current matrix as the base, and a stacked
    // play onto a running stack keeps the base it has.
    if (!stacked) {
        t.animations.clear();
        t.base_matrix = Matrix();
    } else if (t.animations.empty())
        t.base_matrix = placeable.get_matrix();
    t.stacked = stacked;
    t.armature = animation.get_armature();
    t.animations.push_back(PlayingAnimation{&animation, speed, Animation::Iterator(animation)});
    return t;
}

void AnimationPlayer::play(Placeable &placeable, const Animation &animation, float speed)
{
    start(placeable, animation, speed, false);
}

void AnimationPlayer::play(AnimatedObject &object, const Animation &animation, float speed)
{
    // start leaves object as it was, so the object form sets it here; the placeable form leaves
    // any earlier object in place.
    start(object, animation, speed, false).object = &object;
}

void AnimationPlayer::play_stacked(Placeable &placeable, const Animation &animation, float speed)
{
    start(placeable, animation, speed, true);
}

void AnimationPlayer::play_stacked(AnimatedObject &object, const Animation &animation, float speed)
{
    start(object, animation, speed, true).object = &object;
}

void AnimationPlayer::stop(Placeable &placeable, const Animation &animation)
{
    auto i = find(placeable);
    if (i == targets.end() || i->placeable != &placeable)
        return;
    std::vector<PlayingAnimation> &list = i->animations;
    auto p = std::find_if(list.begin(), list.end(),
                          [&animation](const PlayingAnimation &e) { return e.animation == &animation; });
    // With a non-empty list, an animation that is not playing returns without change; with an
    // empty list the target is removed even though nothing matched, observers included.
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
    // The same observer pointer is added only once; the target is created first if the placeable
    // has none.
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
            // Only targets with animations or observers survive. For example, with targets [A idle
            // with no observers, B playing], A is skipped, B moves to slot 0, kept ends at 1 and
            // the erase below drops slot 1.
            if (!t.animations.empty() || !t.observers.empty()) {
                if (kept != i)
                    targets[kept] = std::move(t);
                ++kept;
            }
        }
    } catch (...) {
        // Nothing to close up when no target was removed: moving a target
        // onto itself would empty its lists.
        if (kept != i) {
            // Target i, whose step threw, is among those moved, so it keeps its partly updated
            // state; the slots from kept up to i hold skipped or moved-from targets and are
            // overwritten.
            auto end = std::move(targets.begin() + static_cast<std::ptrdiff_t>(i), targets.end(),
                                 targets.begin() + static_cast<std::ptrdiff_t>(kept));
            targets.erase(end, targets.end());
        }
        throw;
    }
    targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(kept), targets.end());
}

AnimationPlayer::Target::Target(Placeable &p): placeable(&p)
{
}

void AnimationPlayer::Target::animation_event(Placeable *, const std::string &name, const Variant &value)
{
    // Iterators pass a null placeable; this substitutes the target's own, calling observers in the
    // order they were registered.
    for (AnimationEventObserver *o: observers)
        o->animation_event(placeable, name, value);
}

} // namespace Orv::GL
