/*
 * These tests cover the codec factory. create_codec turns a name, with an optional ":mode" suffix,
 * into a codec and its error mode; bad input throws invalid_argument with a short message.
 * detect_codec picks a codec from raw bytes. The bytes helper turns a hex string into the byte
 * string the codecs read.
 */
#include "codec_testing.h"

#include "stringcodec/codec_factory.h"
#include "stringcodec/utf16.h"
#include "stringcodec/utf8.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace Orv::StringCodec;
using codec_testing::bytes;

TEST(CreateCodec, ByName)
{
    struct Case {
        const char *text, *name;
        ErrorMode mode;
    };
    // The cases show that case, spaces, hyphens and underscores do not matter in a name ("u t f
    // 8", "Utf_8"). Aliases such as Latin-1, latin9 and cp-1252 give the canonical name, and
    // "trans" is short for transliterate.
    const Case cases[] = {
        {"UTF-8", "UTF-8", THROW},
        {"utf8", "UTF-8", THROW},
        {"Utf_8", "UTF-8", THROW},
        {"u t f 8", "UTF-8", THROW},
        {"utf8:throw", "UTF-8", THROW},
        {"utf8:ignore", "UTF-8", IGNORE},
        {"utf8:trans", "UTF-8", TRANSLITERATE},
        {"utf8:transliterate", "UTF-8", TRANSLITERATE},
        {"ascii", "ASCII", THROW},
        {"ISO-2022-JP", "ISO-2022-JP", THROW},
        {"ISO-646-FI", "ISO-646-FI", THROW},
        {"ISO-8859-1", "ISO-8859-1", THROW},
        {"Latin-1", "ISO-8859-1", THROW},
        {"ISO-8859-15", "ISO-8859-15", THROW},
        {"latin9:ignore", "ISO-8859-15", IGNORE},
        {"JIS X 0201", "JIS X 0201", THROW},
        {"JIS X 0208", "JIS X 0208", THROW},
        {"UTF-16", "UTF-16", THROW},
        {"UTF-16-BE", "UTF-16-BE", THROW},
        {"UTF_16LE", "UTF-16-LE", THROW},
        {"Windows-1252", "Windows-1252", THROW},
        {"cp-1252:ignore", "Windows-1252", IGNORE},
    };
    for (const Case &c: cases) {
        // A name with no suffix gives THROW mode.
        const std::unique_ptr<Codec> codec = create_codec(c.text);
        EXPECT_STREQ(codec->get_name(), c.name) << c.text;
        EXPECT_EQ(codec->err_mode, c.mode) << c.text;
    }
    // The pointer holds the concrete codec class, here Utf8, behind the Codec interface.
    EXPECT_NE(dynamic_cast<Utf8 *>(create_codec("UTF-8").get()), nullptr);
    // The byte order reaches the encoder.
    EXPECT_EQ(encode(*create_codec("utf16le")->create_encoder(), U"A"), bytes("FF FE 41 00"));
}

TEST(CreateCodec, Errors)
{
    struct Case {
        const char *text, *message;
    };
    // A bad mode is reported even when the name is unknown, as "nosuch:bad" shows, while
    // "nosuch:ignore" fails on the name. Modes must be lower case, and an empty or doubled suffix
    // is rejected; trailing characters such as "utf-8x" make the name unknown.
    const Case cases[] = {
        {"utf8:IGNORE", "invalid error mode"},
        {"utf8:", "invalid error mode"},
        {"utf8:ignore:", "invalid error mode"},
        {"nosuch:bad", "invalid error mode"},
        {"nosuch:ignore", "unknown string codec"},
        {"nosuch", "unknown string codec"},
        {"", "unknown string codec"},
        {"utf-8x", "unknown string codec"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(Orv::Testing::thrown_text<std::invalid_argument>([&c] { create_codec(c.text); }),
                  c.message)
            << c.text;
}

TEST(DetectCodec, Guesses)
{
    struct Case {
        const char *input, *name;
    };
    // Empty or 7-bit input is ASCII. Bytes whose lead and continuation pattern fits UTF-8 are
    // UTF-8, even when cut off at the end as in "C3" or "E9". In the other cases, a byte from 80
    // to 9F ("80", "93", or the stray continuation in "C3 A9 80") gives Windows-1252, and without
    // one the guess is ISO-8859-1.
    const Case cases[] = {
        {"", "ASCII"},
        {"41 42 0A", "ASCII"},
        {"C3 A9", "UTF-8"},
        {"41 E2 82 AC 41", "UTF-8"},
        {"C3", "UTF-8"},
        {"E9", "UTF-8"},
        // Only the lead bytes count: a surrogate and an eight-byte form pass.
        {"ED A0 80", "UTF-8"},
        {"FF BF BF BF BF BF BF BF", "UTF-8"},
        {"E9 41", "ISO-8859-1"},
        {"C3 C3", "ISO-8859-1"},
        {"A0 FF", "ISO-8859-1"},
        {"80", "Windows-1252"},
        {"C3 A9 80", "Windows-1252"},
        {"41 93 41", "Windows-1252"},
    };
    for (const Case &c: cases) {
        const std::unique_ptr<Codec> codec = detect_codec(bytes(c.input));
        EXPECT_STREQ(codec->get_name(), c.name) << c.input;
        // Every guessed codec is checked to come with THROW mode.
        EXPECT_EQ(codec->err_mode, THROW) << c.input;
    }
}

} // namespace
