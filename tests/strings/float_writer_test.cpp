/*
 * Checks Orv::format on floating-point values: a table of printf-style conversions, float and long
 * double extremes, and texts longer than a fixed buffer. It also checks the format_mismatch that
 * %c raises. The expected texts fix rules particular to this writer. %s gives six significant
 * digits like %g, and negative zero under %s is "0". %x on a double behaves like %g. Infinity
 * ignores zero fill and left alignment. -nan prints as "nan".
 */
#include "support/thrown.h"
#include "strings/format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace {

using Orv::format;

TEST(FloatWriter, Table)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        const char *conversion;
        const char *text;
    };
    // Among the entries, %.0f rounds 2.5 to "3" and 0.5 to "1". %#.0f and %#.0e keep a bare
    // trailing point. %.3g switches to exponent form once rounding carries 999.6 up to four
    // digits.
    const Case cases[] = {
        {0.0, "%s", "0"},
        {0.0, "%e", "0.000000e+00"},
        {0.0, "%f", "0.000000"},
        {0.0, "%#g", "0.00000"},
        {-0.0, "%s", "0"},
        {-0.0, "%+g", "+0"},
        {3.14159, "%s", "3.14159"},
        {0.05, "%s", "0.05"},
        {0.05, "%f", "0.050000"},
        {0.0001, "%s", "0.0001"},
        {0.00001, "%s", "1e-05"},
        {0.00001234, "%s", "1.234e-05"},
        {100000.0, "%s", "100000"},
        {1000000.0, "%s", "1e+06"},
        {1234567.0, "%s", "1.23457e+06"},
        {999999.7, "%g", "1e+06"},
        {1e100, "%s", "1e+100"},
        {99.96, "%.3g", "100"},
        {999.6, "%.3g", "1e+03"},
        {0.0000999999, "%.3g", "1e-04"},
        {0.0999999, "%.3g", "0.1"},
        {9.9999996, "%f", "10.000000"},
        {12345.0, "%.0e", "1e+04"},
        {12345.0, "%#.0e", "1.e+04"},
        {3.7, "%#.0f", "4."},
        {2.5, "%.0f", "3"},
        {0.5, "%.0f", "1"},
        {1.5e-7, "%E", "1.500000E-07"},
        {-3.14159, "%08.2f", "-0003.14"},
        {1.5, "%+08g", "+00001.5"},
        {-1.5, "%+g", "-1.5"},
        {42.0, "%-8g", "42      "},
        {42.0, "%8g", "      42"},
        {42.0, "%.0g", "4e+01"},
        {0.5, "%.0g", "0.5"},
        {123.456, "%.2f", "123.46"},
        {123.456, "%.10e", "1.2345600000e+02"},
        {123.456, "%#g", "123.456"},
        {100.0, "%#g", "100.000"},
        {1e20, "%f", "100000000000000000000.000000"},
        {1.0, "%.20f", "1.00000000000000000000"},
        {1e-300, "%s", "1e-300"},
        {DBL_MAX, "%s", "1.79769e+308"},
        {DBL_MAX, "%.17g", "1.7976931348623157e+308"},
        {DBL_MIN, "%.17g", "2.2250738585072014e-308"},
        {4.9406564584124654e-324, "%.17g", "4.9406564584124654e-324"},
        {-2.5e-5, "%012.3e", "-002.500e-05"},
        {1.5, "%010.3E", "01.500E+00"},
        {1.5, "%08.3E", "1.500E+00"},
        {1e-5, "%.3G", "1E-05"},
        {2.0, "%x", "2"},
        {2.0, "%#x", "2.00000"},
        {inf, "%6f", "   inf"},
        {inf, "%-6f", "   inf"},
        {inf, "%06f", "   inf"},
        {-inf, "%s", "-inf"},
        {inf, "%E", "INF"},
        {nan, "%+f", "+nan"},
        {nan, "%G", "NAN"},
        {-nan, "%s", "nan"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(format(c.conversion, c.value), c.text) << c.conversion << " of " << c.value;
}

// %s on 0.1f shows six digits and hides the float error, which %.9g reveals. The long double cases
// expect exponents far beyond the range of double.
TEST(FloatWriter, FloatAndLongDouble)
{
    EXPECT_EQ(format("%s", 0.1f), "0.1");
    EXPECT_EQ(format("%.9g", 0.1f), "0.100000001");
    EXPECT_EQ(format("%.9g", FLT_MAX), "3.40282347e+38");
    EXPECT_EQ(format("%.9g", FLT_TRUE_MIN), "1.40129846e-45");
    EXPECT_EQ(format("%s", 1e4000L), "1e+4000");
    EXPECT_EQ(format("%.3e", -1.5e-4000L), "-1.500e-4000");
    EXPECT_EQ(format("%.18e", 0.1L), "1.000000000000000000e-01");
    EXPECT_EQ(format("%.5g", LDBL_MAX), "1.1897e+4932");
    EXPECT_EQ(format("%.5g", LDBL_MIN), "3.3621e-4932");
    // Below the range of the scaling factor: still a bounded text.
    EXPECT_EQ(format("%.3g", LDBL_TRUE_MIN), "3.65e-4951");
    // 12345 times LDBL_TRUE_MIN is about 4.4999988e-4947. That rounds to 4.50 at three digits, and
    // %g drops the trailing zero.
    EXPECT_EQ(format("%.3g", LDBL_TRUE_MIN * 12345), "4.5e-4947");
    EXPECT_EQ(format("%s", std::numeric_limits<long double>::infinity()), "inf");
}

TEST(FloatWriter, WideTexts)
{
    // Texts longer than any fixed scratch size.
    EXPECT_EQ(format("%300f", 1.0).size(), 300u);
    // Width 300 minus the sign and "1.0" leaves 296 zeros, placed between the sign and the digits.
    EXPECT_EQ(format("%0300.1f", -1.0), "-" + std::string(296, '0') + "1.0");
    EXPECT_EQ(format("%.300f", 0.5), "0.5" + std::string(299, '0'));
    // DBL_MAX has 309 integer digits, plus the point and six decimals.
    EXPECT_EQ(format("%f", DBL_MAX).size(), 309u + 7u);
    EXPECT_EQ(format("%f", LDBL_MAX).size(), 4933u + 7u);
    // "0." plus 5000 decimals gives 5002 characters. The first nonzero digit sits at index 4952,
    // the 4951st decimal place, matching LDBL_TRUE_MIN's 3.645e-4951.
    const std::string tiny = format("%.5000f", LDBL_TRUE_MIN);
    EXPECT_EQ(tiny.size(), 5002u);
    EXPECT_EQ(tiny.find_first_not_of("0."), 4952u);
    EXPECT_EQ(tiny.substr(4952, 3), "364");
}

// %c rejects every floating type and NaN with the same format_mismatch; a width does not change
// that.
TEST(FloatWriter, CharacterSpecThrows)
{
    for (const char *conversion: {"%c", "%5c"})
        EXPECT_EQ(Orv::Testing::thrown_text<Orv::format_mismatch>(
                      [conversion] { format(conversion, 1.5); }),
                  "floating-point conversion with character format")
            << conversion;
    EXPECT_THROW(format("%c", 1.5f), Orv::format_mismatch);
    EXPECT_THROW(format("%c", 1.5L), Orv::format_mismatch);
    EXPECT_THROW(format("%c", std::numeric_limits<double>::quiet_NaN()), Orv::format_mismatch);
}

} // namespace
