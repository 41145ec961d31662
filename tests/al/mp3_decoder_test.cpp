/*
 * Checks MP3 decoding through Mp3Decoder and SoundDecoder's openers. It covers signature detection
 * and error texts, format and rate from the first frame, reads of whole sample frames only, end of
 * data, seeking, skipping of ID3v2 tags, opening by file name and the fixed-point to 16-bit
 * conversion. Streams are read from memory via Orv::IO::Memory. The Mp3 fixture encodes its tone
 * streams once per suite, and its decode helper gives the bytes of a full read; other tests
 * compare partial, seeked or tagged reads against it.
 */
#include "al/exceptions.h"
#include "al/format.h"
#include "al/mp3_decoder.h"
#include "io/file.h"
#include "io/memory.h"
#include "sound_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace Orv::AL;
using OrvTest::read_all;
using OrvTest::thrown_text;

// MP3 files encoded once for the whole suite.
class Mp3 : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // dir is allocated here and deleted in TearDownTestSuite, so the encoded files outlive
        // every test of the suite; the static strings hold each stream's bytes.
        dir = new OrvTest::TempDir;
        joint = OrvTest::make_mp3(*dir, 44100, 2, "3 sine 440 sine 660", "-m j");
        mono = OrvTest::make_mp3(*dir, 44100, 1, "1 sine 440", "-m m");
        dual = OrvTest::make_mp3(*dir, 44100, 2, "1 sine 440", "-m d");
        stereo = OrvTest::make_mp3(*dir, 44100, 2, "1 sine 440", "-m s");
        low_rate = OrvTest::make_mp3(*dir, 22050, 1, "1 sine 440", "-m m");
    }
    static void TearDownTestSuite() { delete dir; }

    static std::string decode(const std::string &stream)
    {
        Orv::IO::Memory in(stream.data(), unsigned(stream.size()));
        Mp3Decoder decoder(in);
        return read_all(decoder);
    }

    static inline OrvTest::TempDir *dir;
    static inline std::string joint, mono, dual, stereo, low_rate;
};

TEST(Mp3Detect, Signatures)
{
    struct Case {
        std::string signature;
        bool mp3;
    };
    // Per these cases, a stream counts as MP3 when it starts with 0xFF followed by a byte whose
    // top three bits are set (FF E0 passes, FF DF fails), or with upper-case ID3. Shorter prefixes
    // and the empty string fail. On a mismatch, the message shows the signature's bytes.
    const Case cases[] = {
        {std::string("\xFF\xFB\x90\x64\0\0\0\0", 8), true},
        {"\xFF\xE0", true},
        {"\xFF\xF3", true},
        {"ID3\x04", true},
        {"ID3", true},
        {"\xFF\x1F", false},
        {"\xFF\xDF\x90\x64", false},
        {"\xFF", false},
        {"ID", false},
        {"id3", false},
        {"RIFF\x24\0\0\0", false},
        {"", false},
    };
    for (const Case &c: cases)
        EXPECT_EQ(Mp3Decoder::detect(c.signature), c.mp3) << unsupported_sound(c.signature).what();
}

TEST(Mp3Detect, UnrecognisedStreamsShowTheirEightBytes)
{
    struct Case {
        std::string data;
        const char *text;
    };
    // Only the first eight bytes are shown, in upper-case hex; a shorter stream is padded with 00,
    // as the empty stream gives eight zeros.
    const Case cases[] = {
        {"\xFF\x1F\x12\x34\x56\x78\x9A\xBC\xDE", "FF 1F 12 34 56 78 9A BC"},
        {"RIFF", "52 49 46 46 00 00 00 00"},
        {"", "00 00 00 00 00 00 00 00"},
    };
    for (const Case &c: cases) {
        Orv::IO::Memory in(c.data.data(), unsigned(c.data.size()));
        std::string text;
        try {
            SoundDecoder::open_io(in);
        } catch (const unsupported_sound &e) {
            text = e.what();
        }
        EXPECT_EQ(text, c.text);
    }
}

