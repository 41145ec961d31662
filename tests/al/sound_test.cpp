/*
 * Tests how Sound loads decoded audio from two sources. One is a scripted FakeDecoder that
 * announces a size and delivers bytes; the other is an MP3 made once per suite with sox and lame
 * and decoded straight through Mp3Decoder into a reference PCM string. The checks cover the format
 * and frequency taken from the decoder, and the bytes kept when the announced size is larger,
 * smaller or absent. They also cover what remains after a read throws midway, and that a failed
 * open leaves the earlier sound as it was.
 */
#include "al/exceptions.h"
#include "al/mp3_decoder.h"
#include "al/sound.h"
#include "fake_decoder.h"
#include "io/file.h"
#include "io/memory.h"
#include "sound_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Orv::AL;
using OrvTest::FakeDecoder;

// A null data pointer becomes an empty string, so empty sounds compare without a special case.
std::string content(const Sound &sound)
{
    return sound.get_data() ? std::string(sound.get_data(), sound.get_size()) : std::string();
}

TEST(Sound, NewSoundIsEmpty)
{
    Sound sound;
    EXPECT_EQ(sound.get_format(), AL_FORMAT_MONO8);
    EXPECT_EQ(sound.get_frequency(), 0u);
    EXPECT_EQ(sound.get_size(), 0u);
    EXPECT_EQ(sound.get_data(), nullptr);
}

TEST(Sound, HoldsWhatTheDecoderDelivers)
{
    struct Case {
        const char *what;
        unsigned total, announced, chunk, size;
    };
    // The size column is the expected result: with a size announced the sound keeps the smaller of
    // announced and delivered (5000 delivered against 1000 announced gives 1000, 600 against 1000
    // gives 600); with none announced, 300001 delivered bytes are expected to give 300000.
    const Case cases[] = {
        {"announced and delivered", 1000, 1000, 300, 1000},
        {"announced more than delivered", 600, 1000, ~0u, 600},
        {"announced less than delivered", 5000, 1000, ~0u, 1000},
        {"nothing announced, grown block", 300001, 0, 70000, 300000},
        {"nothing announced, nothing delivered", 0, 0, ~0u, 0},
    };
    for (const Case &c: cases) {
        FakeDecoder decoder(22050, AL_FORMAT_STEREO16, c.total, c.announced);
        decoder.chunk = c.chunk;
        Sound sound;
        sound.load_decoder(decoder);
        EXPECT_EQ(sound.get_format(), AL_FORMAT_STEREO16) << c.what;
        EXPECT_EQ(sound.get_frequency(), 22050u) << c.what;
        EXPECT_EQ(sound.get_size(), c.size) << c.what;
        EXPECT_EQ(content(sound), FakeDecoder::bytes(0, c.size)) << c.what;
        // A sound that ends up with zero bytes must keep a null data pointer.
        EXPECT_EQ(sound.get_data() == nullptr, c.size == 0) << c.what;
    }
}

TEST(Sound, ReadFailureKeepsTheNewBlock)
{
    Sound sound;
    FakeDecoder first(8000, AL_FORMAT_MONO8, 50);
    sound.load_decoder(first);

    // With a size announced the block is 1000 bytes from the start: the first 400-byte read lands,
    // the second throws, and the remaining 600 bytes are zeros. Format and frequency are already
    // the new decoder's.
    FakeDecoder announced(44100, AL_FORMAT_MONO16, 1000, 1000);
    announced.chunk = 400;
    announced.fail_at_read = 2;
    EXPECT_THROW(sound.load_decoder(announced), mp3_error);
    EXPECT_EQ(sound.get_format(), AL_FORMAT_MONO16);
    EXPECT_EQ(sound.get_frequency(), 44100u);
    ASSERT_EQ(sound.get_size(), 1000u);
    EXPECT_EQ(content(sound), FakeDecoder::bytes(0, 400) + std::string(600, '\0'));

    // With nothing announced only the completed reads count: two 30000-byte reads succeed before
    // the third throws, so 60000 bytes remain.
    FakeDecoder unannounced(48000, AL_FORMAT_STEREO8, 100000);
    unannounced.chunk = 30000;
    unannounced.fail_at_read = 3;
    EXPECT_THROW(sound.load_decoder(unannounced), mp3_error);
    EXPECT_EQ(sound.get_format(), AL_FORMAT_STEREO8);
    EXPECT_EQ(sound.get_frequency(), 48000u);
    EXPECT_EQ(content(sound), FakeDecoder::bytes(0, 60000));
}

class SoundFromMp3: public testing::Test {
protected:
    // The TempDir is held through a pointer so it outlives each test and is deleted in
    // TearDownTestSuite. The pcm decoded here is the reference every load is compared with.
    static void SetUpTestSuite()
    {
        dir = new OrvTest::TempDir;
        mp3 = OrvTest::make_mp3(*dir, 44100, 2, "2 sine 440", "-m j");
        Orv::IO::Memory in(mp3.data(), unsigned(mp3.size()));
        Mp3Decoder decoder(in);
        pcm = OrvTest::read_all(decoder);
    }
    static void TearDownTestSuite() { delete dir; }

    static inline OrvTest::TempDir *dir;
    static inline std::string mp3, pcm;
};

// The MP3 decoder announces no size: the sound still holds all of it.
TEST_F(SoundFromMp3, WholeDecodedSound)
{
    Sound from_stream;
    Orv::IO::Memory in(mp3.data(), unsigned(mp3.size()));
    from_stream.load_io(in);
    EXPECT_EQ(from_stream.get_format(), AL_FORMAT_STEREO16);
    EXPECT_EQ(from_stream.get_frequency(), 44100u);
    EXPECT_EQ(content(from_stream), pcm);

    // The same bytes written to a file must load to the same samples through load_file.
    const std::string name = *dir / "sound.mp3";
    OrvTest::spit(name, mp3);
    Sound from_file;
    from_file.load_file(name);
    EXPECT_EQ(content(from_file), pcm);
}

TEST_F(SoundFromMp3, FailedOpeningLeavesTheSoundAlone)
{
    Sound sound;
    Orv::IO::Memory in(mp3.data(), unsigned(mp3.size()));
    sound.load_io(in);

    // Three failures of different kinds: a missing file, text no decoder accepts, and an MP3 sync
    // word followed by no decodable frame. Each throws, and the stereo sound loaded above must
    // stay unchanged.
    EXPECT_THROW(sound.load_file(*dir / "missing.mp3"), Orv::IO::file_not_found);
    const std::string text = "not a sound";
    Orv::IO::Memory other(text.data(), unsigned(text.size()));
    EXPECT_THROW(sound.load_io(other), unsupported_sound);
    const std::string no_frames = "\xFF\xFB and nothing more";
    Orv::IO::Memory empty(no_frames.data(), unsigned(no_frames.size()));
    EXPECT_THROW(sound.load_io(empty), std::runtime_error);

    EXPECT_EQ(sound.get_format(), AL_FORMAT_STEREO16);
    EXPECT_EQ(sound.get_frequency(), 44100u);
    EXPECT_EQ(content(sound), pcm);
}

} // namespace
