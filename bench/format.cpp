// Orv::format against the C library and std::to_chars on the conversions that
// make up nearly every message: integers and short strings.
#include "strings/format.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <string>

namespace {

const int values[] = {0, 7, -42, 1234, 65535, -2147483647, 99999, 31337};

void BM_Orv_Int(benchmark::State &state)
{
    std::size_t i = 0;
    for (auto _: state) {
        std::string s = Orv::format("%d", values[i++ & 7]);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_Orv_Int);

void BM_Snprintf_Int(benchmark::State &state)
{
    std::size_t i = 0;
    for (auto _: state) {
        char buf[32];
        int n = std::snprintf(buf, sizeof buf, "%d", values[i++ & 7]);
        std::string s(buf, static_cast<std::size_t>(n));
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_Snprintf_Int);

void BM_ToChars_Int(benchmark::State &state)
{
    std::size_t i = 0;
    for (auto _: state) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, values[i++ & 7]);
        std::string s(buf, r.ptr);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_ToChars_Int);

void BM_Orv_HexPadded(benchmark::State &state)
{
    std::size_t i = 0;
    for (auto _: state) {
        std::string s = Orv::format("%#010x", values[i++ & 7] & 0xffffff);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_Orv_HexPadded);

void BM_Snprintf_HexPadded(benchmark::State &state)
{
    std::size_t i = 0;
    for (auto _: state) {
        char buf[32];
        int n = std::snprintf(buf, sizeof buf, "%#010x", values[i++ & 7] & 0xffffff);
        std::string s(buf, static_cast<std::size_t>(n));
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_Snprintf_HexPadded);

void BM_Orv_Message(benchmark::State &state)
{
    const std::string name = "scene.scn";
    std::size_t i = 0;
    for (auto _: state) {
        std::string s = Orv::format("%s:%d: %s", name, values[i++ & 7], "unknown keyword");
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_Orv_Message);

void BM_Snprintf_Message(benchmark::State &state)
{
    const std::string name = "scene.scn";
    std::size_t i = 0;
    for (auto _: state) {
        char buf[128];
        int n = std::snprintf(buf, sizeof buf, "%s:%d: %s", name.c_str(), values[i++ & 7],
                              "unknown keyword");
        std::string s(buf, static_cast<std::size_t>(n));
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_Snprintf_Message);

} // namespace
