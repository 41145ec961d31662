// The floating-point writers against the C library and std::to_chars: the
// default «%g», 17 significant digits (what reads back every double) and
// fixed notation.
#include "strings/lexical.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <string>

namespace {

// Exactly eight values, because every benchmark picks one with i++ & 7, which cycles through
// indices 0 to 7 and wraps; they cover a negative value, fractions, and large and tiny exponents.
const double values[] = {0.5, 3.14159, -273.15, 1234.5678, 1e-5, 6.02214076e23, 1e100, 2.5e-300};

// The array is taken by reference to eight elements, so one template serves both the double and
// the float rows, and the Fmt is built once outside the loop so that only the conversion is timed.
template<class T>
void orv(benchmark::State &state, const char *conversion, const T (&vals)[8])
{
    const Orv::Fmt fmt(conversion);
    std::size_t i = 0;
    for (auto _: state) {
        std::string s = Orv::lexical_cast(vals[i++ & 7], fmt);
        benchmark::DoNotOptimize(s);
    }
}

// Always formats the double array; n is the length snprintf reports, without the terminating null.
void c_library(benchmark::State &state, const char *conversion)
{
    std::size_t i = 0;
    for (auto _: state) {
        char buf[64];
        int n = std::snprintf(buf, sizeof buf, conversion, values[i++ & 7]);
        std::string s(buf, static_cast<std::size_t>(n));
        benchmark::DoNotOptimize(s);
    }
}

// A negative precision selects the overload without one, which gives the shortest text that reads
// back the same double.
void to_chars(benchmark::State &state, std::chars_format form, int precision)
{
    std::size_t i = 0;
    for (auto _: state) {
        char buf[64];
        auto r = precision < 0 ? std::to_chars(buf, buf + sizeof buf, values[i++ & 7], form)
                               : std::to_chars(buf, buf + sizeof buf, values[i++ & 7], form, precision);
        std::string s(buf, r.ptr);
        benchmark::DoNotOptimize(s);
    }
}

// Only the float_g row uses these; the C library and to_chars rows always format doubles.
const float float_values[] = {0.5f, 3.14159f, -273.15f, 1234.5678f, 1e-5f, 6.02e23f, 1e30f, 2.5e-30f};

BENCHMARK_CAPTURE(orv, g, "%g", values);
BENCHMARK_CAPTURE(c_library, g, "%g");
BENCHMARK_CAPTURE(to_chars, g, std::chars_format::general, 6);

BENCHMARK_CAPTURE(orv, g17, "%.17g", values);
BENCHMARK_CAPTURE(c_library, g17, "%.17g");
BENCHMARK_CAPTURE(to_chars, g17, std::chars_format::general, 17);
// -1 takes the no-precision branch in to_chars().
BENCHMARK_CAPTURE(to_chars, shortest, std::chars_format::general, -1);

BENCHMARK_CAPTURE(orv, f, "%.3f", values);
BENCHMARK_CAPTURE(c_library, f, "%.3f");
BENCHMARK_CAPTURE(to_chars, f, std::chars_format::fixed, 3);

BENCHMARK_CAPTURE(orv, float_g, "%g", float_values);

} // namespace
