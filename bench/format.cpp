// Orv::format against the C library and std::to_chars on the conversions that
// make up nearly every message: integers and short strings.
#include "strings/format.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <string>

namespace {

// Eight values, indexed by i++ & 7 in cycle; -2147483647 is the longest text at eleven characters.
const int values[] = {0, 7, -42, 1234, 65535, -2147483647, 99999, 31337};

// Makes the text of each value in turn.
template<class F>
void cycle(benchmark::State &state, F text_of)
{
    // The counter only grows, and & 7 wraps it onto the array, so consecutive iterations see
    // different values.
    std::size_t i = 0;
    for (auto _: state) {
        std::string s = text_of(values[i++ & 7]);
        benchmark::DoNotOptimize(s);
    }
}

// Arguments are passed by value straight to snprintf, so std::string arguments must be given as
// c_str(); n is the character count without the null and becomes the string's length.
template<class... Args>
std::string c_format(const char *conversions, Args... args)
{
    char buf[128];
    int n = std::snprintf(buf, sizeof buf, conversions, args...);
    return std::string(buf, static_cast<std::size_t>(n));
}

void BM_Orv_Int(benchmark::State &state)
{
    cycle(state, [](int v) { return Orv::format("%d", v); });
}
BENCHMARK(BM_Orv_Int);

void BM_Snprintf_Int(benchmark::State &state)
{
    cycle(state, [](int v) { return c_format("%d", v); });
}
BENCHMARK(BM_Snprintf_Int);

void BM_ToChars_Int(benchmark::State &state)
{
    // to_chars writes no terminator, so the result's ptr marks where the text ends.
    cycle(state, [](int v) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        return std::string(buf, r.ptr);
    });
}
BENCHMARK(BM_ToChars_Int);

void BM_Orv_HexPadded(benchmark::State &state)
{
    // The mask keeps the low 24 bits, so negatives print as six hex digits (-42 gives 0x00ffffd6);
    // the width of 10 includes the 0x prefix, and zero itself gets no prefix, giving 0000000000.
    cycle(state, [](int v) { return Orv::format("%#010x", v & 0xffffff); });
}
BENCHMARK(BM_Orv_HexPadded);

void BM_Snprintf_HexPadded(benchmark::State &state)
{
    cycle(state, [](int v) { return c_format("%#010x", v & 0xffffff); });
}
BENCHMARK(BM_Snprintf_HexPadded);

const std::string name = "scene.scn";

void BM_Orv_Message(benchmark::State &state)
{
    // Orv::format takes the std::string directly, whereas the snprintf peer needs its c_str().
    cycle(state, [](int v) { return Orv::format("%s:%d: %s", name, v, "unknown keyword"); });
}
BENCHMARK(BM_Orv_Message);

void BM_Snprintf_Message(benchmark::State &state)
{
    cycle(state, [](int v) { return c_format("%s:%d: %s", name.c_str(), v, "unknown keyword"); });
}
BENCHMARK(BM_Snprintf_Message);

} // namespace
