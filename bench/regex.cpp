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
// One size that matches, over and over.
const std::vector<std::string> one_size = {"1920x1080"};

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

const std::string identifier_word = "^[A-Za-z_][A-Za-z0-9_]*$";
const std::string identifier = "[A-Za-z_][A-Za-z0-9_]*";
const std::string window_size = "^([0-9]+)x([0-9]+)$";

// The groups std::regex makes texts of: the whole match, or the two numbers.
const std::vector<int> whole = {0};
const std::vector<int> numbers = {1, 2};

void BM_Orv(benchmark::State &state, const std::string &pattern, const std::vector<std::string> &texts)
{
    const Orv::Regex re(pattern);
    cycle(state, texts, [&re](const std::string &s) {
        Orv::RegMatch m = re.match(s);
        benchmark::DoNotOptimize(m);
    });
}

void BM_Std(benchmark::State &state, const std::string &pattern, const std::vector<std::string> &texts,
            const std::vector<int> &groups)
{
    const std::regex re(pattern);
    cycle(state, texts, [&re, &groups](const std::string &s) {
        std::smatch m;
        const bool found = std::regex_search(s, m, re);
        for (const int g: groups) {
            std::string text = found ? m[g].str() : std::string();
            benchmark::DoNotOptimize(text);
        }
    });
}

BENCHMARK_CAPTURE(BM_Orv, IdentifierWord, identifier_word, words);
BENCHMARK_CAPTURE(BM_Std, IdentifierWord, identifier_word, words, whole);
BENCHMARK_CAPTURE(BM_Orv, IdentifierInLine, identifier, lines);
BENCHMARK_CAPTURE(BM_Std, IdentifierInLine, identifier, lines, whole);
BENCHMARK_CAPTURE(BM_Orv, WindowSize, window_size, sizes);
BENCHMARK_CAPTURE(BM_Std, WindowSize, window_size, sizes, numbers);
BENCHMARK_CAPTURE(BM_Orv, WindowSizeMatch, window_size, one_size);
BENCHMARK_CAPTURE(BM_Std, WindowSizeMatch, window_size, one_size, numbers);

} // namespace
