// The strict readers against the C library and std::from_chars, on integers
// and reals; the Orv rows go through lexical_cast (which copies the text into
// a converter) and through the parse templates on the text itself.
#include "strings/lexical.h"
#include "strings/number_parse.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <string>

namespace {

const std::string ints[] = {"0", "7", "-42", "1234", "65535", "-2147483647", "99999", "31337"};
const std::string reals[] = {"0.5",          "3.14159",   "-273.15", "1234.5678",
                             "6.02214076e23", "1e-5",      "-2.25e2", "2.2250738585072014e-308"};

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

void orv_cast_double(benchmark::State &state)
{
    std::size_t i = 0;
    for (auto _: state)
        benchmark::DoNotOptimize(Orv::lexical_cast<double>(reals[i++ & 7]));
}
BENCHMARK(orv_cast_double);

void orv_parse_double(benchmark::State &state)
{
    std::size_t i = 0;
    for (auto _: state)
        benchmark::DoNotOptimize(Orv::parse_float<double>(reals[i++ & 7]));
}
BENCHMARK(orv_parse_double);

void strtod_double(benchmark::State &state)
{
    std::size_t i = 0;
    for (auto _: state)
        benchmark::DoNotOptimize(std::strtod(reals[i++ & 7].c_str(), nullptr));
}
BENCHMARK(strtod_double);

void from_chars_double(benchmark::State &state)
{
    std::size_t i = 0;
    for (auto _: state) {
        const std::string &s = reals[i++ & 7];
        double v = 0;
        std::from_chars(s.data(), s.data() + s.size(), v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(from_chars_double);

// An exponent far outside every range ends as soon as the value is infinite.
void orv_parse_huge_exponent(benchmark::State &state)
{
    const std::string text = "1e2000000000";
    for (auto _: state)
        benchmark::DoNotOptimize(Orv::parse_float<double>(text));
}
BENCHMARK(orv_parse_huge_exponent);

void strtod_huge_exponent(benchmark::State &state)
{
    const std::string text = "1e2000000000";
    for (auto _: state)
        benchmark::DoNotOptimize(std::strtod(text.c_str(), nullptr));
}
BENCHMARK(strtod_huge_exponent);

} // namespace
