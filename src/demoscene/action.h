#pragma once
// What the timeline does over a range of beats. The sequencer drives an
// action through start, then beat and tick, then end, in the order it
// documents; one action applied by name to several segments receives the
// calls of all of them. Every operation does nothing by default.
//
// Actions from sequence files are made by their default constructor,
// loaded by their nested Loader (a DataFile::DerivedObjectLoader of the
// action over Action::Loader, built from the action and the demo) and
// validated once. Main thread only.

#include "datafile/derived_object_loader.h"
#include "datafile/object_loader.h"
#include "gl/color.h"

namespace Orv::DemoScene {

class Demo;

class Action {
public:
    class Loader;

    virtual ~Action() = default;

    // Throws std::logic_error ("null ...") when something the action needs
    // is not set.
    virtual void validate() const;
    virtual void start(float start_beat, float length_beats);
    // A new whole beat was reached.
    virtual void beat(int beat);
    // Time passed within the segment: the beat reached and the beats since
    // the previous call.
    virtual void tick(float beat, float delta_beats);
    virtual void end(float beat);
};

// Adds no keywords: it gives action loaders the demo, through which they
// find named things and the resources.
class Action::Loader: public DataFile::ObjectLoader<Action> {
public:
    Loader(Action &action, Demo &demo);

    Demo &get_demo() const { return demo; }

protected:
    Demo &demo;
};

// Maps a segment onto a value from 0 to 1: interpolate(0, 0) at its start,
// its progress after each tick (exactly 1 at the last, whose beat is the
// end) and interpolate(1, 0) at its end; the deltas of one segment add up to
// 1. Mode 1 shapes the progress with smoothstep, any other mode is linear.
class InterpolationAction: public Action {
public:
    static constexpr int linear = 0;
    static constexpr int smooth = 1;

    explicit InterpolationAction(int mode);

    void start(float start_beat, float length_beats) override;
    void tick(float beat, float delta_beats) override;
    void end(float beat) override;

    // The position within the segment and its change since the last call.
    virtual void interpolate(float value, float delta);

protected:
    int mode;
    float start_beat = 0;
    float length = 0;
};

// Fades the colour that get_color reads towards a target, smoothly, from
// the colour it has when the segment starts. A transparent end takes the
// other end's red, green and blue, so that only alpha changes: the start
// first (a fade in from transparent keeps the target's colour), then the
// target (a fade out keeps the current one). The target keeps what start
// gave it.
class ColorFadeAction: public InterpolationAction {
public:
    explicit ColorFadeAction(const GL::Color &target);

    void start(float start_beat, float length_beats) override;
    void interpolate(float value, float delta) override;

    virtual GL::Color get_color() const = 0;
    virtual void set_color(const GL::Color &color) = 0;

protected:
    GL::Color start_color{1, 1, 1, 1};
    GL::Color target_color;
};

} // namespace Orv::DemoScene
