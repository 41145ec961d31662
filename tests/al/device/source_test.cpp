/*
 * Tests the audio wrapper objects against the context that WithContext keeps current: the state of
 * a new source, setters reaching the OpenAL parameters, buffer data from a decoder, raw bytes, an
 * MP3 file and a data file, and queuing on a source. The classes keep their OpenAL names private,
 * so only_name finds the single live object by probing names, and the values are read back through
 * the plain OpenAL getters. Playback is awaited with wait_until, since OpenAL plays in its own
 * time. Checks of alGetError catch any call that set an error along the way.
 */
#include "al/buffer.h"
#include "al/mp3_decoder.h"
#include "al/sound.h"
#include "al/source.h"
#include "audio_context.h"
#include "datafile/parser.h"
#include "io/memory.h"
#include "fake_decoder.h"
#include "sound_files.h"
#include "strings/string_utils.h"

#include <gtest/gtest.h>

#include <AL/al.h>

#include <string>
#include <vector>

namespace {

using namespace Orv::AL;
using OrvTest::FakeDecoder;

class AudioObjects: public OrvTest::WithContext {};

TEST_F(AudioObjects, NewSource)
{
    Source source;
    EXPECT_EQ(source.get_state(), AL_INITIAL);
    EXPECT_EQ(source.get_buffers_queued(), 0u);
    EXPECT_EQ(source.get_buffers_processed(), 0u);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

// The name of the one object of a kind alive (the classes keep theirs
// private), or 0 when there is none or more than one.
ALuint only_name(ALboolean (*is_name)(ALuint))
{
    // Probes names 1 to 1023. A second hit returns 0 at once, so a leftover object makes the
    // lookup fail instead of picking one of them.
    ALuint found = 0;
    for (ALuint n = 1; n < 1024; ++n) {
        if (is_name(n)) {
            if (found)
                return 0;
            found = n;
        }
    }
    return found;
}

TEST_F(AudioObjects, SourceSettingsReachTheirParameters)
{
    Source source;
    source.set_position(1, 2, 3);
    source.set_velocity(-4, 5, -6);
    source.set_gain(0.25f);
    source.set_rolloff_factor(2.5f);
    source.set_looping(true);

    const ALuint id = only_name(alIsSource);
    ASSERT_NE(id, 0u);

    float v[3];
    alGetSource3f(id, AL_POSITION, &v[0], &v[1], &v[2]);
    EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{1, 2, 3}));
    alGetSource3f(id, AL_VELOCITY, &v[0], &v[1], &v[2]);
    EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{-4, 5, -6}));
    float f;
    alGetSourcef(id, AL_GAIN, &f);
    EXPECT_EQ(f, 0.25f);
    alGetSourcef(id, AL_ROLLOFF_FACTOR, &f);
    EXPECT_EQ(f, 2.5f);
    ALint looping;
    alGetSourcei(id, AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_TRUE);
    source.set_looping(false);
    alGetSourcei(id, AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_FALSE);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

ALint buffer_property(ALuint id, ALenum property)
{
    // Starts at -1, so a value the getter does not write reads as -1.
    ALint value = -1;
    alGetBufferi(id, property, &value);
    return value;
}

