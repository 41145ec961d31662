#include "stringcodec/iso2022jp.h"

#include "stringcodec/ascii.h"
#include "stringcodec/jisx0201.h"
#include "stringcodec/jisx0208.h"

#include <stdexcept>

namespace Orv::StringCodec {

namespace {

constexpr char esc = '\x1B';

// The escape sequence that selects each set, ESC included.
constexpr const char *escapes[] = {"\x1B(B", "\x1B(J", "\x1B$B"};

// The set an escape sequence of three bytes selects, or -1. ESC $ @ is the
// older form of ESC $ B.
int set_of(char intermediate, char final)
{
    if (intermediate == '(' && final == 'B')
        return 0;
    if (intermediate == '(' && final == 'J')
        return 1;
    if (intermediate == '$' && (final == 'B' || final == '@'))
        return 2;
    return -1;
}

} // namespace

const char *Iso2022Jp::get_name() const { return "ISO-2022-JP"; }

void Iso2022Jp::Encoder::switch_mode(int set, std::string &out)
{
    if (set < 0 || set > 2)
        throw std::invalid_argument("Iso2022Jp::Encoder::switch_mode");
    mode = set;
    out += escapes[set];
}

void Iso2022Jp::Encoder::encode_char(unichar c, std::string &out)
{
    if (c < 0x80) {
        // JIS X 0201 Roman differs from ASCII only at 5C and 7E.
        const bool roman_differs = c == 0x5C || c == 0x7E;
        if (mode == 2 || (mode == 1 && roman_differs))
            switch_mode(0, out);
        out += static_cast<char>(c);
        return;
    }
    if (c == 0x00A5 || c == 0x203E) {
        if (mode != 1)
            switch_mode(1, out);
        out += c == 0x00A5 ? '\x5C' : '\x7E';
        return;
    }
    const KuTen p = ucs_to_jisx0208(c);
    if (!p) {
        unencodable(c, out, "ISO-2022-JP");
        return;
    }
    if (mode != 2)
        switch_mode(2, out);
    out += static_cast<char>(0x20 + p.ku);
    out += static_cast<char>(0x20 + p.ten);
}

void Iso2022Jp::Encoder::transliterate(unichar, std::string &out)
{
    sync(out);
    out += '?';
}

void Iso2022Jp::Encoder::sync(std::string &out)
{
    if (mode != 0)
        switch_mode(0, out);
}

void Iso2022Jp::Encoder::reset() { mode = 0; }

Iso2022Jp::Decoder::Decoder(ErrorMode mode)
    : Codec::Decoder(mode), set_decoder(std::make_unique<Ascii::Decoder>(THROW))
{
}

void Iso2022Jp::Decoder::switch_mode(int set)
{
    mode = set;
    switch (set) {
    case 0:
        set_decoder = std::make_unique<Ascii::Decoder>(THROW);
        break;
    case 1:
        set_decoder = std::make_unique<JisX0201::Decoder>(THROW);
        break;
    case 2:
        set_decoder = std::make_unique<JisX0208::Decoder>(THROW);
        break;
    default:
        set_decoder.reset();
    }
}

void Iso2022Jp::Decoder::reset() { switch_mode(0); }

// A known sequence is ESC and two bytes, the second of them the final byte
// (40 to 5A) and the first not; so looking at those two bytes finds exactly
// the sequences a scan up to the final byte would, and an unknown or cut-off
// sequence leaves the bytes after ESC to be decoded as text.
unichar Iso2022Jp::Decoder::decode_char(const std::string &input, iterator &cursor)
{
    const iterator end = input.end();
    while (cursor != end) {
        if (*cursor != esc) {
            if (!set_decoder)
                throw std::logic_error("no sub-decoder");
            return set_decoder->decode_char(input, cursor);
        }
        const int set = end - cursor >= 3 ? set_of(cursor[1], cursor[2]) : -1;
        if (set < 0) {
            ++cursor;
            return 0x1B;
        }
        switch_mode(set);
        cursor += 3;
    }
    return no_char;
}

} // namespace Orv::StringCodec
