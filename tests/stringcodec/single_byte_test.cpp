/*
 * Checks the single-byte codecs ASCII, ISO-8859-1, ISO-8859-15, ISO-646-FI and Windows-1252 one
 * byte or one code point at a time, comparing the U+ text or hexadecimal byte with the codec_error
 * message. Further tests cover the round trip of every decodable byte, transliteration to
 * substitutes or ?, error modes given to a codec, detection and names.
 */
#include "codec_testing.h"

#include "stringcodec/ascii.h"
#include "stringcodec/iso646fi.h"
#include "stringcodec/iso88591.h"
#include "stringcodec/iso885915.h"
#include "stringcodec/windows1252.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using namespace Orv::StringCodec;
using codec_testing::bytes;
using codec_testing::encoded;
using codec_testing::u;

// Decoding one byte and encoding one code point in mode THROW: the code
// point or byte, or the error text.
std::string decoded(const Codec &codec, unsigned byte)
{
    // The helper takes Decoder&&, so the created decoder is passed with std::move; the object
    // create_decoder returned lasts until the end of this full expression.
    return codec_testing::decoded(std::move(*codec.create_decoder(THROW)),
                                  std::string(1, static_cast<char>(byte)));
}

std::string encoded_char(const Codec &codec, unichar c)
{
    return codec_testing::encoded_hex(std::move(*codec.create_encoder(THROW)), ustring(1, c));
}

