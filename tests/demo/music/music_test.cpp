// The soundtrack the build makes (cmake/music.cmake): its WAV is as long as
// the beats asked for and well levelled, and the engine's own decoder reads
// the MP3 back at that length, with seeks by bytes landing on the beat the
// demo host asks for.

#include "al/sound_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned rate = 22050;
constexpr unsigned beat_frames = rate / 2; // 120 beats per minute
constexpr unsigned mp3_frame = 576;        // samples per frame at 22050 Hz
constexpr unsigned beats = ORV_MUSIC_BEATS;

std::string slurp(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t le(const std::string &bytes, std::size_t at, int size)
{
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = v << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return v;
}

std::vector<std::int16_t> samples16(const std::string &bytes, std::size_t from = 0)
{
    std::vector<std::int16_t> out((bytes.size() - from) / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(le(bytes, from + 2 * i, 2));
    return out;
}

std::string read_all(Orv::AL::SoundDecoder &decoder, unsigned limit = ~0u)
{
    std::string pcm;
    std::vector<char> buffer(4096);
    while (pcm.size() < limit) {
        const unsigned n = decoder.read(buffer.data(), unsigned(buffer.size()));
        if (!n)
            break;
        pcm.append(buffer.data(), n);
    }
    return pcm.substr(0, std::min<std::size_t>(pcm.size(), limit));
}

// The music's samples, interleaved left and right, after its 44-byte header.
const std::vector<std::int16_t> &music()
{
    static const std::vector<std::int16_t> samples = samples16(slurp(ORV_MUSIC_WAV), 44);
    return samples;
}

TEST(Music, WavIsTheBeatsAt120BeatsPerMinute)
{
    const std::string wav = slurp(ORV_MUSIC_WAV);
    ASSERT_EQ(wav.size(), 44u + beats * beat_frames * 4);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(le(wav, 4, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le(wav, 20, 2), 1u); // PCM
    EXPECT_EQ(le(wav, 22, 2), 2u);
    EXPECT_EQ(le(wav, 24, 4), rate);
    EXPECT_EQ(le(wav, 34, 2), 16u);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(le(wav, 40, 4), beats * beat_frames * 4);
}

// Loud enough to carry, never clipping, fading in from and out to silence.
TEST(Music, Levels)
{
    const std::vector<std::int16_t> &s = music();
    double sum = 0.0;
    int peak = 0;
    for (std::int16_t v: s) {
        sum += double(v) * v;
        peak = std::max(peak, std::abs(int(v)));
    }
    const double rms_db = 10.0 * std::log10(sum / s.size() / (32768.0 * 32768.0));
    EXPECT_LT(peak, 31000);
    EXPECT_GT(peak, 20000);
    EXPECT_GT(rms_db, -20.0);
    EXPECT_LT(rms_db, -8.0);

    auto peak_of = [&](std::size_t from, std::size_t count) {
        int p = 0;
        for (std::size_t i = from; i < from + count; ++i)
            p = std::max(p, std::abs(int(s[i])));
        return p;
    };
    EXPECT_LT(peak_of(0, 2 * rate / 100), 300) << "first 10 ms";
    EXPECT_LT(peak_of(s.size() - 2 * rate / 100, 2 * rate / 100), 300) << "last 10 ms";
}

// Frames from the first byte, no Xing/Info or ID3 frame that would shift a
// seek by bytes (lame's name in the frames' spare bits is no frame).
TEST(Music, Mp3HasNoTagFrames)
{
    const std::string mp3 = slurp(ORV_MUSIC_MP3);
    ASSERT_GT(mp3.size(), 1000u);
    EXPECT_EQ(static_cast<std::uint8_t>(mp3[0]), 0xff);
    EXPECT_GE(static_cast<std::uint8_t>(mp3[1]), 0xe0);
    const std::string head = mp3.substr(0, 400);
    for (const char *tag: {"Xing", "Info", "ID3"})
        EXPECT_EQ(head.find(tag), std::string::npos) << tag;
    EXPECT_NE(mp3.substr(mp3.size() - 128, 3), "TAG");
}

TEST(Music, Mp3DecodesToTheMusicsLength)
{
    auto decoder = Orv::AL::SoundDecoder::open_file(ORV_MUSIC_MP3);
    EXPECT_EQ(decoder->get_frequency(), rate);
    EXPECT_EQ(decoder->get_format(), AL_FORMAT_STEREO16);
    const std::size_t frames = read_all(*decoder).size() / 4;
    EXPECT_GE(frames, std::size_t(beats) * beat_frames);
    EXPECT_LT(frames, std::size_t(beats) * beat_frames + mp3_frame);
}

// Seeking to a beat's byte offset as the demo host computes it, the decoded
// music matches the WAV at that beat: the best-matching shift is 0 and the
// difference is well below the signal.
TEST(Music, SeekLandsOnTheBeat)
{
    const std::vector<std::int16_t> &wav = music();
    auto decoder = Orv::AL::SoundDecoder::open_file(ORV_MUSIC_MP3);
    for (unsigned beat: {1u, 8u, unsigned(ORV_MUSIC_CITY), beats - 6}) {
        const float seconds = float(beat * 60.0 / 120.0);
        const unsigned bytes = unsigned(seconds * float(decoder->get_frequency() * 4));
        decoder->seek(bytes);
        const std::vector<std::int16_t> got = samples16(read_all(*decoder, beat_frames * 4));
        ASSERT_EQ(got.size(), beat_frames * 2) << "beat " << beat;

        const std::size_t at = std::size_t(beat) * beat_frames;
        const int reach = 600, span = int(beat_frames) - 2 * reach;
        int best_shift = 0;
        double best = -1e300;
        for (int shift = -reach; shift <= reach; ++shift) {
            double c = 0.0;
            for (int i = reach; i < reach + span; ++i)
                c += double(got[2 * i]) * wav[2 * (at + i + shift)];
            if (c > best) {
                best = c;
                best_shift = shift;
            }
        }
        EXPECT_EQ(best_shift, 0) << "beat " << beat;

        double signal = 0.0, noise = 0.0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const double w = wav[2 * at + i];
            signal += w * w;
            noise += (got[i] - w) * (got[i] - w);
        }
        EXPECT_GT(10.0 * std::log10(signal / noise), 10.0) << "beat " << beat;
    }
}

} // namespace
