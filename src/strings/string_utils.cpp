/*
 * Byte-string helpers: C escaping and unescaping, ASCII-only case and character tests, trimming,
 * hex dumps and splitting. c_escape and c_unescape share one set of escape tables built at compile
 * time, so each named letter maps back to the byte it came from. Numeric escapes go through
 * numeric_escape, which relies on digit_value to reject any digit outside the base. The splitters
 * that drop empty fields share split_nonempty, which is given a way to find the next separator;
 * split_fields keeps empty fields and runs its own loop.
 */
#include "strings/string_utils.h"

#include <algorithm>
#include <stdexcept>

namespace Orv {

namespace {

// Every rejected escape in c_unescape ends here, so they all raise the same exception and message.
[[noreturn]] void bad_escape()
{
    throw std::invalid_argument("c_unescape");
}

// Escapes of one byte after the backslash: the control bytes C names, and
// the quotes and the backslash standing for themselves.
struct NamedEscape {
    char byte;
    char letter;
};
// Both directions of the named escapes come from this one list, so a pair added here extends
// c_escape and c_unescape together.
constexpr NamedEscape named_escapes[] = {
    {'\n', 'n'}, {'\t', 't'}, {'\r', 'r'}, {'\b', 'b'},
    {'\v', 'v'}, {'\a', 'a'}, {'\f', 'f'}, {'"', '"'}, {'\'', '\''}, {'\\', '\\'},
};

// Indexed by byte: the letter that escapes it (c_escape; 0 for none), and
// the byte that a letter after a backslash stands for (c_unescape).
struct EscapeTables {
    char letter_of[256] = {};
    char byte_of[256] = {};
    // c_unescape tests this rather than byte_of, which holds 0 for every letter not in the table.
    bool has_byte[256] = {};
    constexpr EscapeTables()
    {
        for (const NamedEscape &e: named_escapes) {
            letter_of[static_cast<unsigned char>(e.byte)] = e.letter;
            byte_of[static_cast<unsigned char>(e.letter)] = e.byte;
            has_byte[static_cast<unsigned char>(e.letter)] = true;
        }
    }
};
// Built at compile time by the constexpr constructor, so no lookup can run before the tables are
// filled.
constexpr EscapeTables escapes;

// Reads the digits of a numeric escape from s[i] on, until count digits in
// all (value holds the ones already read) or the end of s; appends the value
// only when the escape is complete.
void numeric_escape(const std::string &s, std::size_t &i, unsigned base, int count,
                    int read, unsigned value, std::string &out)
{
    // Example: for \101, c_unescape has already read '1' (read 1, value 1); this loop gives 1*8+0
    // = 8, then 8*8+1 = 65, and read reaches 3.
    for (; read < count && i < s.size(); ++read, ++i) {
        const int d = digit_value(s[i]);
        // digit_value gives 16 for bytes that are not hex digits, so this one comparison rejects
        // those as well as digits such as '8' in an octal escape.
        if (d >= static_cast<int>(base))
            bad_escape();
        value = value * base + static_cast<unsigned>(d);
    }
    // An escape cut off by the end of s, such as a final \x4, stops with read below count and
    // appends nothing.
    if (read == count)
        out += static_cast<char>(value);
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// strcasecmp compares bytes as signed 8-bit values, so 0xE9 gives -23 and sorts before every ASCII
// byte.
int signed_byte(char c)
{
    return static_cast<signed char>(c);
}

// A negative max_split never limits. With 1, the check holds once one field exists, and the caller
// then takes the rest of s whole.
bool limit_reached(const std::vector<std::string> &fields, int max_split)
{
    return max_split >= 0 && fields.size() >= static_cast<std::size_t>(max_split);
}

// split and split_long: find(s, pos) returns the start of the next
// separator (npos for none), sep_len its length.
template<class Find>
std::vector<std::string> split_nonempty(const std::string &s, Find find, std::size_t sep_len,
                                        int max_split)
{
    std::vector<std::string> fields;
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t sep = find(s, pos);
        // sep == pos means a separator sits at pos, which would give an empty field, so it is
        // skipped. npos never equals pos, so the tail after the last separator becomes a field.
        // Example: ",a,,b" gives "a" and "b".
        if (sep != pos) {
            // The limit is checked only before a non-empty field, so the rest taken whole starts
            // at a field. For "a b c" with max_split 1 this gives "a" and "b c".
            if (limit_reached(fields, max_split)) {
                fields.push_back(s.substr(pos));
                break;
            }
            fields.push_back(s.substr(pos, sep - pos));
        }
        if (sep == std::string::npos)
            break;
        pos = sep + sep_len;
    }
    return fields;
}

} // namespace

int digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 16;
}

