/*
 * These tests cover the machinery shared by codecs. They check how a codec's error mode and a
 * requested mode combine in its decoders and encoders, and what each mode does with an undecodable
 * byte or an unencodable character. They also check the message text of the two exception types,
 * the two-column table lookup, and detection. Input bytes are written in hex through bytes, and
 * error_of gives the message a failing call throws.
 */
#include "codec_testing.h"

#include "stringcodec/ascii.h"
#include "stringcodec/table_lookup.h"
#include "stringcodec/utf8.h"
#include "stringcodec/windows1252.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

using namespace Orv::StringCodec;
using codec_testing::bytes;
using codec_testing::error_of;

TEST(Codec, EffectiveErrorMode)
{
    struct Case {
        ErrorMode codec, requested, expected;
    };
    // A requested DEFAULT defers to the codec's own mode, and any other request overrides it.
    // DEFAULT on both sides ends as THROW.
    const Case cases[] = {
        {DEFAULT, DEFAULT, THROW},
        {IGNORE, DEFAULT, IGNORE},
        {TRANSLITERATE, DEFAULT, TRANSLITERATE},
        {THROW, DEFAULT, THROW},
        {IGNORE, THROW, THROW},
        {DEFAULT, TRANSLITERATE, TRANSLITERATE},
    };
    for (const Case &c: cases) {
        const Utf8 codec(c.codec);
        EXPECT_EQ(codec.create_decoder(c.requested)->err_mode, c.expected)
            << c.codec << " " << c.requested;
        EXPECT_EQ(codec.create_encoder(c.requested)->err_mode, c.expected)
            << c.codec << " " << c.requested;
    }
    // Coders built directly, without a codec, also turn DEFAULT into THROW.
    EXPECT_EQ(Utf8::Decoder().err_mode, THROW);
    EXPECT_EQ(Utf8::Encoder(DEFAULT).err_mode, THROW);
}

TEST(Codec, ErrorModesOfADecoder)
{
    // 41 is ASCII and C3 is not. Ignoring drops C3, transliterating puts U+FFFD in its place, and
    // throwing reports the byte in hex with the reason.
    const std::string input = bytes("41 C3");
    Ascii::Decoder ignoring(IGNORE), replacing(TRANSLITERATE), throwing(THROW);
    EXPECT_EQ(decode(ignoring, input), U"A");
    EXPECT_EQ(decode(replacing, input), U"A\uFFFD");
    EXPECT_EQ(error_of([&] { decode(throwing, input); }), "C3 (undefined ASCII character)");

    // Throwing leaves the cursor where it was; at the end nothing moves.
    auto p = input.begin() + 1;
    // The cursor moves only on success, so after catching, p still points at the offending byte.
    EXPECT_THROW(throwing.decode_char(input, p), invalid_sequence);
    EXPECT_EQ(p, input.begin() + 1);
    p = input.end();
    EXPECT_EQ(ignoring.decode_char(input, p), no_char);
    EXPECT_EQ(p, input.end());
}

TEST(Codec, ErrorModesOfAnEncoder)
{
    // U+4E00 has no Windows-1252 byte. The transliterating encoder writes "?" where the decoder
    // above wrote U+FFFD.
    const ustring text = U"a\u4E00b";
    Windows1252::Encoder ignoring(IGNORE), replacing(TRANSLITERATE), throwing(THROW);
    EXPECT_EQ(encode(ignoring, text), "ab");
    EXPECT_EQ(encode(replacing, text), "a?b");
    EXPECT_EQ(error_of([&] { encode(throwing, text); }), "U+4E00 (Windows-1252)");
}

TEST(Codec, ErrorTexts)
{
    const std::string two = bytes("E2 82");
    const std::string none;
    struct Case {
        std::string text;
        const char *expected;
    };
    // invalid_sequence lists its bytes in upper-case hex, separated by spaces, then the reason in
    // parentheses, so an empty range leaves just the leading space. invalid_character prints U+
    // with at least four hex digits and more when needed, so no_char shows as eight Fs.
    const Case cases[] = {
        {invalid_sequence(two.begin(), two.end(), "incomplete UTF-8 character").what(),
         "E2 82 (incomplete UTF-8 character)"},
        {invalid_sequence(none.begin(), none.end(), "why").what(), " (why)"},
        {invalid_sequence::format_bytes(two.begin(), two.begin() + 1), "E2"},
        {codec_testing::hex(bytes("00 0a FF")), "00 0A FF"},
        {invalid_character(0x4E00, "Windows-1252").what(), "U+4E00 (Windows-1252)"},
        {invalid_character(0x41, "x").what(), "U+0041 (x)"},
        {invalid_character(0x1F600, "UTF-8").what(), "U+1F600 (UTF-8)"},
        {invalid_character(no_char, "UTF-8").what(), "U+FFFFFFFF (UTF-8)"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(c.text, c.expected);
}

TEST(Codec, TableLookup)
{
    // Each row pairs a Unicode value with a byte, and the last argument picks the column searched.
    // A value found there maps to the other column. A value found only in the other column gives
    // no_char, as 0xA4 is taken by the euro sign. A value in neither column, or any value with an
    // empty table, passes through unchanged.
    const unichar latin9[][2] = {{0x0152, 0xBC}, {0x20AC, 0xA4}};
    const std::uint32_t n = std::size(latin9);
    EXPECT_EQ(table_lookup(latin9, n, 0x20AC, 0), 0xA4u);
    EXPECT_EQ(table_lookup(latin9, n, 0xA4, 0), no_char);
    EXPECT_EQ(table_lookup(latin9, n, 0x41, 0), 0x41u);
    EXPECT_EQ(table_lookup(latin9, n, 0xA4, 1), 0x20ACu);
    EXPECT_EQ(table_lookup(latin9, n, 0x20AC, 1), no_char);
    EXPECT_EQ(table_lookup(latin9, 0, 0x20AC, 0), 0x20ACu);
}

TEST(Codec, Detect)
{
    // Empty input counts as ASCII, while one byte above 7F anywhere, here 80 in the middle, fails
    // it.
    EXPECT_TRUE(Ascii().detect(""));
    EXPECT_TRUE(Ascii().detect("plain"));
    EXPECT_FALSE(Ascii().detect(bytes("41 80 41")));
    // The codec's own error mode has no say.
    EXPECT_FALSE(Ascii(TRANSLITERATE).detect(bytes("80")));
    // A complete two-byte sequence passes, but a lone C3 lead byte fails detection despite IGNORE.
    EXPECT_TRUE(Utf8(IGNORE).detect(bytes("C3 A9")));
    EXPECT_FALSE(Utf8(IGNORE).detect(bytes("C3")));
}

} // namespace
