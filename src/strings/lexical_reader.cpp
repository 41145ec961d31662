// Readers: strict text-to-value conversion. The target is written only after
// the whole text has been read.
#include "strings/lexical.h"

#include "strings/format.h"
#include "strings/number_parse.h"

namespace Orv {

// A NUMERIC format is refused with format_mismatch before v is touched; any other format copies
// the text unchanged, an empty one included.
void operator>>(const LexicalConverter &c, std::string &v)
{
    const std::string &text = c.get();
    if (c.get_fmt().type == Fmt::NUMERIC)
        throw format_mismatch("string conversion with numeric format");
    v = text;
}

void operator>>(const LexicalConverter &c, bool &v)
{
    const std::string &text = c.get();
    // Only these eight exact spellings pass, case and spacing included: "True" or " 1" throws
    // lexical_error and v keeps its old value.
    if (text == "1" || text == "true" || text == "yes" || text == "on")
        v = true;
    else if (text == "0" || text == "false" || text == "no" || text == "off")
        v = false;
    else
        throw lexical_error(format("conversion of '%s' to boolean", text));
}

void operator>>(const LexicalConverter &c, char &v)
{
    const std::string &text = c.get();
    // With a NUMERIC format the text is a number read as signed char, so "65" gives the byte 65
    // and "200" throws as beyond 8 bits; otherwise it must be exactly one byte, stored as is.
    if (c.get_fmt().type == Fmt::NUMERIC) {
        v = static_cast<char>(parse_integer<signed char>(text, c.get_fmt()));
        return;
    }
    if (text.size() != 1)
        throw lexical_error(format("conversion of '%s' to character", text));
    v = text[0];
}

namespace {

// Integers take the converter's format, whose base decides prefixes and digits; floats ignore the
// format and read decimal text only.
template<class T>
void read_integer(const LexicalConverter &c, T &v)
{
    v = parse_integer<T>(c.get(), c.get_fmt());
}

template<class T>
void read_float(const LexicalConverter &c, T &v)
{
    v = parse_float<T>(c.get());
}

} // namespace

// Each overload only forwards to one of the two templates above, so a change of rule belongs in
// parse_integer or parse_float.
void operator>>(const LexicalConverter &c, signed char &v) { read_integer(c, v); }
void operator>>(const LexicalConverter &c, unsigned char &v) { read_integer(c, v); }
void operator>>(const LexicalConverter &c, short &v) { read_integer(c, v); }
void operator>>(const LexicalConverter &c, unsigned short &v) { read_integer(c, v); }
void operator>>(const LexicalConverter &c, int &v) { read_integer(c, v); }
void operator>>(const LexicalConverter &c, unsigned int &v) { read_integer(c, v); }
void operator>>(const LexicalConverter &c, long &v) { read_integer(c, v); }
void operator>>(const LexicalConverter &c, unsigned long &v) { read_integer(c, v); }
void operator>>(const LexicalConverter &c, long long &v) { read_integer(c, v); }
void operator>>(const LexicalConverter &c, unsigned long long &v) { read_integer(c, v); }
void operator>>(const LexicalConverter &c, float &v) { read_float(c, v); }
void operator>>(const LexicalConverter &c, double &v) { read_float(c, v); }
void operator>>(const LexicalConverter &c, long double &v) { read_float(c, v); }

} // namespace Orv
