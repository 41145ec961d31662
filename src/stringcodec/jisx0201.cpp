/*
 * Maps single bytes both ways with fixed arithmetic rather than a table. The two Roman
 * substitutions are tested one by one, and the katakana block is a constant offset from its code
 * points.
 */
#include "stringcodec/jisx0201.h"

namespace Orv::StringCodec {

namespace {

constexpr const char name[] = "JIS X 0201";

} // namespace

const char *JisX0201::get_name() const { return name; }

template<>
void StatelessCodec<JisX0201>::Encoder::encode_char(unichar c, std::string &out)
{
    // Backslash and tilde are excluded because their bytes belong to U+00A5 and U+203E. The offset
    // FEC0 below takes U+FF61 to A1 and U+FF9F to DF.
    if (c < 0x80 && c != 0x5C && c != 0x7E)
        out += static_cast<char>(c);
    else if (c == 0x00A5)
        out += '\x5C';
    else if (c == 0x203E)
        out += '\x7E';
    else if (c >= 0xFF61 && c <= 0xFF9F)
        out += static_cast<char>(c - 0xFEC0);
    else
        unencodable(c, out, name);
}

template<>
void StatelessCodec<JisX0201>::Encoder::transliterate(unichar, std::string &out)
{
    out += '?';
}

template<>
unichar StatelessCodec<JisX0201>::Decoder::decode_char(const std::string &input, iterator &cursor)
{
    return decode_byte(input, cursor,
                       [](unsigned char b) -> unichar {
                           if (b == 0x5C)
                               return 0x00A5;
                           if (b == 0x7E)
                               return 0x203E;
                           if (b < 0x80)
                               return b;
                           // Bytes 80 to A0 and E0 to FF have no character and give no_char.
                           if (b >= 0xA1 && b <= 0xDF)
                               return b + 0xFEC0;
                           return no_char;
                       },
                       "undefined JIS X 0201 character");
}

} // namespace Orv::StringCodec
