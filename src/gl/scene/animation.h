#pragma once
// Key frames at times from the start, with optional Bezier control key
// frames between them, made into one cubic curve per animated quantity: the
// transform's parts (or their single components where key frames set only
// some) and each uniform; named events at given times. An iterator walks
// time through the animation, yields the matrix and the uniform values
// there and reports the events whose time has come.
//
// Curves are rebuilt from scratch after every regular add; control key
// frames join them at the next regular add. A loaded animation builds them
// once, at the end of its file. Times are evaluated as single-precision
// seconds, the curves in double precision.

#include "core/ref_ptr.h"
#include "core/spline.h"
#include "core/time_delta.h"
#include "core/variant.h"
#include "datafile/collection_object_loader.h"
#include "gl/matrix.h"
#include "gl/scene/keyframe.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orv::GL {

class AnimationEventObserver;
class Armature;

class Animation {
public:
    enum CurveTarget : std::uint32_t {
        POSITION = 0,
        EULER = 1,
        SCALE = 2,
        UNIFORM = 3,
    };

    class Curve;
    template<unsigned N>
    class ValueCurve;
    class Iterator;
    class Loader;

    struct TimedKeyFrame {
        Time::TimeDelta time;
        RefPtr<const KeyFrame> keyframe;
        bool control;
    };

    struct Event {
        Time::TimeDelta time;
        std::string name;
        Variant value;
    };

    struct UniformInfo {
        std::string name;
        unsigned size;
    };

    Animation();
    ~Animation();
    Animation(const Animation &) = delete;
    Animation &operator=(const Animation &) = delete;

    // Allowed without key frames, or with the armature already set;
    // invalid_operation "Animation::set_armature" otherwise.
    void set_armature(const Armature *armature);
    const Armature *get_armature() const { return armature; }
    void set_looping(bool l) { looping = l; }
    bool is_looping() const { return looping; }
    // The time of the last key frame, control ones included; 0 without any.
    Time::TimeDelta get_duration() const { return duration; }

    // The first key frame must be a regular one at time 0, later ones must
    // not be earlier than the last; a pose must be of the animation's
    // armature and a uniform must keep its size. Any refusal throws
    // std::invalid_argument "Animation::add_keyframe" and changes nothing.
    // Borrowed unless "_owned".
    void add_keyframe(const Time::TimeDelta &time, const KeyFrame &keyframe);
    void add_keyframe_owned(const Time::TimeDelta &time, KeyFrame *keyframe);
    // The segment ending at the key frame starts with the slope times, and
    // ends with the end slope times, the rate of change of the straight
    // line; done by two generated control key frames.
    void add_keyframe(const Time::TimeDelta &time, const KeyFrame &keyframe, float slope);
    void add_keyframe(const Time::TimeDelta &time, const KeyFrame &keyframe, float start_slope, float end_slope);
    // At the time of the last key frame; invalid_operation without one.
    void add_control_keyframe(const KeyFrame &keyframe);
    void add_control_keyframe_owned(KeyFrame *keyframe);

    // Appended as given: the list is not sorted by time.
    void add_event(const Time::TimeDelta &time, const std::string &name, const Variant &value);
    const std::vector<Event> &get_events() const { return events; }

    unsigned get_n_uniforms() const { return static_cast<unsigned>(uniforms.size()); }
    // std::out_of_range "Animation::get_uniform_name" past the list.
    const std::string &get_uniform_name(unsigned index) const;
    // key_error with the name when it is not listed.
    unsigned get_uniform_index(const std::string &name) const;

    const std::vector<TimedKeyFrame> &get_keyframes() const { return keyframes; }
    const std::vector<std::unique_ptr<Curve>> &get_curves() const { return curves; }
    unsigned get_n_transform_curves() const { return n_transform_curves; }

    // Rebuilds every curve. std::logic_error "too many control keyframes"
    // for three control key frames in a row; the animation then has no
    // curves.
    void create_curves();

private:
    void check_keyframe(const Time::TimeDelta &time, const KeyFrame &keyframe, bool control) const;
    void add_checked(const Time::TimeDelta &time, RefPtr<const KeyFrame> keyframe, bool control);
    // The adds without the rebuild; an owned key frame is deleted when it
    // is refused.
    void add(const Time::TimeDelta &time, const KeyFrame *keyframe, bool control, bool owned);
    void add_sloped(const Time::TimeDelta &time, const KeyFrame *keyframe, bool owned, float start_slope,
                    float end_slope);

    // The transform curves once more, packed for get_matrix in one block:
    // per curve its segments' start times (shared with the curve before
    // when equal, so one search serves both) and their polynomials. A
    // frame's evaluation then reads a few lines of memory instead of
    // chasing each curve and its spline.
    struct Track {
        std::uint8_t target;
        std::int8_t component;
        std::uint8_t n_values;
        std::uint32_t n_segments;
        std::uint32_t starts;
        std::uint32_t polynomials;
    };
    template<unsigned N>
    void pack_track(const ValueCurve<N> &curve);
    void multiply_tracks(float time, Matrix &matrix) const;

