// The demo's music: enabling, playing by name and its errors, the start at
// the timeline's position (heard through openal-soft's wave-file output)
// and the clean-up of a demo destroyed while it plays.

#include "demo_testing.h"
#include "support/leak_check.h"
#include "support/thrown.h"

#include "al/context.h"
#include "al/device.h"
#include "al/exceptions.h"
#include "al/sound_decoder.h"
#include "al/sound_files.h"
#include "al/source.h"
#include "al/wave_output.h"
#include "core/exceptions.h"
#include "datafile/data_errors.h"
#include "platform/glx_context.h"

#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace Orv::DemoScene {
namespace {

using Orv::Testing::thrown_text;
using OrvTest::command_output;
using OrvTest::statistic;
using Testing::TestDemo;

// 4 s of silence, then 4 s of a 1000 Hz sine at half amplitude: 44.1 kHz
// mono, 88,200 bytes a second decoded.
class DemoMusic: public Testing::DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        Orv::Testing::TempDir dir;
        add_file("music.mp3", OrvTest::make_mp3(dir, 44100, 1, "4 sine 1000 vol 0.5 pad 4", ""));
        add_file("notes.txt", "no sound here");
        device = std::make_unique<AL::Device>();
        context = std::make_unique<AL::Context>(*device);
    }

    void TearDown() override
    {
        close_audio();
        DemoTest::TearDown();
    }

    void close_audio()
    {
        context.reset();
        device.reset();
    }

    std::unique_ptr<AL::Device> device;
    std::unique_ptr<AL::Context> context;
};

TEST_F(DemoMusic, NothingBeforeItIsEnabled)
{
    std::unique_ptr<TestDemo> demo = make_demo();
    demo->play_music("music.mp3");
    demo->play_music("nosuch.mp3");
    EXPECT_EQ(demo->music_source, nullptr);
    EXPECT_EQ(demo->music_decoder, nullptr);
    EXPECT_EQ(demo->music_file, nullptr);
    demo->tick();
}

