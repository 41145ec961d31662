/*
 * Encodes and decodes ASCII byte for byte, with transliteration spelling Latin-1 letters without
 * accents.
 */
#include "stringcodec/ascii.h"

namespace Orv::StringCodec {

namespace {

constexpr const char name[] = "ASCII";

// U+00C0 to U+00FF; null where only '?' will do.
constexpr const char *latin1_letters[64] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O", "O", "O", "x", "O", "U", "U", "U", "U", "Y", "T", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", "/", "o", "u", "u", "u", "u", "y", "t", "y",
};

} // namespace

const char *Ascii::get_name() const { return name; }

template<>
void StatelessCodec<Ascii>::Encoder::encode_char(unichar c, std::string &out)
{
    // From U+0080 up, unencodable applies the error mode and in TRANSLITERATE calls transliterate
    // below.
    if (c < 0x80)
        out += static_cast<char>(c);
    else
        unencodable(c, out, name);
}

template<>
void StatelessCodec<Ascii>::Encoder::transliterate(unichar c, std::string &out)
{
    // Example: U+00C6 is index 6 and gives «AE»; U+20AC lies outside the table and gives '?'.
    if (c >= 0xC0 && c <= 0xFF)
        out += latin1_letters[c - 0xC0];
    else
        out += '?';
}

template<>
unichar StatelessCodec<Ascii>::Decoder::decode_char(const std::string &input, iterator &cursor)
{
    // Bytes 80 to FF map to no_char, so decode_byte treats each as an error of one byte.
    return decode_byte(
        input, cursor, [](unsigned char b) { return b < 0x80 ? unichar(b) : no_char; },
        "undefined ASCII character");
}

} // namespace Orv::StringCodec
