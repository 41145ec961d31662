/*
 * Runs a production frame by frame. The constructor registers the window view as a thing and the
 * animation action with the sequencer, and relays the sequencer's end to signal_finished. Each
 * tick computes a time step, advances the sequencer, refills the streamed music and renders.
 * enable_music creates the music objects and play_music replaces the track, positioning the
 * decoder at the timeline's current beat. seek converts wall time into beats at the sequencer's
 * tempo, and stages register their things and actions under a dotted prefix.
 */
#include "demoscene/demo.h"

#include "al/format.h"
#include "al/sound_decoder.h"
#include "al/source.h"
#include "al/streamer.h"
#include "core/time.h"
#include "datafile/data_errors.h"
#include "demoscene/resources.h"
#include "demoscene/stage.h"
#include "io/seekable.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace Orv::DemoScene {

namespace {

// The soundtrack's decoding errors, named with its file.
template<class F>
void naming_music(const std::string &name, F f)
{
    try {
        f();
    } catch (const std::exception &e) {
        throw DataFile::data_error(name, 0, e);
    }
}

} // namespace

Demo::AnimationAction::AnimationAction(GL::AnimationPlayer &player): player(&player) {}

void Demo::AnimationAction::tick(float, float dt)
{
    player->tick(Time::TimeDelta(static_cast<std::int64_t>(1000000.0f * dt)));
}

Demo::Demo(Graphics::Window &window, Graphics::GLContext &context, Resources &resources)
    : sequencer(120), resources(resources), window_view(window, context), animation_action(animation_player)
{
    // Stored as GL::View* because get_thing matches the stored pointer type exactly, so users must
    // look the window up as a View.
    things["window"] = static_cast<GL::View *>(&window_view);
    sequencer.add_action(animation_action);
    sequencer.signal_finished.connect(signal_finished.make_slot());
}

Demo::~Demo()
{
    if (music_streamer)
        music_streamer->stop();
    // The streamer goes before the decoder and file it reads, and the source goes last because the
    // streamer was built on it.
    music_streamer.reset();
    music_decoder.reset();
    music_file.reset();
    music_source.reset();
}

void Demo::tick()
{
    const Time::TimeStamp now = Time::now();
    Time::TimeDelta step;
    // A default timestamp marks the first tick: the step stays zero and only next_frame is
    // scheduled.
    if (last_tick <= Time::TimeStamp()) {
        if (frame_interval != Time::zero)
            next_frame = now + frame_interval;
    } else if (frame_interval != Time::zero) {
        // With a fixed rate the step is always the interval, whatever wall time passed, so a slow
        // frame does not skip timeline content.
        step = frame_interval;
        next_frame = now + frame_interval;
    } else {
        // Without a fixed rate the step is the measured gap since the previous tick, and
        // next_frame keeps its old value.
        step = now - last_tick;
    }
    last_tick = now;

    sequencer.tick(step);
    if (music_streamer)
        naming_music(music_name, [this] { music_streamer->tick(); });
    window_view.render();
}

void Demo::set_fixed_framerate(float fps)
{
    if (!std::isfinite(fps) || fps <= 0)
        throw std::invalid_argument("Demo::set_fixed_framerate");
    const float interval = 1000000.0f / fps;
    // 2^63 is the first float beyond a signed 64-bit count.
    if (interval >= 9223372036854775808.0f)
        throw std::invalid_argument("Demo::set_fixed_framerate");
    frame_interval = Time::TimeDelta(static_cast<std::int64_t>(interval));
}

void Demo::enable_music()
{
    if (!music_source)
        music_source = std::make_unique<AL::Source>();
    if (!music_streamer)
        music_streamer = std::make_unique<AL::Streamer>(*music_source);
}

namespace {

float beats_per_minute(const Time::TimeDelta &beat_length)
{
    // A beat of 500,000 microseconds gives 120.
    return static_cast<float>(60000000.0 / static_cast<double>(beat_length.raw()));
}

} // namespace

void Demo::play_music(const std::string &name)
{
    if (!music_streamer)
        return;
    // The old decoder and file go before anything new is opened, so a failure further down leaves
    // the music stopped with nothing to read.
    music_streamer->stop();
    music_decoder.reset();
    music_file.reset();

    std::unique_ptr<IO::Seekable> file(resources.open_raw(name));
    // No stream for the decoder to read.
    if (!file)
        throw key_error(name);
    std::unique_ptr<AL::SoundDecoder> decoder;
    naming_music(name, [&] {
        decoder = AL::SoundDecoder::open_io(*file);
        const float beat = sequencer.get_current_beat();
        if (beat != 0) {
            // At beat 8 and 120 bpm this is 4 seconds; the seek position is seconds times
            // frequency times the format's unit size, so 44,100 Hz with unit size 4 gives 705,600.
            const float seconds = beat * 60 / beats_per_minute(sequencer.get_beat_length());
            const float rate =
                static_cast<float>(decoder->get_frequency() * AL::get_unit_size(decoder->get_format()));
            decoder->seek(static_cast<unsigned>(seconds * rate));
        }
    });
    // The members change only after decoding succeeded, and the streamer plays the stored decoder,
    // which lives until the next play_music or destruction.
    music_name = name;
    music_file = std::move(file);
    music_decoder = std::move(decoder);
    music_streamer->play(*music_decoder);
}

void Demo::seek(const Time::TimeDelta &time)
{
    const float bpm = beats_per_minute(sequencer.get_beat_length());
    // At 120 bpm, 2,000,000 microseconds gives 240,000,000, and dividing by 60,000,000 gives beat
    // 4.
    const auto product = static_cast<std::int64_t>(bpm * static_cast<float>(time.raw()));
    sequencer.seek(static_cast<float>(static_cast<double>(product) / 60000000.0));
}

void Demo::add_stage(const std::string &name, Stage &stage)
{
    things[name] = &stage;
    // The dot keeps a stage's names apart from the top-level ones: a stage named intro adds its
    // things as intro.something.
    const std::string prefix = name + ".";
    stage.add_things(things, prefix);
    stage.add_actions(sequencer, prefix);
}

} // namespace Orv::DemoScene