TEST_F(DemoMusic, PlayByName)
{
    std::unique_ptr<TestDemo> demo = make_demo();
    demo->enable_music();
    AL::Source *source = demo->music_source.get();
    AL::Streamer *streamer = demo->music_streamer.get();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(streamer, nullptr);
    demo->enable_music();
    EXPECT_EQ(demo->music_source.get(), source);
    EXPECT_EQ(demo->music_streamer.get(), streamer);

    demo->play_music("music.mp3");
    ASSERT_NE(demo->music_decoder, nullptr);
    EXPECT_NE(demo->music_file, nullptr);
    EXPECT_EQ(demo->music_decoder->get_frequency(), 44100u);
    EXPECT_EQ(source->get_state(), AL_PLAYING);

    // No source holds the name: nothing for a decoder to read.
    EXPECT_EQ(thrown_text<key_error>([&] { demo->play_music("nosuch.mp3"); }), "\"nosuch.mp3\"");
    EXPECT_EQ(demo->music_decoder, nullptr);
    EXPECT_EQ(demo->music_file, nullptr);
    EXPECT_EQ(source->get_state(), AL_STOPPED);
    demo->tick();
    EXPECT_EQ(source->get_state(), AL_STOPPED);

    EXPECT_EQ(thrown_text<DataFile::data_error>([&] { demo->play_music("notes.txt"); }),
              "notes.txt: Orv::AL::unsupported_sound (6E 6F 20 73 6F 75 6E 64)");
    EXPECT_EQ(demo->music_decoder, nullptr);
    EXPECT_EQ(demo->music_file, nullptr);

    demo->play_music("music.mp3");
    EXPECT_NE(demo->music_decoder, nullptr);
    EXPECT_EQ(source->get_state(), AL_PLAYING);
    demo->tick();
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

// What no decoder takes: the error names the file, and the music stays off.
TEST_F(DemoMusic, ErrorsNameTheFile)
{
    // An ID3 tag that claims 256 MiB, over a file of a few bytes.
    add_file("tagged.mp3", std::string("ID3\x04\0\0\x7f\x7f\x7f\x7f", 10) + "no frame");
    add_file("empty.mp3", "");
    add_file("random.mp3", std::string("\xff\xfb\x01\x02\x03\x04\x05\x06\x07\x08", 10));
    struct Case {
        const char *name;
        const char *error;
    };
    const Case cases[] = {
        {"tagged.mp3", "tagged.mp3: std::runtime_error (no mp3 data)"},
        {"empty.mp3", "empty.mp3: Orv::AL::unsupported_sound (00 00 00 00 00 00 00 00)"},
        {"random.mp3", "random.mp3: std::runtime_error (no mp3 data)"},
    };
    std::unique_ptr<TestDemo> demo = make_demo();
    demo->enable_music();
    for (const Case &c: cases) {
        EXPECT_EQ(thrown_text<DataFile::data_error>([&] { demo->play_music(c.name); }), c.error) << c.name;
        EXPECT_EQ(demo->music_decoder, nullptr) << c.name;
        EXPECT_EQ(demo->music_file, nullptr) << c.name;
    }
}

TEST_F(DemoMusic, DestroyedWhilePlaying)
{
    Platform::keep_gl_driver_loaded();
    std::unique_ptr<TestDemo> demo = make_demo();
    demo->enable_music();
    demo->seek(Time::TimeDelta(5000000));
    demo->play_music("music.mp3");
    for (int frame = 0; frame < 5; ++frame)
        demo->tick();
    ASSERT_EQ(demo->music_source->get_state(), AL_PLAYING);
    demo.reset();
    EXPECT_TRUE(Orv::Testing::no_leak_now());
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

// Run with ALSOFT_CONF naming a configuration of the wave-file output (mono,
// 16-bit) and ORV_WAVE_FILE naming the file it writes: the statistics of
// what 1.5 s of frames played, after an optional seek, and of the same
// without the silence before the first sound.
struct Heard {
    std::string whole;
    std::string from_the_first_sound;
};

class DemoMusicHeard: public DemoMusic {
protected:
    Heard play(bool seek)
    {
        const char *wave = std::getenv("ORV_WAVE_FILE");
        if (!wave)
            return Heard();
        {
            std::unique_ptr<TestDemo> demo = make_demo();
            if (seek)
                demo->seek(Time::TimeDelta(4000000));
            demo->enable_music();
            demo->play_music("music.mp3");
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
            while (std::chrono::steady_clock::now() < end) {
                demo->tick();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        // The file is complete once the device is closed.
        close_audio();
        const std::string sox = std::string("sox ") + wave + " -n ";
        return Heard{command_output(sox + "stat 2>&1"), command_output(sox + "silence 1 0.001 1% stat 2>&1")};
    }
};

TEST_F(DemoMusicHeard, FromTheSeekPosition)
{
    if (!std::getenv("ORV_WAVE_FILE"))
        GTEST_SKIP() << "needs ORV_WAVE_FILE and ALSOFT_CONF for the wave-file output";
    const Heard heard = play(true);
    EXPECT_NEAR(statistic(heard.whole, "Rough   frequency"), 1000, 50) << heard.whole;
    EXPECT_GT(statistic(heard.whole, "Maximum amplitude"), 0.2) << heard.whole;
    // The tone begins within a fifth of a second of the output.
    const double total = statistic(heard.whole, "Length (seconds)");
    const double tone = statistic(heard.from_the_first_sound, "Length (seconds)");
    EXPECT_GT(total, 1.3) << heard.whole;
    EXPECT_LT(total - tone, 0.2) << heard.from_the_first_sound;
}

TEST_F(DemoMusicHeard, FromTheStart)
{
    if (!std::getenv("ORV_WAVE_FILE"))
        GTEST_SKIP() << "needs ORV_WAVE_FILE and ALSOFT_CONF for the wave-file output";
    const Heard heard = play(false);
    EXPECT_GT(statistic(heard.whole, "Length (seconds)"), 1.3) << heard.whole;
    EXPECT_LT(statistic(heard.whole, "Maximum amplitude"), 0.01) << heard.whole;
}

} // namespace
} // namespace Orv::DemoScene