TEST(Mp3Detect, ErrorTexts)
{
    EXPECT_STREQ(mp3_error("mad_frame_decode", 0x0031).what(), "mad_frame_decode: 49");
    // The code is printed in decimal (0x0031 shows as 49). unsupported_sound shows exactly the
    // four bytes it is given, so the padding to eight seen above happens on the way through
    // open_io.
    EXPECT_STREQ(unsupported_sound(std::string("\0\x7F\x80\x0A", 4)).what(), "00 7F 80 0A");
}

TEST(Mp3Decoder, NoFramesIsNoData)
{
    // Apart from the empty string, each stream starts like MP3 but holds no decodable frame, so
    // the constructor throws with the text no mp3 data.
    const std::string streams[] = {
        "",
        std::string("\xFF\xFB\x90\x64", 4),
        std::string(3000, '\xFF'),
        std::string("ID3\x03\0\0\0\0\x01\0", 10) + std::string(100, '\0'),
    };
    for (const std::string &s: streams) {
        Orv::IO::Memory in(s.data(), unsigned(s.size()));
        EXPECT_EQ(thrown_text([&] { Mp3Decoder decoder(in); }), "no mp3 data") << s.size();
    }
}

TEST_F(Mp3, FormatAndRateFromTheFirstFrame)
{
    struct Case {
        const std::string &stream;
        const char *what;
        ALenum format;
        unsigned rate;
    };
    const Case cases[] = {
        {mono, "mono", AL_FORMAT_MONO16, 44100},
        {joint, "joint stereo", AL_FORMAT_STEREO16, 44100},
        {dual, "dual channel", AL_FORMAT_STEREO16, 44100},
        {stereo, "stereo", AL_FORMAT_STEREO16, 44100},
        {low_rate, "MPEG-2 mono", AL_FORMAT_MONO16, 22050},
    };
    for (const Case &c: cases) {
        Orv::IO::Memory in(c.stream.data(), unsigned(c.stream.size()));
        std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open_io(in);
        EXPECT_EQ(decoder->get_format(), c.format) << c.what;
        EXPECT_EQ(decoder->get_frequency(), c.rate) << c.what;
        EXPECT_EQ(decoder->get_size(), 0u) << c.what;
        EXPECT_FALSE(decoder->eof()) << c.what;
    }
}

TEST_F(Mp3, ToneKeepsItsPitch)
{
    Orv::IO::Memory in(joint.data(), unsigned(joint.size()));
    std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open_io(in);
    const auto samples = OrvTest::samples16(read_all(*decoder));
    // At least the three seconds (the encoder adds its delay and padding).
    EXPECT_GE(samples.size(), 2u * 3 * 44100);
    EXPECT_LE(samples.size(), 2u * (3 * 44100 + 3 * 1152));
    // Joint stereo must keep its channels apart: channel 0 carries 440 Hz and channel 1 660 Hz,
    // each within 0.5 Hz; the upper bound above allows three extra 1152-sample frames per channel.
    EXPECT_NEAR(OrvTest::tone_frequency(samples, 2, 0, 44100), 440.0, 0.5);
    EXPECT_NEAR(OrvTest::tone_frequency(samples, 2, 1, 44100), 660.0, 0.5);
}

// Later frames are decoded in the first frame's format: mono ones in a
// stereo stream play on both sides.
TEST_F(Mp3, MonoFramesInAStereoStream)
{
    const std::size_t stereo_part = decode(stereo).size();
    const std::size_t mono_part = decode(mono).size();
    const std::string both = stereo + mono;
    Orv::IO::Memory in(both.data(), unsigned(both.size()));
    Mp3Decoder decoder(in);
    EXPECT_EQ(decoder.get_format(), AL_FORMAT_STEREO16);
    const auto samples = OrvTest::samples16(read_all(decoder));
    // Byte counts: each mono sample is written to both channels, so the mono part counts twice.
    // The loop starts at stereo_part / 2, the first 16-bit sample after the stereo part, and
    // compares each left sample with its right.
    ASSERT_EQ(samples.size() * 2, stereo_part + 2 * mono_part);
    std::size_t differing = 0;
    for (std::size_t i = stereo_part / 2; i < samples.size(); i += 2)
        differing += samples[i] != samples[i + 1];
    EXPECT_EQ(differing, 0u);
}

