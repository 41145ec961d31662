// Run with ALSOFT_CONF naming a configuration of openal-soft's wave-file
// output (mono, 16-bit) and ORV_WAVE_FILE naming the file it writes; the
// file is measured with sox.
#include "al/context.h"
#include "al/device.h"
#include "al/source.h"
#include "al/streamer.h"
#include "audio_context.h"
#include "io/memory.h"
#include "sound_files.h"
#include "wave_output.h"

#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace Orv::AL;
using OrvTest::command_output;
using OrvTest::statistic;

TEST(WaveOutput, StreamedToneIsWhole)
{
    const char *wave = std::getenv("ORV_WAVE_FILE");
    if (!wave)
        GTEST_SKIP() << "needs ORV_WAVE_FILE and ALSOFT_CONF for the wave-file output";
    std::remove(wave);

    OrvTest::TempDir dir;
    const std::string mp3 = OrvTest::make_mp3(dir, 44100, 2, "3 sine 440", "-m j");
    {
        Device device;
        Context context(device);
        Orv::IO::Memory in(mp3.data(), unsigned(mp3.size()));
        std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open_io(in);
        Source source;
        Streamer streamer(source);
        streamer.play(*decoder);
        // Frames at 60 Hz until the music has played out.
        EXPECT_TRUE(OrvTest::wait_until(
            [&] {
                std::this_thread::sleep_for(std::chrono::microseconds(16667));
                streamer.tick();
                return decoder->eof() && source.get_state() == AL_STOPPED;
            },
            10));
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
    }

    // What was heard, without the silence before and after it.
    const std::string heard = command_output(std::string("sox ") + wave +
                                             " -n silence 1 0.001 1% reverse silence 1 0.001 1% reverse stat 2>&1");
    EXPECT_NEAR(statistic(heard, "Length (seconds)"), 3.0, 0.05) << heard;
    EXPECT_NEAR(statistic(heard, "Rough   frequency"), 440, 3) << heard;

    // No gap: the longest quiet stretch within is shorter than one buffer
    // (a quarter second).
    const std::string raw = dir / "heard.raw";
    OrvTest::run(std::string("sox ") + wave + " -t raw -e signed -b 16 -c 1 " + raw +
                 " silence 1 0.001 1% reverse silence 1 0.001 1% reverse");
    const auto samples = OrvTest::samples16(OrvTest::slurp(raw));
    std::size_t quiet = 0, longest = 0;
    for (std::int16_t s: samples) {
        quiet = std::abs(s) < 300 ? quiet + 1 : 0;
        longest = std::max(longest, quiet);
    }
    EXPECT_LT(longest, 44100u / 4);
}

} // namespace
