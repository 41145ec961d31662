// Orv::Regex against std::regex (ECMAScript) on the engine's own uses:
// telling identifiers from other words, finding the first identifier of a
// source line, and reading the two numbers of a window size. Patterns are
// compiled outside the timed loops; each side makes the texts of the groups
// it reports.
#include "strings/regex.h"

#include <benchmark/benchmark.h>

#include <regex>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> words = {
    "gl_FragColor", "diffuse_map", "vec4", "2nd_pass", "uv", "light.position",
    "_private", "texture2DArray", "x-ray", "u_ModelViewProjection",
};

const std::vector<std::string> lines = {
    "    gl_FragColor = texture(diffuse_map, uv) * 0.5;",
    "  0.25 * (1.0 - shade) + offset",
    "{ return normalize(n); }",
    "uniform sampler2D shadow_map;",
};

const std::vector<std::string> sizes = {"1920x1080", "640x480", "1920x1080p", "wide", "3840x2160",
                                        "x1200"};

template<class Texts, class F>
void cycle(benchmark::State &state, const Texts &texts, F f)
{
    std::size_t i = 0;
    for (auto _: state) {
        f(texts[i]);
        if (++i == texts.size())
            i = 0;
    }
}

void BM_Orv_IdentifierWord(benchmark::State &state)
{
    const Orv::Regex re("^[A-Za-z_][A-Za-z0-9_]*$");
    cycle(state, words, [&re](const std::string &s) {
        Orv::RegMatch m = re.match(s);
        benchmark::DoNotOptimize(m);
    });
}
BENCHMARK(BM_Orv_IdentifierWord);

void BM_Std_IdentifierWord(benchmark::State &state)
{
    const std::regex re("^[A-Za-z_][A-Za-z0-9_]*$");
    cycle(state, words, [&re](const std::string &s) {
        std::smatch m;
        bool found = std::regex_search(s, m, re);
        std::string text = found ? m[0].str() : std::string();
        benchmark::DoNotOptimize(text);
    });
}
BENCHMARK(BM_Std_IdentifierWord);

void BM_Orv_IdentifierInLine(benchmark::State &state)
{
    const Orv::Regex re("[A-Za-z_][A-Za-z0-9_]*");
    cycle(state, lines, [&re](const std::string &s) {
        Orv::RegMatch m = re.match(s);
        benchmark::DoNotOptimize(m);
    });
}
BENCHMARK(BM_Orv_IdentifierInLine);

void BM_Std_IdentifierInLine(benchmark::State &state)
{
    const std::regex re("[A-Za-z_][A-Za-z0-9_]*");
    cycle(state, lines, [&re](const std::string &s) {
        std::smatch m;
        bool found = std::regex_search(s, m, re);
        std::string text = found ? m[0].str() : std::string();
        benchmark::DoNotOptimize(text);
    });
}
BENCHMARK(BM_Std_IdentifierInLine);

void BM_Orv_WindowSize(benchmark::State &state)
{
    const Orv::Regex re("^([0-9]+)x([0-9]+)$");
    cycle(state, sizes, [&re](const std::string &s) {
        Orv::RegMatch m = re.match(s);
        benchmark::DoNotOptimize(m);
    });
}
BENCHMARK(BM_Orv_WindowSize);

void BM_Std_WindowSize(benchmark::State &state)
{
    const std::regex re("^([0-9]+)x([0-9]+)$");
    cycle(state, sizes, [&re](const std::string &s) {
        std::smatch m;
        std::string width, height;
        if (std::regex_search(s, m, re)) {
            width = m[1].str();
            height = m[2].str();
        }
        benchmark::DoNotOptimize(width);
        benchmark::DoNotOptimize(height);
    });
}
BENCHMARK(BM_Std_WindowSize);

void BM_Orv_WindowSizeMatch(benchmark::State &state)
{
    const Orv::Regex re("^([0-9]+)x([0-9]+)$");
    const std::string s = "1920x1080";
    for (auto _: state) {
        Orv::RegMatch m = re.match(s);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_Orv_WindowSizeMatch);

void BM_Std_WindowSizeMatch(benchmark::State &state)
{
    const std::regex re("^([0-9]+)x([0-9]+)$");
    const std::string s = "1920x1080";
    for (auto _: state) {
        std::smatch m;
        std::regex_search(s, m, re);
        std::string width = m[1].str(), height = m[2].str();
        benchmark::DoNotOptimize(width);
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK(BM_Std_WindowSizeMatch);

} // namespace
