#include "strings/string_utils.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace std::string_literals;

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

TEST(CUnescape, RejectsBadEscapes)
{
    const char *const bad[] = {
        "\\400", "\\8", "\\9", "\\e", "\\?", "\\X41", "\\xg1", "\\x4g",
        "\\018", "\\09", "a\\", "\\",
    };
    for (const char *in: bad) {
        try {
            Orv::c_unescape(in);
            ADD_FAILURE() << in << ": no exception";
        } catch (const std::invalid_argument &e) {
            EXPECT_STREQ(e.what(), "c_unescape") << in;
        }
    }
}

} // namespace
