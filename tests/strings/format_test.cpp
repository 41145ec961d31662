/*
 * Checks the printf-like formatting layer. format takes a text and its arguments, and Formatter
 * consumes literal text up to each conversion and takes one argument per call before str() returns
 * the result. Fmt parses one conversion, with or without a leading %, into fields such as align,
 * fill, width, precision, base, floatmode and type, and apply() writes those fields onto an
 * ostream. Malformed text and wrong argument counts raise format_error; an argument that does not
 * suit its conversion raises format_mismatch. LexicalConverter and lexical_cast write single
 * values under a Fmt, and format's direct paths for built-in integers must produce the same texts.
 */
#include "support/thrown.h"
#include "strings/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <sstream>
#include <typeinfo>

namespace {

using Orv::Fmt;
using Orv::format;

// Returns the text of the format_error that f throws, so the cases below can compare messages.
template<class F>
std::string error_text(F f)
{
    return Orv::Testing::thrown_text<Orv::format_error>(f);
}

TEST(Format, LiteralsAndPercent)
{
    EXPECT_EQ(format("plain"), "plain");
    EXPECT_EQ(format(""), "");
    EXPECT_EQ(format("100%%"), "100%");
    EXPECT_EQ(format("a%%%d", 5), "a%5");
    // %c of the integer 51 writes the character '3'.
    EXPECT_EQ(format("%d-%s-%c", 1, "two", 51), "1-two-3");
    EXPECT_EQ(format(std::string("x=%d;"), 7), "x=7;");
}

TEST(Format, ErrorTexts)
{
    struct Case {
        const char *name;
        std::string text;
        const char *expected;
    };
    // Errors inside a format text carry only a piece of the conversion, for example "l" for %ld or
    // "*d" for %*d. Fmt reports its whole argument. A conversion with no letter and no argument
    // fails on the count first.
    const Case cases[] = {
        {"trailing %", error_text([] { format("100%"); }), "Malformed format string"},
        {"missing argument", error_text([] { format("%d"); }), "Too few arguments for format"},
        {"surplus argument", error_text([] { format("x", 1); }), "Too many arguments for format"},
        {"no letter", error_text([] { format("%5", 1); }), "Malformed format string"},
        {"no letter, no argument", error_text([] { format("%5"); }), "Too few arguments for format"},
        {"length letter", error_text([] { format("%ld", 1); }), "l"},
        {"space flag", error_text([] { format("% d", 1); }), " d"},
        {"second dot", error_text([] { format("%1.2.3f", 1); }), "1.2.3f"},
        {"upper-case D", error_text([] { format("%D", 1); }), "D"},
        {"star width", error_text([] { format("%*d", 1); }), "*d"},
        {"conversion %q", error_text([] { Fmt("%q"); }), "%q"},
        {"empty conversion", error_text([] { Fmt(""); }), ""},
        {"conversion %-", error_text([] { Fmt("%-"); }), "%-"},
        {"text after letter", error_text([] { Fmt("dx"); }), "dx"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(c.text, c.expected) << c.name;
}

// A trailing % fails at construction only when no conversion precedes it. "%d%" stops at %d and
// throws once f(1) moves past it.
TEST(Format, TrailingPercentFailsBeforeArguments)
{
    // Construction consumes the literal text up to the first conversion.
    EXPECT_THROW(Orv::Formatter("100%"), Orv::format_error);
    Orv::Formatter f("%d%");
    EXPECT_THROW(f(1), Orv::format_error);
}

TEST(Fmt, ParseFields)
{
    // The minus flag wins over zero fill in either order, so fill stays a space.
    Fmt a("%-05d");
    EXPECT_EQ(a.align, Fmt::LEFT);
    EXPECT_EQ(a.fill, ' ');
    EXPECT_EQ(a.width, 5u);
    Fmt b("%0-5d");
    EXPECT_EQ(b.align, Fmt::LEFT);
    EXPECT_EQ(b.fill, ' ');

    // A single # sets both showbase and showpoint.
    Fmt x("%#x");
    EXPECT_TRUE(x.showbase);
    EXPECT_TRUE(x.showpoint);
    EXPECT_EQ(x.base, 16);
    EXPECT_FALSE(x.uppercase);

    Fmt P("%P");
    EXPECT_EQ(P.base, 16);
    EXPECT_TRUE(P.showbase);
    EXPECT_TRUE(P.uppercase);
    EXPECT_FALSE(P.showpoint);
    Fmt p("p");
    EXPECT_TRUE(p.showbase);
    EXPECT_FALSE(p.uppercase);

    // A bare point means precision 0.
    Fmt f(".f");
    EXPECT_EQ(f.precision, 0u);
    EXPECT_EQ(f.floatmode, Fmt::FIXED);
    Fmt e("%10.3e");
    EXPECT_EQ(e.width, 10u);
    EXPECT_EQ(e.precision, 3u);
    EXPECT_EQ(e.floatmode, Fmt::SCIENTIFIC);
    EXPECT_EQ(e.type, Fmt::NUMERIC);

    EXPECT_EQ(Fmt("c").type, Fmt::CHAR);
    EXPECT_EQ(Fmt("s").type, Fmt::STRING);
    EXPECT_EQ(Fmt("i").base, 0);
    EXPECT_EQ(Fmt("b").base, 2);
    EXPECT_EQ(Fmt("o").base, 8);
}

// Each parse rewrites only what its letter names: d resets base but keeps the scientific mode that
// e set.
TEST(Fmt, ParseKeepsWhatTheLetterDoesNotName)
{
    Fmt f("x");
    f.parse("e");
    EXPECT_EQ(f.base, 16);
    EXPECT_EQ(f.floatmode, Fmt::SCIENTIFIC);
    f.parse("d");
    EXPECT_EQ(f.base, 10);
    EXPECT_EQ(f.floatmode, Fmt::SCIENTIFIC);
    f.parse("5s");
    EXPECT_EQ(f.width, 5u);
    f.parse("s"); // width and type are always rewritten
    EXPECT_EQ(f.width, 0u);
    EXPECT_EQ(f.type, Fmt::STRING);
}

// apply replaces all stream flags, so boolalpha and skipws set beforehand are cleared.
TEST(Fmt, Apply)
{
    std::ostringstream os;
    os.setf(std::ios_base::boolalpha | std::ios_base::skipws);
    Fmt().apply(os);
    EXPECT_EQ(os.flags(), std::ios_base::right | std::ios_base::dec);
    EXPECT_EQ(os.fill(), ' ');
    EXPECT_EQ(os.width(), 0);
    EXPECT_EQ(os.precision(), 6);

    Fmt z;
    z.fill = '0';
    z.align = Fmt::LEFT;
    z.apply(os);
    // Zero fill with left alignment maps to internal alignment.
    EXPECT_EQ(os.flags(), std::ios_base::internal | std::ios_base::dec);

    Fmt("#+10.3X").apply(os);
    EXPECT_EQ(os.flags(), std::ios_base::uppercase | std::ios_base::showpos |
                              std::ios_base::showpoint | std::ios_base::showbase |
                              std::ios_base::right | std::ios_base::hex);
    EXPECT_EQ(os.width(), 10);
    EXPECT_EQ(os.precision(), 3);
    Fmt("o").apply(os);
    EXPECT_EQ(os.flags() & std::ios_base::basefield, std::ios_base::oct);
    Fmt("e").apply(os);
    EXPECT_EQ(os.flags() & std::ios_base::floatfield, std::ios_base::scientific);
    Fmt("f").apply(os);
    EXPECT_EQ(os.flags() & std::ios_base::floatfield, std::ios_base::fixed);
}

TEST(Format, Integers)
{
    struct Case {
        const char *conversion;
        long long value;
        const char *text;
    };
    // Among the rules fixed here: precision is ignored for integers (%.3d gives "5"), and
    // negatives print as sign and magnitude in any base. The # prefix is dropped for zero, and
    // zero fill goes between prefix and digits.
    const Case cases[] = {
        {"%d", 42, "42"},
        {"%d", -42, "-42"},
        {"%s", 42, "42"},
        {"%5d", 42, "   42"},
        {"%-5d", 42, "42   "},
        {"%05d", -42, "-0042"},
        {"%+d", 0, "+0"},
        {"%+u", 7, "+7"},
        {"%+05d", 7, "+0007"},
        {"%x", 255, "ff"},
        {"%X", 255, "FF"},
        {"%#x", 255, "0xff"},
        {"%#X", 255, "0XFF"},
        {"%#06x", 255, "0x00ff"},
        {"%#x", 0, "0"},
        {"%#08x", 0, "00000000"},
        {"%#8x", 0, "       0"},
        {"%#o", 8, "010"},
        {"%#05o", 8, "00010"},
        {"%b", 5, "101"},
        {"%#b", 5, "0b101"},
        {"%#B", 5, "B"}, // 'B' is not a letter of the table: see the error test
        {"%#i", 255, "255"},
        {"%i", -7, "-7"},
        {"%x", -255, "-ff"},
        {"%c", 65, "A"},
        {"%3c", 65, "  A"},
        {"%-3c", 65, "A  "},
        {"%.3d", 5, "5"},
        {"%p", 4096, "0x1000"},
        {"%P", 4096, "0X1000"},
        {"%d", LLONG_MIN, "-9223372036854775808"},
        {"%b", LLONG_MIN, "-1000000000000000000000000000000000000000000000000000000000000000"},
        {"%40d", 1, "                                       1"},
    };
    for (const Case &c: cases) {
        // The %#B row is a placeholder; that conversion throws, as checked right after.
        if (std::string(c.conversion) == "%#B")
            continue;
        EXPECT_EQ(format(c.conversion, c.value), c.text) << c.conversion;
    }
    EXPECT_THROW(format("%#B", 5), Orv::format_error);
    EXPECT_EQ(format("%d", INT_MIN), "-2147483648");
    EXPECT_EQ(format("%x", 4294967295u), "ffffffff");
    EXPECT_EQ(format("%d", static_cast<short>(-32768)), "-32768");
    EXPECT_EQ(format("%d", static_cast<signed char>(-128)), "-128");
    EXPECT_EQ(format("%u", static_cast<unsigned char>(255)), "255");
    // ULLONG_MAX under %d prints unsigned rather than as -1.
    EXPECT_EQ(format("%d", ULLONG_MAX), "18446744073709551615");
    EXPECT_EQ(format("%d", LONG_MIN), "-9223372036854775808");
    EXPECT_EQ(format("%c", 0x141), "A"); // truncated to 8 bits
    EXPECT_EQ(format("%1000d", 1).size(), 1000u);
    // Width 66 = "-0b" (3) + 62 zeros + "1".
    EXPECT_EQ(format("%#066b", -1), "-0b" + std::string(62, '0') + "1");
}

// A char prints as a number under %d and as a character under %s and %c. The 0xE9 cases expect
// plain char to be signed: -23, and -17 in hex.
TEST(Format, CharsBoolsAndTexts)
{
    EXPECT_EQ(format("%d", 'A'), "65");
    EXPECT_EQ(format("%s", 'A'), "A");
    EXPECT_EQ(format("%c", 'A'), "A");
    EXPECT_EQ(format("%d", static_cast<char>(0xE9)), "-23");
    EXPECT_EQ(format("%x", static_cast<char>(0xE9)), "-17");

    EXPECT_EQ(Orv::lexical_cast(true), "true");
    EXPECT_EQ(format("%d", true), "1");
    EXPECT_EQ(format("%c", true), "1");
    EXPECT_EQ(format("%6s", false), " false");
    EXPECT_EQ(format("%-6s|", false), "false |");

    struct Case {
        const char *conversion;
        const char *text;
    };
    // For texts, %c writes the whole string, zero fill pads with '0', and neither precision nor a
    // smaller width truncates.
    const Case cases[] = {
        {"%c", "abc"}, {"%5s", "  abc"}, {"%-5s", "abc  "}, {"%05s", "00abc"},
        {"%.1s", "abc"}, {"%2s", "abc"},
    };
    for (const Case &c: cases) {
        EXPECT_EQ(format(c.conversion, "abc"), c.text) << c.conversion;
        EXPECT_EQ(format(c.conversion, std::string("abc")), c.text) << c.conversion;
    }
    EXPECT_EQ(Orv::Testing::thrown_text<Orv::format_mismatch>([] { format("%d", "abc"); }),
              "string conversion with numeric format");
    // A null const char * is rejected with std::logic_error.
    EXPECT_THROW(format("%s", static_cast<const char *>(nullptr)), std::logic_error);
}

// Built-in integers and texts skip the converter inside format; their texts
// must be what the writers store in a converter under the same conversion.
template<class T>
void expect_as_converter(const T &value)
{
    const char *const conversions[] = {"%d", "%5d", "%-5d|", "%05d", "%+d",  "%#x", "%#010X",
                                       "%#o", "%b",  "%i",   "%c",   "%3c|", "%s",  "%-4s|"};
    for (const char *conversion: conversions) {
        // Fmt takes the conversion without its %. A trailing '|' is literal text that marks where
        // left-aligned padding ends, so it is stripped from the spec and appended to the expected
        // text.
        std::string spec = conversion;
        spec.erase(0, 1);
        const std::string tail = spec.back() == '|' ? "|" : "";
        if (!tail.empty())
            spec.pop_back();
        EXPECT_EQ(format(conversion, value), Orv::lexical_cast(value, Fmt(spec.c_str())) + tail)
            << conversion << " of " << typeid(T).name();
    }
}

TEST(Format, DirectTextsMatchTheConverter)
{
    // Each value is cast to every integer width, so truncation and sign extension reach the direct
    // paths too.
    for (const long long v: {0LL, 7LL, -42LL, 255LL, -2147483647LL, LLONG_MIN, LLONG_MAX}) {
        expect_as_converter(static_cast<signed char>(v));
        expect_as_converter(static_cast<char>(v));
        expect_as_converter(static_cast<short>(v));
        expect_as_converter(static_cast<int>(v));
        expect_as_converter(static_cast<long>(v));
        expect_as_converter(v);
        expect_as_converter(static_cast<unsigned char>(v));
        expect_as_converter(static_cast<unsigned short>(v));
        expect_as_converter(static_cast<unsigned>(v));
        expect_as_converter(static_cast<unsigned long>(v));
        expect_as_converter(static_cast<unsigned long long>(v));
    }
    char mutable_text[] = "mutable";
    // Non-const char arrays and char pointers are written as texts too.
    EXPECT_EQ(format("%-9s|%3s", mutable_text, static_cast<char *>(mutable_text)), "mutable  |mutable");
    // A std::string argument keeps its embedded NUL.
    EXPECT_EQ(format("%s", std::string("a\0b", 3)), std::string("a\0b", 3));
    // A conversion ends at a NUL byte inside the format text, as a C string would.
    EXPECT_EQ(error_text([] { format(std::string("%5\0d", 4), 1); }), "5");
}

TEST(Format, FormatterCopiesOwnTheirText)
{
    std::string text = "%d and %s";
    // Formatter copies keep their own text and progress: second continues from first's state after
    // one argument, even after the source string changes.
    Orv::Formatter first(text);
    first(1);
    Orv::Formatter second(first);
    text.assign("overwritten");
    first("one");
    second("two");
    EXPECT_EQ(first.str(), "1 and one");
    EXPECT_EQ(second.str(), "1 and two");
    Orv::Formatter third("%s!");
    // Copy assignment replaces third's pending text and result as well.
    third = second;
    EXPECT_EQ(third.str(), "1 and two");
    EXPECT_THROW(Orv::Formatter("%d")("x").str(), Orv::format_mismatch);
}

struct Streamable {
    int v;
};
// Gives Streamable an operator<< so format must fall back to the stream writer.
std::ostream &operator<<(std::ostream &os, const Streamable &s)
{
    // One insertion: the stream's width applies to the first one only.
    return os << ("S" + std::to_string(s.v));
}

TEST(Format, GenericWriterUsesTheStream)
{
    EXPECT_EQ(format("%s", Streamable{3}), "S3");
    EXPECT_EQ(format("%5s", Streamable{3}), "   S3");
    // A streamed type under %d is not rejected; the stream's width and alignment still apply.
    EXPECT_EQ(format("%-5d|", Streamable{3}), "S3   |");
}

TEST(LexicalConverter, FilledAndUnfilled)
{
    Orv::LexicalConverter fresh{Fmt()};
    // get() before any result was stored throws.
    EXPECT_EQ(Orv::Testing::thrown_text<Orv::lexical_error>([&fresh] { fresh.get(); }),
              "conversion not performed");
    // A result given at construction is not padded to the width of 10.
    Orv::LexicalConverter given("ab", Fmt("10s"));
    EXPECT_EQ(given.get(), "ab");

    // result() applies the width, and a later call replaces the earlier text.
    Orv::LexicalConverter c{Fmt("4s")};
    c.result("x");
    c.result("yz");
    EXPECT_EQ(c.get(), "  yz");
}

TEST(LexicalConverter, ThrowingWriterLeavesItAsItWas)
{
    // A failed insertion leaves the earlier "12" untouched.
    Orv::LexicalConverter c{Fmt("d")};
    c << 12;
    EXPECT_THROW(c << "text", Orv::format_mismatch);
    EXPECT_EQ(c.get(), "12");
}

TEST(LexicalCast, ToText)
{
    EXPECT_EQ(Orv::lexical_cast(42), "42");
    // The second argument is a Fmt spec without its %.
    EXPECT_EQ(Orv::lexical_cast(255, "#x"), "0xff");
    EXPECT_EQ(Orv::lexical_cast(std::uint16_t(65535)), "65535");
    EXPECT_EQ(Orv::lexical_cast("text"), "text");
}

} // namespace

namespace {
// Has no operator<<, so it fails the LexicallyWritable check below.
struct Opaque {};
static_assert(Orv::LexicallyWritable<int>);
static_assert(Orv::LexicallyWritable<const char *>);
static_assert(Orv::LexicallyWritable<Streamable>);
static_assert(!Orv::LexicallyWritable<Opaque>);
} // namespace
