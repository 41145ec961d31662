/*
 * Tests the byte-string helpers in strings/string_utils.h against tables of inputs and expected
 * outputs. The helpers covered are C-style escaping and unescaping, case-insensitive comparison,
 * ASCII case change and character classes, hex digit values, hex dumps, stripping, and three kinds
 * of splitting. Each table test loops over its cases and tags a failure with the input, so the
 * failing row shows. Rejected input is checked through thrown_text, which compares the exception's
 * whole text.
 */
#include "support/thrown.h"
#include "strings/string_utils.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

using namespace std::string_literals;

// All 256 byte values go through escape and back in both modes. The escaped text must hold no byte
// below 0x20, and with escape_8bit no byte of 0x80 or above.
TEST(CEscape, RoundTripsEveryByte)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    for (bool escape_8bit: {false, true}) {
        const std::string escaped = Orv::c_escape(all, escape_8bit);
        EXPECT_EQ(Orv::c_unescape(escaped), all) << escape_8bit;
        for (const char c: escaped) {
            const unsigned char b = static_cast<unsigned char>(c);
            EXPECT_FALSE(b < 0x20 || (escape_8bit && b >= 0x80)) << int(b);
        }
    }
}

// NUL followed by '1' escapes as "\000" then "1": octal escapes are written with three digits, so
// a following digit is not read into them.
TEST(CEscape, Forms)
{
    struct Case { std::string in; bool escape_8bit; std::string out; };
    const Case cases[] = {
        {"\x1b\t\xe9", false, "\\033\\t\xe9"},
        {"\x1b\t\xe9", true, "\\033\\t\\351"},
        {"\n\t\r\b\v\a\f", false, "\\n\\t\\r\\b\\v\\a\\f"},
        {"\"'\\", false, "\\\"\\'\\\\"},
        {"\0"s "1\x7f ?", false, "\\0001\x7f ?"},
        {"\x1f\x80\xff", true, "\\037\\200\\377"},
        {"", true, ""},
    };
    for (const Case &c: cases)
        EXPECT_EQ(Orv::c_escape(c.in, c.escape_8bit), c.out) << c.out;
}

// Octal and \x forms both resolve here, and hex digits may be of either case, as "\xFf" shows.
TEST(CUnescape, Resolves)
{
    struct Case { std::string in; std::string out; };
    const Case cases[] = {
        {"a\\tb", "a\tb"},
        {"\\101\\x41", "AA"},
        {"\\012", "\n"},
        {"\\377\\xFf\\x0a", "\xff\xff\n"},
        {"\\000", "\0"s},
        {"\\\"", "\""},
        {"\\'\\\\\\a\\b\\f\\n\\r\\v", "'\\\a\b\f\n\r\v"},
        // A numeric escape cut short by the end is dropped silently.
        {"ab\\x4", "ab"},
        {"ab\\x", "ab"},
        {"ab\\01", "ab"},
        {"ab\\3", "ab"},
        {"plain \xe9", "plain \xe9"},
        {"", ""},
    };
    for (const Case &c: cases)
        EXPECT_EQ(Orv::c_unescape(c.in), c.out) << c.in;
}

// A short octal escape before a non-digit throws ("\018" is "\01" then '8'), while one cut off by
// the end is dropped. Every bad form throws std::invalid_argument whose text is exactly
// "c_unescape".
TEST(CUnescape, RejectsBadEscapes)
{
    const char *const bad[] = {
        "\\400", "\\8", "\\9", "\\e", "\\?", "\\X41", "\\xg1", "\\x4g",
        "\\018", "\\09", "a\\", "\\",
    };
    for (const char *in: bad)
        EXPECT_EQ(Orv::Testing::thrown_text<std::invalid_argument>([in] { Orv::c_unescape(in); }),
                  "c_unescape")
            << in;
}

// The result is the difference of the lowercased bytes at the first mismatch, as in "Z" against
// "a" giving 25. For "A" against "\xe9" it is 'a' + 23, with 0xe9 taken as the signed char -23. An
// extra byte after a common prefix gives its own value, positive when the first string is longer.
TEST(StrCaseCmp, Table)
{
    struct Case { std::string a, b; int result; };
    const Case cases[] = {
        {"Data", "dATA", 0},
        {"", "", 0},
        {"abc", "abd", -1},
        {"abc", "ab", 'c'},
        {"ab", "abc", -'c'},
        {"ab", "ab\0"s, 0},
        {"ab\0"s, "ab", 0},
        {"Z", "a", 'z' - 'a'},
        {"[", "a", '[' - 'a'},
        {"A", "\xe9", 'a' + 23},
        {"\xe9", "\xc9", 0xe9 - 0xc9},
        // Extra bytes keep their case and their sign.
        {"abC", "ab", 'C'},
        {"ab", "ab\x80", 128},
        {"ab\x80", "ab", -128},
    };
    for (const Case &c: cases)
        EXPECT_EQ(Orv::strcasecmp(c.a, c.b), c.result) << c.a << " / " << c.b;
}