TEST(SingleByte, Decodes)
{
    const Ascii ascii;
    const Iso885915 latin9;
    const Iso646Fi finnish;
    const Windows1252 windows;
    struct Case {
        const Codec &codec;
        unsigned byte;
        const char *expected;
    };
    // ISO-8859-15 changes some ISO-8859-1 bytes, such as A4 and BC, and keeps others, such as A5;
    // ISO-646-FI gives ASCII positions like 5B and 7E to letters and leaves bytes such as 80 and
    // C4 undefined; Windows-1252 fills 80 to 9F except for five holes.
    const Case cases[] = {
        {ascii, 0x41, "U+0041"},
        {ascii, 0x7F, "U+007F"},
        {ascii, 0x80, "80 (undefined ASCII character)"},
        {ascii, 0xC3, "C3 (undefined ASCII character)"},
        {latin9, 0xA4, "U+20AC"},
        {latin9, 0xBC, "U+0152"},
        {latin9, 0xBE, "U+0178"},
        {latin9, 0xA5, "U+00A5"},
        {latin9, 0xE9, "U+00E9"},
        {finnish, 0x5B, "U+00C4"},
        {finnish, 0x7E, "U+00FC"},
        {finnish, 0x60, "U+00E9"},
        {finnish, 0x41, "U+0041"},
        {finnish, 0x80, "80 (undefined ISO-646-FI character)"},
        {finnish, 0xC4, "C4 (undefined ISO-646-FI character)"},
        {windows, 0x80, "U+20AC"},
        {windows, 0x93, "U+201C"},
        {windows, 0x9F, "U+0178"},
        {windows, 0x81, "81 (undefined Windows-1252 character)"},
        {windows, 0x8D, "8D (undefined Windows-1252 character)"},
        {windows, 0x8F, "8F (undefined Windows-1252 character)"},
        {windows, 0x90, "90 (undefined Windows-1252 character)"},
        {windows, 0x9D, "9D (undefined Windows-1252 character)"},
        {windows, 0xA0, "U+00A0"},
        {windows, 0xE9, "U+00E9"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(decoded(c.codec, c.byte), c.expected) << c.codec.get_name() << " " << c.byte;
}

TEST(SingleByte, Encodes)
{
    const Ascii ascii;
    const Iso88591 latin1;
    const Iso885915 latin9;
    const Iso646Fi finnish;
    const Windows1252 windows;
    struct Case {
        const Codec &codec;
        unichar c;
        const char *expected;
    };
    // A code point whose byte was given to another character cannot be encoded: U+00A4 in
    // ISO-8859-15, U+005B and U+0060 in ISO-646-FI. U+0081 fails in Windows-1252 because byte 81
    // is a hole.
    const Case cases[] = {
        {ascii, 0x41, "41"},
        {ascii, 0x80, "U+0080 (ASCII)"},
        {latin1, 0xFF, "FF"},
        {latin1, 0x100, "U+0100 (ISO-8859-1)"},
        {latin9, 0x20AC, "A4"},
        {latin9, 0x0152, "BC"},
        {latin9, 0x017E, "B8"},
        {latin9, 0xE9, "E9"},
        {latin9, 0xA4, "U+00A4 (ISO-8859-15)"},
        {latin9, 0xBD, "U+00BD (ISO-8859-15)"},
        {latin9, 0x100, "U+0100 (ISO-8859-15)"},
        {finnish, 0xC4, "5B"},
        {finnish, 0xFC, "7E"},
        {finnish, 0x41, "41"},
        {finnish, 0x5B, "U+005B (ISO-646-FI)"},
        {finnish, 0x60, "U+0060 (ISO-646-FI)"},
        {finnish, 0xC5 + 1, "U+00C6 (ISO-646-FI)"},
        {windows, 0x20AC, "80"},
        {windows, 0x201C, "93"},
        {windows, 0x0178, "9F"},
        {windows, 0xE9, "E9"},
        {windows, 0x81, "U+0081 (Windows-1252)"},
        {windows, 0x00, "00"},
        {windows, 0x4E00, "U+4E00 (Windows-1252)"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(encoded_char(c.codec, c.c), c.expected) << c.codec.get_name() << " " << u(c.c);
}

// Every byte that decodes goes there and back.
TEST(SingleByte, EveryByteRoundTrips)
{
    const Iso88591 latin1;
    const Iso885915 latin9;
    const Windows1252 windows;
    const Codec *const codecs[] = {&latin1, &latin9, &windows};
    for (const Codec *codec: codecs) {
        // Each byte is decoded by a fresh IGNORE decoder, so a hole gives empty text rather than
        // an error, and the code point it yields must encode under THROW to that same byte.
        for (unsigned b = 0; b < 0x100; ++b) {
            const std::string in(1, static_cast<char>(b));
            const auto decoder = codec->create_decoder(IGNORE);
            const ustring text = decode(*decoder, in);
            if (text.empty())
                continue; // a hole of Windows-1252
            EXPECT_EQ(encode(*codec->create_encoder(THROW), text), in)
                << codec->get_name() << " " << b;
        }
    }
}

TEST(SingleByte, Transliterates)
{
    // A letter may become several ASCII letters, such as Æ as AE and ß as ss; × and ÷ become x and
    // /.
    EXPECT_EQ(encoded(Ascii::Encoder(TRANSLITERATE), U"\u00C6r\u00F8"), "AEro");
    EXPECT_EQ(encoded(Ascii::Encoder(TRANSLITERATE), U"\u00DFe \u00D7 \u00F7 \u00FF\u00FE"),
              "sse x / yt");
    // A code point with no substitute becomes ?.
    EXPECT_EQ(encoded(Ascii::Encoder(TRANSLITERATE), U"\u20AC\u00BF\u0100"), "???");
    EXPECT_EQ(encoded(Iso885915::Encoder(TRANSLITERATE), U"\u00A4"), "?");
    // Here [ has no byte and becomes ?, while Ä is written as 5B, the byte that ASCII shows as [.
    EXPECT_EQ(encoded(Iso646Fi::Encoder(TRANSLITERATE), U"[\u00C4]"), "?[?");
    EXPECT_EQ(encoded(Windows1252::Encoder(TRANSLITERATE), U"\u4E00"), "?");
    EXPECT_EQ(encoded(Iso88591::Encoder(IGNORE), U"a\u0100b"), "ab");
}

TEST(SingleByte, ErrorModesOfDecoders)
{
    EXPECT_EQ(decode(*Ascii(IGNORE).create_decoder(), bytes("41 C3")), U"A");
    // TRANSLITERATE decoders give U+FFFD for an undefined byte or a Windows-1252 hole and go on.
    EXPECT_EQ(decode(*Ascii(TRANSLITERATE).create_decoder(), bytes("41 C3")), U"A\uFFFD");
    EXPECT_EQ(decode(*Windows1252(TRANSLITERATE).create_decoder(), bytes("80 81 82")),
              U"\u20AC\uFFFD\u201A");
}

TEST(SingleByte, Detect)
{
    // detect fails on any undefined byte; both ISO-8859 codecs accept all 256 bytes.
    EXPECT_FALSE(Ascii().detect(bytes("41 80")));
    EXPECT_FALSE(Iso646Fi().detect(bytes("FF")));
    for (const char *hole: {"81", "8D", "8F", "90", "9D"})
        EXPECT_FALSE(Windows1252().detect(bytes(hole))) << hole;
    EXPECT_TRUE(Windows1252().detect(bytes("80 82 9F FF")));
    std::string every;
    for (unsigned b = 0; b < 0x100; ++b)
        every += static_cast<char>(b);
    EXPECT_TRUE(Iso88591().detect(every));
    EXPECT_TRUE(Iso885915().detect(every));
}

TEST(SingleByte, Names)
{
    EXPECT_STREQ(Ascii().get_name(), "ASCII");
    EXPECT_STREQ(Iso88591().get_name(), "ISO-8859-1");
    EXPECT_STREQ(Iso885915().get_name(), "ISO-8859-15");
    EXPECT_STREQ(Iso646Fi().get_name(), "ISO-646-FI");
    EXPECT_STREQ(Windows1252().get_name(), "Windows-1252");
}

} // namespace
