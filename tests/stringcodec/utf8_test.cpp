/*
 * Checks the UTF-8 encoder and decoder against fixed byte sequences, using the codec_testing
 * helpers to turn hex text into bytes and back and to run a codec over a whole string. The
 * encoding tests cover one code point per case, and the three error modes IGNORE, TRANSLITERATE
 * and THROW on code points that cannot be encoded. The decoding tests pin the exact message for
 * each malformed input and how many bytes the non-throwing modes consume. They also check that
 * decoding resumes right after a broken sequence, and that both directions agree over the whole
 * code point range.
 */
#include "codec_testing.h"

#include "stringcodec/utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Orv::StringCodec;
using codec_testing::bytes;
using codec_testing::encoded;
using codec_testing::error_of;
using codec_testing::hex;
using codec_testing::u;
using codec_testing::Step;
using codec_testing::steps;

// Cases sit on each boundary between sequence lengths: 0x7F/0x80, 0x7FF/0x800 and 0xFFFD/0x10000,
// plus 0xD7FF and 0xE000 on either side of the surrogates. For example, 0xE9 splits into 0xE9 >> 6
// = 3 and 0xE9 & 0x3F = 0x29, giving 0xC0|3 = C3 and 0x80|0x29 = A9.
TEST(Utf8, Encodes)
{
    struct Case {
        unichar c;
        const char *hex;
    };
    const Case cases[] = {
        {0x00, "00"},          {0x7F, "7F"},          {0x80, "C2 80"},
        {0xE9, "C3 A9"},       {0x7FF, "DF BF"},      {0x800, "E0 A0 80"},
        {0x20AC, "E2 82 AC"},  {0xD7FF, "ED 9F BF"},  {0xE000, "EE 80 80"},
        {0xFFFD, "EF BF BD"},  {0x10000, "F0 90 80 80"}, {0x1F600, "F0 9F 98 80"},
        {0x10FFFD, "F4 8F BF BD"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(hex(encoded(Utf8::Encoder(), ustring(1, c.c))), c.hex) << u(c.c);
}

TEST(Utf8, UnencodableCodePoints)
{
    // Surrogates, the noncharacters FFFE/FFFF/1FFFE/10FFFF, the first value past 10FFFF, and
    // no_char; 0x10FFFD just below is encodable.
    const unichar unencodable[] = {0xD800,   0xDFFF,   0xFFFE,   0xFFFF,
                                   0x1FFFE,  0x10FFFF, 0x110000, no_char};
    for (unichar c: unencodable) {
        // IGNORE drops the code point entirely, while TRANSLITERATE writes EF BF BD, the bytes of
        // U+FFFD in the table above.
        EXPECT_EQ(encoded(Utf8::Encoder(IGNORE), ustring(1, c)), "") << u(c);
        EXPECT_EQ(hex(encoded(Utf8::Encoder(TRANSLITERATE), ustring(1, c))), "EF BF BD")
            << u(c);
    }
    // The message names only the failing code point, not the valid "a" encoded before it.
    EXPECT_EQ(error_of([] { encoded(Utf8::Encoder(THROW), U"a\xD800"); }), "U+D800 (UTF-8)");
    // A default-constructed encoder throws as THROW does.
    EXPECT_EQ(error_of([] { encoded(Utf8::Encoder(), ustring(1, 0x110000)); }),
              "U+110000 (UTF-8)");
}

// Every error with its whole message, and the bytes the other modes consume.
TEST(Utf8, DecodingErrors)
{
    // consumed is how far the IGNORE and TRANSLITERATE decoders advance the iterator past the bad
    // input.
    struct Case {
        const char *input;
        const char *message;
        std::size_t consumed;
    };
    // Overlong forms count as denormalized: E0 9F BF carries 0000 011111 111111 = 0x7FF, which
    // fits in two bytes. A lead byte that a non-continuation byte follows is incomplete and
    // consumes one byte. Lead bytes up to FF are read as sequences of up to 8 bytes.
    const Case cases[] = {
        {"80", "80 (stray UTF-8 head byte)", 1},
        {"BF 41", "BF (stray UTF-8 head byte)", 1},
        {"C3 28", "C3 (incomplete UTF-8 character)", 1},
        {"C3", "C3 (incomplete UTF-8 character)", 1},
        {"E2 82", "E2 82 (incomplete UTF-8 character)", 2},
        {"E2 82 C3 A9", "E2 82 (incomplete UTF-8 character)", 2},
        {"F0 9F 98", "F0 9F 98 (incomplete UTF-8 character)", 3},
        {"FF 41", "FF (incomplete UTF-8 character)", 1},
        {"C0 80", "C0 80 (denormalized UTF-8 sequence)", 2},
        {"C1 BF", "C1 BF (denormalized UTF-8 sequence)", 2},
        {"E0 80 80", "E0 80 80 (denormalized UTF-8 sequence)", 3},
        {"E0 9F BF", "E0 9F BF (denormalized UTF-8 sequence)", 3},
        {"F0 80 80 80", "F0 80 80 80 (denormalized UTF-8 sequence)", 4},
        {"F0 8F BF BF", "F0 8F BF BF (denormalized UTF-8 sequence)", 4},
        {"F8 87 BF BF BF", "F8 87 BF BF BF (denormalized UTF-8 sequence)", 5},
        {"FC 83 BF BF BF BF", "FC 83 BF BF BF BF (denormalized UTF-8 sequence)", 6},
        {"FE 80 80 80 80 80 80", "FE 80 80 80 80 80 80 (denormalized UTF-8 sequence)", 7},
        {"FF BF BF BF BF BF BF BF", "FF BF BF BF BF BF BF BF (undefined UTF-8 character)", 8},
        {"ED A0 80", "ED A0 80 (undefined UTF-8 character)", 3},
        {"ED BF BF", "ED BF BF (undefined UTF-8 character)", 3},
        {"EF BF BE", "EF BF BE (undefined UTF-8 character)", 3},
        {"F0 9F BF BF", "F0 9F BF BF (undefined UTF-8 character)", 4},
        {"F4 90 80 80", "F4 90 80 80 (undefined UTF-8 character)", 4},
        {"F8 88 80 80 80", "F8 88 80 80 80 (undefined UTF-8 character)", 5},
        {"FD BF BF BF BF BF", "FD BF BF BF BF BF (undefined UTF-8 character)", 6},
    };
    for (const Case &c: cases) {
        const std::string input = bytes(c.input);
        Utf8::Decoder throwing(THROW), ignoring(IGNORE), replacing(TRANSLITERATE);
        auto p = input.begin();
        EXPECT_EQ(error_of([&] { throwing.decode_char(input, p); }), c.message);
        // A throwing decode leaves the iterator where it started.
        EXPECT_EQ(p, input.begin()) << c.input;
        p = input.begin();
        EXPECT_EQ(ignoring.decode_char(input, p), no_char) << c.input;
        EXPECT_EQ(static_cast<std::size_t>(p - input.begin()), c.consumed) << c.input;
        p = input.begin();
        EXPECT_EQ(replacing.decode_char(input, p), replacement_char) << c.input;
        EXPECT_EQ(static_cast<std::size_t>(p - input.begin()), c.consumed) << c.input;
    }
}

// C3 28 yields no_char for C3 alone, then decodes 28 by itself: the interrupting byte starts the
// next character.
TEST(Utf8, ABrokenSequenceEndsBeforeTheByteThatBrokeIt)
{
    Utf8::Decoder ignoring(IGNORE), replacing(TRANSLITERATE);
    EXPECT_EQ(steps(ignoring, bytes("C3 28")), (std::vector<Step>{{no_char, 1}, {0x28, 1}}));
    EXPECT_EQ(decode(replacing, bytes("C3 A9 FF 41")), U"\u00E9\uFFFD\u0041");
    EXPECT_EQ(decode(replacing, bytes("E2 82 E2 82 AC")), U"\uFFFD\u20AC");
}

// Both directions agree on every code point: the encodable ones go there and
// back, the others fail both ways.
TEST(Utf8, EveryCodePointRoundTrips)
{
    // Both sides run in IGNORE mode. As the tests above show, an unencodable point then gives
    // empty output and a bad sequence gives no_char rather than an exception.
    Utf8::Encoder encoder(IGNORE);
    Utf8::Decoder decoder(IGNORE);
    codec_testing::round_trip_every_code_point(encoder, decoder);
}

} // namespace
