/*
 * Encodes and decodes Windows-1252 as ISO-8859-1 except for bytes 80 to 9F. Those go through a
 * 32-entry table in which a zero marks an undefined byte; encoding searches the table linearly and
 * decoding indexes it by byte minus 80.
 */
#include "stringcodec/windows1252.h"

#include <cstdint>

namespace Orv::StringCodec {

namespace {

constexpr const char name[] = "Windows-1252";

// Bytes 80 to 9F; 0 is undefined.
constexpr std::uint16_t high_controls[32] = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,
};

} // namespace

const char *Windows1252::get_name() const { return name; }

template<>
void StatelessCodec<Windows1252>::Encoder::encode_char(unichar c, std::string &out)
{
    // Code points 80 to 9F fall through to the table search and are unencodable, because their
    // bytes hold other characters.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        out += static_cast<char>(c);
        return;
    }
    for (unsigned i = 0; i < 32; ++i) {
        // U+20AC is entry 0 and encodes as 80; U+2122 is entry 19 hex and gives 99.
        if (high_controls[i] != 0 && high_controls[i] == c) {
            out += static_cast<char>(0x80 + i);
            return;
        }
    }
    unencodable(c, out, name);
}

template<>
void StatelessCodec<Windows1252>::Encoder::transliterate(unichar, std::string &out)
{
    out += '?';
}

template<>
unichar StatelessCodec<Windows1252>::Decoder::decode_char(const std::string &input,
                                                         iterator &cursor)
{
    return decode_byte(input, cursor,
                       [](unsigned char b) -> unichar {
                           if (b < 0x80 || b > 0x9F)
                               return b;
                           // b is 80 to 9F here, so the index runs 0 to 31. Bytes 81, 8D, 8F, 90
                           // and 9D hold 0 and give no_char.
                           const unichar c = high_controls[b - 0x80];
                           return c != 0 ? c : no_char;
                       },
                       "undefined Windows-1252 character");
}

} // namespace Orv::StringCodec
