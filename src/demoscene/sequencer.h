#pragma once
// The beat timeline of a production: static actions, ticked on every update
// for the whole demo, and segments, each an action over a range of beats.
//
// Every tick is converted into beats and run as one or more updates: an
// update steps exactly onto each segment boundary that falls inside the
// tick, in increasing order, before the tick's own beat, so that every
// action sees start, beat, tick and end at its exact beats. The order of
// the calls is fixed (see update); actions rely on it, including the one
// repeated tick and end of a segment that ended while an earlier-starting
// one still runs. signal_finished fires at the end of every update once the
// last segment has ended, which is twice in the tick that ends it when the
// tick goes beyond; its slots must tolerate that.
//
// Owns the actions its sequence loaders made and the registry of action
// types (one per sequencer); static actions, segment actions and named
// actions given by code stay their owners'. An update allocates nothing.
// Main thread only.

#include "core/noncopyable.h"
#include "core/time_delta.h"
#include "datafile/loadable_type_registry.h"
#include "datafile/object_loader.h"
#include "demoscene/action.h"

#include <sigc++/signal.h>

#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Orv::DemoScene {

class Demo;

class Sequencer: NonCopyable {
public:
    // A sequence file: "base", "define_action", "instant", "repeat" and
    // "segment" statements.
    class Loader;
    // The block of a segment or instant: action statements and "apply".
    class SegmentLoader;

    // The block of a "define_action": one statement of a registered action
    // keyword. The loader holds the action it made until its owner takes
    // it; a loader that still holds one when destroyed deletes it.
    class ActionDefLoader: public DataFile::ObjectLoader<Sequencer> {
    public:
        // Binds the keyword of a registered type T to action_def<T>.
        struct AddAction {
            template<class T>
            static constexpr auto func()
            {
                return &ActionDefLoader::action_def<T>;
            }
        };

        // Takes the keywords of the types registered in the sequencer now;
        // later registrations don't reach it.
        ActionDefLoader(Sequencer &sequencer, Demo &demo);
        ~ActionDefLoader() override;

        Demo &get_demo() const { return demo; }
        Action *get_action() const { return action.get(); }
        std::unique_ptr<Action> take_action() { return std::move(action); }

    protected:
        // Runs once the loader holds a new, validated action; nothing here.
        // When it throws, the action is deleted.
        virtual void action_loaded();

        Demo &demo;
        std::unique_ptr<Action> action;

    private:
        // A new T loaded from the statement's block by T::Loader, validated
        // and held. std::runtime_error "Only one action per definition is
        // allowed" while an action is held. A T that fails on the way is
        // deleted.
        template<class T>
        void action_def()
        {
            if (action)
                throw std::runtime_error("Only one action per definition is allowed");
            std::unique_ptr<T> made = std::make_unique<T>();
            {
                typename T::Loader sub_loader(*made, demo);
                load_sub_with(sub_loader);
            }
            made->validate();
            action = std::move(made);
            try {
                action_loaded();
            } catch (...) {
                action.reset();
                throw;
            }
        }
    };

    using ActionTypeRegistry = DataFile::LoadableTypeRegistry<ActionDefLoader, ActionDefLoader::AddAction>;

    struct Segment {
        Action *action;
        float start;
        float end;
    };

    // std::invalid_argument "Sequencer::set_beats_per_minute" as below.
    explicit Sequencer(float beats_per_minute);
    ~Sequencer();

    // The beat length is 60,000,000 / bpm in float, truncated to whole
    // microseconds. std::invalid_argument "Sequencer::set_beats_per_minute"
    // for a bpm that is not finite and positive or whose beat length is no
    // whole microsecond at least or does not fit 64 bits: every later tick
    // would divide by it.
    void set_beats_per_minute(float bpm);
    const Time::TimeDelta &get_beat_length() const { return beat_length; }

    // Ticked on every update from the start on, in the order added.
    void add_action(Action &action);
    // A segment from start to end (equal for an instant), after those of an
    // equal or smaller start. Segments are added before the first tick.
    // std::invalid_argument "Sequencer::add_action" for a negative start, a
    // start after the end, or a NaN.
    void add_action(Action &action, float start, float end);

