/*
 * Tests a text-to-value reader through three entry points: a LexicalConverter streamed into a
 * target, lexical_cast, and the parse_integer and parse_float templates. The outcome helper turns
 * each conversion into one string: the value, the error's text, a "mismatch: " text for a format
 * the target can't take, or "target changed" when a failed conversion wrote its target. Tables of
 * Case rows then compare results, and check names the failing row. Integer rows cover signs, base
 * prefixes, explicit bases and each width's range. Real rows cover syntax and overflow, and they
 * are checked bit for bit against a stepwise long double model.
 */
#include "support/thrown.h"
#include "strings/lexical.h"
#include "strings/number_parse.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using Orv::Fmt;

// The value read as text, or the error's text; a target left unchanged on
// failure shows as the sentinel it started with.
template<class T>
std::string outcome(const std::string &text, const Fmt &fmt = Fmt())
{
    // The converter keeps the text and the format; nothing is read until the >> below.
    Orv::LexicalConverter c(text, fmt);
    // Numbers start at 11 (for bool this is true, and for char it is the byte 11) and strings
    // start at "sentinel", so a failed conversion must leave this exact value behind.
    T sentinel;
    if constexpr (std::is_same_v<T, std::string>)
        sentinel = "sentinel";
    else
        sentinel = T(11);
    T value = sentinel;
    try {
        // The target is passed by reference, so a conversion that fails part way could leave a
        // partial value here.
        c >> value;
    } catch (const Orv::format_mismatch &e) {
        // Reports a format the target type can't take, as when a string is read with the numeric
        // format "d".
        return std::string("mismatch: ") + e.what();
    } catch (const Orv::lexical_error &e) {
        // Any write before the throw counts as a failure of its own, even when the exception text
        // is right.
        if (value != sentinel)
            return "target changed";
        return e.what();
    }
    // A char prints as the character itself, so "A" reads back as A rather than 65. signed char
    // and unsigned char go through to_string as numbers, so a row expects "65" for them.
    if constexpr (std::is_same_v<T, std::string>)
        return value;
    else if constexpr (std::is_same_v<T, char>)
        return std::string(1, value);
    else if constexpr (std::is_floating_point_v<T>)
        return std::to_string(static_cast<long double>(value)); // %Lf
    else
        return std::to_string(value);
}

// One table row: the outcome string, and the text it must equal.
struct Case {
    std::string got;
    std::string expected;
};

// N comes from the array's type, so a row added to a table is checked without any count to update.
template<std::size_t N>
void check(const Case (&cases)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        EXPECT_EQ(cases[i].got, cases[i].expected) << "row " << i;
}

// A converter built from a format alone has no text, and every target type, from bool through long
// double, must throw with the same message.
TEST(LexicalReader, UnfilledConverter)
{
    // The converter is const, so this also shows that >> can be applied to a const converter.
    const Orv::LexicalConverter c{Fmt()};
    // The generic lambda takes its argument by copy, so each call gets a target of its own type to
    // read into.
    auto text = [&c](auto value) {
        return Orv::Testing::thrown_text<Orv::lexical_error>([&] { c >> value; });
    };
    const char *msg = "conversion not performed";
    EXPECT_EQ(text(std::string()), msg);
    EXPECT_EQ(text(false), msg);
    EXPECT_EQ(text('x'), msg);
    EXPECT_EQ(text(static_cast<signed char>(0)), msg);
    EXPECT_EQ(text(static_cast<unsigned char>(0)), msg);
    EXPECT_EQ(text(short(0)), msg);
    EXPECT_EQ(text(static_cast<unsigned short>(0)), msg);
    EXPECT_EQ(text(0), msg);
    EXPECT_EQ(text(0u), msg);
    EXPECT_EQ(text(0l), msg);
    EXPECT_EQ(text(0ul), msg);
    EXPECT_EQ(text(0ll), msg);
    EXPECT_EQ(text(0ull), msg);
    EXPECT_EQ(text(0.0f), msg);
    EXPECT_EQ(text(0.0), msg);
    EXPECT_EQ(text(0.0L), msg);
}

