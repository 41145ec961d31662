/*
 * Runs the beat timeline and reads sequence files into it. segments stays sorted by start, and two
 * indices cut it into three parts: before active, the segments known to have ended; from active to
 * pending, those started; from pending on, those not yet started. tick turns time into beats and
 * calls update, which first steps onto each boundary up to next_event. The loaders build actions,
 * hand them to owned_actions and add them as segments offset by the loader's base.
 */
#include "demoscene/sequencer.h"

#include "core/exceptions.h"
#include "datafile/data_errors.h"
#include "datafile/statement.h"
#include "demoscene/animate.h"
#include "demoscene/fade_overlay.h"
#include "demoscene/stage.h"
#include "strings/format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <list>
#include <stdexcept>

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
    // The framework's action types, in this order.
    register_action_type<Animate>("animate");
    register_action_type<FadeOverlay::Fade>("fade");
    register_action_type<Stage::UseInView>("use_stage");
    register_action_type<Stage::SetCamera>("set_camera");
}

Sequencer::~Sequencer() = default;

void Sequencer::set_beats_per_minute(float bpm)
{
    if (!std::isfinite(bpm) || bpm <= 0)
        throw std::invalid_argument("Sequencer::set_beats_per_minute");
    // At 120 bpm a beat is 500000 microseconds; at 1e8 bpm it would be 0.6 and is refused below.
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
    // Also refuses a NaN, which sorts nowhere: segments added after it would
    // never start.
    if (!(start >= 0 && start <= end))
        throw std::invalid_argument("Sequencer::add_action");
    // upper_bound puts the new segment after every one with an equal or smaller start: adding
    // start 2 to starts 0, 2, 2, 5 inserts it at index 3.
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
    // Starting from -1 makes the first update cross a beat boundary, so beat(0) reaches every
    // action, and it lets segments starting at 0 pass the start > prev test.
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

    // The recursion above goes only one level deep: the inner call's b equals next_event, so its
    // own loop is skipped, and that call moves next_event strictly past that beat.
    const float prev = current;
    current = b;
    while (pending < segments.size() && segments[pending].start <= b)
        ++pending;

    // Beats are numbered by floor, and one update calls beat at most once: a step from 2.5 to 5.5
    // that crosses no boundary gives only beat(5).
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
        // Only segments starting inside (prev, b] start now; earlier ones started in a previous
        // update.
        if (s.start > prev)
            s.action->start(s.start, s.end - s.start);
        if (new_beat)
            s.action->beat(nb);
        // A segment that ended before prev is skipped. One that ended exactly at prev, such as
        // [2,4] kept in the window by an earlier [0,10], gets t = 4, a length of 0 and end again.
        if (s.end >= prev) {
            const float t = std::min(s.end, current);
            // The tick runs to the earlier of end and current, measured from the later of start
            // and prev: for [2,4] with prev 1.5 and current 3, it gets t = 3 and 1 beat.
            s.action->tick(t, t - std::max(s.start, prev));
            if (current >= s.end)
                s.action->end(s.end);
        }
    }

    // active passes only a contiguous run of ended segments, so a short segment behind a longer,
    // earlier-starting one stays in the window.
    while (active < pending && segments[active].end <= current)
        ++active;

    if (b >= next_event) {
        // The next boundary is the earliest of the next start and any end beyond current among the
        // running segments.
        next_event = pending < segments.size() ? segments[pending].start : far_beat;
        for (std::size_t i = active; i < pending; ++i)
            if (segments[i].end > current && segments[i].end < next_event)
                next_event = segments[i].end;
    }

    if (active == segments.size())
        signal_finished.emit();
}

Sequencer::Loader::Loader(Sequencer &sequencer, Demo &demo): ObjectLoader(sequencer), demo(demo)
{
    add("base", &Loader::base_block);
    add("define_action", &Loader::define_action);
    add("instant", &Loader::instant);
    add("repeat", &Loader::repeat);
    add("segment", &Loader::segment);
}

namespace {

// Puts the base back however the block ends.
class BaseScope {
public:
    explicit BaseScope(float &base): base(base), saved(base) {}
    ~BaseScope() { base = saved; }
    BaseScope(const BaseScope &) = delete;
    BaseScope &operator=(const BaseScope &) = delete;

private:
    float &base;
    float saved;
};

} // namespace

