#pragma once
// Sound data for the tests: MP3 files made with the system's sox and lame in
// a temporary directory, the shared compliance streams, and decoding to
// samples.

#include "../io/test_streams.h"
#include "al/sound_decoder.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace OrvTest {

inline void run(const std::string &command)
{
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

// The bytes of an MP3 encoded by lame from a sox synthesis, e.g.
// make_mp3(dir, 44100, 2, "3 sine 440", "-m j").
inline std::string make_mp3(const TempDir &dir, int rate, int channels, const std::string &synth,
                            const std::string &lame_options)
{
    const std::string wav = dir / "source.wav", mp3 = dir / "made.mp3";
    run("sox -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b 16 " + wav +
        " synth " + synth);
    run("lame --quiet " + lame_options + " " + wav + " " + mp3);
    return slurp(mp3);
}

// A file of the shared MPEG audio compliance material.
inline std::string compliance_file(const std::string &name)
{
    return std::string(ORV_TESTDATA_DIR) + "/mp3/vectors/" + name;
}

// Everything the decoder delivers from where it stands, asked for in
// chunks of the given size.
inline std::string read_all(Orv::AL::SoundDecoder &decoder, unsigned chunk = 4096)
{
    std::string pcm;
    std::vector<char> buffer(chunk);
    while (unsigned n = decoder.read(buffer.data(), chunk))
        pcm.append(buffer.data(), n);
    return pcm;
}

// Little-endian 16-bit samples.
inline std::vector<std::int16_t> samples16(const std::string &bytes)
{
    std::vector<std::int16_t> out(bytes.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                           static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    return out;
}

// The frequency of a tone in one channel of interleaved samples, from its
// rising crossings through a band around zero (so that near-silence, such
// as an encoder's delay, adds none).
inline double tone_frequency(const std::vector<std::int16_t> &samples, unsigned channels, unsigned channel,
                             unsigned rate)
{
    const int band = 1000;
    long first = -1, last = -1, crossings = 0;
    bool low = false;
    for (std::size_t i = channel; i < samples.size(); i += channels) {
        if (samples[i] < -band) {
            low = true;
        } else if (low && samples[i] > band) {
            low = false;
            if (first < 0)
                first = long(i / channels);
            else
                ++crossings;
            last = long(i / channels);
        }
    }
    return crossings ? double(crossings) * rate / double(last - first) : 0.0;
}

} // namespace OrvTest
