/*
 * Encodes and decodes UTF-16 in a byte order fixed by the codec or, for AUTO, settled by each
 * decoder. The codec hands its endian and effective error mode to each encoder and decoder it
 * creates. The encoder puts a byte-order mark before its first output. The decoder reads two-byte
 * units, joins surrogate pairs into code points and fixes an AUTO order from the first unit.
 */
#include "stringcodec/utf16.h"

namespace Orv::StringCodec {

namespace {

constexpr bool is_lead_surrogate(unichar u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool is_trail_surrogate(unichar u) { return u >= 0xDC00 && u <= 0xDFFF; }

} // namespace

const char *Utf16::get_name() const
{
    switch (endian) {
    case BIG:
        return "UTF-16-BE";
    case LITTLE:
        return "UTF-16-LE";
    default:
        return "UTF-16";
    }
}

std::unique_ptr<Codec::Encoder> Utf16::create_encoder(ErrorMode mode) const
{
    return std::make_unique<Encoder>(effective_mode(mode), endian);
}

std::unique_ptr<Codec::Decoder> Utf16::create_decoder(ErrorMode mode) const
{
    return std::make_unique<Decoder>(effective_mode(mode), endian);
}

// AUTO is stored as BIG, so an AUTO encoder writes FE FF and then big-endian units.
Utf16::Encoder::Encoder(ErrorMode mode, Endian endian)
    : Codec::Encoder(mode), endian(endian == AUTO ? BIG : endian)
{
}

void Utf16::Encoder::put_unit(std::uint32_t unit, std::string &out) const
{
    const char high = static_cast<char>(unit >> 8 & 0xFF);
    const char low = static_cast<char>(unit & 0xFF);
    if (endian == LITTLE) {
        out += low;
        out += high;
    } else {
        out += high;
        out += low;
    }
}

void Utf16::Encoder::put_pending_mark(std::string &out)
{
    if (bom_pending) {
        // The flag is cleared after one mark, so later calls on this encoder write none.
        put_unit(0xFEFF, out);
        bom_pending = false;
    }
}

void Utf16::Encoder::encode_char(unichar c, std::string &out)
{
    if (!is_encodable(c)) {
        unencodable(c, out, "UTF-16");
        return;
    }
    put_pending_mark(out);
    if (c < 0x10000) {
        put_unit(c, out);
    } else {
        // U+1F600 minus 10000 is F600; its high ten bits, 3D, give D83D and its low ten bits, 200,
        // give DE00.
        put_unit(0xD800 + ((c - 0x10000) >> 10), out);
        put_unit(0xDC00 + (c & 0x3FF), out);
    }
}

// The mark comes first so that the output still opens with it: a mark after
// the replacement would read as a character U+FEFF, and an AUTO decoder
// would take the wrong order.
void Utf16::Encoder::transliterate(unichar, std::string &out)
{
    put_pending_mark(out);
    put_unit(replacement_char, out);
}

unichar Utf16::Decoder::read_unit(const std::string &input, iterator start, iterator &cursor)
{
    const iterator end = input.end();
    // Only with two bytes present does the cursor advance; otherwise the result is what
    // undecodable gives for the span from start to the end.
    if (end - cursor < 2)
        return undecodable(cursor, start, end, "incomplete UTF-16 character");
    const unichar first = static_cast<unsigned char>(cursor[0]);
    const unichar second = static_cast<unsigned char>(cursor[1]);
    cursor += 2;
    // Bytes 41 00 read as 0041 little-endian and as 4100 big-endian.
    return endian == LITTLE ? first | second << 8 : first << 8 | second;
}

unichar Utf16::Decoder::decode_char(const std::string &input, iterator &cursor)
{
    const iterator end = input.end();
    if (cursor == end)
        return no_char;
    const iterator start = cursor;
    iterator p = cursor;
    unichar u = read_unit(input, start, p);
    // A no_char from read_unit ends decoding here, with the cursor where read_unit left p.
    if (u == no_char) {
        cursor = p;
        return no_char;
    }

    if (endian == AUTO) {
        // While AUTO, the unit is read big-endian. Only FF FE selects little-endian; FE FF is
        // dropped as a mark, and any other first unit, even a character, makes the order
        // big-endian.
        bool mark = u == 0xFEFF;
        if (u == 0xFFFE) {
            endian = LITTLE;
            mark = true;
        } else {
            endian = BIG;
        }
        if (mark) {
            // A mark alone yields no character.
            if (p == end) {
                cursor = p;
                return no_char;
            }
            // The unit after the mark is read in the order just chosen.
            u = read_unit(input, start, p);
            if (u == no_char) {
                cursor = p;
                return no_char;
            }
        }
    }

    if (is_lead_surrogate(u)) {
        // Two bytes back from p is where the lead began, the span of any error about it.
        const iterator lead = p - 2;
        if (p != end) {
            iterator q = p;
            // The trail is read through the copy q, so a unit that is not a trail stays unread and
            // becomes the next character.
            const unichar trail = read_unit(input, start, q);
            if (is_trail_surrogate(trail)) {
                cursor = q;
                // D83D then DE00 gives (3D << 10) + 200 + 10000, which is U+1F600.
                return 0x10000 + ((u & 0x3FF) << 10) + (trail & 0x3FF);
            }
            if (trail == no_char) {
                cursor = p;
                return no_char;
            }
        }
        // A lead at the end of input, or one followed by a unit that is not a trail, is an error
        // over the lead's two bytes alone.
        u = undecodable(p, lead, p, "incomplete UTF-16 surrogate pair");
    } else if (is_trail_surrogate(u)) {
        // A trail with no lead before it is an error over its own two bytes.
        u = undecodable(p, p - 2, p, "stray UTF-16 trail surrogate");
    }
    cursor = p;
    return u;
}

} // namespace Orv::StringCodec