TEST(LexicalReader, Integers)
{
    // The format letters choose the base: "x" is 16, "o" is 8, "b" is 2, and "i" is base 0, where
    // a 0x, 0b or leading-0 prefix decides. The default format reads base 10 and takes no
    // prefixes. A bare prefix reads as zero, so "0x" gives 0. Under hex, "0b1" is the hex number
    // b1, which is 177.
    const Fmt hex("x"), octal("o"), binary("b"), detect("i");
    // Error texts show which check failed. A text that is empty or only a sign names no base; a
    // bad digit names the base; a value out of range names the bit width. An unsigned target
    // refuses any minus sign, even in "-0". A signed target accepts only down to minus its
    // maximum, so "-128" fails for signed char.
    const Case cases[] = {
        {outcome<int>("+5"), "5"},
        {outcome<unsigned char>("+5"), "5"},
        {outcome<unsigned long long>("+5"), "5"},
        {outcome<int>("-5"), "-5"},
        {outcome<int>(" 5"), "conversion of ' 5' to integer (base-10)"},
        {outcome<int>("5 "), "conversion of '5 ' to integer (base-10)"},
        {outcome<int>(""), "conversion of '' to integer"},
        {outcome<int>("+"), "conversion of '+' to integer"},
        {outcome<int>("-"), "conversion of '-' to integer"},
        {outcome<int>("+-5"), "conversion of '+-5' to integer (base-10)"},
        {outcome<int>("--5"), "conversion of '--5' to integer (base-10)"},
        {outcome<unsigned>("-0"), "conversion of '-0' to unsigned integer"},
        {outcome<unsigned>("-"), "conversion of '-' to unsigned integer"},
        {outcome<unsigned>("+"), "conversion of '+' to integer"},
        {outcome<unsigned char>("-x"), "conversion of '-x' to unsigned integer"},
        {outcome<int>("1.5"), "conversion of '1.5' to integer (base-10)"},
        // base 0: the text's prefix decides
        {outcome<int>("0x1F", detect), "31"},
        {outcome<int>("0X1f", detect), "31"},
        {outcome<int>("-0x1f", detect), "-31"},
        {outcome<int>("0b101", detect), "5"},
        {outcome<int>("0B101", detect), "5"},
        {outcome<int>("017", detect), "15"},
        {outcome<int>("0", detect), "0"},
        {outcome<int>("00", detect), "0"},
        {outcome<int>("0x", detect), "0"},
        {outcome<int>("+0b", detect), "0"},
        {outcome<int>("12", detect), "12"},
        {outcome<int>("08", detect), "conversion of '08' to integer (base-8)"},
        {outcome<int>("0b102", detect), "conversion of '0b102' to integer (base-2)"},
        {outcome<int>("0xg", detect), "conversion of '0xg' to integer (base-16)"},
        {outcome<int>("1f", detect), "conversion of '1f' to integer (base-10)"},
        {outcome<int>("0x-1", detect), "conversion of '0x-1' to integer (base-16)"},
        // prefixes only with base 0
        {outcome<int>("0x10"), "conversion of '0x10' to integer (base-10)"},
        {outcome<int>("0x10", hex), "conversion of '0x10' to integer (base-16)"},
        {outcome<int>("ff", hex), "255"},
        {outcome<int>("FF", hex), "255"},
        {outcome<int>("-ff", hex), "-255"},
        {outcome<int>("0b1", hex), "177"},
        {outcome<int>("777", octal), "511"},
        {outcome<int>("8", octal), "conversion of '8' to integer (base-8)"},
        {outcome<int>("1011", binary), "11"},
        {outcome<int>("2", binary), "conversion of '2' to integer (base-2)"},
        // ranges: a signed target stops at minus its maximum
        {outcome<unsigned char>("255"), "255"},
        {outcome<unsigned char>("256"), "conversion of '256' to 8-bit integer"},
        {outcome<unsigned char>("100", hex), "conversion of '100' to 8-bit integer"},
        {outcome<signed char>("127"), "127"},
        {outcome<signed char>("-127"), "-127"},
        {outcome<signed char>("-128"), "conversion of '-128' to 8-bit integer"},
        {outcome<signed char>("128"), "conversion of '128' to 8-bit integer"},
        {outcome<unsigned char>("A"), "conversion of 'A' to integer (base-10)"},
        {outcome<short>("32767"), "32767"},
        {outcome<short>("-32768"), "conversion of '-32768' to 16-bit integer"},
        {outcome<unsigned short>("65535"), "65535"},
        {outcome<unsigned short>("65536"), "conversion of '65536' to 16-bit integer"},
        {outcome<int>("2147483647"), "2147483647"},
        {outcome<int>("-2147483647"), "-2147483647"},
        {outcome<int>("-2147483648"), "conversion of '-2147483648' to 32-bit integer"},
        {outcome<unsigned>("4294967295"), "4294967295"},
        {outcome<unsigned>("4294967296"), "conversion of '4294967296' to 32-bit integer"},
        {outcome<unsigned>("ffffffff", hex), "4294967295"},
        {outcome<unsigned>("100000000", hex), "conversion of '100000000' to 32-bit integer"},
        {outcome<unsigned>("99999999999999999999999"),
         "conversion of '99999999999999999999999' to 32-bit integer"},
        {outcome<unsigned>("00000000000000000000004294967295"), "4294967295"},
        // decimal digits are taken eight at a time where they can be
        {outcome<int>("12345678"), "12345678"},
        {outcome<int>("-123456789"), "-123456789"},
        {outcome<int>("1234567x9"), "conversion of '1234567x9' to integer (base-10)"},
        {outcome<int>("12345678:"), "conversion of '12345678:' to integer (base-10)"},
        {outcome<int>("1234/678"), "conversion of '1234/678' to integer (base-10)"},
        {outcome<int>("21474836470000000x"), "conversion of '21474836470000000x' to 32-bit integer"},
        {outcome<unsigned>("4294967295x"), "conversion of '4294967295x' to integer (base-10)"},
        {outcome<unsigned>("12345678", hex), "305419896"},
        {outcome<unsigned short>("0000000065535"), "65535"},
        // long is the 64-bit type here
        {outcome<long>("9223372036854775807"), "9223372036854775807"},
        {outcome<long>("9223372036854775808"), "conversion of '9223372036854775808' to 64-bit integer"},
        {outcome<unsigned long>("18446744073709551615"), "18446744073709551615"},
        {outcome<long long>("9223372036854775807"), "9223372036854775807"},
        {outcome<long long>("-9223372036854775807"), "-9223372036854775807"},
        {outcome<long long>("-9223372036854775808"),
         "conversion of '-9223372036854775808' to 64-bit integer"},
        {outcome<unsigned long long>("18446744073709551615"), "18446744073709551615"},
        {outcome<unsigned long long>("18446744073709551616"),
         "conversion of '18446744073709551616' to 64-bit integer"},
        {outcome<unsigned long long>("ffffffffffffffff", hex), "18446744073709551615"},
        {outcome<unsigned long long>("1" + std::string(64, '0'), binary),
         "conversion of '1" + std::string(64, '0') + "' to 64-bit integer"},
    };
    // Each failing row is reported with its index, and the remaining rows are still checked.
    check(cases);
}

