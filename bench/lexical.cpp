// The strict readers against the C library and std::from_chars, on integers
// and reals; the Orv rows go through lexical_cast (which copies the text into
// a converter) and through the parse templates on the text itself. The real
// reader steps its exponent one power of ten at a time, so "tiny" (a double
// near its lower limit, 324 steps) is shown apart from everyday texts.
#include "strings/lexical.h"
#include "strings/number_parse.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <string>

namespace {

using Texts = std::string[8];

const Texts ints = {"0", "7", "-42", "1234", "65535", "-2147483647", "99999", "31337"};
const Texts reals = {"0.5",       "3.14159", "-273.15", "1234.5678",
                     "6.0221e23", "1e-5",    "-2.25e2", "0.001953125"};
const Texts tiny = {"2.2250738585072014e-308", "2.2250738585072014e-308",
                    "2.2250738585072014e-308", "2.2250738585072014e-308",
                    "2.2250738585072014e-308", "2.2250738585072014e-308",
                    "2.2250738585072014e-308", "2.2250738585072014e-308"};
// Far beyond every range: ends at once instead of stepping.
const Texts huge = {"1e2000000000", "1e2000000000", "1e2000000000", "1e2000000000",
                    "1e2000000000", "1e2000000000", "1e2000000000", "1e2000000000"};

void orv_cast_int(benchmark::State &state)
{
    std::size_t i = 0;
    for (auto _: state)
        benchmark::DoNotOptimize(Orv::lexical_cast<int>(ints[i++ & 7]));
}
BENCHMARK(orv_cast_int);

void orv_parse_int(benchmark::State &state)
{
    const Orv::Fmt fmt;
    std::size_t i = 0;
    for (auto _: state)
        benchmark::DoNotOptimize(Orv::parse_integer<int>(ints[i++ & 7], fmt));
}
BENCHMARK(orv_parse_int);

void strtol_int(benchmark::State &state)
{
    std::size_t i = 0;
    for (auto _: state)
        benchmark::DoNotOptimize(std::strtol(ints[i++ & 7].c_str(), nullptr, 10));
}
BENCHMARK(strtol_int);

void from_chars_int(benchmark::State &state)
{
    std::size_t i = 0;
    for (auto _: state) {
        const std::string &s = ints[i++ & 7];
        int v = 0;
        std::from_chars(s.data(), s.data() + s.size(), v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(from_chars_int);

void orv_cast_double(benchmark::State &state, const Texts &texts)
{
    std::size_t i = 0;
    for (auto _: state)
        benchmark::DoNotOptimize(Orv::lexical_cast<double>(texts[i++ & 7]));
}

void orv_parse_double(benchmark::State &state, const Texts &texts)
{
    std::size_t i = 0;
    for (auto _: state)
        benchmark::DoNotOptimize(Orv::parse_float<double>(texts[i++ & 7]));
}

void strtod_double(benchmark::State &state, const Texts &texts)
{
    std::size_t i = 0;
    for (auto _: state)
        benchmark::DoNotOptimize(std::strtod(texts[i++ & 7].c_str(), nullptr));
}

void from_chars_double(benchmark::State &state, const Texts &texts)
{
    std::size_t i = 0;
    for (auto _: state) {
        const std::string &s = texts[i++ & 7];
        double v = 0;
        std::from_chars(s.data(), s.data() + s.size(), v);
        benchmark::DoNotOptimize(v);
    }
}

BENCHMARK_CAPTURE(orv_cast_double, everyday, reals);
BENCHMARK_CAPTURE(orv_parse_double, everyday, reals);
BENCHMARK_CAPTURE(strtod_double, everyday, reals);
BENCHMARK_CAPTURE(from_chars_double, everyday, reals);
BENCHMARK_CAPTURE(orv_parse_double, tiny, tiny);
BENCHMARK_CAPTURE(strtod_double, tiny, tiny);
BENCHMARK_CAPTURE(from_chars_double, tiny, tiny);
BENCHMARK_CAPTURE(orv_parse_double, huge, huge);
BENCHMARK_CAPTURE(strtod_double, huge, huge);

} // namespace
