/*
 * Checks the UTF-16 codec in big-endian, little-endian and AUTO order. The encoder writes one byte
 * order mark before its first output and never again. In AUTO order the decoder's first unit fixes
 * the order for good, reset included. The error tests walk each malformed input with steps under
 * IGNORE and TRANSLITERATE beside the THROW message, and the round trip primes an encoder and
 * decoder so that no later call meets a mark.
 */
#include "codec_testing.h"

#include "stringcodec/utf16.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Orv::StringCodec;
using codec_testing::bytes;
using codec_testing::encoded;
using codec_testing::error_of;
using codec_testing::hex;
using codec_testing::Step;
using codec_testing::steps;

TEST(Utf16, Names)
{
    EXPECT_STREQ(Utf16(THROW, Utf16::BIG).get_name(), "UTF-16-BE");
    EXPECT_STREQ(Utf16(THROW, Utf16::LITTLE).get_name(), "UTF-16-LE");
    EXPECT_STREQ(Utf16().get_name(), "UTF-16");
}

TEST(Utf16, EncodesWithOneMarkFirst)
{
    struct Case {
        Utf16::Endian endian;
        ustring text;
        const char *hex;
    };
    // LITTLE writes FF FE, BIG and AUTO write FE FF; U+1F600 becomes the pair D83D DE00 in the
    // chosen order; empty text writes no mark at all.
    const Case cases[] = {
        {Utf16::LITTLE, U"A", "FF FE 41 00"},
        {Utf16::LITTLE, U"AB", "FF FE 41 00 42 00"},
        {Utf16::BIG, U"A\u20AC", "FE FF 00 41 20 AC"},
        {Utf16::AUTO, U"A", "FE FF 00 41"},
        {Utf16::BIG, U"\U0001F600", "FE FF D8 3D DE 00"},
        {Utf16::LITTLE, U"\U0001F600", "FF FE 3D D8 00 DE"},
        {Utf16::BIG, U"\U0010FFFD", "FE FF DB FF DF FD"},
        {Utf16::BIG, U"", ""},
    };
    for (const Case &c: cases) {
        const Utf16 codec(THROW, c.endian);
        EXPECT_EQ(hex(encode(*codec.create_encoder(), c.text)), c.hex) << c.hex;
    }
    // The mark is written once per encoder, not once per text.
    Utf16::Encoder encoder(THROW, Utf16::LITTLE);
    std::string out;
    encoder.encode_char('A', out);
    encoder.reset();
    encoder.encode_char('B', out);
    EXPECT_EQ(hex(out), "FF FE 41 00 42 00");
}

TEST(Utf16, UnencodableCodePoints)
{
    EXPECT_EQ(error_of([] { encoded(Utf16::Encoder(THROW, Utf16::BIG), U"\xDC00"); }),
              "U+DC00 (UTF-16)");
    // The unencodable U+FFFF writes nothing, yet the mark still precedes A.
    EXPECT_EQ(hex(encoded(Utf16::Encoder(IGNORE, Utf16::BIG), U"\xFFFF" "A")), "FE FF 00 41");
    // The replacement follows the mark, so that the output still opens with it.
    EXPECT_EQ(hex(encoded(Utf16::Encoder(TRANSLITERATE, Utf16::LITTLE), U"\xFFFE" "A")),
              "FF FE FD FF 41 00");
    // A lone U+D800 is replaced by U+FFFD, written FF FD after A.
    EXPECT_EQ(hex(encoded(Utf16::Encoder(TRANSLITERATE, Utf16::BIG), U"A\xD800")),
              "FE FF 00 41 FF FD");
}

TEST(Utf16, DecodesInEveryOrder)
{
    struct Case {
        Utf16::Endian endian;
        const char *input;
        ustring expected;
    };
    // In AUTO order a leading mark picks the order and is consumed; with no mark the order is
    // big-endian, and a second FE FF is the character U+FEFF. A fixed order reads a mark as a
    // character, so FF FE in BIG is U+FFFE.
    const Case cases[] = {
        {Utf16::AUTO, "FF FE 41 00", U"A"},
        {Utf16::AUTO, "FF FE 41 00 42 00", U"AB"},
        {Utf16::AUTO, "FE FF 00 41", U"A"},
        {Utf16::AUTO, "00 41 00 42", U"AB"},
        {Utf16::AUTO, "FE FF", U""},
        {Utf16::AUTO, "FF FE", U""},
        {Utf16::AUTO, "FE FF FE FF", U"\uFEFF"},
        {Utf16::AUTO, "FF FE 3D D8 00 DE", U"\U0001F600"},
        {Utf16::BIG, "D8 3D DE 00", U"\U0001F600"},
        {Utf16::BIG, "FE FF 00 41", U"\uFEFF" "A"},
        {Utf16::BIG, "FF FE", U"\uFFFE"},
        {Utf16::LITTLE, "41 00", U"A"},
        {Utf16::LITTLE, "FF FE", U"\uFEFF"},
    };
    for (const Case &c: cases) {
        Utf16::Decoder decoder(THROW, c.endian);
        EXPECT_EQ(decode(decoder, bytes(c.input)), c.expected) << c.input;
    }
    // Utf16E fixes the order in its type, so FF FE after A is U+FEFF read little-endian.
    Utf16E<Utf16::LITTLE>::Decoder little;
    EXPECT_EQ(decode(little, bytes("41 00 FF FE")), U"A\uFEFF");
}

