#include "strings/format.h"

namespace Orv {

Formatter::Formatter(const std::string &fmt): fmt(fmt)
{
    advance();
}

void Formatter::advance()
{
    const std::size_t n = fmt.size();
    while (pos < n) {
        // Copy the literal run up to the next '%' in one go.
        std::size_t pct = fmt.find('%', pos);
        if (pct == std::string::npos)
            pct = n;
        result.append(fmt, pos, pct - pos);
        pos = pct;
        if (pos == n)
            break;
        ++pos;
        if (pos == n)
            throw format_error("Malformed format string");
        if (fmt[pos] != '%')
            return;
        result += '%';
        ++pos;
    }
}

Fmt Formatter::get_conversion()
{
    const std::size_t n = fmt.size();
    if (pos == n)
        throw format_error("Too many arguments for format");
    std::size_t end = pos;
    while (end < n && !((fmt[end] >= 'A' && fmt[end] <= 'Z') ||
                        (fmt[end] >= 'a' && fmt[end] <= 'z')))
        ++end;
    if (end == n)
        throw format_error("Malformed format string");
    ++end;
    // Fmt parses a NUL-terminated text; nearly every conversion fits on
    // the stack.
    char conversion[32];
    const std::size_t len = end - pos;
    Fmt f;
    if (len < sizeof conversion) {
        fmt.copy(conversion, len, pos);
        conversion[len] = '\0';
        pos = end;
        f.parse(conversion);
    } else {
        const std::string long_conversion = fmt.substr(pos, len);
        pos = end;
        f.parse(long_conversion.c_str());
    }
    return f;
}

const std::string &Formatter::str() const
{
    if (pos != fmt.size())
        throw format_error("Too few arguments for format");
    return result;
}

} // namespace Orv
