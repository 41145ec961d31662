/*
 * Writes code points as UTF-8 chosen by their range, and reads them back by counting the leading
 * ones of the lead byte. The assembled value is then checked for shortest form, the U+10FFFF limit
 * and is_encodable.
 */
#include "stringcodec/utf8.h"

#include <bit>
#include <cstdint>

namespace Orv::StringCodec {

namespace {

void put_utf8(unichar c, std::string &out)
{
    auto put = [&out](std::uint32_t byte) { out += static_cast<char>(byte); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        // U+00E9 gives C0 | 3 and 80 | 29, that is C3 A9.
        put(0xC0 | c >> 6);
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | c >> 12);
        put(0x80 | (c >> 6 & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | c >> 18);
        put(0x80 | (c >> 12 & 0x3F));
        put(0x80 | (c >> 6 & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

} // namespace

const char *Utf8::get_name() const { return "UTF-8"; }

template<>
void StatelessCodec<Utf8>::Encoder::encode_char(unichar c, std::string &out)
{
    if (is_encodable(c))
        put_utf8(c, out);
    else
        unencodable(c, out, "UTF-8");
}

template<>
void StatelessCodec<Utf8>::Encoder::transliterate(unichar, std::string &out)
{
    put_utf8(replacement_char, out);
}

template<>
unichar StatelessCodec<Utf8>::Decoder::decode_char(const std::string &input, iterator &cursor)
{
    const iterator end = input.end();
    if (cursor == end)
        return no_char;
    iterator p = cursor;
    const unsigned char lead = static_cast<unsigned char>(*p++);
    if (lead < 0x80) {
        cursor = p;
        return lead;
    }
    // Bytes 80 to BF continue a sequence and cannot start one.
    if (lead < 0xC0)
        return undecodable(cursor, cursor, p, "stray UTF-8 head byte");

    // FE and FF announce seven and eight bytes; 64 bits hold their values,
    // so they meet the same checks as the shorter forms.
    const int length = std::countl_one(lead);
    // The mask drops the length prefix and its ending zero: E2 has three ones, the mask is 0F and
    // the value starts at 2.
    std::uint64_t value = lead & (0xFFu >> (length + 1));
    for (int i = 1; i < length; ++i) {
        // A missing byte or one that is not a continuation ends the sequence, and the error covers
        // only the bytes read so far.
        if (p == end || (static_cast<unsigned char>(*p) & 0xC0) != 0x80)
            return undecodable(cursor, cursor, p, "incomplete UTF-8 character");
        value = value << 6 | (static_cast<unsigned char>(*p++) & 0x3F);
    }
    // For three bytes or more, 5n − 4 is the bit of the smallest value of that length (11 for
    // three, 16 for four). For two bytes it gives only 6, hence the test against 80: C1 81
    // assembles to 41 and is rejected.
    if (value >> (5 * length - 4) == 0 || value < 0x80)
        return undecodable(cursor, cursor, p, "denormalized UTF-8 sequence");
    if (value > 0x10FFFF || !is_encodable(static_cast<unichar>(value)))
        return undecodable(cursor, cursor, p, "undefined UTF-8 character");
    cursor = p;
    return static_cast<unichar>(value);
}

} // namespace Orv::StringCodec
