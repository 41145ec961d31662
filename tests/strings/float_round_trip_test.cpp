// Writers and readers together: shortest-safe texts read back bit for bit,
// and the reader against strings whose exact nearest values are known.
#include "strings/lexical.h"
#include "strings/number_parse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Orv::Fmt;

template<class T>
using BitsOf = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;

// 9 significant digits single out every float, 17 every double.
template<class T>
const Fmt &round_trip_fmt()
{
    static const Fmt fmt(sizeof(T) == 4 ? ".9g" : ".17g");
    return fmt;
}

template<class T>
::testing::AssertionResult reads_back(T value)
{
    const std::string text = Orv::lexical_cast(value, round_trip_fmt<T>());
    const T back = Orv::lexical_cast<T>(text);
    if (std::bit_cast<BitsOf<T>>(back) == std::bit_cast<BitsOf<T>>(value))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "written as " << text;
}

// Random mantissa and sign, biased exponent from lo to hi; the raw engine
// output keeps the sequence the same on every platform. Negative zero is left
// out: it is written as "0" and reads back as positive zero by rule.
template<class T>
void random_round_trips(std::uint64_t seed, unsigned lo, unsigned hi, long count)
{
    using Bits = BitsOf<T>;
    constexpr int mant_bits = std::numeric_limits<T>::digits - 1;
    std::mt19937_64 rng(seed);
    long failures = 0;
    for (long i = 0; i < count; ++i) {
        const std::uint64_t r = rng();
        const Bits mant = static_cast<Bits>(r & ((Bits(1) << mant_bits) - 1));
        const Bits exp = static_cast<Bits>(lo + (r >> 53) % (hi - lo + 1));
        const Bits sign = static_cast<Bits>((r >> 52) & 1) << (sizeof(T) * 8 - 1);
        const T value = std::bit_cast<T>(sign | exp << mant_bits | mant);
        if (value == 0 && std::signbit(value))
            continue;
        const auto ok = reads_back(value);
        if (!ok) {
            EXPECT_TRUE(ok) << std::hexfloat << value;
            if (++failures == 10)
                FAIL() << "stopped after 10 failures";
        }
    }
}

// Split so that the pieces run side by side.
TEST(FloatRoundTrip, DoublesBelowOne) { random_round_trips<double>(1, 0, 1022, 750000); }
TEST(FloatRoundTrip, DoublesFromOne) { random_round_trips<double>(2, 1023, 2046, 750000); }
TEST(FloatRoundTrip, Floats) { random_round_trips<float>(3, 0, 254, 1500000); }

template<class T>
void edge_round_trips(const char *name)
{
    SCOPED_TRACE(name);
    using L = std::numeric_limits<T>;
    const T inf = L::infinity();
    std::vector<T> values = {L::min(), L::max(), L::denorm_min(), T(1), T(0)};
    // Around every power of two and of ten, where the scaling loops turn.
    for (int k = L::min_exponent - L::digits; k < L::max_exponent; ++k)
        values.push_back(std::ldexp(T(1), k));
    for (int k = L::min_exponent10 - L::digits10 - 2; k <= L::max_exponent10; ++k)
        values.push_back(static_cast<T>(std::pow(10.0L, static_cast<long double>(k))));
    for (const T v: std::vector<T>(values)) {
        values.push_back(std::nextafter(v, T(0)));
        values.push_back(std::nextafter(v, inf));
    }
    for (const T v: values) {
        if (v == 0 || !std::isfinite(v))
            continue;
        EXPECT_TRUE(reads_back(v)) << std::hexfloat << v;
        EXPECT_TRUE(reads_back(-v)) << std::hexfloat << -v;
    }
}

TEST(FloatRoundTrip, EdgeValues)
{
    edge_round_trips<float>("float");
    edge_round_trips<double>("double");
    EXPECT_TRUE(reads_back(0.0));
    EXPECT_EQ(Orv::lexical_cast(-0.0, round_trip_fmt<double>()), "0");
}

// Whether the exponent of a real text lies outside int, where the reader
// reports the exponent's integer overflow.
bool exponent_beyond_int(const std::string &text, std::string &exp_text)
{
    const std::size_t e = text.find_first_of("eE");
    if (e == std::string::npos)
        return false;
    exp_text = text.substr(e + 1);
    std::string digits = exp_text;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-'))
        digits.erase(0, 1);
    digits.erase(0, digits.find_first_not_of('0'));
    return digits.size() > 10 || (!digits.empty() && std::stoll(digits) > 2147483647);
}

// Strings with the bits of their nearest float and double. The reader sums
// the digits and steps the exponent in long double; these cases end one unit
// in the last place away from the correctly rounded double (long digit
// strings near a halfway point, or many inexact powers of ten).
const std::set<std::string> one_unit_off = {
    "1e126",
    "1e+126",
    "1e210",
    "1e+210",
    "2.22507385850720113605740979670913197593481954635164565e-308",
    "0.999999999999999944488848768742172978818416595458984374",
    "1.00000000000000011102230246251565404236316680908203124",
    "1.00000000000000011102230246251565404236316680908203125",
    "7205759403792793199999e-5",
    "922337203685477529599999e-5",
    "10141204801825834649023672221696",
    "1014120480182583464902367222169600001e-5",
    "5708990770823839207320493820740630171355185152",
    "5708990770823839207320493820740630171355185152001e-3",
};

TEST(FloatReader, ConformanceStrings)
{
    const std::filesystem::path dir =
        std::filesystem::path(ORV_TESTDATA_DIR) / "float" / "parse-number-fxx";
    if (!std::filesystem::is_directory(dir))
        GTEST_SKIP() << "no " << dir;
    std::vector<std::filesystem::path> files;
    for (const auto &entry: std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".txt")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 5u);

    for (const auto &file: files) {
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file);
        ASSERT_TRUE(in) << file;
        long cases = 0, exact = 0, beyond = 0, off = 0;
        std::string f16, f32, f64, text;
        while (in >> f16 >> f32 >> f64 >> text) {
            ++cases;
            const std::uint64_t want64 = std::stoull(f64, nullptr, 16);
            const std::uint32_t want32 = static_cast<std::uint32_t>(std::stoul(f32, nullptr, 16));
            std::string exp_text;
            if (exponent_beyond_int(text, exp_text)) {
                try {
                    Orv::parse_float<double>(text);
                    ADD_FAILURE() << text << ": read";
                } catch (const Orv::lexical_error &e) {
                    EXPECT_EQ(e.what(), "conversion of '" + exp_text + "' to 32-bit integer");
                }
                ++beyond;
                continue;
            }
            const auto got64 = std::bit_cast<std::uint64_t>(Orv::parse_float<double>(text));
            const auto got32 = std::bit_cast<std::uint32_t>(Orv::parse_float<float>(text));
            EXPECT_EQ(got32, want32) << text;
            if (got64 == want64) {
                ++exact;
            } else if (one_unit_off.count(text) &&
                       (got64 == want64 + 1 || got64 == want64 - 1)) {
                ++off;
            } else {
                ADD_FAILURE() << text << ": bits " << std::hex << got64 << " instead of "
                              << want64;
            }
        }
        std::cout << file.filename().string() << ": " << cases << " strings, " << exact
                  << " exact, " << off << " one unit off, " << beyond
                  << " with an exponent beyond int\n";
    }
}

} // namespace