// A worked sign check: -32768 fails for short because it is below -32767. The expected texts come
// from the same rules as the hand-written table, so here the whole ranges are covered rather than
// picked samples.
TEST(LexicalReader, SmallTypesAtTheirLimits)
{
    // Every text around the limits (and all of the 8-bit range) against the
    // range it must fit.
    auto expect = [](long v, long max, int bits, bool is_signed) {
        // The text is the plain decimal form of v, with no padding and no plus sign.
        const std::string text = std::to_string(v);
        // For unsigned targets the sign is refused before the range check, so -70000 reports
        // "unsigned integer" and not a bit width.
        if (!is_signed && v < 0)
            return "conversion of '" + text + "' to unsigned integer";
        // For a signed target, max and -max are the bounds. For an unsigned one only v > max can
        // apply here, since negatives were refused above.
        if (v > max || v < -max)
            return "conversion of '" + text + "' to " + std::to_string(bits) + "-bit integer";
        return text;
    };
    // True within 12 of a limit in magnitude on either side: for example, -32770 is near 32767
    // because 32770 - 32767 = 3.
    auto near = [](long v, long limit) { return std::abs(std::abs(v) - limit) <= 12; };
    // The span -70000 to 70000 reaches past 65535, so both overflow sides of unsigned short are
    // tried as well as the negative ones.
    for (long v = -70000; v <= 70000; ++v) {
        const std::string text = std::to_string(v);
        // Every value from -300 to 300, which covers all of both 8-bit ranges with margin on each
        // side.
        if (std::abs(v) <= 300) {
            // ASSERT stops at the first wrong text, so one broken rule doesn't flood the log with
            // thousands of failures from this loop.
            ASSERT_EQ(outcome<signed char>(text), expect(v, 127, 8, true));
            ASSERT_EQ(outcome<unsigned char>(text), expect(v, 255, 8, false));
        }
        // The 16-bit types are tried only near zero and near their limits, which keeps the loop to
        // a few hundred conversions per type.
        if (std::abs(v) <= 12 || near(v, 32767) || near(v, 65535)) {
            ASSERT_EQ(outcome<short>(text), expect(v, 32767, 16, true));
            ASSERT_EQ(outcome<unsigned short>(text), expect(v, 65535, 16, false));
        }
    }
}