std::string hex_bytes(const std::string &bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const char c: bytes) {
        // A space goes before every byte but the first, so one byte gives two digits and no
        // separator.
        if (!text.empty())
            text += ' ';
        const auto b = static_cast<unsigned char>(c);
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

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
        // A backslash as the last byte has nothing to escape and is rejected.
        if (i == n)
            bad_escape();
        const char e = s[i++];
        const unsigned char u = static_cast<unsigned char>(e);
        // Named letters are checked first. Only '0' to '3' start an octal escape, so its value
        // stays at most 0377 and fits a byte. Its first digit is already read, hence read 1.
        if (escapes.has_byte[u])
            out += escapes.byte_of[u];
        else if (e >= '0' && e <= '3')
            numeric_escape(s, i, 8, 3, 1, static_cast<unsigned>(e - '0'), out);
        else if (e == 'x')
            numeric_escape(s, i, 16, 2, 0, 0, out);
        else
            bad_escape();
    }
    return out;
}

std::string c_escape(const std::string &s, bool escape_8bit)
{
    std::string out;
    out.reserve(s.size() + s.size() / 4);
    for (const char c: s) {
        const unsigned char b = static_cast<unsigned char>(c);
        // Named escapes win over the octal form, so a newline becomes \n rather than \012. 0x7F,
        // and 0x80 to 0xFF without escape_8bit, pass through unchanged.
        if (const char letter = escapes.letter_of[b]) {
            out += '\\';
            out += letter;
            continue;
        }
        if (b < 0x20 || (b >= 0x80 && escape_8bit)) {
            // Always three digits, since c_unescape reads exactly three: byte 1 becomes \001, so a
            // digit that follows in s is not taken into the escape.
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

int strcasecmp(const std::string &a, const std::string &b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Example: 'B' against 'a' lowers to 'b' minus 'a', giving 1.
        const int d = signed_byte(lower(a[i])) - signed_byte(lower(b[i]));
        if (d != 0)
            return d;
    }
    // Here one string is a prefix of the other. The next byte is not lower-cased, so "a" against
    // "aB" gives -66.
    if (a.size() > n)
        return signed_byte(a[n]);
    if (b.size() > n)
        return -signed_byte(b[n]);
    return 0;
}

std::string tolower(const std::string &s)
{
    std::string out(s);
    for (char &c: out)
        c = lower(c);
    return out;
}

std::string toupper(const std::string &s)
{
    std::string out(s);
    for (char &c: out)
        c = upper(c);
    return out;
}

bool isnumrc(const std::string &s)
{
    return std::all_of(s.begin(), s.end(), is_digit);
}

bool isalpha(const std::string &s)
{
    return std::all_of(s.begin(), s.end(), is_letter);
}

bool isalnum(const std::string &s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return is_letter(c) || is_digit(c); });
}

std::string strip(const std::string &s)
{
    static const char blanks[] = " \t\r\n";
    const std::size_t first = s.find_first_not_of(blanks);
    // An empty or all-blank s returns here, before find_last_not_of is called.
    if (first == std::string::npos)
        return {};
    const std::size_t last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

std::vector<std::string> split(const std::string &s, const std::string &seps, int max_split)
{
    return split_nonempty(
        s, [&](const std::string &t, std::size_t pos) { return t.find_first_of(seps, pos); }, 1,
        max_split);
}

std::vector<std::string> split(const std::string &s, char sep, int max_split)
{
    return split(s, std::string(1, sep), max_split);
}

std::vector<std::string> split_long(const std::string &s, const std::string &sep, int max_split)
{
    // An empty sep goes to split with an empty set, in which find_first_of finds nothing, so a
    // non-empty s comes back as one field.
    if (sep.empty())
        return split(s, sep, max_split);
    return split_nonempty(
        s, [&](const std::string &t, std::size_t pos) { return t.find(sep, pos); }, sep.size(),
        max_split);
}

std::vector<std::string> split_fields(const std::string &s, const std::string &sep, int max_split)
{
    std::vector<std::string> fields;
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t found = sep.empty() ? std::string::npos : s.find(sep, pos);
        // With an empty sep, found is npos at once, so s becomes one field. With max_split 0, s is
        // likewise returned whole.
        if (limit_reached(fields, max_split) || found == std::string::npos) {
            fields.push_back(s.substr(pos));
            break;
        }
        fields.push_back(s.substr(pos, found - pos));
        pos = found + sep.size();
        // A separator at the very end would leave the loop with no trailing empty field, so one is
        // added here: "a," gives "a" and "".
        if (pos == s.size())
            fields.emplace_back();
    }
    return fields;
}

std::vector<std::string> split_fields(const std::string &s, char sep, int max_split)
{
    return split_fields(s, std::string(1, sep), max_split);
}

} // namespace Orv