void Sequencer::Loader::base_block(float offset)
{
    // Offsets add up in nested blocks: base 4 inside base 8 puts beat 1 at 13.
    BaseScope scope(base);
    base += offset;
    load_sub_with(*this);
}

void Sequencer::Loader::define_action(const std::string &name)
{
    Sequencer &sequencer = get_object();
    ActionDefLoader sub_loader(sequencer, demo);
    load_sub_with(sub_loader);
    std::unique_ptr<Action> made = sub_loader.take_action();
    // A block that defined nothing leaves made null, and the name then holds null.
    Action *defined = made.get();
    if (made)
        sequencer.owned_actions.push_back(std::move(made));
    sequencer.define_action(name, defined);
}

void Sequencer::Loader::instant(float beat)
{
    load_segment(base + beat, base + beat);
}

namespace {

// The count of a "repeat" statement as its action will take it; 0 for
// arguments it will refuse.
std::uint64_t repeat_count(const DataFile::Statement &st)
{
    if (st.args.size() != 3 || st.args[2].type != 'i')
        return 0;
    // Counts above UINT32_MAX are capped, which keeps the products in actions_made within 64 bits.
    const long long count = st.args[2].get<long long>();
    return count > 0 ? std::min<std::uint64_t>(static_cast<std::uint64_t>(count), UINT32_MAX) : 0;
}

// The segments and definitions one load of the statements makes, counted
// up to above (any more give above).
std::uint64_t actions_made(const std::list<DataFile::Statement> &statements, std::uint64_t above)
{
    std::uint64_t made = 0;
    for (const DataFile::Statement &st: statements) {
        std::uint64_t n = 0;
        if (st.keyword == "segment" || st.keyword == "instant")
            n = st.sub.size();
        else if (st.keyword == "define_action")
            n = 1;
        else if (st.keyword == "base")
            n = actions_made(st.sub, above);
        else if (st.keyword == "repeat")
            n = repeat_count(st) * actions_made(st.sub, above);
        made = std::min(made + n, above);
    }
    return made;
}

} // namespace

void Sequencer::Loader::repeat(float start, float interval, unsigned count)
{
    // Taken whole: a streamed block could be read only once.
    const DataFile::Statement whole = get_whole_statement();
    const std::uint64_t per_pass = actions_made(whole.sub, max_segments + 1);
    // count times per_pass is computed in 64 bits: 10 passes of 3 segments onto 999980 existing
    // segments give 1000010, which is refused.
    if (get_object().segments.size() + count * per_pass > max_segments)
        throw DataFile::data_error(whole.source, whole.line,
                                   std::length_error(format("repeat: more than %u segments", max_segments)));
    // Passes that make nothing do the same each time.
    if (per_pass == 0)
        count = std::min(count, 1u);
    BaseScope scope(base);
    const float first = base + start;
    for (unsigned i = 0; i < count; ++i) {
        base = first + static_cast<float>(i) * interval;
        for (const DataFile::Statement &sub: whole.sub)
            load_statement(sub);
    }
}

void Sequencer::Loader::segment(float start, float end)
{
    load_segment(base + start, base + end);
}

void Sequencer::Loader::load_segment(float start, float end)
{
    SegmentLoader sub_loader(get_object(), demo, start, end);
    load_sub_with(sub_loader);
}

Sequencer::SegmentLoader::SegmentLoader(Sequencer &sequencer, Demo &demo, float start, float end)
    : ActionDefLoader(sequencer, demo), start(start), end(end)
{
    add("apply", &SegmentLoader::apply);
}

void Sequencer::SegmentLoader::action_loaded()
{
    Sequencer &sequencer = get_object();
    // The sequencer takes the action first so the segment points at storage it owns; if adding
    // fails, ownership returns to the loader.
    sequencer.owned_actions.push_back(std::move(action));
    try {
        sequencer.add_action(*sequencer.owned_actions.back(), start, end);
    } catch (...) {
        // Back to the loader, which deletes it.
        action = std::move(sequencer.owned_actions.back());
        sequencer.owned_actions.pop_back();
        throw;
    }
}

void Sequencer::SegmentLoader::apply(const std::string &name)
{
    Sequencer &sequencer = get_object();
    sequencer.add_action(sequencer.get_named_action(name), start, end);
}

} // namespace Orv::DemoScene