TEST(LexicalReader, BoolCharAndString)
{
    // "d" asks for a number and "c" for a character. Bool takes 1, true, yes and on, or 0, false,
    // no and off, exactly as written: case and spaces count, and the format doesn't change this.
    // With "d", char reads the signed 8-bit range, so "-1" becomes the byte 0xff and "128" fails.
    // signed char and unsigned char stay numeric even under "c". A string refuses a numeric
    // format.
    const Fmt numeric("d"), character("c");
    const Case cases[] = {
        {outcome<bool>("1"), "1"},
        {outcome<bool>("true"), "1"},
        {outcome<bool>("yes"), "1"},
        {outcome<bool>("on"), "1"},
        {outcome<bool>("0"), "0"},
        {outcome<bool>("false"), "0"},
        {outcome<bool>("no"), "0"},
        {outcome<bool>("off"), "0"},
        {outcome<bool>("TRUE"), "conversion of 'TRUE' to boolean"},
        {outcome<bool>(" on"), "conversion of ' on' to boolean"},
        {outcome<bool>("2"), "conversion of '2' to boolean"},
        {outcome<bool>(""), "conversion of '' to boolean"},
        {outcome<bool>("yes", numeric), "1"},
        {outcome<char>("A"), "A"},
        {outcome<char>("A", character), "A"},
        {outcome<char>("65"), "conversion of '65' to character"},
        {outcome<char>(""), "conversion of '' to character"},
        {outcome<char>("65", numeric), "A"},
        {outcome<char>("-1", numeric), "\xff"},
        {outcome<char>("128", numeric), "conversion of '128' to 8-bit integer"},
        {outcome<char>("0x41", Fmt("i")), "A"},
        {outcome<signed char>("65", character), "65"},
        {outcome<unsigned char>("A", character), "conversion of 'A' to integer (base-10)"},
        {outcome<std::string>("any text"), "any text"},
        {outcome<std::string>("", character), ""},
        {outcome<std::string>("12", numeric), "mismatch: string conversion with numeric format"},
    };
    // Same check as for the integer table.
    check(cases);
}

