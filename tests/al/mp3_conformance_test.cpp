// The MPEG audio compliance streams against their reference output (16-bit
// PCM): every sample within 1 LSB, except where the reference or libmad is
// known to go its own way, as each row says.
#include "al/format.h"
#include "al/mp3_decoder.h"
#include "io/memory.h"
#include "sound_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using OrvTest::compliance_file;
using OrvTest::samples16;
using OrvTest::slurp;

struct Vector {
    const char *name;
    unsigned channels;
    unsigned rate;
    // Samples decoded, all channels counted.
    std::size_t decoded;
    // Samples of the reference not compared, when libmad departs there.
    std::size_t skip_from, skip_to;
};

// The reference of most Layer III streams stops one frame before the end
// although the last frame is whole in the stream; the decoder delivers it
// (those rows decode 1152 samples per channel more than the reference
// holds). The references of l1-fl1 and l2-fl10 run on beyond the stream's
// 49 frames; what the stream holds is compared. l3-si_huff's frames 4 to 7
// are overdriven: libmad's fixed point saturates spectral values beyond 8.0
// there, so they differ from the reference by up to full scale.
const Vector vectors[] = {
    {"ILL2_mono", 1, 48000, 1152, 0, 0},
    {"ILL2_wrongcrc", 2, 48000, 2304, 0, 0},
    {"ILL4_sync", 2, 48000, 2304, 0, 0},
    {"M2L3_compl24", 1, 24000, 122112, 0, 0},
    {"l1-fl1", 2, 32000, 37632, 0, 0},
    {"l2-fl10", 2, 32000, 112896, 0, 0},
    {"l3-compl", 1, 48000, 248832, 0, 0},
    {"l3-he_32khz", 1, 32000, 172800, 0, 0},
    {"l3-he_44khz", 1, 44100, 472320, 0, 0},
    {"l3-he_48khz", 1, 48000, 172800, 0, 0},
    {"l3-he_free", 2, 44100, 156672, 0, 0},
    {"l3-hecommon", 2, 44100, 69120, 0, 0},
    {"l3-nonstandard-id3v2", 1, 48000, 1152, 0, 0},
    {"l3-si", 1, 44100, 135936, 0, 0},
    {"l3-si_block", 1, 44100, 73728, 0, 0},
    {"l3-si_huff", 1, 44100, 86400, 4 * 1152, 8 * 1152},
    {"l3-sin1k0db", 2, 44100, 725760, 0, 0},
};


// Positions of the samples more than 1 LSB off within [0, count), outside
// [skip_from, skip_to).
std::vector<std::size_t> mismatches(const std::vector<std::int16_t> &got, const std::vector<std::int16_t> &want,
                                    std::size_t count, std::size_t skip_from = 0, std::size_t skip_to = 0)
{
    std::vector<std::size_t> bad;
    for (std::size_t i = 0; i < count; ++i)
        if ((i < skip_from || i >= skip_to) && std::abs(got[i] - want[i]) > 1)
            bad.push_back(i);
    return bad;
}

TEST(Mp3Conformance, StreamsMatchTheirReference)
{
    for (const Vector &v: vectors) {
        SCOPED_TRACE(v.name);
        const std::string stream = slurp(compliance_file(std::string(v.name) + ".bit"));
        const std::vector<std::int16_t> want = samples16(slurp(compliance_file(std::string(v.name) + ".pcm")));
        ASSERT_FALSE(stream.empty());

        Orv::IO::Memory in(stream.data(), unsigned(stream.size()));
        Orv::AL::Mp3Decoder decoder(in);
        EXPECT_EQ(Orv::AL::get_n_channels(decoder.get_format()), v.channels);
        EXPECT_EQ(decoder.get_frequency(), v.rate);
        const std::vector<std::int16_t> got = samples16(OrvTest::read_all(decoder));
        ASSERT_EQ(got.size(), v.decoded);
        if (got.size() > want.size()) {
            EXPECT_EQ(got.size() - want.size(), 1152 * v.channels);
        }

        const std::vector<std::size_t> bad =
            mismatches(got, want, std::min(got.size(), want.size()), v.skip_from, v.skip_to);
        EXPECT_TRUE(bad.empty()) << bad.size() << " samples off, the first at " << bad.front();
    }
}

// Mono, dual-channel, stereo and joint-stereo frames in one stream: the
// decoder keeps the first frame's mono format and takes the first channel
// of the others, where the reference has both.
TEST(Mp3Conformance, ChannelModesChangingWithinAStream)
{
    const std::string stream = slurp(compliance_file("l3-he_mode.bit"));
    const std::vector<std::int16_t> reference = samples16(slurp(compliance_file("l3-he_mode.pcm")));
    struct Run {
        unsigned frames, channels;
    };
    const Run runs[] = {{10, 1}, {100, 2}, {18, 1}};
    std::vector<std::int16_t> want;
    std::size_t at = 0;
    for (const Run &r: runs)
        for (std::size_t i = 0; i < r.frames * 1152; ++i, at += r.channels)
            want.push_back(reference.at(at));
    ASSERT_EQ(at, reference.size());

    Orv::IO::Memory in(stream.data(), unsigned(stream.size()));
    Orv::AL::Mp3Decoder decoder(in);
    EXPECT_EQ(decoder.get_format(), AL_FORMAT_MONO16);
    const std::vector<std::int16_t> got = samples16(OrvTest::read_all(decoder));
    ASSERT_EQ(got.size(), want.size());
    const std::vector<std::size_t> bad = mismatches(got, want, want.size());
    EXPECT_TRUE(bad.empty()) << bad.size() << " samples off, the first at " << bad.front();
}

// Wherever a seek lands, the samples from there on are those of a decode
// from the start: at frame boundaries and inside frames, in every layer, in
// streams whose frames reach back into the bit reservoir, in free format
// and in a stream cut out of a longer one (l3-sin1k0db, whose first two
// frames decode to nothing).
TEST(Mp3Conformance, SeekLandsOnTheSamplesOfAFullDecode)
{
    for (const Vector &v: vectors) {
        SCOPED_TRACE(v.name);
        const std::string stream = slurp(compliance_file(std::string(v.name) + ".bit"));
        Orv::IO::Memory in(stream.data(), unsigned(stream.size()));
        Orv::AL::Mp3Decoder decoder(in);
        const std::string full = OrvTest::read_all(decoder);
        const unsigned unit = Orv::AL::get_unit_size(decoder.get_format());
        const std::size_t frames = full.size() / unit;

        for (unsigned step = 0; step < 24; ++step) {
            // Spread over the stream, on and off frame boundaries.
            const std::size_t frame = frames * step / 24 + (step % 3) * 191;
            const unsigned offset = unsigned(std::min(frame, frames) * unit + step % 2);
            decoder.seek(offset);
            char buffer[3 * 1152 * 4];
            std::string part;
            while (part.size() < sizeof buffer) {
                unsigned n = decoder.read(buffer, unsigned(sizeof buffer - part.size()));
                if (!n)
                    break;
                part.append(buffer, n);
            }
            const std::size_t start = offset / unit * unit;
            EXPECT_EQ(part, full.substr(start, part.size())) << "seek to " << offset;
            EXPECT_EQ(part.size(), std::min(sizeof buffer, full.size() - start)) << "seek to " << offset;
        }
    }
}

} // namespace
