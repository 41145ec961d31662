#include "strings/format.h"

namespace Orv {

Formatter::Formatter(const std::string &fmt): own(fmt), fmt(own)
{
    advance();
}

Formatter::Formatter(Borrowed, const std::string &fmt): fmt(fmt)
{
    advance();
}

Formatter::Formatter(const Formatter &other): own(other.fmt), fmt(own), pos(other.pos), result(other.result)
{
}

Formatter &Formatter::operator=(const Formatter &other)
{
    if (this != &other) {
        own = other.fmt;
        fmt = own;
        pos = other.pos;
        result = other.result;
    }
    return *this;
}

void Formatter::make_room(std::size_t size)
{
    // When the text outgrows its block, one new block takes the rest of the
    // format text too, with room to spare for later conversions.
    if (result.size() + size > result.capacity())
        result.reserve(result.size() + size + (fmt.size() - pos) + 32);
}

void Formatter::advance()
{
    const char *const text = fmt.data();
    const std::size_t n = fmt.size();
    while (pos < n) {
        // Copy the literal run up to the next '%' in one go; runs are short,
        // so a plain loop finds the '%' sooner than a library search.
        std::size_t pct = pos;
        while (pct < n && text[pct] != '%')
            ++pct;
        make_room(pct - pos);
        result.append(text + pos, pct - pos);
        pos = pct;
        if (pos == n)
            break;
        ++pos;
        if (pos == n)
            throw format_error("Malformed format string");
        if (text[pos] != '%')
            return;
        result += '%';
        ++pos;
    }
}

Fmt Formatter::get_conversion()
{
    const char *const text = fmt.data();
    const std::size_t n = fmt.size();
    if (pos == n)
        throw format_error("Too many arguments for format");
    std::size_t end = pos;
    while (end < n && !((text[end] >= 'A' && text[end] <= 'Z') || (text[end] >= 'a' && text[end] <= 'z')))
        ++end;
    if (end == n)
        throw format_error("Malformed format string");
    ++end;
    Fmt f;
    const std::size_t begin = pos;
    pos = end;
    f.parse(text + begin, text + end);
    return f;
}

const std::string &Formatter::str() const &
{
    if (pos != fmt.size())
        throw format_error("Too few arguments for format");
    return result;
}

std::string Formatter::str() &&
{
    if (pos != fmt.size())
        throw format_error("Too few arguments for format");
    return std::move(result);
}

} // namespace Orv
