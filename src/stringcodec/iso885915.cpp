/*
 * Encodes and decodes ISO-8859-15 as ISO-8859-1 with eight table pairs overriding single
 * positions. Both directions go through table_lookup, by code point to encode and by byte to
 * decode.
 */
#include "stringcodec/iso885915.h"

#include "stringcodec/table_lookup.h"

#include <iterator>

namespace Orv::StringCodec {

namespace {

constexpr const char name[] = "ISO-8859-15";

// (code point, byte) where the set differs from ISO-8859-1.
constexpr unichar pairs[][2] = {
    {0x0152, 0xBC}, {0x0153, 0xBD}, {0x0160, 0xA6}, {0x0161, 0xA8},
    {0x0178, 0xBE}, {0x017D, 0xB4}, {0x017E, 0xB8}, {0x20AC, 0xA4},
};

} // namespace

const char *Iso885915::get_name() const { return name; }

template<>
void StatelessCodec<Iso885915>::Encoder::encode_char(unichar c, std::string &out)
{
    // U+20AC gives A4, and U+00A4 meets A4 in the byte column, so it gets no_char. U+0100 has no
    // pair and comes back as itself, then fails the check.
    const unichar byte = table_lookup(pairs, std::size(pairs), c, 0);
    if (byte < 0x100)
        out += static_cast<char>(byte);
    else
        unencodable(c, out, name);
}

template<>
void StatelessCodec<Iso885915>::Encoder::transliterate(unichar, std::string &out)
{
    out += '?';
}

template<>
unichar StatelessCodec<Iso885915>::Decoder::decode_char(const std::string &input, iterator &cursor)
{
    // A byte in the table gives its pair's code point and any other gives its own value, since no
    // code point in the table is below 100; the empty message has no case to describe.
    return decode_byte(input, cursor,
                       [](unsigned char b) { return table_lookup(pairs, std::size(pairs), b, 1); },
                       "");
}

} // namespace Orv::StringCodec
