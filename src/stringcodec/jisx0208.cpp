/*
 * Converts between code points and JIS X 0208 positions through the generated tables, and builds
 * the two-byte codec on them. Decoding indexes an array by position, and encoding does a binary
 * search of a list of pairs sorted by code point.
 */
#include "stringcodec/jisx0208.h"

#include "stringcodec/jisx0208_table.h"

#include <algorithm>
#include <iterator>

namespace Orv::StringCodec {

namespace {

constexpr const char name[] = "JIS X 0208";

} // namespace

unichar jisx0208_to_ucs(KuTen p)
{
    // Rows and cells both run 1 to 94, so ku 1, ten 1 reads forward[0] and ku 2, ten 1 reads
    // forward[94].
    if (p.ku < 1 || p.ku > jisx0208::rows || p.ten < 1 || p.ten > jisx0208::rows)
        return no_char;
    return jisx0208::forward[(p.ku - 1) * jisx0208::rows + (p.ten - 1)];
}

KuTen ucs_to_jisx0208(unichar c)
{
    // The table holds 16-bit code points, so nothing above FFFF can be found.
    if (c > 0xFFFF)
        return {};
    const auto *begin = std::begin(jisx0208::reverse);
    const auto *end = begin + jisx0208::count;
    // Only the first count pairs are searched, which leaves out the trailing (0, 0).
    const auto *pair = std::lower_bound(
        begin, end, c, [](const std::uint16_t (&entry)[2], unichar key) { return entry[0] < key; });
    if (pair == end || (*pair)[0] != c)
        return {};
    // Ku sits in the high byte and ten in the low, so 0x0121 is ku 1, ten 33.
    const std::uint16_t position = (*pair)[1];
    return {static_cast<std::uint16_t>(position >> 8), static_cast<std::uint16_t>(position & 0xFF)};
}

const char *JisX0208::get_name() const { return name; }

template<>
void StatelessCodec<JisX0208>::Encoder::encode_char(unichar c, std::string &out)
{
    const KuTen p = ucs_to_jisx0208(c);
    if (!p) {
        unencodable(c, out, name);
        return;
    }
    // Each number is written as 0x20 plus itself, so ku 1, ten 1 becomes 21 21.
    out += static_cast<char>(0x20 + p.ku);
    out += static_cast<char>(0x20 + p.ten);
}

template<>
void StatelessCodec<JisX0208>::Encoder::transliterate(unichar, std::string &out)
{
    out += "!)";
}

template<>
unichar StatelessCodec<JisX0208>::Decoder::decode_char(const std::string &input,
                                                      iterator &cursor)
{
    const iterator end = input.end();
    if (cursor == end)
        return no_char;
    // A single trailing byte is reported from the cursor to the end.
    if (end - cursor < 2)
        return undecodable(cursor, cursor, end, "incomplete JIS X 0208 character");
    const unsigned char first = static_cast<unsigned char>(cursor[0]);
    const unsigned char second = static_cast<unsigned char>(cursor[1]);
    auto valid = [](unsigned char b) { return b >= 0x21 && b <= 0x7E; };
    // Bytes 21 to 7E give ku and ten of 1 to 94, so the lookup below cannot return no_char.
    if (!valid(first) || !valid(second))
        return undecodable(cursor, cursor, cursor + 2, "invalid JIS X 0208 ku-ten");
    const unichar c = jisx0208_to_ucs({static_cast<std::uint16_t>(first - 0x20),
                                       static_cast<std::uint16_t>(second - 0x20)});
    if (c == 0)
        return undecodable(cursor, cursor, cursor + 2, "undefined JIS X 0208 character");
    // The cursor moves only on success; each error path leaves it to undecodable.
    cursor += 2;
    return c;
}

} // namespace Orv::StringCodec