TEST(LexicalReader, Reals)
{
    // A real is an optional sign, digits, an optional point and an optional e or E exponent, and
    // the digits may be absent: "." and "e5" both read as zero. inf, nan, hex floats, commas and
    // spaces are refused. The exponent is read by the 32-bit integer reader, and its errors quote
    // only the exponent text: "1e5x" reports '5x', and "1e-2147483648" fails on the 32-bit range.
    const Case cases[] = {
        {outcome<double>("1.5"), "1.500000"},
        {outcome<double>("-2.25e2"), "-225.000000"},
        {outcome<double>("1e+3"), "1000.000000"},
        {outcome<double>("1E-2"), "0.010000"},
        {outcome<double>("+.5"), "0.500000"},
        {outcome<double>("5."), "5.000000"},
        {outcome<double>("007"), "7.000000"},
        {outcome<double>("."), "0.000000"},
        {outcome<double>("e5"), "0.000000"},
        {outcome<float>("0.25"), "0.250000"},
        {outcome<long double>("-0.125"), "-0.125000"},
        {outcome<double>(""), "conversion of '' to floating-point"},
        {outcome<double>("-"), "conversion of '-' to floating-point"},
        {outcome<double>("+"), "conversion of '+' to floating-point"},
        {outcome<double>("1.2.3"), "conversion of '1.2.3' to floating-point"},
        {outcome<double>("1,5"), "conversion of '1,5' to floating-point"},
        {outcome<double>(" 1"), "conversion of ' 1' to floating-point"},
        {outcome<double>("1 "), "conversion of '1 ' to floating-point"},
        {outcome<double>("--1"), "conversion of '--1' to floating-point"},
        {outcome<double>("inf"), "conversion of 'inf' to floating-point"},
        {outcome<double>("nan"), "conversion of 'nan' to floating-point"},
        {outcome<double>("0x1p3"), "conversion of '0x1p3' to floating-point"},
        {outcome<float>("1e"), "conversion of '' to integer"},
        {outcome<double>("1e+"), "conversion of '+' to integer"},
        {outcome<double>("1e5x"), "conversion of '5x' to integer (base-10)"},
        {outcome<double>("1e1.5"), "conversion of '1.5' to integer (base-10)"},
        {outcome<double>("1e5e5"), "conversion of '5e5' to integer (base-10)"},
        {outcome<double>("1e-2147483648"), "conversion of '-2147483648' to 32-bit integer"},
    };
    check(cases);

    // The sign is kept even with no digits and with a zero mantissa, so both results are negative
    // zero.
    EXPECT_TRUE(std::signbit(Orv::lexical_cast<double>("-.")));
    EXPECT_TRUE(std::signbit(Orv::lexical_cast<double>("-0e5")));
    // Equality with the compiler's own literal needs the reader to round to the nearest value of
    // each type.
    EXPECT_EQ(Orv::lexical_cast<double>("0.1"), 0.1);
    EXPECT_EQ(Orv::lexical_cast<float>("0.1"), 0.1f);
    EXPECT_EQ(Orv::lexical_cast<long double>("0.5e1"), 5.0L);
    // The conversion's base and type play no part.
    EXPECT_EQ(Orv::lexical_cast<double>("10", Fmt("x")), 10.0);
    EXPECT_EQ(Orv::lexical_cast<double>("10", Fmt("c")), 10.0);
}

