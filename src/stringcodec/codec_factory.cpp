/*
 * Turns a specification such as «UTF-8:ignore» into a codec by looking its normalised name up in a
 * table of factory functions, and guesses a codec from raw bytes in one pass that tracks ASCII,
 * UTF-8 and Latin-1 together.
 */
#include "stringcodec/codec_factory.h"

#include "stringcodec/ascii.h"
#include "stringcodec/iso2022jp.h"
#include "stringcodec/iso646fi.h"
#include "stringcodec/iso88591.h"
#include "stringcodec/iso885915.h"
#include "stringcodec/jisx0201.h"
#include "stringcodec/jisx0208.h"
#include "stringcodec/utf16.h"
#include "stringcodec/utf8.h"
#include "stringcodec/windows1252.h"

#include <bit>
#include <stdexcept>

namespace Orv::StringCodec {

namespace {

template<class C>
std::unique_ptr<Codec> make(ErrorMode mode)
{
    return std::make_unique<C>(mode);
}

template<Utf16::Endian E>
std::unique_ptr<Codec> make_utf16(ErrorMode mode)
{
    return std::make_unique<Utf16>(mode, E);
}

struct Entry {
    const char *name;
    std::unique_ptr<Codec> (*make)(ErrorMode);
};

// Names as normalised_name leaves them, lower-case letters and digits; aliases share a factory.
const Entry codecs[] = {
    {"ascii", make<Ascii>},
    {"iso2022jp", make<Iso2022Jp>},
    {"iso646fi", make<Iso646Fi>},
    {"iso88591", make<Iso88591>},
    {"latin1", make<Iso88591>},
    {"iso885915", make<Iso885915>},
    {"latin9", make<Iso885915>},
    {"jisx0201", make<JisX0201>},
    {"jisx0208", make<JisX0208>},
    {"utf8", make<Utf8>},
    {"utf16", make_utf16<Utf16::AUTO>},
    {"utf16be", make_utf16<Utf16::BIG>},
    {"utf16le", make_utf16<Utf16::LITTLE>},
    {"windows1252", make<Windows1252>},
    {"cp1252", make<Windows1252>},
};

// The C locale's classes, independent of the program's locale.
std::string normalised_name(const std::string &name)
{
    std::string out;
    // Everything but ASCII letters and digits is dropped: «ISO-8859-15» becomes «iso885915».
    for (char ch: name) {
        if (ch >= 'A' && ch <= 'Z')
            out += static_cast<char>(ch - 'A' + 'a');
        else if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'))
            out += ch;
    }
    return out;
}

ErrorMode error_mode(const std::string &text)
{
    // Exact, case-sensitive words: «Throw» is an invalid_argument.
    if (text == "throw")
        return THROW;
    if (text == "ignore")
        return IGNORE;
    if (text == "trans" || text == "transliterate")
        return TRANSLITERATE;
    throw std::invalid_argument("invalid error mode");
}

} // namespace

std::unique_ptr<Codec> create_codec(const std::string &text)
{
    const std::size_t colon = text.find(':');
    // Without a colon the mode is THROW, not the codec's DEFAULT, and substr(0, npos) takes the
    // whole text; the mode text is not normalised.
    const ErrorMode mode = colon == std::string::npos ? THROW : error_mode(text.substr(colon + 1));
    const std::string name = normalised_name(text.substr(0, colon));
    for (const Entry &entry: codecs)
        if (name == entry.name)
            return entry.make(mode);
    throw std::invalid_argument("unknown string codec");
}

std::unique_ptr<Codec> detect_codec(const std::string &bytes)
{
    bool ascii = true, utf8 = true, latin1 = true;
    int expected = 0; // continuation bytes
    for (char ch: bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            if (expected > 0) {
                utf8 = false;
                expected = 0;
            }
            continue;
        }
        ascii = false;
        // 80 to 9F are C1 controls in Latin-1 and rule it out; as a continuation each byte uses up
        // one expected byte, and a stray one rules out UTF-8.
        if (b < 0xC0) {
            if (b < 0xA0)
                latin1 = false;
            if (expected > 0)
                --expected;
            else
                utf8 = false;
        } else if (expected > 0) {
            utf8 = false;
            expected = 0;
        } else {
            // A lead byte's leading ones give the sequence length: C3 (110xxxxx) expects one
            // continuation byte, E2 two.
            expected = std::countl_one(b) - 1;
        }
    }
    // Narrowest first: «café» as 63 61 66 C3 A9 passes both UTF-8 and Latin-1 and is taken as
    // UTF-8.
    if (ascii)
        return std::make_unique<Ascii>(THROW);
    if (utf8)
        return std::make_unique<Utf8>(THROW);
    if (latin1)
        return std::make_unique<Iso88591>(THROW);
    return std::make_unique<Windows1252>(THROW);
}

} // namespace Orv::StringCodec
