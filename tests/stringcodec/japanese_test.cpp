/*
 * Checks the Japanese codecs: JIS X 0201 bytes, JIS X 0208 ku-ten pairs, and ISO-2022-JP, which
 * switches between ASCII, the JIS X 0201 Roman set and JIS X 0208 by escape sequences. Results are
 * compared as hexadecimal or U+ lists, with a codec_error shown as its message. The state tests
 * call encode_char, sync, reset and switch_mode by hand to pin down when escapes are written and
 * that decoder state outlives a decode call.
 */
#include "codec_testing.h"

#include "stringcodec/iso2022jp.h"
#include "stringcodec/jisx0201.h"
#include "stringcodec/jisx0208.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using namespace Orv::StringCodec;
using codec_testing::bytes;
using codec_testing::encoded;
using codec_testing::encoded_hex;
using codec_testing::hex;
using codec_testing::Step;
using codec_testing::steps;

// The code points decoded from hexadecimal input, or the error text.
std::string decoded(Codec::Decoder &&decoder, const std::string &hex_input)
{
    return codec_testing::decoded(std::move(decoder), bytes(hex_input));
}

TEST(JisX0201, Decodes)
{
    struct Case {
        const char *input, *expected;
    };
    const Case cases[] = {
        {"41 5C 7E", "U+0041 U+00A5 U+203E"},
        {"B1", "U+FF71"},
        {"A1 DF", "U+FF61 U+FF9F"},
        {"80", "80 (undefined JIS X 0201 character)"},
        {"A0", "A0 (undefined JIS X 0201 character)"},
        {"E0", "E0 (undefined JIS X 0201 character)"},
        {"FF", "FF (undefined JIS X 0201 character)"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(decoded(JisX0201::Decoder(), c.input), c.expected) << c.input;
    // The mode is given to the codec here: its IGNORE decoder drops the undefined 80 and keeps 41.
    EXPECT_EQ(decode(*JisX0201(IGNORE).create_decoder(), bytes("80 41")), U"A");
}

TEST(JisX0201, Encodes)
{
    struct Case {
        ustring text;
        const char *expected;
    };
    const Case cases[] = {
        {U"A\u00A5\u203E", "41 5C 7E"},
        {U"\uFF71\uFF61\uFF9F", "B1 A1 DF"},
        {U"\\", "U+005C (JIS X 0201)"},
        {U"~", "U+007E (JIS X 0201)"},
        {U"\u00E9", "U+00E9 (JIS X 0201)"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(encoded_hex(JisX0201::Encoder(), c.text), c.expected) << c.expected;
    // Backslash has no byte of its own in JIS X 0201, since 5C is U+00A5, so TRANSLITERATE writes
    // ? for it.
    EXPECT_EQ(encoded(JisX0201::Encoder(TRANSLITERATE), U"a\\b"), "a?b");
    EXPECT_STREQ(JisX0201().get_name(), "JIS X 0201");
}

TEST(JisX0208, Decodes)
{
    struct Case {
        const char *input, *expected;
    };
    // Both bytes must lie within 21 to 7E or the pair is invalid; a valid pair with no table entry
    // is undefined; a lone last byte is incomplete and only that byte is named.
    const Case cases[] = {
        {"21 21", "U+3000"},
        {"30 21 24 22", "U+4E9C U+3042"},
        {"21 40", "U+005C"},
        {"74 26", "U+7199"},
        {"21 20", "21 20 (invalid JIS X 0208 ku-ten)"},
        {"80 21", "80 21 (invalid JIS X 0208 ku-ten)"},
        {"21 7F", "21 7F (invalid JIS X 0208 ku-ten)"},
        {"29 21", "29 21 (undefined JIS X 0208 character)"},
        {"75 21", "75 21 (undefined JIS X 0208 character)"},
        {"21 21 30", "30 (incomplete JIS X 0208 character)"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(decoded(JisX0208::Decoder(), c.input), c.expected) << c.input;

    JisX0208::Decoder ignoring(IGNORE);
    // Under IGNORE an invalid or undefined pair is skipped as a whole two bytes, and the lone 30
    // as one.
    EXPECT_EQ(steps(ignoring, bytes("80 21 21 21 29 21 30")),
              (std::vector<Step>{{no_char, 2}, {0x3000, 2}, {no_char, 2}, {no_char, 1}}));
}

TEST(JisX0208, Encodes)
{
    EXPECT_EQ(encoded_hex(JisX0208::Encoder(), U"\u3000\u4E9C\\"), "21 21 30 21 21 40");
    EXPECT_EQ(encoded_hex(JisX0208::Encoder(), U"A"), "U+0041 (JIS X 0208)");
    EXPECT_EQ(encoded_hex(JisX0208::Encoder(), U"\U0001F600"), "U+1F600 (JIS X 0208)");
    EXPECT_EQ(encoded_hex(JisX0208::Encoder(TRANSLITERATE), U"\u00E9"), "21 29");
    EXPECT_STREQ(JisX0208().get_name(), "JIS X 0208");
}

TEST(Iso2022Jp, Encodes)
{
    struct Case {
        ustring text;
        const char *expected;
    };
    // 1B 24 42 enters JIS X 0208, 1B 28 4A the Roman set and 1B 28 42 ASCII; an escape is written
    // only on a change of set, and text that ends outside ASCII ends with the return to ASCII.
    const Case cases[] = {
        {U"A\u3042B", "41 1B 24 42 24 22 1B 28 42 42"},
        {U"\u3042", "1B 24 42 24 22 1B 28 42"},
        {U"plain", "70 6C 61 69 6E"},
        // Roman agrees with ASCII but at 5C and 7E.
        {U"\u00A5a", "1B 28 4A 5C 61 1B 28 42"},
        {U"\u00A5\\", "1B 28 4A 5C 1B 28 42 5C"},
        {U"\u203E~", "1B 28 4A 7E 1B 28 42 7E"},
        {U"\u3042\u00A5\u3044", "1B 24 42 24 22 1B 28 4A 5C 1B 24 42 24 24 1B 28 42"},
        {U"\uFF71", "U+FF71 (ISO-2022-JP)"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(encoded_hex(Iso2022Jp::Encoder(), c.text), c.expected) << c.expected;
    // The ? that replaces U+FF71 is ASCII, so the return escape comes before its 3F.
    EXPECT_EQ(encoded_hex(Iso2022Jp::Encoder(TRANSLITERATE), U"\u3042\uFF71"),
              "1B 24 42 24 22 1B 28 42 3F");
    // With U+FF71 dropped, U+3044 follows in the same set and needs no escape.
    EXPECT_EQ(encoded_hex(Iso2022Jp::Encoder(IGNORE), U"\u3042\uFF71\u3044"),
              "1B 24 42 24 22 24 24 1B 28 42");
}

TEST(Iso2022Jp, EncoderState)
{
    Iso2022Jp::Encoder encoder;
    std::string out;
    encoder.encode_char(0x00A5, out);
    encoder.encode_char('a', out);
    EXPECT_EQ(hex(out), "1B 28 4A 5C 61");
    // After a, the encoder is still in the Roman set; the first sync writes the return to ASCII
    // and the second finds nothing to do.
    encoder.sync(out);
    encoder.sync(out);
    EXPECT_EQ(hex(out), "1B 28 4A 5C 61 1B 28 42");

    out.clear();
    encoder.encode_char(0x3042, out);
    // reset forgets the set without writing anything, so the next U+3042 repeats the escape and
    // the earlier one is never closed.
    encoder.reset();
    encoder.encode_char(0x3042, out);
    EXPECT_EQ(hex(out), "1B 24 42 24 22 1B 24 42 24 22");

    out.clear();
    // Mode 1 is the Roman set; mode 3 is refused with invalid_argument.
    encoder.switch_mode(1, out);
    EXPECT_EQ(hex(out), "1B 28 4A");
    EXPECT_EQ(Orv::Testing::thrown_text<std::invalid_argument>(
                  [&] { encoder.switch_mode(3, out); }),
              "Iso2022Jp::Encoder::switch_mode");
}

TEST(Iso2022Jp, Decodes)
{
    struct Case {
        const char *input, *expected;
    };
    // 1B 24 40 selects JIS X 0208 too; an unknown or cut-off escape decodes as its plain bytes,
    // and a complete escape alone yields nothing.
    const Case cases[] = {
        {"1B 24 42 24 22 1B 28 42 41", "U+3042 U+0041"},
        {"1B 24 40 24 22", "U+3042"},
        {"1B 28 4A 5C 7E 41", "U+00A5 U+203E U+0041"},
        {"1B 28 49", "U+001B U+0028 U+0049"},
        {"41 1B", "U+0041 U+001B"},
        {"1B 24", "U+001B U+0024"},
        {"1B 24 42", ""},
        {"1B 24 42 24 22 1B 24 42 24 24", "U+3042 U+3044"},
        {"1B 24 42 21", "21 (incomplete JIS X 0208 character)"},
        {"80", "80 (undefined ASCII character)"},
        {"1B 28 4A 80", "80 (undefined JIS X 0201 character)"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(decoded(Iso2022Jp::Decoder(), c.input), c.expected) << c.input;
    // The decoders of the sets throw whatever the mode.
    EXPECT_EQ(decoded(Iso2022Jp::Decoder(IGNORE), "1B 24 42 21"),
              "21 (incomplete JIS X 0208 character)");
    EXPECT_EQ(decoded(Iso2022Jp::Decoder(TRANSLITERATE), "41 80"),
              "80 (undefined ASCII character)");
}

TEST(Iso2022Jp, DecoderState)
{
    Iso2022Jp::Decoder decoder;
    // The decoder stays in JIS X 0208 between decode calls, so the second call reads 24 24 as
    // U+3044; after reset it is in ASCII again and gives $$.
    EXPECT_EQ(decode(decoder, bytes("1B 24 42 24 22")), U"\u3042");
    EXPECT_EQ(decode(decoder, bytes("24 24")), U"\u3044");
    decoder.reset();
    EXPECT_EQ(decode(decoder, bytes("24 24")), U"$$");

    // Mode 7 has no sub-decoder, so decode_char throws logic_error; an escape still works from
    // there and restores ASCII.
    decoder.switch_mode(7);
    const std::string text = "A";
    auto p = text.begin();
    EXPECT_EQ(Orv::Testing::thrown_text<std::logic_error>([&] { decoder.decode_char(text, p); }),
              "no sub-decoder");
    EXPECT_EQ(decode(decoder, bytes("1B 28 42 41")), U"A");
}

// A text that ends in another set ends with the escape back to ASCII, which
// yields no character: still a whole ISO-2022-JP text.
TEST(Iso2022Jp, Detect)
{
    const Iso2022Jp codec;
    EXPECT_TRUE(codec.detect(encode(*codec.create_encoder(), U"A\u3042")));
    EXPECT_TRUE(codec.detect(bytes("1B 28 42")));
    EXPECT_FALSE(codec.detect(bytes("1B 24 42 21")));
    EXPECT_FALSE(codec.detect(bytes("80")));
    EXPECT_STREQ(codec.get_name(), "ISO-2022-JP");
}

} // namespace