TEST_F(Mp3, ReadsWholeSampleFrames)
{
    const std::string full = decode(joint);
    Orv::IO::Memory in(joint.data(), unsigned(joint.size()));
    Mp3Decoder decoder(in);
    char buffer[8];
    EXPECT_EQ(decoder.read(buffer, 0), 0u);
    EXPECT_EQ(decoder.read(buffer, 3), 0u);
    EXPECT_FALSE(decoder.eof());
    // Stereo 16-bit frames are 4 bytes, so capacities 0 and 3 get nothing without ending the data,
    // and 7 gets one frame.
    EXPECT_EQ(decoder.read(buffer, 7), 4u);
    EXPECT_EQ(std::string(buffer, 4), full.substr(0, 4));
    // Odd chunks, smaller and larger than a frame, continue without a gap.
    EXPECT_EQ(std::string(buffer, 4) + read_all(decoder, 1001), full);
    EXPECT_EQ(decoder.read(buffer, 8), 0u);

    const std::string mono_full = decode(mono);
    Orv::IO::Memory mono_in(mono.data(), unsigned(mono.size()));
    Mp3Decoder mono_decoder(mono_in);
    // Mono frames are 2 bytes: capacity 1 gets nothing and 3 gets one frame. The rest, read in
    // 16385-byte chunks, must still join up exactly.
    EXPECT_EQ(mono_decoder.read(buffer, 1), 0u);
    EXPECT_EQ(mono_decoder.read(buffer, 3), 2u);
    EXPECT_EQ(std::string(buffer, 2) + read_all(mono_decoder, 16385), mono_full);
}

TEST_F(Mp3, EndOfData)
{
    Orv::IO::Memory in(mono.data(), unsigned(mono.size()));
    Mp3Decoder decoder(in);
    const std::string full = read_all(decoder);
    EXPECT_TRUE(decoder.eof());
    char buffer[16];
    EXPECT_EQ(decoder.read(buffer, sizeof buffer), 0u);
    EXPECT_TRUE(decoder.eof());

    decoder.rewind();
    EXPECT_FALSE(decoder.eof());
    EXPECT_EQ(read_all(decoder), full);

    // Beyond the end nothing is left, not even the rest of the frame the
    // decoder stood in.
    decoder.seek(2);
    // Offset 2 is mono sample frame 1, inside the first MP3 frame; a full 16 bytes must follow.
    ASSERT_EQ(decoder.read(buffer, sizeof buffer), sizeof buffer);
    decoder.seek(unsigned(full.size()) + 4 * 1152);
    EXPECT_EQ(decoder.read(buffer, sizeof buffer), 0u);
    EXPECT_TRUE(decoder.eof());
    decoder.seek(unsigned(full.size()));
    EXPECT_EQ(decoder.read(buffer, sizeof buffer), 0u);
    decoder.seek(unsigned(full.size()) - 2);
    EXPECT_EQ(decoder.read(buffer, sizeof buffer), 2u);
}

// Without the library's guard bytes after the data the last frame of every
// stream would be lost.
TEST(Mp3Decoder, LastFrameIsDecoded)
{
    // A stereo Layer II stream of 864-byte frames, cut after each count.
    const std::string stream = OrvTest::slurp(OrvTest::compliance_file("l2-fl10.bit"));
    for (unsigned frames = 1; frames <= 3; ++frames) {
        const std::string cut = stream.substr(0, 864 * frames);
        Orv::IO::Memory in(cut.data(), unsigned(cut.size()));
        Mp3Decoder decoder(in);
        // Each frame yields 1152 stereo sample frames of 4 bytes, so one, two and three frames
        // give 4608, 9216 and 13824 bytes.
        EXPECT_EQ(read_all(decoder).size(), 4u * 1152 * frames) << frames;
    }
}

TEST_F(Mp3, SeekToASampleFrame)
{
    const std::string full = decode(stereo);
    Orv::IO::Memory in(stereo.data(), unsigned(stereo.size()));
    Mp3Decoder decoder(in);
    // Offsets round down to a sample frame; 4608 bytes is the second frame.
    const unsigned offsets[] = {4608, 4612, 4614, 4607, 1, 0, 100000, 4 * 1152 * 20 + 8};
    for (unsigned offset: offsets) {
        decoder.seek(offset);
        const std::size_t start = offset / 4 * 4;
        EXPECT_EQ(read_all(decoder), full.substr(start)) << offset;
    }
}