TEST(CaseAndClasses, ChangeOnlyAsciiLetters)
{
    const std::string mixed = "aZ09 @[`{\xc9\xe9\x7f";
    EXPECT_EQ(Orv::tolower(mixed), "az09 @[`{\xc9\xe9\x7f");
    EXPECT_EQ(Orv::toupper(mixed), "AZ09 @[`{\xc9\xe9\x7f");

    // The empty string counts as numeric, alphabetic and alphanumeric. A sign, a space, an
    // underscore or a byte above 0x7f fails every class.
    struct Case { std::string s; bool numrc, alpha, alnum; };
    const Case cases[] = {
        {"", true, true, true},
        {"0123456789", true, false, true},
        {"azAZ", false, true, true},
        {"a1", false, false, true},
        {"12 ", false, false, false},
        {"-1", false, false, false},
        {"\xe9", false, false, false},
        {"a_b", false, false, false},
    };
    for (const Case &c: cases) {
        EXPECT_EQ(Orv::isnumrc(c.s), c.numrc) << c.s;
        EXPECT_EQ(Orv::isalpha(c.s), c.alpha) << c.s;
        EXPECT_EQ(Orv::isalnum(c.s), c.alnum) << c.s;
    }
}

// Every byte: only the sixteen hexadecimal digits of either case have a
// value below 16.
TEST(DigitValue, EveryByte)
{
    const std::string lower = "0123456789abcdef", upper = "0123456789ABCDEF";
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        std::size_t expected = lower.find(c);
        if (expected == std::string::npos)
            expected = upper.find(c);
        // Any other byte is expected to give exactly 16.
        if (expected == std::string::npos)
            expected = 16;
        EXPECT_EQ(Orv::digit_value(c), static_cast<int>(expected)) << b;
    }
}

TEST(HexBytes, Table)
{
    EXPECT_EQ(Orv::hex_bytes(""), "");
    EXPECT_EQ(Orv::hex_bytes("\x89PNG"), "89 50 4E 47");
    // Each byte is printed as two upper-case digits, pairs are separated by single spaces, and
    // there is no trailing space.
    EXPECT_EQ(Orv::hex_bytes(std::string("\0\x0f\xf0\xff", 4)), "00 0F F0 FF");
}

TEST(Strip, Table)
{
    struct Case { std::string in, out; };
    // Only space, tab, CR and LF are stripped: "\n\fx\f\t" keeps its form feeds and gives "\fx\f".
    const Case cases[] = {
        {"  \t", ""},
        {"", ""},
        {"\va\v", "\va\v"},
        {" a b \r\n", "a b"},
        {"\n\fx\f\t", "\fx\f"},
        {"x", "x"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(Orv::strip(c.in), c.out) << c.in;
}

TEST(Split, Table)
{
    struct Case { std::string s, seps; int max_split; Fields fields; };
    // seps is a set of single characters and empty fields are dropped. Leading separators are
    // skipped even with max_split 0, and the last field keeps its tail: "a;b;c;" split twice ends
    // in "c;".
    const Case cases[] = {
        {",a,,b,", ",", -1, {"a", "b"}},
        {"a b  c", " ", 1, {"a", "b  c"}},
        {",,a,b", ",", 0, {"a,b"}},
        {"", ",", -1, {}},
        {",,,", ",", -1, {}},
        {",,,", ",", 0, {}},
        {"abc", "", -1, {"abc"}},
        {"GL_a GL_b\tGL_c\r\nGL_d ", " \t\r\n", -1, {"GL_a", "GL_b", "GL_c", "GL_d"}},
        {"4.5.0", ".", -1, {"4", "5", "0"}},
        {"a;b;c;", ";", 2, {"a", "b", "c;"}},
        {"a;b", ";", 5, {"a", "b"}},
    };
    for (const Case &c: cases)
        EXPECT_EQ(Orv::split(c.s, c.seps, c.max_split), c.fields) << c.s;
    EXPECT_EQ(Orv::split("x;;y", ';'), (Fields{"x", "y"}));
    EXPECT_EQ(Orv::split(";x;y", ';', 1), (Fields{"x", "y"}));
}

TEST(SplitLong, Table)
{
    struct Case { std::string s, sep; int max_split; Fields fields; };
    // The separator is one whole string. In "--a---b--", the "-" left after a "--" starts the next
    // field, so the fields are "a" and "-b".
    const Case cases[] = {
        {"a--b----c", "--", -1, {"a", "b", "c"}},
        {"--a---b--", "--", -1, {"a", "-b"}},
        {"a--b--c", "--", 1, {"a", "b--c"}},
        {"a-b", "--", -1, {"a-b"}},
        {"", "--", -1, {}},
        {"ab", "", -1, {"ab"}},
    };
    for (const Case &c: cases)
        EXPECT_EQ(Orv::split_long(c.s, c.sep, c.max_split), c.fields) << c.s;
}

TEST(SplitFields, Table)
{
    struct Case { std::string s, sep; int max_split; Fields fields; };
    // Unlike split, empty fields are kept, including those at either end. Empty input gives no
    // fields, and "a," split once gives "a" and "".
    const Case cases[] = {
        {"a,,b", ",", -1, {"a", "", "b"}},
        {",", ",", -1, {"", ""}},
        {"a,", ",", -1, {"a", ""}},
        {",a", ",", -1, {"", "a"}},
        {"", ",", -1, {}},
        {"a,b,c", ",", 1, {"a", "b,c"}},
        {"a,b,c", ",", 0, {"a,b,c"}},
        {"a,", ",", 1, {"a", ""}},
        {"x<>y<><>", "<>", -1, {"x", "y", "", ""}},
        {"ab", "", -1, {"ab"}},
    };
    for (const Case &c: cases)
        EXPECT_EQ(Orv::split_fields(c.s, c.sep, c.max_split), c.fields) << c.s;
    EXPECT_EQ(Orv::split_fields("a\n\nb", '\n'), (Fields{"a", "", "b"}));
}

} // namespace
