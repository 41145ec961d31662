/*
 * Writes built-in values as text under a Fmt, either stored in a LexicalConverter through
 * operator<< or appended straight to a string through append_text. Both paths share the integer
 * rendering in integer_text and the width padding in append_padded, so they yield the same text.
 * An integer is rendered by put_digits into a scratch buffer and passed as a range to a callback
 * that either stores it or appends it. Characters, booleans and strings check the conversion's
 * type before writing, and any throw comes before any output.
 */
#include "strings/lexical.h"

#include "strings/put_digits.h"
#include "strings/scratch_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Orv {

namespace {

// text padded to fmt's width with its fill byte, appended to out.
void append_padded(std::string &out, const Fmt &fmt, const char *begin, const char *end)
{
    const std::size_t len = static_cast<std::size_t>(end - begin);
    // Text at or beyond the width is never cut.
    if (len >= fmt.width) {
        out.append(begin, len);
        return;
    }
    const char pad = static_cast<char>(fmt.fill & 0xff);
    // One reservation covers the text and its padding.
    out.reserve(out.size() + fmt.width);
    if (fmt.align == Fmt::LEFT) {
        out.append(begin, len);
        out.append(fmt.width - len, pad);
    } else {
        out.append(fmt.width - len, pad);
        out.append(begin, len);
    }
}

} // namespace

void LexicalConverter::result(const char *begin, const char *end)
{
    // Built apart and swapped in: the text may lie in the buffer itself.
    std::string text;
    append_padded(text, fmt, begin, end);
    buf.swap(text);
    // get() throws until this flag is set by a first result.
    filled = true;
}

const std::string &LexicalConverter::get() const
{
    if (!filled)
        throw lexical_error("conversion not performed");
    return buf;
}

namespace {

// The text of an integer, handed to put as a range. The digits go into a
// scratch buffer big enough for every text of T (base 2 plus sign and a
// two-character prefix) or for the width, whichever is larger.
template<class T, class Put>
void integer_text(const Fmt &f, T value, Put put)
{
    using U = std::make_unsigned_t<T>;
    if (f.type == Fmt::CHAR) {
        // A CHAR conversion writes only the low byte of the value, so 65 becomes 'A' and -1
        // becomes byte 0xFF.
        const char ch = static_cast<char>(static_cast<unsigned char>(value));
        put(&ch, &ch + 1);
        return;
    }

    // Example: for a 32-bit int, U has 32 digits, so the buffer holds 35 bytes unless the width is
    // larger.
    constexpr std::size_t fixed = std::numeric_limits<U>::digits + 3;
    ScratchBuffer buf(std::max<std::size_t>(fixed, f.width));
    // put_digits writes backwards from the buffer's end and returns where the text begins.
    put(put_digits(value, f, buf.end()), buf.end());
}

template<class T>
void write_integer(LexicalConverter &c, T value)
{
    // result pads again, which changes nothing when put_digits already reached the width.
    integer_text(c.get_fmt(), value, [&c](const char *b, const char *e) { c.result(b, e); });
}

template<class T>
void append_integer(std::string &out, const Fmt &fmt, T value)
{
    integer_text(fmt, value, [&](const char *b, const char *e) { append_padded(out, fmt, b, e); });
}

void check_text_type(const Fmt &fmt)
{
    // Only NUMERIC is rejected; CHAR and STRING both accept a text.
    if (fmt.type == Fmt::NUMERIC)
        throw format_mismatch("string conversion with numeric format");
}

void check_not_null(const char *v)
{
    // The null check runs before the type check, so a null pointer fails the same way under any
    // conversion type.
    if (!v) {
        const std::string s(v); // throws std::logic_error
    }
}

} // namespace

void operator<<(LexicalConverter &c, char v)
{
    // Under a numeric conversion a char is written as the number of its signed byte, e.g. 'A' as
    // 65; otherwise it is written as the character itself.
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
    // The default Fmt type is STRING, so lexical_cast(true) gives "true"; NUMERIC and CHAR
    // conversions give "1" or "0".
    if (c.get_fmt().type == Fmt::STRING)
        c.result(v ? "true" : "false");
    else
        c.result(v ? "1" : "0");
}

void operator<<(LexicalConverter &c, const std::string &v)
{
    check_text_type(c.get_fmt());
    c.result(v);
}

void operator<<(LexicalConverter &c, const char *v)
{
    check_not_null(v);
    check_text_type(c.get_fmt());
    c.result(v, v + std::strlen(v));
}

void append_text(std::string &out, const Fmt &fmt, char v)
{
    // This mirrors the char writer so that the formatter's direct path writes the same text.
    if (fmt.type == Fmt::NUMERIC)
        append_integer(out, fmt, static_cast<signed char>(v));
    else
        append_padded(out, fmt, &v, &v + 1);
}

void append_text(std::string &out, const Fmt &fmt, signed char v) { append_integer(out, fmt, v); }
void append_text(std::string &out, const Fmt &fmt, short v) { append_integer(out, fmt, v); }
void append_text(std::string &out, const Fmt &fmt, int v) { append_integer(out, fmt, v); }
void append_text(std::string &out, const Fmt &fmt, long v) { append_integer(out, fmt, v); }
void append_text(std::string &out, const Fmt &fmt, long long v) { append_integer(out, fmt, v); }
void append_text(std::string &out, const Fmt &fmt, unsigned char v) { append_integer(out, fmt, v); }
void append_text(std::string &out, const Fmt &fmt, unsigned short v) { append_integer(out, fmt, v); }
void append_text(std::string &out, const Fmt &fmt, unsigned int v) { append_integer(out, fmt, v); }
void append_text(std::string &out, const Fmt &fmt, unsigned long v) { append_integer(out, fmt, v); }
void append_text(std::string &out, const Fmt &fmt, unsigned long long v) { append_integer(out, fmt, v); }

void append_text(std::string &out, const Fmt &fmt, const std::string &v)
{
    // The same type check as the writer's keeps the throws of both paths identical.
    check_text_type(fmt);
    append_padded(out, fmt, v.data(), v.data() + v.size());
}

void append_text(std::string &out, const Fmt &fmt, const char *v)
{
    check_not_null(v);
    check_text_type(fmt);
    append_padded(out, fmt, v, v + std::strlen(v));
}

} // namespace Orv