TEST_F(Mp3, Id3v2TagIsSkippedByItsDeclaredSize)
{
    // Tags whose content looks like MP3 frames of another format and rate:
    // searched through for a frame sync they would decode.
    const std::string want = decode(joint);
    // Header: ID3, the version, a zero byte, the flags, then the body size in four 7-bit bytes,
    // highest first; a 1000-byte body gives 0, 0, 7, 104. With flag 0x10, a footer of 3DI and the
    // same six bytes follows.
    const auto tag = [](unsigned char version, unsigned char flags, const std::string &body) {
        const std::size_t n = body.size();
        std::string header = "ID3";
        header += char(version);
        header += '\0';
        header += char(flags);
        for (int shift = 21; shift >= 0; shift -= 7)
            header += char((n >> shift) & 0x7F);
        std::string footer = (flags & 0x10) ? "3DI" + header.substr(3) : "";
        return header + body + footer;
    };
    struct Case {
        const char *what;
        std::string stream;
    };
    // Each tag body holds bytes of the 22050 Hz mono stream. The decoder must skip the declared
    // size, report the 44100 Hz stereo stream behind it, decode it whole, and seek by its samples
    // rather than the tag's bytes.
    const Case cases[] = {
        {"small v3 tag", tag(3, 0, low_rate.substr(0, 1000)) + joint},
        {"v4 tag with footer", tag(4, 0x10, low_rate.substr(0, 1000)) + joint},
        {"tag longer than the input block", tag(3, 0, low_rate + low_rate + low_rate + low_rate) + joint},
    };
    for (const Case &c: cases) {
        Orv::IO::Memory in(c.stream.data(), unsigned(c.stream.size()));
        std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open_io(in);
        EXPECT_EQ(decoder->get_format(), AL_FORMAT_STEREO16) << c.what;
        EXPECT_EQ(decoder->get_frequency(), 44100u) << c.what;
        EXPECT_EQ(read_all(*decoder), want) << c.what;
        decoder->seek(4 * 5000);
        EXPECT_EQ(read_all(*decoder), want.substr(4 * 5000)) << c.what;
    }
}

TEST_F(Mp3, OpenFile)
{
    const std::string name = *dir / "open.mp3";
    OrvTest::spit(name, mono);
    std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open_file(name);
    EXPECT_EQ(decoder->get_format(), AL_FORMAT_MONO16);
    EXPECT_EQ(read_all(*decoder), decode(mono));

    const std::string missing = *dir / "missing.mp3";
    std::string text;
    try {
        SoundDecoder::open_file(missing);
    } catch (const Orv::IO::file_not_found &e) {
        text = e.what();
    }
    // A missing file throws file_not_found whose text is the path itself; a non-MP3 file gives the
    // hex of its first eight bytes.
    EXPECT_EQ(text, missing);

    const std::string other = *dir / "other.wav";
    OrvTest::spit(other, "RIFF....WAVE");
    EXPECT_EQ(thrown_text([&] { SoundDecoder::open_file(other); }), "52 49 46 46 2E 2E 2E 2E");
}

TEST(Mp3Decoder, FixedPointToSixteenBits)
{
    // one is full scale. The cases fit rounding to steps of 8192 with halves going up, then
    // clamping: 4096 gives 1, 4095 and -4096 give 0, -4097 gives -1, and one half gives 16384. one
    // itself would be 32768, so it clamps to 32767.
    const std::int32_t one = 1 << 28;
    struct Case {
        std::int32_t value;
        std::int16_t sample;
    };
    const Case cases[] = {
        {0, 0},
        {one, 32767},
        {one - 1, 32767},
        {one - 4097, 32767},
        {-one, -32768},
        {-one - 1, -32768},
        {INT32_MAX, 32767},
        {INT32_MIN, -32768},
        {4095, 0},
        {4096, 1},
        {-4096, 0},
        {-4097, -1},
        {one / 2, 16384},
    };
    for (const Case &c: cases)
        EXPECT_EQ(mad_sample_to_16(c.value), c.sample) << c.value;
}

} // namespace
