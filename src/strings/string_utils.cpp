#include "strings/string_utils.h"

#include <stdexcept>

namespace Orv {

namespace {

[[noreturn]] void bad_escape()
{
    throw std::invalid_argument("c_unescape");
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string c_unescape(const std::string &s)
{
    std::string out;
    out.reserve(s.size());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = s[i++];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i == n)
            bad_escape();
        const char e = s[i++];
        switch (e) {
        case '"': case '\'': case '\\': out += e; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        case '0': case '1': case '2': case '3': {
            unsigned value = static_cast<unsigned>(e - '0');
            int digits = 1;
            for (; digits < 3 && i < n; ++digits, ++i) {
                if (s[i] < '0' || s[i] > '7')
                    bad_escape();
                value = value * 8 + static_cast<unsigned>(s[i] - '0');
            }
            if (digits == 3)
                out += static_cast<char>(value);
            break;
        }
        case 'x': {
            unsigned value = 0;
            int digits = 0;
            for (; digits < 2 && i < n; ++digits, ++i) {
                const int d = hex_digit(s[i]);
                if (d < 0)
                    bad_escape();
                value = value * 16 + static_cast<unsigned>(d);
            }
            if (digits == 2)
                out += static_cast<char>(value);
            break;
        }
        default:
            bad_escape();
        }
    }
    return out;
}

std::string c_escape(const std::string &s, bool escape_8bit)
{
    std::string out;
    out.reserve(s.size() + s.size() / 4);
    for (const char c: s) {
        const unsigned char b = static_cast<unsigned char>(c);
        switch (c) {
        case '\n': out += "\\n"; continue;
        case '\t': out += "\\t"; continue;
        case '\r': out += "\\r"; continue;
        case '\b': out += "\\b"; continue;
        case '\v': out += "\\v"; continue;
        case '\a': out += "\\a"; continue;
        case '\f': out += "\\f"; continue;
        case '"': case '\'': case '\\':
            out += '\\';
            out += c;
            continue;
        default:
            break;
        }
        if (b < 0x20 || (b >= 0x80 && escape_8bit)) {
            const char octal[4] = {'\\', static_cast<char>('0' + (b >> 6)),
                                   static_cast<char>('0' + ((b >> 3) & 7)),
                                   static_cast<char>('0' + (b & 7))};
            out.append(octal, 4);
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace Orv
