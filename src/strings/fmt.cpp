/*
 * Parses a printf-style conversion text into the fields of Fmt and copies those fields onto a
 * standard stream. Parsing layers onto the current fields rather than resetting them. Flags only
 * ever switch on. Width is always reset, but precision changes only when a '.' appears. The final
 * letter picks the type and either the base or the float mode. apply then maps the fields to
 * iostream flags.
 */
#include "strings/fmt.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>

namespace Orv {

Fmt::Fmt(const char *text)
{
    parse(text);
}

void Fmt::parse(const char *text)
{
    parse(text, text + std::strlen(text));
}

void Fmt::parse(const char *text, const char *end)
{
    // A NUL byte inside the range ends the text, as it would a C string;
    // reads stop at end, which stands for one.
    const auto at = [end](const char *q) { return q < end ? *q : '\0'; };
    // The thrown text runs up to the first NUL or end, matching what was actually parsed.
    const auto fail = [&] { throw format_error(std::string(text, std::find(text, end, '\0'))); };
    const char *p = text;
    // The leading '%' is optional, so "08.3f" and "%08.3f" parse alike.
    if (at(p) == '%')
        ++p;
    for (;; ++p) {
        if (at(p) == '#')
            showbase = showpoint = true;
        else if (at(p) == '0')
            fill = '0';
        else if (at(p) == '-')
            align = LEFT;
        else if (at(p) == '+')
            showpos = true;
        else
            break;
    }
    // Left alignment cancels zero fill: "-05d" pads with spaces on the right. This also holds when
    // align was already LEFT before this parse.
    if (align == LEFT)
        fill = ' ';
    // Without digits the width becomes 0, while precision keeps its previous value; "%.f" sets
    // precision to 0.
    width = 0;
    for (; at(p) >= '0' && at(p) <= '9'; ++p)
        width = width * 10 + std::uint32_t(at(p) - '0');
    if (at(p) == '.') {
        precision = 0;
        for (++p; at(p) >= '0' && at(p) <= '9'; ++p)
            precision = precision * 10 + std::uint32_t(at(p) - '0');
    }
    type = NUMERIC;
    switch (at(p)) {
    case 'd': case 'u': base = 10; break;
    case 'x': case 'X': base = 16; break;
    case 'o': base = 8; break;
    case 'b': base = 2; break;
    // 'i' writes decimal but lets readers detect a base prefix.
    case 'i': base = 0; break;
    case 'e': case 'E': floatmode = SCIENTIFIC; break;
    case 'f': case 'F': floatmode = FIXED; break;
    case 'g': case 'G': floatmode = AUTOFLOAT; break;
    // 'p' is hexadecimal with the base prefix forced on.
    case 'p': case 'P': base = 16; showbase = true; break;
    case 'c': type = CHAR; break;
    case 's': type = STRING; break;
    default: fail();
    }
    // uppercase is only ever set here, never cleared, so a field already true stays true.
    switch (at(p)) {
    case 'E': case 'F': case 'G': case 'P': case 'X': uppercase = true; break;
    default: break;
    }
    // Exactly one letter must end the text; "5dx" fails here.
    if (at(p + 1) != '\0')
        fail();
}

void Fmt::apply(std::ostream &os) const
{
    std::ios_base::fmtflags flags{};
    if (uppercase)
        flags |= std::ios_base::uppercase;
    if (showpos)
        flags |= std::ios_base::showpos;
    if (showpoint)
        flags |= std::ios_base::showpoint;
    if (showbase)
        flags |= std::ios_base::showbase;
    // Zero fill maps to internal padding, which puts the fill between sign or base prefix and the
    // digits.
    if (fill == '0')
        flags |= std::ios_base::internal;
    else
        flags |= align == LEFT ? std::ios_base::left : std::ios_base::right;
    if (floatmode == SCIENTIFIC)
        flags |= std::ios_base::scientific;
    else if (floatmode == FIXED)
        flags |= std::ios_base::fixed;
    // iostreams have no binary mode, so base 2 and base 0 both fall back to decimal.
    flags |= base == 16 ? std::ios_base::hex
           : base == 8  ? std::ios_base::oct
                        : std::ios_base::dec;
    os.flags(flags);
    // Only the low 8 bits of fill reach the stream.
    os.fill(static_cast<char>(fill & 0xff));
    os.width(width);
    os.precision(precision);
}

} // namespace Orv