TEST(Utf16, TheFirstUnitFixesTheOrderForGood)
{
    Utf16::Decoder decoder(THROW, Utf16::AUTO);
    EXPECT_EQ(decode(decoder, bytes("FF FE 41 00")), U"A");
    // reset keeps the order, so FE FF is now read little-endian as U+FFFE.
    decoder.reset();
    EXPECT_EQ(decode(decoder, bytes("42 00 FE FF")), U"B\uFFFE");

    Utf16::Decoder big(THROW, Utf16::AUTO);
    // A first unit with no mark fixes big-endian in the same way.
    EXPECT_EQ(decode(big, bytes("00 41")), U"A");
    EXPECT_EQ(decode(big, bytes("FF FE")), U"\uFFFE");
}

// Every error with its whole message, and what the other modes do, call by
// call.
TEST(Utf16, DecodingErrors)
{
    struct Case {
        Utf16::Endian endian;
        const char *input;
        const char *message;
        std::vector<Step> ignoring, replacing;
    };
    const unichar none = no_char, fffd = replacement_char;
    // A lone last byte is one step, taken together with a mark before it in AUTO order. A lead
    // surrogate not followed by a trail is one 2-byte error and decoding resumes at the next unit,
    // so D8 3D D8 3D DE 00 still yields U+1F600. For D8 3D DE the THROW message names all three
    // bytes while the other modes take two steps.
    const Case cases[] = {
        {Utf16::BIG, "41", "41 (incomplete UTF-16 character)", {{none, 1}}, {{fffd, 1}}},
        {Utf16::BIG, "00 41 42", "42 (incomplete UTF-16 character)",
         {{'A', 2}, {none, 1}}, {{'A', 2}, {fffd, 1}}},
        {Utf16::AUTO, "FE FF 41", "FE FF 41 (incomplete UTF-16 character)",
         {{none, 3}}, {{fffd, 3}}},
        {Utf16::BIG, "D8 3D 00 41", "D8 3D (incomplete UTF-16 surrogate pair)",
         {{none, 2}, {'A', 2}}, {{fffd, 2}, {'A', 2}}},
        {Utf16::BIG, "D8 3D", "D8 3D (incomplete UTF-16 surrogate pair)",
         {{none, 2}}, {{fffd, 2}}},
        {Utf16::BIG, "D8 3D D8 3D DE 00", "D8 3D (incomplete UTF-16 surrogate pair)",
         {{none, 2}, {0x1F600, 4}}, {{fffd, 2}, {0x1F600, 4}}},
        {Utf16::BIG, "D8 3D DE", "D8 3D DE (incomplete UTF-16 character)",
         {{none, 2}, {none, 1}}, {{fffd, 2}, {fffd, 1}}},
        {Utf16::AUTO, "FE FF D8 3D 41", "FE FF D8 3D 41 (incomplete UTF-16 character)",
         {{none, 4}, {none, 1}}, {{fffd, 4}, {fffd, 1}}},
        {Utf16::BIG, "DE 00", "DE 00 (stray UTF-16 trail surrogate)", {{none, 2}}, {{fffd, 2}}},
        {Utf16::LITTLE, "00 DC 41 00", "00 DC (stray UTF-16 trail surrogate)",
         {{none, 2}, {'A', 2}}, {{fffd, 2}, {'A', 2}}},
    };
    for (const Case &c: cases) {
        const std::string input = bytes(c.input);
        Utf16::Decoder throwing(THROW, c.endian), ignoring(IGNORE, c.endian),
            replacing(TRANSLITERATE, c.endian);
        EXPECT_EQ(error_of([&] { decode(throwing, input); }), c.message);
        EXPECT_EQ(steps(ignoring, input), c.ignoring) << c.input;
        EXPECT_EQ(steps(replacing, input), c.replacing) << c.input;
    }
}

TEST(Utf16, AReplacedOddByteFixesBigEndian)
{
    Utf16::Decoder decoder(TRANSLITERATE, Utf16::AUTO);
    // The replaced odd byte counts as the first unit and fixes big-endian, so FF FE afterwards is
    // U+FFFE.
    EXPECT_EQ(decode(decoder, bytes("41")), U"\uFFFD");
    EXPECT_EQ(decode(decoder, bytes("FF FE")), U"\uFFFE");
}

TEST(Utf16, DetectsALoneMark)
{
    EXPECT_TRUE(Utf16().detect(bytes("FF FE")));
    EXPECT_TRUE(Utf16().detect(bytes("FF FE 41 00")));
    EXPECT_FALSE(Utf16().detect(bytes("FF FE 41")));
    // A stray trail surrogate fails detection even though the codec was made with IGNORE.
    EXPECT_FALSE(Utf16(IGNORE, Utf16::BIG).detect(bytes("DC 00")));
}

TEST(Utf16, EveryCodePointRoundTrips)
{
    for (Utf16::Endian endian: {Utf16::BIG, Utf16::LITTLE}) {
        Utf16::Encoder encoder(IGNORE, endian);
        std::string out;
        // The mark goes out with this A, and the decoder's first call reads past it and fixes the
        // order, so every later output and decode_char call is free of marks.
        encoder.encode_char('A', out); // the mark
        Utf16::Decoder decoder(THROW, Utf16::AUTO);
        auto p = out.cbegin();
        ASSERT_EQ(decoder.decode_char(out, p), U'A');
        ASSERT_NO_FATAL_FAILURE(codec_testing::round_trip_every_code_point(encoder, decoder));
    }
}

} // namespace
