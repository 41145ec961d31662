// Font::build_string of a 10,000-character text into a MeshBuilder, against
// a hand loop over the same maps (glyph, ligature and kerning lookups per
// code) that appends the same four vertices per glyph to a VertexArray; the
// goal is at most twice the hand loop. Also Text::set_text of the same text
// (items are characters). The font has glyphs for 32-126, a kerning pair
// for every tenth pair of letters and the fi ligature, like a generated one.
// Needs a display: run under xvfb-run -a -s '-screen 0 1280x720x24'.
#include "gl/matrix.h"
#include "gl/scene/font.h"
#include "gl/scene/mesh.h"
#include "gl/scene/mesh_builder.h"
#include "gl/scene/text.h"
#include "gl/texture2d.h"
#include "gl/vertex_array.h"
#include "gl_screen.h"
#include "stringcodec/utf8.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

namespace {

using namespace Orv;
using GL::Font;

constexpr unsigned text_length = 10000;

// The glyphs and pairs the font gets, kept for the hand loop too.
struct Maps {
    std::map<unsigned, Font::Glyph> glyphs;
    std::map<std::pair<unsigned, unsigned>, float> kerning;
    std::map<std::pair<unsigned, unsigned>, unsigned> ligatures;

    Maps()
    {
        for (unsigned c = 32; c <= 126; ++c) {
            const float s = float(c - 32) / 95;
            glyphs[c] = {c, s, 0, s + 0.01f, 0.1f, 0.5f, 0.7f, 0.02f, -0.1f, 0.6f};
        }
        glyphs[0xFB01] = {0xFB01, 0.9f, 0.5f, 0.92f, 0.6f, 0.55f, 0.7f, 0, 0, 0.6f};
        unsigned n = 0;
        for (unsigned a = 'A'; a <= 'z'; ++a)
            for (unsigned b = 'A'; b <= 'z'; ++b)
                if (n++ % 10 == 0)
                    kerning[{a, b}] = -0.03f;
        ligatures[{'f', 'i'}] = 0xFB01;
    }
};

const Maps &maps()
{
    static const Maps m;
    return m;
}

const Font &font()
{
    static const Font &f = [] () -> const Font & {
        static Font f;
        for (const auto &[code, glyph]: maps().glyphs)
            f.add_glyph(glyph);
        for (const auto &[pair, distance]: maps().kerning)
            f.set_kerning(pair.first, pair.second, distance);
        for (const auto &[pair, code]: maps().ligatures)
            f.set_ligature(pair.first, pair.second, code);
        return f;
    }();
    return f;
}

const std::string &text()
{
    static const std::string t = [] {
        const std::string words = "The quick brown fox finds five jumping wizards; AVA WAVE fifty, \"quoted\"? ";
        std::string s;
        while (s.size() < text_length)
            s += words;
        s.resize(text_length);
        return s;
    }();
    return t;
}

void BM_FontBuildString(benchmark::State &state)
{
    Bench::screen();
    GL::Mesh mesh((GL::TEXCOORD2, GL::VERTEX2));
    for (auto _: state) {
        mesh.clear();
        GL::MeshBuilder builder(mesh);
        StringCodec::Utf8::Decoder decoder;
        font().build_string(text(), decoder, builder);
        benchmark::DoNotOptimize(mesh.get_n_vertices());
    }
    state.SetItemsProcessed(state.iterations() * text_length);
}
BENCHMARK(BM_FontBuildString);

// The peer: the same decoding and lookups, vertices written directly.
void BM_HandLoopIntoVertexArray(benchmark::State &state)
{
    const Maps &m = maps();
    GL::VertexArray array((GL::TEXCOORD2, GL::VERTEX2));
    const std::string &t = text();
    for (auto _: state) {
        array.clear();
        StringCodec::Utf8::Decoder decoder;
        auto cursor = t.cbegin();
        auto next_code = [&]() -> unsigned {
            while (cursor != t.cend())
                if (StringCodec::unichar c = decoder.decode_char(t, cursor); c != StringCodec::no_char)
                    return unsigned(c);
            return 0;
        };
        float pen = 0;
        unsigned drawn = 0, current = 0;
        while (true) {
            if (!current && !(current = next_code()))
                break;
            unsigned next = next_code();
            if (auto l = m.ligatures.find({current, next}); l != m.ligatures.end() && l->second) {
                current = l->second;
                next = 0;
            }
            if (auto g = m.glyphs.find(current); g != m.glyphs.end()) {
                if (drawn) {
                    pen += m.glyphs.find(drawn)->second.advance;
                    if (auto k = m.kerning.find({drawn, current}); k != m.kerning.end())
                        pen += k->second;
                }
                const Font::Glyph &q = g->second;
                const float corners[4][4] = {
                    {q.x1, q.y2, pen + q.off_x, q.off_y + q.h},
                    {q.x1, q.y1, pen + q.off_x, q.off_y},
                    {q.x2, q.y2, pen + q.off_x + q.w, q.off_y + q.h},
                    {q.x2, q.y1, pen + q.off_x + q.w, q.off_y},
                };
                for (const auto &c: corners) {
                    float *v = array.append();
                    v[0] = c[0];
                    v[1] = c[1];
                    v[2] = c[2];
                    v[3] = c[3];
                }
                drawn = current;
            }
            current = next;
        }
        benchmark::DoNotOptimize(array.get_data());
    }
    state.SetItemsProcessed(state.iterations() * text_length);
}
BENCHMARK(BM_HandLoopIntoVertexArray);

void BM_TextSetText(benchmark::State &state)
{
    Bench::screen();
    GL::Text line(font());
    for (auto _: state) {
        StringCodec::Utf8::Decoder decoder;
        line.set_text(text(), decoder);
        benchmark::DoNotOptimize(line.get_width());
    }
    state.SetItemsProcessed(state.iterations() * text_length);
}
BENCHMARK(BM_TextSetText);

} // namespace