    // What every step of an iterator reads comes first, side by side.
    // The last key frame's time, so that a step need not read the key
    // frames.
    Time::TimeDelta duration;
    bool looping = false;
    unsigned n_tracks = 0;
    std::vector<double> track_data;
    std::vector<Event> events;
    std::array<Track, 9> tracks;

    const Armature *armature = nullptr;
    std::vector<TimedKeyFrame> keyframes;
    std::vector<UniformInfo> uniforms;
    std::vector<std::unique_ptr<Curve>> curves;
    unsigned n_transform_curves = 0;
};

class Animation::Curve {
public:
    virtual ~Curve();

    // Multiplies the curve's factor at the time (seconds) into the matrix,
    // on the right.
    virtual void apply(float time, Matrix &matrix) const = 0;
    // Sets the uniform's size and values to the curve's.
    virtual void apply(float time, KeyFrame::AnimatedUniform &uniform) const = 0;

    CurveTarget get_target() const { return target; }
    // 0 to 2 for a single component, -1 for all of them.
    int get_component() const { return component; }

protected:
    Curve(CurveTarget target, int component);

    CurveTarget target;
    int component;
};

// N values over time, one cubic per segment. A curve of one point holds its
// values, a curve without points gives zeros, and a segment of no length
// holds its end value.
template<unsigned N>
class Animation::ValueCurve: public Curve {
public:
    using Spline = Interpolate::Spline<double, N, 3>;
    using Knot = typename Spline::Knot;

    // points: 3k + 1 Bezier control points, or none.
    ValueCurve(CurveTarget target, int component, const std::vector<Knot> &points);

    // invalid_operation "ValueCurve::apply" for a uniform curve and for
    // N = 2 or 4.
    void apply(float time, Matrix &matrix) const override;
    void apply(float time, KeyFrame::AnimatedUniform &uniform) const override;

    std::array<float, N> evaluate(float time) const;
    const Spline &get_spline() const { return spline; }

private:
    Spline spline;
};

// Elapsed time in an animation, which must outlive it.
//
// The event cursor only moves forward, and wrapping a looping animation
// leaves it where it is: each event is reported at most once per iterator.
class Animation::Iterator {
public:
    explicit Iterator(const Animation &animation);

    // Nothing moves at duration 0. A looping animation wraps into
    // [0, duration); another stops at the duration and sets the end flag.
    Iterator &operator+=(const Time::TimeDelta &step);

    // Reports, in list order, each event from the cursor on whose time has
    // come, stopping at the first that has not (so an event listed after a
    // later one waits for it). The placeable given is null.
    void dispatch_events(AnimationEventObserver &observer);

    // Translations, then rotations about Z, Y and X, then scalings.
    Matrix get_matrix() const;
    // std::out_of_range "Animation::Iterator::get_uniform" past the list.
    KeyFrame::AnimatedUniform get_uniform(unsigned index) const;
    // Pose animation is not supported: never returns.
    Matrix get_pose_matrix(unsigned link) const;
    bool is_end() const { return end; }
    // Asks the processor to fetch the part of the animation that the next
    // step and evaluation read; changes nothing.
    void prefetch() const;
    const Time::TimeDelta &get_elapsed() const { return elapsed; }

private:
    float seconds() const;

    const Animation *animation;
    Time::TimeDelta elapsed;
    std::size_t next_event = 0;
    bool end = false;
};

// The item loader of ".anim" files: "keyframe" and "control_keyframe" (an
// item name or a block), "interval" seconds, "slopes" start end, "event"
// name with no value, an int, a float or 2 to 4 floats (a vector),
// "looping", "armature" name. Statements naming items need the collection
// (no_collection otherwise).
//
// Key frames and events go at the loader's current time, which "interval"
// advances by seconds × 1e6 in single precision, truncated; a time beyond
// 64 bits of microseconds throws std::out_of_range
// "Animation::Loader::interval". Key frames are added without rebuilding;
// finish builds the curves once.
class Animation::Loader: public DataFile::CollectionObjectLoader<Animation> {
public:
    explicit Loader(Animation &animation);
    Loader(Animation &animation, DataFile::Collection &collection);

    void finish() override;

private:
    void init();
    void armature(const std::string &name);
    void keyframe_named(const std::string &name);
    void keyframe_inline();
    void control_named(const std::string &name);
    void control_inline();
    void event(const std::string &name);
    void event_int(const std::string &name, int value);
    void event1(const std::string &name, float v0);
    void event2(const std::string &name, float v0, float v1);
    void event3(const std::string &name, float v0, float v1, float v2);
    void event4(const std::string &name, float v0, float v1, float v2, float v3);
    void interval(float seconds);
    void looping(bool l);
    void slopes(float start, float end);

    KeyFrame *read_keyframe();
    void add_regular(const KeyFrame *keyframe, bool owned);
    void check_control();
    void add_control(const KeyFrame *keyframe, bool owned);
    void next_segment();

    Time::TimeDelta current_time;
    float start_slope = 1;
    float end_slope = 1;
    // Bit 0: slopes were given for the next segment; bit 1: an end slope is
    // carried into the one after it.
    unsigned slope_state = 0;
};

} // namespace Orv::GL
