// Orv::Regex against RE2 (leftmost-longest) and std::regex (ECMAScript) on
// the engine's own uses: telling identifiers from other words, finding the
// first identifier of a source line, reading the two numbers of a window
// size, finding a declaration in a long shader text, and a subject where a
// match is tried from every offset and none is found. Patterns are compiled
// outside the timed loops; each side makes the texts of the groups it
// reports.
#include "strings/regex.h"

#include <benchmark/benchmark.h>
#include <re2/re2.h>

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

// About 100 KB of shader source whose one declaration is on its last line.
std::vector<std::string> make_shader_text()
{
    static const char *const body[] = {
        "in vec3 normal_out; // the surface normal, unnormalised\n",
        "out vec4 frag_colour;\n",
        "float shade = max(dot(normalize(normal_out), light_direction), 0.0);\n",
        "    vec4 texel = texture(diffuse_map, uv * 4.0 + vec2(0.5, 0.25));\n",
        "    frag_colour = mix(fog_colour, texel * shade, fog_amount);\n",
        "    if (texel.a < 0.5) discard; // cut-out leaves\n",
    };
    std::string text;
    for (std::size_t i = 0; text.size() < 100000; ++i)
        text += body[i % std::size(body)];
    text += "uniform sampler2D shadow_map;\n";
    return {text};
}

const std::vector<std::string> shader_text = make_shader_text();
const std::vector<std::string> many_as = {std::string(5000, 'a')};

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
const std::string declaration = "uniform ([a-z]+)";
const std::string a_star_b = "a*b";

// The groups the peers make texts of: the whole match, or the numbers.
const std::vector<int> whole = {0};
const std::vector<int> numbers = {1, 2};
const std::vector<int> type_name = {1};

void BM_Orv(benchmark::State &state, const std::string &pattern, const std::vector<std::string> &texts,
            const std::vector<int> &)
{
    const Orv::Regex re(pattern);
    cycle(state, texts, [&re](const std::string &s) {
        Orv::RegMatch m = re.match(s);
        benchmark::DoNotOptimize(m);
    });
}

void BM_RE2(benchmark::State &state, const std::string &pattern, const std::vector<std::string> &texts,
            const std::vector<int> &groups)
{
    RE2::Options options;
    options.set_longest_match(true);
    options.set_encoding(RE2::Options::EncodingLatin1);
    const RE2 re(pattern, options);
    if (!re.ok())
        state.SkipWithError("RE2 refused the pattern");
    re2::StringPiece found[3];
    cycle(state, texts, [&](const std::string &s) {
        const bool matched = re.Match(s, 0, s.size(), RE2::UNANCHORED, found, 3);
        for (const int g: groups) {
            std::string text = matched ? std::string(found[g]) : std::string();
            benchmark::DoNotOptimize(text);
        }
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

#define PEERS(name, pattern, texts, groups)                      \
    BENCHMARK_CAPTURE(BM_Orv, name, pattern, texts, groups);     \
    BENCHMARK_CAPTURE(BM_RE2, name, pattern, texts, groups);     \
    BENCHMARK_CAPTURE(BM_Std, name, pattern, texts, groups)

PEERS(IdentifierWord, identifier_word, words, whole);
PEERS(IdentifierInLine, identifier, lines, whole);
PEERS(WindowSize, window_size, sizes, numbers);
PEERS(WindowSizeMatch, window_size, one_size, numbers);
PEERS(DeclarationInText, declaration, shader_text, type_name);
PEERS(NoMatchFromAnyStart, a_star_b, many_as, whole);

} // namespace