TEST(LexicalReader, RealsOutOfRange)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Each of these would take billions of scaling steps if every unit of the
    // exponent were stepped through.
    EXPECT_EQ(Orv::lexical_cast<double>("1e2000000000"), inf);
    // Overflow keeps its sign, giving minus infinity.
    EXPECT_EQ(Orv::lexical_cast<double>("-1e2000000000"), -inf);
    // The exponent is the largest a 32-bit integer holds, for float and for long double.
    EXPECT_EQ(Orv::lexical_cast<float>("1e2147483647"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Orv::lexical_cast<long double>("1e2147483647"),
              std::numeric_limits<long double>::infinity());
    // An exponent this small underflows to zero and is not an error.
    EXPECT_EQ(Orv::lexical_cast<double>("1e-2000000000"), 0.0);
    // The sign survives underflow, so the result is negative zero.
    EXPECT_TRUE(std::signbit(Orv::lexical_cast<double>("-1e-2147483647")));
    // A zero mantissa stays zero however large the exponent.
    EXPECT_EQ(Orv::lexical_cast<double>("0e2147483647"), 0.0);
    // Seven fractional digits take the exponent 7 lower, to -2147483654, past the 32-bit range;
    // the result must still be zero.
    EXPECT_EQ(Orv::lexical_cast<double>("0.0000001e-2147483647"), 0.0);
    // Eight mantissa digits raise the exponent to -2147483640, which still underflows to zero.
    EXPECT_EQ(Orv::lexical_cast<double>("10000000e-2147483647"), 0.0);

    // Long digit strings against long exponents: 1e4000 scaled down to just
    // above the smallest long double, and far past it.
    const std::string digits = "1" + std::string(4000, '0');
    // 1e4000 times 1e-8950 is 1e-4950, below the smallest normal long double but still a nonzero
    // subnormal.
    const long double smallest = Orv::lexical_cast<long double>(digits + "e-8950");
    EXPECT_TRUE(smallest > 0 && smallest < 1e-4949L);
    // 1e4000 times 1e-10001 is 1e-6001, past every subnormal, so the result is zero.
    EXPECT_EQ(Orv::lexical_cast<long double>(digits + "e-10001"), 0);
    // About 0.1 times 1e-20000, so a long fraction with a large negative exponent also reaches
    // zero.
    EXPECT_EQ(Orv::lexical_cast<long double>("0." + digits + "e-20000"), 0);
    // The mantissa is 1e-5001, below the long double range, and scaling by 1e9000 must bring it
    // back to about 1e3999 rather than lose it to zero first.
    const long double raised = Orv::lexical_cast<long double>("0." + std::string(5000, '0') + "1e9000");
    EXPECT_TRUE(raised > 0.99999e3999L && raised < 1.00001e3999L);
    // The two digit runs make about 1e8001; after e-1 that is 1e8000, too large for long double,
    // so the result is HUGE_VALL.
    EXPECT_EQ(Orv::lexical_cast<long double>(digits + digits + "e-1"), HUGE_VALL);

    // Beyond the target but within long double.
    EXPECT_EQ(Orv::lexical_cast<double>("1e400"), inf);
    // 1e39 is above the largest float, about 3.4e38, so float overflows.
    EXPECT_EQ(Orv::lexical_cast<float>("1e39"), std::numeric_limits<float>::infinity());
    // The same holds downward: 1e-400 is below the smallest double subnormal and 1e-46 below the
    // smallest float one, so both give zero.
    EXPECT_EQ(Orv::lexical_cast<double>("1e-400"), 0.0);
    EXPECT_EQ(Orv::lexical_cast<float>("1e-46"), 0.0f);
    // 1e4000 is within long double's range, so it keeps its value.
    const long double big = Orv::lexical_cast<long double>("1e4000");
    EXPECT_TRUE(big > 9.99999e3999L && big < 1.00001e4000L);
    // The smallest double subnormal, and below it the largest double, must read back exactly.
    EXPECT_EQ(Orv::lexical_cast<double>("4.9406564584124654e-324"), 4.9406564584124654e-324);
    EXPECT_EQ(Orv::lexical_cast<double>("1.7976931348623157e308"), 1.7976931348623157e308);
}

// The real reader's definition, step by step: digits summed in long double,
// then one multiplication or division by ten per unit of the exponent, and
// one rounding to T. The reader takes shortcuts; its results must be these
// to the bit.
template<class T>
T stepwise_model(const std::string &text)
{
    // A leading sign makes the bool true, so the digit scan starts at index 1; the sign itself is
    // applied at the end.
    std::size_t i = text[0] == '-' || text[0] == '+';
    long double value = 0;
    long long exponent = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '.') {
            point = true;
        } else if (ch == 'e') {
            // Only a lowercase e is looked for, which is all the random texts below produce; stoll
            // reads the rest of the text as the exponent.
            exponent += std::stoll(text.substr(i + 1));
            break;
        } else {
            // Each step rounds in long double, so digit runs longer than 64 bits lose precision
            // here exactly as the definition says they should.
            value = value * 10 + (ch - '0');
            // Subtracts 1 for each digit after the point. For "12.5e3", value becomes 125 and the
            // exponent becomes -1 + 3 = 2, so the result is 12500.
            exponent -= point;
        }
    }
    // The loop ends once value is infinite, where value <= LDBL_MAX fails, so a huge exponent
    // stops after a few thousand steps.
    for (; exponent > 0 && value != 0 && value <= LDBL_MAX; --exponent)
        value *= 10;
    // Likewise, dividing stops once value reaches zero.
    for (; exponent < 0 && value != 0 && value <= LDBL_MAX; ++exponent)
        value /= 10;
    // The sign goes on last, so "-0e5" gives negative zero. The cast to T is the single final
    // rounding.
    return static_cast<T>(text[0] == '-' ? -value : value);
}

