#include "strings/lexical.h"

#include "strings/put_digits.h"
#include "strings/scratch_buffer.h"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace Orv {

void LexicalConverter::result(const char *begin, const char *end)
{
    const std::size_t len = static_cast<std::size_t>(end - begin);
    filled = true;
    if (len >= fmt.width) {
        buf.assign(begin, len);
        return;
    }
    const char pad = static_cast<char>(fmt.fill & 0xff);
    if (fmt.align == Fmt::LEFT) {
        buf.assign(begin, len);
        buf.append(fmt.width - len, pad);
    } else {
        buf.assign(fmt.width - len, pad);
        buf.append(begin, len);
    }
}

const std::string &LexicalConverter::get() const
{
    if (!filled)
        throw lexical_error("conversion not performed");
    return buf;
}

namespace {

// The digits go into a scratch buffer big enough for every text of T (base 2
// plus sign and a two-character prefix) or for the width, whichever is larger.
template<class T>
void write_integer(LexicalConverter &c, T value)
{
    using U = std::make_unsigned_t<T>;
    const Fmt &f = c.get_fmt();
    if (f.type == Fmt::CHAR) {
        const char ch = static_cast<char>(static_cast<unsigned char>(value));
        c.result(&ch, &ch + 1);
        return;
    }

    constexpr std::size_t fixed = std::numeric_limits<U>::digits + 3;
    ScratchBuffer buf(std::max<std::size_t>(fixed, f.width));
    c.result(put_digits(value, f, buf.end()), buf.end());
}

} // namespace

void operator<<(LexicalConverter &c, char v)
{
    if (c.get_fmt().type == Fmt::NUMERIC)
        write_integer(c, static_cast<signed char>(v));
    else
        c.result(&v, &v + 1);
}

void operator<<(LexicalConverter &c, signed char v) { write_integer(c, v); }
void operator<<(LexicalConverter &c, short v) { write_integer(c, v); }
void operator<<(LexicalConverter &c, int v) { write_integer(c, v); }
void operator<<(LexicalConverter &c, long v) { write_integer(c, v); }
void operator<<(LexicalConverter &c, long long v) { write_integer(c, v); }
void operator<<(LexicalConverter &c, unsigned char v) { write_integer(c, v); }
void operator<<(LexicalConverter &c, unsigned short v) { write_integer(c, v); }
void operator<<(LexicalConverter &c, unsigned int v) { write_integer(c, v); }
void operator<<(LexicalConverter &c, unsigned long v) { write_integer(c, v); }
void operator<<(LexicalConverter &c, unsigned long long v) { write_integer(c, v); }

void operator<<(LexicalConverter &c, bool v)
{
    if (c.get_fmt().type == Fmt::STRING)
        c.result(v ? "true" : "false");
    else
        c.result(v ? "1" : "0");
}

void operator<<(LexicalConverter &c, const std::string &v)
{
    if (c.get_fmt().type == Fmt::NUMERIC)
        throw format_mismatch("string conversion with numeric format");
    c.result(v);
}

void operator<<(LexicalConverter &c, const char *v)
{
    const std::string s(v); // a null pointer throws std::logic_error here
    c << s;
}

} // namespace Orv
