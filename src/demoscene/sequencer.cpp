#include "demoscene/sequencer.h"

#include "core/exceptions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Orv::DemoScene {

namespace {

constexpr float far_beat = std::numeric_limits<float>::max();

} // namespace

Sequencer::ActionDefLoader::ActionDefLoader(Sequencer &sequencer, Demo &demo): ObjectLoader(sequencer), demo(demo)
{
    sequencer.action_types.add_to_loader(*this);
}

Sequencer::ActionDefLoader::~ActionDefLoader() = default;

void Sequencer::ActionDefLoader::action_loaded() {}

Sequencer::Sequencer(float beats_per_minute)
{
    set_beats_per_minute(beats_per_minute);
    // The framework's action types, in this order: "animate", "fade",
    // "use_stage", "set_camera". Each is registered here by the code that
    // defines it.
}

Sequencer::~Sequencer() = default;

void Sequencer::set_beats_per_minute(float bpm)
{
    if (!std::isfinite(bpm) || bpm <= 0)
        throw std::invalid_argument("Sequencer::set_beats_per_minute");
    const float length = 60000000.0f / bpm;
    // 2^63 is the first float beyond a signed 64-bit count.
    if (!(length >= 1) || length >= 9223372036854775808.0f)
        throw std::invalid_argument("Sequencer::set_beats_per_minute");
    beat_length = Time::TimeDelta(static_cast<std::int64_t>(length));
}

void Sequencer::add_action(Action &action)
{
    static_actions.push_back(&action);
}

void Sequencer::add_action(Action &action, float start, float end)
{
    if (start < 0 || start > end)
        throw std::invalid_argument("Sequencer::add_action");
    const auto after = std::upper_bound(segments.begin(), segments.end(), start,
                                        [](float s, const Segment &seg) { return s < seg.start; });
    segments.insert(after, Segment{&action, start, end});
}

void Sequencer::define_action(const std::string &name, Action *action)
{
    named_actions[name] = action;
}

Action &Sequencer::get_named_action(const std::string &name) const
{
    const auto i = named_actions.find(name);
    if (i == named_actions.end() || !i->second)
        throw key_error(name);
    return *i->second;
}

void Sequencer::tick(const Time::TimeDelta &dt)
{
    if (!started)
        start();
    if (active != segments.size())
        update(static_cast<float>(static_cast<double>(current) + dt / beat_length));
}

void Sequencer::start()
{
    started = true;
    active = pending = 0;
    for (Action *action: static_actions)
        action->start(0, far_beat);
    const float reached = current;
    current = -1;
    update(reached);
}

void Sequencer::seek(float beat)
{
    if (beat < current)
        throw std::logic_error("Sequencer::seek");
    if (started)
        update(beat);
    else
        current = beat;
}

void Sequencer::update(float b)
{
    // Every boundary inside the step first, in order.
    while (b > next_event)
        update(next_event);

    const float prev = current;
    current = b;
    while (pending < segments.size() && segments[pending].start <= b)
        ++pending;

    const int nb = static_cast<int>(std::floor(b));
    const int np = static_cast<int>(std::floor(prev));
    const bool new_beat = nb != np;

    for (Action *action: static_actions) {
        if (new_beat)
            action->beat(nb);
        action->tick(current, current - prev);
    }

    for (std::size_t i = active; i < pending; ++i) {
        const Segment &s = segments[i];
        if (s.start > prev)
            s.action->start(s.start, s.end - s.start);
        if (new_beat)
            s.action->beat(nb);
        if (s.end >= prev) {
            const float t = std::min(s.end, current);
            s.action->tick(t, t - std::max(s.start, prev));
            if (current >= s.end)
                s.action->end(s.end);
        }
    }

    while (active < pending && segments[active].end <= current)
        ++active;

    if (b >= next_event) {
        next_event = pending < segments.size() ? segments[pending].start : far_beat;
        for (std::size_t i = active; i < pending; ++i)
            if (segments[i].end > current && segments[i].end < next_event)
                next_event = segments[i].end;
    }

    if (active == segments.size())
        signal_finished.emit();
}

} // namespace Orv::DemoScene
