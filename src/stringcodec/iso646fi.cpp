/*
 * Encodes and decodes ISO-646-FI through one table of the nine positions that differ from ASCII.
 * Encoding searches it by code point and decoding by byte, and everything else passes through as
 * its own value below 80.
 */
#include "stringcodec/iso646fi.h"

#include "stringcodec/table_lookup.h"

#include <iterator>

namespace Orv::StringCodec {

namespace {

constexpr const char name[] = "ISO-646-FI";

// (code point, byte) where the set differs from ASCII.
constexpr unichar pairs[][2] = {
    {0x00C4, 0x5B}, {0x00C5, 0x5D}, {0x00D6, 0x5C}, {0x00DC, 0x5E}, {0x00E4, 0x7B},
    {0x00E5, 0x7D}, {0x00E9, 0x60}, {0x00F6, 0x7C}, {0x00FC, 0x7E},
};

} // namespace

const char *Iso646Fi::get_name() const { return name; }

template<>
void StatelessCodec<Iso646Fi>::Encoder::encode_char(unichar c, std::string &out)
{
    // A code point with no pair comes back as itself, so U+00C9 gives C9 and goes to unencodable.
    const unichar byte = table_lookup(pairs, std::size(pairs), c, 0);
    if (byte < 0x80)
        out += static_cast<char>(byte);
    else
        unencodable(c, out, name);
}

template<>
void StatelessCodec<Iso646Fi>::Encoder::transliterate(unichar, std::string &out)
{
    out += '?';
}

template<>
unichar StatelessCodec<Iso646Fi>::Decoder::decode_char(const std::string &input, iterator &cursor)
{
    return decode_byte(input, cursor,
                       [](unsigned char b) {
                           // Byte 5B finds its pair and gives U+00C4; byte 41 has none and gives
                           // itself.
                           return b < 0x80 ? table_lookup(pairs, std::size(pairs), b, 1) : no_char;
                       },
                       "undefined ISO-646-FI character");
}

} // namespace Orv::StringCodec
