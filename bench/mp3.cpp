// Decoding a three-minute MP3 (made here with sox and lame: pink noise and
// sweeping tones, 128 kbit/s joint stereo): the engine's decoder against
// sox and lame decoding the same file to nothing. The counter "x_realtime"
// is how many times faster than real time a decode runs; the external tools
// include their start-up.
#include "al/sound_decoder.h"

#include "../tests/support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double seconds = 180;

void run(const std::string &command)
{
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

// The test file, made once per run in a temporary directory.
class Music {
public:
    Music()
    {
        const std::string wav = dir / "music.wav";
        run("sox -n -r 44100 -c 2 -b 16 " + wav +
            " synth 180 pinknoise pinknoise gain -12 synth 180 sine mix 110-3520 sine mix 165-5280 gain -3");
        run("lame --quiet -b 128 -m j " + wav + " " + mp3);
    }

    Orv::Testing::TempDir dir;
    std::string mp3 = dir / "music.mp3";
};

const Music &music()
{
    static Music m;
    return m;
}

void set_counter(benchmark::State &state)
{
    state.counters["x_realtime"] = benchmark::Counter(seconds * double(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}

// Read in the music streamer's buffer size.
void BM_Orv_Mp3Decoder(benchmark::State &state)
{
    const std::string &name = music().mp3;
    std::vector<char> buffer(44096);
    for (auto _: state) {
        std::unique_ptr<Orv::AL::SoundDecoder> decoder = Orv::AL::SoundDecoder::open_file(name);
        std::size_t total = 0;
        while (unsigned n = decoder->read(buffer.data(), unsigned(buffer.size())))
            total += n;
        benchmark::DoNotOptimize(total);
        if (total < seconds * 44100 * 4)
            state.SkipWithError("short decode");
    }
    set_counter(state);
}
BENCHMARK(BM_Orv_Mp3Decoder)->Unit(benchmark::kMillisecond)->UseRealTime();

// Seeking to the middle, as the demo does to start its music late.
void BM_Orv_Mp3SeekToMiddle(benchmark::State &state)
{
    std::unique_ptr<Orv::AL::SoundDecoder> decoder = Orv::AL::SoundDecoder::open_file(music().mp3);
    char buffer[4];
    for (auto _: state) {
        decoder->seek(unsigned(seconds / 2 * 44100 * 4));
        benchmark::DoNotOptimize(decoder->read(buffer, sizeof buffer));
    }
}
BENCHMARK(BM_Orv_Mp3SeekToMiddle)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tool decoding the file to nothing: the command before and after the
// file's name.
void BM_Tool_Decode(benchmark::State &state, const char *before, const char *after)
{
    const std::string command = before + music().mp3 + after;
    for (auto _: state)
        run(command);
    set_counter(state);
}
BENCHMARK_CAPTURE(BM_Tool_Decode, sox, "sox -q ", " -t raw /dev/null")
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Tool_Decode, lame, "lame --quiet --decode ", " /dev/null")
    ->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
