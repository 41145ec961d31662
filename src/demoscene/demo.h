#pragma once
// The host of one production: the beat sequencer at 120 bpm that drives
// everything, the view that renders into the window, the animation player
// that the timeline advances, the music, and the map of named things through
// which sequence files find what their actions act on.
//
// A production derives its demo from this, builds its stages and effects in
// its constructor, registers them and its action types and loads its
// sequence. The launcher may then enable music, fix the frame rate and seek
// before the first tick; it ticks once per frame and quits on
// signal_finished.
//
// Owns the sequencer, the window view, the animation player and the music
// (source, streamer, file and decoder); not the things, whose pointers are
// stored plainly, nor the window, context and resources, which must outlive
// it. The music is refilled from tick, on the main thread: there is no audio
// thread. Music and timeline are brought together only by play_music and
// drift apart afterwards.

#include "core/exceptions.h"
#include "core/time_delta.h"
#include "core/time_stamp.h"
#include "core/variant.h"
#include "demoscene/action.h"
#include "demoscene/sequencer.h"
#include "gl/scene/animation_player.h"
#include "gl/scene/window_view.h"

#include <sigc++/signal.h>

#include <map>
#include <memory>
#include <string>

namespace Orv::AL {
class Source;
class Streamer;
class SoundDecoder;
} // namespace Orv::AL

namespace Orv::Graphics {
class GLContext;
class Window;
} // namespace Orv::Graphics

namespace Orv::IO {
class Seekable;
} // namespace Orv::IO

namespace Orv::DemoScene {

class Resources;
class Stage;

class Demo {
public:
    // The demo's static action: advances the animation player by the beats
    // of every update taken as seconds, so animation time runs at one second
    // per beat and stands still with the timeline.
    class AnimationAction: public Action {
    public:
        explicit AnimationAction(GL::AnimationPlayer &player);

        // The step is (1,000,000 as float) × dt in float, truncated to whole
        // microseconds.
        void tick(float beat, float delta_beats) override;

    private:
        GL::AnimationPlayer *player;
    };

    // Non-owning pointers of the production's objects, each stored as the
    // exact pointer type that its users ask for.
    using Things = std::map<std::string, Variant>;

    Demo(Graphics::Window &window, Graphics::GLContext &context, Resources &resources);
    // Stops the music before its decoder and file go.
    virtual ~Demo();
    Demo(const Demo &) = delete;
    Demo &operator=(const Demo &) = delete;

    // One frame: the time step (0 at first, then the fixed frame interval
    // or the wall-clock time since the last tick) through the sequencer,
    // the music refilled, the window view rendered.
    virtual void tick();

    // The frame interval is 1,000,000 / fps in float, truncated to whole
    // microseconds (30 gives 33,333). std::invalid_argument
    // "Demo::set_fixed_framerate" for an fps that is not finite and positive
    // or whose interval does not fit 64 bits.
    void set_fixed_framerate(float fps);
    // Makes the music source and its streamer; again does nothing.
    void enable_music();
    // Nothing until music is enabled. Otherwise the music plays from the
    // resources' file of the name, from the timeline's current position.
    // key_error with the name when no source holds it; the decoder's errors
    // (AL::unsupported_sound for a file of no known format, "no mp3 data",
    // AL::mp3_error), here and when tick refills the music, as a
    // DataFile::data_error naming the file. Either leaves the music stopped
    // with no file.
    void play_music(const std::string &name);
    // To the beat of the time at the sequencer's tempo. std::logic_error
    // "Sequencer::seek" before the current beat.
    void seek(const Time::TimeDelta &time);

    // Stores the stage under the name as a Stage*, then lets it add its
    // things and actions under the name and a dot.
    void add_stage(const std::string &name, Stage &stage);
    // Stores the pointer under the name as exactly T*, replacing.
    template<class T>
    void add_thing(const std::string &name, T *thing)
    {
        things[name] = thing;
    }
    // The pointer stored as exactly T* under the name: key_error with the
    // name when there is none, type_mismatch when it is of another type.
    template<class T>
    T *get_thing(const std::string &name) const
    {
        const auto i = things.find(name);
        if (i == things.end())
            throw key_error(name);
        return i->second.value<T *>();
    }

    Sequencer &get_sequencer() { return sequencer; }
    Resources &get_resources() const { return resources; }
    GL::WindowView &get_window_view() { return window_view; }
    GL::AnimationPlayer &get_animation_player() { return animation_player; }
    Things &get_things() { return things; }
    // When the launcher's frame pacing waits for the next frame; 0 without
    // a fixed frame rate.
    const Time::TimeStamp &get_next_frame() const { return next_frame; }

    sigc::signal<void()> signal_finished;

protected:
    Sequencer sequencer;
    Resources &resources;
    GL::WindowView window_view;
    GL::AnimationPlayer animation_player;
    AnimationAction animation_action;
    std::unique_ptr<AL::Source> music_source;
    std::unique_ptr<AL::Streamer> music_streamer;
    // The soundtrack's name in its errors.
    std::string music_name;
    std::unique_ptr<IO::Seekable> music_file;
    std::unique_ptr<AL::SoundDecoder> music_decoder;
    // 0: no fixed frame rate.
    Time::TimeDelta frame_interval;
    // 0 before the first tick.
    Time::TimeStamp last_tick;
    Time::TimeStamp next_frame;
    Things things;
};

} // namespace Orv::DemoScene