    // The action that "apply" finds under the name, replacing an earlier
    // one; never deleted here. A null action makes the name refused by
    // "apply".
    void define_action(const std::string &name, Action *action);
    // key_error with the name when nothing usable is defined under it.
    Action &get_named_action(const std::string &name) const;

    // T needs a default constructor and a T::Loader built from (T&, Demo&).
    // key_error with the keyword when it is registered already.
    template<class T>
    void register_action_type(const std::string &keyword)
    {
        action_types.register_type<T>(keyword);
    }
    const ActionTypeRegistry &get_action_types() const { return action_types; }

    // The first call starts the timeline (start); then, until every segment
    // has ended, one update to the current beat + dt in beats (in double,
    // rounded to float).
    void tick(const Time::TimeDelta &dt);
    // Starts static actions at beat 0 for the longest float length, then
    // runs from beat -1 to the beat reached so far (0, or a seek's).
    void start();
    // Forward only: std::logic_error "Sequencer::seek" for a beat before the
    // current one. Once started it runs the timeline to the beat, every
    // boundary on the way included; before, the first tick does.
    void seek(float beat);

    // In timeline order.
    const std::vector<Segment> &get_segments() const { return segments; }
    float get_current_beat() const { return current; }
    bool is_started() const { return started; }
    // Whether every segment has ended (a timeline without segments has,
    // once started).
    bool is_finished() const { return started && active == segments.size(); }

    sigc::signal<void()> signal_finished;

private:
    // Runs the timeline to beat b (see the header comment).
    void update(float b);

    ActionTypeRegistry action_types;
    std::map<std::string, Action *> named_actions;
    // Made by the sequence loaders; deleted with the sequencer.
    std::vector<std::unique_ptr<Action>> owned_actions;
    Time::TimeDelta beat_length;
    std::vector<Action *> static_actions;
    // Sorted by start; equal starts in the order added.
    std::vector<Segment> segments;
    // The first segment not known to have ended, and the first not started.
    std::size_t active = 0;
    std::size_t pending = 0;
    bool started = false;
    float current = 0;
    float next_event = 0;
};

// Sequence files. Beats in the file count from `base`, 0 at first:
//   "base" offset { ... }            the block with base + offset
//   "repeat" start interval count { ... }
//                                    the block count times, the i-th with
//                                    base (base + start) + i × interval
//   "segment" start end { ... }      each action of the block over
//                                    [base + start, base + end]
//   "instant" beat { ... }           the same over [base + beat, base + beat]
//   "define_action" name { ... }     one action, kept for "apply"
// The base is put back after each block, also when loading fails. The
// actions made belong to the sequencer. A "repeat" that would bring the
// timeline past max_segments segments (each definition in its block
// counted as one) is refused before its first pass, as a data_error
// naming it: std::length_error "repeat: more than 1000000 segments".
// Binary files have no lines: the error names the file alone there.
class Sequencer::Loader: public DataFile::ObjectLoader<Sequencer> {
public:
    static constexpr unsigned max_segments = 1000000;

    Loader(Sequencer &sequencer, Demo &demo);

private:
    void base_block(float offset);
    void define_action(const std::string &name);
    void instant(float beat);
    void repeat(float start, float interval, unsigned count);
    void segment(float start, float end);
    void load_segment(float start, float end);

    Demo &demo;
    float base = 0;
};

// A segment's block: any number of action statements (registered action
// keywords, each a new action added over the range) and "apply" name (the
// named action added over the range; key_error with the name when nothing
// usable is defined under it), each a segment of its own in block order.
class Sequencer::SegmentLoader: public Sequencer::ActionDefLoader {
public:
    SegmentLoader(Sequencer &sequencer, Demo &demo, float start, float end);

private:
    // Adds the action over the range and hands it to the sequencer, which
    // leaves the loader empty for the block's next action.
    void action_loaded() override;
    void apply(const std::string &name);

    float start;
    float end;
};

} // namespace Orv::DemoScene