TEST_F(AudioObjects, BufferData)
{
    const auto only_buffer = [] { return only_name(alIsBuffer); };
    Sound sound;
    FakeDecoder decoder(22050, AL_FORMAT_STEREO16, 4000);
    sound.load_decoder(decoder);
    {
        Buffer buffer;
        buffer.data(sound);
        const ALuint id = only_buffer();
        EXPECT_EQ(buffer_property(id, AL_SIZE), 4000);
        EXPECT_EQ(buffer_property(id, AL_FREQUENCY), 22050);
        EXPECT_EQ(buffer_property(id, AL_BITS), 16);
        EXPECT_EQ(buffer_property(id, AL_CHANNELS), 2);

        // Loading again into the same Buffer is expected to keep its name, so id still refers to
        // it and every property follows the new data.
        const std::string bytes(300, '\x80');
        buffer.data(AL_FORMAT_MONO8, bytes.data(), 300, 8000);
        EXPECT_EQ(buffer_property(id, AL_SIZE), 300);
        EXPECT_EQ(buffer_property(id, AL_FREQUENCY), 8000);
        EXPECT_EQ(buffer_property(id, AL_BITS), 8);
        EXPECT_EQ(buffer_property(id, AL_CHANNELS), 1);
    }
    // Destroying the inner Buffer leaves no buffer alive.
    EXPECT_EQ(only_buffer(), 0u);

    // A whole MP3 file, although its decoder announces no size.
    OrvTest::TempDir dir;
    const std::string mp3 = OrvTest::make_mp3(dir, 44100, 1, "1 sine 440", "-m m");
    Orv::IO::Memory in(mp3.data(), unsigned(mp3.size()));
    Mp3Decoder mp3_decoder(in);
    // The expected size comes from decoding the same bytes separately, since load_data must read
    // the whole stream with no size announced.
    const std::size_t decoded = OrvTest::read_all(mp3_decoder).size();
    const std::string name = dir / "sound.mp3";
    OrvTest::spit(name, mp3);
    Buffer buffer;
    buffer.load_data(name);
    // only_buffer again finds the single live buffer, the one loaded from the file.
    EXPECT_EQ(buffer_property(only_buffer(), AL_SIZE), ALint(decoded));
    EXPECT_EQ(buffer_property(only_buffer(), AL_FREQUENCY), 44100);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(AudioObjects, AttachQueueAndUnqueue)
{
    // 10 ms each.
    const std::vector<char> silence(2 * 441, '\0');
    // Each buffer holds 441 mono 16-bit samples at 44100 Hz, which is 10 ms, so the three queued
    // below play out quickly.
    Buffer a, b, c;
    for (Buffer *buffer: {&a, &b, &c})
        buffer->data(AL_FORMAT_MONO16, silence.data(), unsigned(silence.size()), 44100);

    Source source;
    source.set_buffer(a);
    EXPECT_EQ(source.get_buffers_queued(), 1u);
    source.clear_buffers();
    EXPECT_EQ(source.get_buffers_queued(), 0u);

    // An empty list queues nothing and must set no OpenAL error.
    source.queue_buffers({});
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_EQ(source.get_buffers_queued(), 0u);
    source.queue_buffers({&a, &b});
    source.queue_buffer(c);
    EXPECT_EQ(source.get_buffers_queued(), 3u);

    source.play();
    // The stopped state is polled until playback ends. All three buffers are processed by then,
    // which is what allows them to be unqueued.
    ASSERT_TRUE(OrvTest::wait_until([&] { return source.get_state() == AL_STOPPED; }));
    EXPECT_EQ(source.get_buffers_processed(), 3u);
    // Buffers are unqueued in the order they were queued, a before b and c.
    source.unqueue_buffer(a);
    EXPECT_EQ(source.get_buffers_queued(), 2u);
    source.unqueue_buffers({&b, &c});
    EXPECT_EQ(source.get_buffers_queued(), 0u);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);

    source.queue_buffers({&a, &b});
    source.play();
    // pause, rewind and stop are checked right after play, without waiting on playback.
    source.pause();
    EXPECT_EQ(source.get_state(), AL_PAUSED);
    source.rewind();
    EXPECT_EQ(source.get_state(), AL_INITIAL);
    source.play();
    source.stop();
    EXPECT_EQ(source.get_state(), AL_STOPPED);
    source.clear_buffers();
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

class BufferLoading: public OrvTest::WithContext {};

// The loader reads a data file in the text form from a string.
void load_text(Buffer &buffer, const std::string &text)
{
    Orv::IO::Memory in(text.data(), unsigned(text.size()));
    Orv::DataFile::Parser parser(in, "buffer.txt");
    Buffer::Loader loader(buffer);
    loader.load(parser);
}

TEST_F(BufferLoading, SoundData)
{
    OrvTest::TempDir dir;
    const std::string mp3 = OrvTest::make_mp3(dir, 22050, 1, "1 sine 440", "-m m");
    Orv::IO::Memory in(mp3.data(), unsigned(mp3.size()));
    Mp3Decoder decoder(in);
    const std::size_t decoded = OrvTest::read_all(decoder).size();

    Buffer buffer;
    // c_escape with escape_8bit turns the MP3's bytes into a quoted string that the parser reads
    // back, so the statement carries the whole file.
    load_text(buffer, "sound_data \"" + Orv::c_escape(mp3, true) + "\";\n");
    const ALuint id = only_name(alIsBuffer);
    EXPECT_EQ(buffer_property(id, AL_SIZE), ALint(decoded));
    EXPECT_EQ(buffer_property(id, AL_FREQUENCY), 22050);
    EXPECT_EQ(buffer_property(id, AL_CHANNELS), 1);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);

    // Failures name the statement; the buffer keeps its data.
    EXPECT_EQ(OrvTest::thrown_text([&] { load_text(buffer, "\n\nsound_data \"RIFF\";"); }),
              "buffer.txt:3: Orv::AL::unsupported_sound (52 49 46 46 00 00 00 00)");
    // An integer where the statement takes a string fails on the statement's signature, before any
    // sound is loaded.
    EXPECT_EQ(OrvTest::thrown_text([&] { load_text(buffer, "sound_data 5;"); }),
              "buffer.txt:1: Orv::DataFile::invalid_signature (sound_data i)");
    // After both failures, the buffer still holds the MP3 data loaded first.
    EXPECT_EQ(buffer_property(id, AL_SIZE), ALint(decoded));
}

} // namespace