template<class T>
bool same_bits(T a, T b)
{
    // long double has six padding bytes.
    constexpr std::size_t size = std::is_same_v<T, long double> ? 10 : sizeof(T);
    // memcmp compares representations, so positive zero and negative zero are told apart, which ==
    // would not do.
    return std::memcmp(&a, &b, size) == 0;
}

TEST(LexicalReader, RealsMatchStepwiseModel)
{
    // Exponent ranges around every limit the shortcuts care about: short and
    // long walks, float and double subnormals and overflow, the long double
    // limits, and walks longer than the bounded ones.
    const int ranges[][2] = {{-6, 6},       {-30, 30},     {-60, -30},   {30, 45},      {-330, -290},
                             {290, 320},    {-4960, -4920}, {4920, 4950}, {-4200, -4000}, {-12000, 12000}};
    // A fixed seed makes every run produce the same texts, so a reported text can be reproduced.
    std::mt19937_64 random(68);
    for (int round = 0; round < 20000; ++round) {
        // The rounds cycle through the ten ranges, so each range is used 2000 times.
        const auto &range = ranges[round % std::size(ranges)];
        // 1 to 19 digits stay in 64 bits, longer ones do not.
        const int count = 1 + static_cast<int>(random() % (round % 3 == 0 ? 40 : 19));
        // One text in four is negative.
        std::string text = random() % 4 == 0 ? "-" : "";
        for (int d = 0; d < count; ++d) {
            // Runs of zeros and nines make exact and nearly exact values.
            const unsigned pick = random() % 12;
            // Picks 0 to 9 give that digit, 10 gives another '0' and 11 another '9', so zeros and
            // nines come twice as often as the other digits.
            text += pick == 10 ? '0' : pick == 11 ? '9' : static_cast<char>('0' + pick);
        }
        // About half the texts get a point.
        if (random() % 2)
            text.insert(text.size() - random() % count, ".");
        // The bounds are inclusive, so {-6, 6} gives 13 possible exponents.
        const long span = range[1] - range[0] + 1;
        text += "e" + std::to_string(range[0] + static_cast<long>(random() % span));

        const float f = Orv::parse_float<float>(text);
        const double d = Orv::parse_float<double>(text);
        const long double l = Orv::parse_float<long double>(text);
        // The streamed text names the failing input in the message.
        EXPECT_TRUE(same_bits(f, stepwise_model<float>(text))) << text;
        EXPECT_TRUE(same_bits(d, stepwise_model<double>(text))) << text;
        EXPECT_TRUE(same_bits(l, stepwise_model<long double>(text))) << text;
    }
}

TEST(LexicalReader, ParseTemplates)
{
    // Directly on part of a text, as the real parse does for its exponent.
    const std::string text = "x-42y";
    // The view is "-42", cut from inside "x-42y", so parsing must stop at the view's end and must
    // not read on into 'y'.
    EXPECT_EQ(Orv::parse_integer<int>(std::string_view(text).substr(1, 3), Fmt()), -42);
    // Parsing with the detect format "i" takes the 0x prefix.
    EXPECT_EQ(Orv::parse_integer<unsigned short>("0xffff", Fmt("i")), 65535);
    EXPECT_EQ(Orv::parse_float<double>(std::string_view(text).substr(1, 3)), -42.0);
    // The view "x-4" starts with a character that is not a digit, so it fails.
    EXPECT_THROW(Orv::parse_float<float>(std::string_view(text).substr(0, 3)), Orv::lexical_error);
}

} // namespace
