// Fonts without a display: the loader's statements, and layout into a
// builder that logs its primitives over a plain vertex array.

#include "load_text.h"
#include "strip_recorder.h"

#include "core/exceptions.h"
#include "datafile/data_errors.h"
#include "gl/exceptions.h"
#include "gl/matrix.h"
#include "gl/scene/font.h"
#include "gl/vertex_array.h"
#include "stringcodec/codec_error.h"
#include "stringcodec/utf8.h"
#include "support/thrown.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Orv::GL {
namespace {

using Testing::load_text;
using Testing::thrown_text;

using Recorder = Testing::StripRecorder;

// Code of the f-i ligature, the 57344 that the fixture declares.
constexpr unsigned G = 0xE000;

// A 0.7, V 0.65 with kerning (A, V) -0.1; f, i and their ligature G;
// a line feed with a glyph of its own; no glyph for "?".
const std::string fixture = "native_size 8; ascent 0.8; descent -0.2; cap_height 0.7; x_height 0.45;\n"
                            "glyph 65 { texcoords 0 0 0.25 0.5; size 0.6 0.7; offset 0.05 0; advance 0.7; };\n"
                            "glyph 65 { advance 9; };\n"
                            "glyph 86 { texcoords 0.25 0 0.5 0.5; size 0.6 0.7; offset 0.1 0.2; advance 0.65; };\n"
                            "glyph 102 { texcoords 0.5 0 0.6 0.5; size 0.3 0.7; offset 0 0; advance 0.3; };\n"
                            "glyph 105 { texcoords 0.6 0 0.7 0.5; size 0.2 0.7; offset 0 0; advance 0.25; };\n"
                            "glyph 57344 { texcoords 0.7 0 0.9 0.5; size 0.45 0.7; offset 0 0; advance 0.5; };\n"
                            "glyph 10 { texcoords 0 0.5 0.1 1; size 0.1 0.1; offset 0 0; advance 0.4; };\n"
                            "kerning 65 86 -0.1; kerning 57344 102 -0.05; kerning 102 105 0.02;\n"
                            "ligature 102 105 57344;";

// Every test starts from the fixture font, with a builder that logs strips into a
// texcoord-and-position array.
class FontLayout: public testing::Test {
protected:
    FontLayout() { load_text(font, fixture); }

    // The x of each strip's first vertex, after the builder's matrix.
    std::vector<float> build(const std::string &text)
    {
        StringCodec::Utf8::Decoder decoder;
        font.build_string(text, decoder, builder);
        std::vector<float> xs;
        // strip_starts holds the first vertex index of each strip; element 2 of a vertex is its x.
        for (unsigned s: builder.strip_starts)
            xs.push_back(vertex(s)[2]);
        return xs;
    }

    // s, t, x, y of a vertex.
    const float *vertex(unsigned i) const { return array.get_data() + i * array.get_stride(); }

    float width(const std::string &text)
    {
        StringCodec::Utf8::Decoder decoder;
        return font.get_string_width(text, decoder);
    }

    Font font;
    // Declared before the builder, so it is constructed before the builder that takes it.
    VertexArray array{(TEXCOORD2, VERTEX2)};
    Recorder builder{array};
};

// The second glyph 65 statement is ignored, so A's advance stays 0.7; A then V gives 0.7 − 0.1 =
// 0.6, and a code without a glyph gives 0.
TEST_F(FontLayout, LoaderSetsMetricsAndKeepsTheFirstGlyph)
{
    EXPECT_EQ(font.get_native_size(), 8.0f);
    EXPECT_EQ(font.get_ascent(), 0.8f);
    EXPECT_EQ(font.get_descent(), -0.2f);
    EXPECT_EQ(font.get_cap_height(), 0.7f);
    EXPECT_EQ(font.get_x_height(), 0.45f);
    EXPECT_EQ(font.get_glyph_advance('A', 0), 0.7f);
    EXPECT_FLOAT_EQ(font.get_glyph_advance('A', 'V'), 0.6f);
    EXPECT_EQ(font.get_glyph_advance('?', 'A'), 0.0f);
    EXPECT_EQ(font.get_ligature('f', 'i'), G);
    EXPECT_EQ(font.get_ligature('i', 'f'), 0u);

    // Only the code is set; a duplicate code throws key_error and the first glyph stays.
    Font::Glyph again;
    again.code = 'A';
    EXPECT_THROW(font.add_glyph(again), key_error);
    EXPECT_EQ(font.get_glyph_advance('A', 0), 0.7f);

    // A font with nothing loaded has ascent 1 and x-height 0.5, has no texture, and cannot load
    // one without a collection.
    Font plain;
    EXPECT_EQ(plain.get_ascent(), 1.0f);
    EXPECT_EQ(plain.get_x_height(), 0.5f);
    EXPECT_EQ(thrown_text<std::logic_error>([&] { plain.get_texture(); }), "No texture");
    EXPECT_THAT(thrown_text<DataFile::data_error>([&] { load_text(plain, "texture \"atlas.png\";"); }),
                testing::HasSubstr("no_collection (Orv::GL::Font)"));
}

// A rectangle outside the atlas draws another glyph's pixels or none: the
// statement that gives it is refused, the edges 0 and 1 taken.
TEST(FontFiles, TexcoordsOutsideTheAtlasAreRefused)
{
    struct Case {
        const char *texcoords;
        const char *error;
    };
    const Case cases[] = {
        {"0 0 1 1", nullptr},
        {"0.75 0.5 0.76171875 0.714285714", nullptr},
        {"-0.25 0 0.5 0.5", "text:3: std::out_of_range (texcoords -0.25 0 0.5 0.5 reach outside the atlas, 0 to 1)"},
        {"0 -0.001 0.5 0.5", "text:3: std::out_of_range (texcoords 0 -0.001 0.5 0.5 reach outside the atlas, 0 to 1)"},
        {"0.5 0 1.5 0.5", "text:3: std::out_of_range (texcoords 0.5 0 1.5 0.5 reach outside the atlas, 0 to 1)"},
        {"0 0 0.5 2", "text:3: std::out_of_range (texcoords 0 0 0.5 2 reach outside the atlas, 0 to 1)"},
    };
    for (const Case &c: cases) {
        Font font;
        // The texcoords statement sits on the third line of the text, hence "text:3" in the
        // errors.
        const std::string text = std::string("native_size 8;\nglyph 65 {\n\ttexcoords ") + c.texcoords +
                                 ";\n\tadvance 0.5;\n};\n";
        EXPECT_EQ(thrown_text<DataFile::data_error>([&] { load_text(font, text); }),
                  c.error ? c.error : Testing::nothing_thrown)
            << c.texcoords;
        // A refused glyph is not kept.
        EXPECT_EQ(font.get_glyph_advance('A', 0), c.error ? 0.0f : 0.5f) << c.texcoords;
    }
}

// V's offset (0.1, 0.2) and size (0.6, 0.7) give x from 0.1 to 0.7 and y from 0.2 to 0.9; the top
// vertices take t 0.5 and the bottom ones t 0 from its texcoords.
TEST_F(FontLayout, StripPerGlyphInVertexOrder)
{
    EXPECT_EQ(build("V"), std::vector<float>{0.1f});
    ASSERT_EQ(builder.strips_closed, 1u);
    ASSERT_EQ(array.size(), 4 * array.get_stride());
    // Top left, bottom left, top right, bottom right.
    const float expected[4][4] = {
        {0.25f, 0.5f, 0.1f, 0.9f},
        {0.25f, 0.0f, 0.1f, 0.2f},
        {0.5f, 0.5f, 0.7f, 0.9f},
        {0.5f, 0.0f, 0.7f, 0.2f},
    };
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < 4; ++j)
            EXPECT_FLOAT_EQ(vertex(i)[j], expected[i][j]) << i << ' ' << j;
}

TEST_F(FontLayout, KerningMovesThePen)
{
    std::vector<float> xs = build("AV");
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_FLOAT_EQ(xs[0], 0.05f);
    EXPECT_FLOAT_EQ(xs[1], 0.7f - 0.1f + 0.1f);
    EXPECT_FLOAT_EQ(width("AV"), 0.7f - 0.1f + 0.65f);
}

TEST_F(FontLayout, LigatureReplacesOnePair)
{
    // The pair draws one quad, the ligature's, whose s starts at 0.7.
    EXPECT_EQ(build("fi"), std::vector<float>{0.0f});
    EXPECT_FLOAT_EQ(vertex(0)[0], 0.7f);

    Recorder again(array);
    StringCodec::Utf8::Decoder decoder;
    // The array still holds the quad from "fi", so the new vertices are counted from here.
    unsigned before = array.size();
    font.build_string("fif", decoder, again);
    ASSERT_EQ(again.strip_starts.size(), 2u);
    EXPECT_FLOAT_EQ(vertex(again.strip_starts[0])[0], 0.7f);
    // After the ligature the pen moves 0.5 plus the −0.05 kerning of (G, f), and f's offset is 0.
    EXPECT_FLOAT_EQ(vertex(again.strip_starts[1])[0], 0.5f);
    EXPECT_FLOAT_EQ(vertex(again.strip_starts[1])[2], 0.5f - 0.05f);
    EXPECT_EQ(array.size(), before + 8 * array.get_stride());

    // Width pairs the text's own codes.
    EXPECT_FLOAT_EQ(width("fi"), 0.3f + 0.02f + 0.25f);
}

TEST_F(FontLayout, CodesWithoutGlyphsDrawAndMoveNothing)
{
    struct Case {
        const char *text;
        std::vector<float> xs;
        float width;
    };
    // Width sums advances over the text's own neighbours, so in "A?V" the pair A, ? gets no
    // kerning and ? adds 0, for 0.7 + 0.65; layout pairs drawn glyphs, putting V at 0.6 + 0.1. The
    // line feed is drawn at 0.7 and moves the pen 0.4, so V lands at 1.1 + 0.1.
    const Case cases[] = {
        {"", {}, 0.0f},
        {"??", {}, 0.0f},
        // The pair's kerning reaches over the missing code.
        {"A?V", {0.05f, 0.7f}, 0.7f + 0.65f},
        {"A\nV", {0.05f, 0.7f, 1.1f + 0.1f}, 0.7f + 0.4f + 0.65f},
    };
    for (const Case &c: cases) {
        // The fixture's array and strip list persist across cases, so each case starts from
        // cleared ones.
        array.clear();
        builder.strip_starts.clear();
        std::vector<float> xs = build(c.text);
        ASSERT_EQ(xs.size(), c.xs.size()) << c.text;
        for (unsigned i = 0; i < xs.size(); ++i)
            EXPECT_FLOAT_EQ(xs[i], c.xs[i]) << c.text << ' ' << i;
        EXPECT_FLOAT_EQ(width(c.text), c.width) << c.text;
    }
}

TEST_F(FontLayout, BadTextLeavesTheMatrixStack)
{
    // Changes the top, so the check below sees the builder's own matrix rather than the identity.
    builder.matrix *= Matrix::translation(5, 0, 0);
    StringCodec::Utf8::Decoder decoder;
    // 0xff is never valid in UTF-8, so the build throws partway through the text.
    EXPECT_THROW(font.build_string("AV\xff", decoder, builder), StringCodec::codec_error);
    EXPECT_EQ(builder.matrix.top(), Matrix::translation(5, 0, 0));
    // One matrix left: the build popped what it pushed.
    EXPECT_THROW(builder.matrix.pop(), stack_underflow);
    StringCodec::Utf8::Decoder again;
    // 0xc3 opens a two-byte sequence that never gets its second byte.
    EXPECT_THROW(font.get_string_width("\xc3", again), StringCodec::codec_error);
}

// UTF-8 of codes below 0x800.
std::string utf8(const std::vector<unsigned> &codes)
{
    std::string text;
    for (unsigned c: codes) {
        if (c < 0x80) {
            text += char(c);
        } else {
            text += char(0xC0 | c >> 6);
            text += char(0x80 | (c & 0x3F));
        }
    }
    return text;
}

// Hundreds of glyphs and pairs, so the font's tables grow many times, laid
// out under a turned and scaled matrix: every vertex is, to the bit, that
// matrix times the pen's translations multiplied in one by one, times the
// corner.
TEST(FontTables, ManyGlyphsUnderATurnedMatrix)
{
    Font font;
    std::map<unsigned, Font::Glyph> glyphs;
    std::map<std::pair<unsigned, unsigned>, float> kerning;
    for (unsigned c = 1; c <= 600; ++c) {
        Font::Glyph g;
        g.code = c;
        g.x1 = float(c) / 600;
        g.y1 = 0.25f;
        g.x2 = g.x1 + 0.001f;
        g.y2 = 0.5f;
        g.w = 0.5f + 0.001f * float(c);
        g.h = 0.7f;
        g.off_x = 0.01f * float(c % 7);
        g.off_y = -0.1f;
        g.advance = 0.6f + 0.0001f * float(c);
        font.add_glyph(g);
        glyphs[c] = g;
    }
    // Kerning pairs take every third first code and every seventh second code: 200 × 86 = 17200
    // pairs.
    for (unsigned a = 1; a <= 600; a += 3)
        for (unsigned b = 1; b <= 600; b += 7) {
            const float d = -0.001f * float((a + b) % 13 + 1);
            font.set_kerning(a, b, d);
            kerning[{a, b}] = d;
        }
    // Replaced values hold.
    font.set_kerning(4, 8, 0.5f);
    kerning[{4, 8}] = 0.5f;
    EXPECT_EQ(font.get_glyph_advance(4, 8), glyphs[4].advance + 0.5f);
    EXPECT_EQ(font.get_glyph_advance(601, 1), 0.0f);
    EXPECT_EQ(font.get_glyph_advance(5, 8), glyphs[5].advance);

    // Every code once, scrambled, with codes that have no glyph between.
    std::vector<unsigned> codes;
    for (unsigned i = 0; i < 600; ++i) {
        // 257 is prime and does not divide 600, so i * 257 % 600 visits each of 0 to 599 once.
        codes.push_back(1 + i * 257 % 600);
        // Twelve codes from 1000 to 1550 have no glyphs, all below 0x800 as utf8 requires.
        if (i % 50 == 0)
            codes.push_back(1000 + i);
    }
    codes.push_back(8);
    // Inserting 4 before the final 8 ends the text with the replaced pair (4, 8).
    codes.insert(codes.end() - 1, 4);

    VertexArray array((TEXCOORD2, VERTEX2));
    Recorder builder(array);
    const Matrix start = Matrix::translation(3, -2, 0.5f) * Matrix::rotation(0.3f, {0.2f, 0.1f, 1}) *
                         Matrix::scaling({2, 3, 1});
    builder.matrix = start;
    StringCodec::Utf8::Decoder decoder;
    font.build_string(utf8(codes), decoder, builder);
    EXPECT_EQ(builder.matrix.top(), start);

    // Rebuilds the layout: drawn holds the last code that had a glyph, 0 before the first, so
    // missing codes are skipped and kerning pairs drawn neighbours; each translation is multiplied
    // in singly so that the exact comparisons hold to the bit.
    Matrix m = start;
    unsigned drawn = 0, strip = 0;
    for (unsigned c: codes) {
        if (!glyphs.count(c))
            continue;
        if (drawn) {
            float advance = glyphs[drawn].advance;
            if (auto k = kerning.find({drawn, c}); k != kerning.end())
                advance += k->second;
            m *= Matrix::translation(advance, 0, 0);
        }
        drawn = c;
        ASSERT_LT(strip, builder.strip_starts.size());
        const Font::Glyph &g = glyphs[c];
        // Same corner order as the single-glyph test: top left, bottom left, top right, bottom
        // right.
        const float corners[4][4] = {
            {g.x1, g.y2, g.off_x, g.off_y + g.h},
            {g.x1, g.y1, g.off_x, g.off_y},
            {g.x2, g.y2, g.off_x + g.w, g.off_y + g.h},
            {g.x2, g.y1, g.off_x + g.w, g.off_y},
        };
        for (unsigned i = 0; i < 4; ++i) {
            const float *v = array.get_data() + (builder.strip_starts[strip] + i) * array.get_stride();
            const Matrix::Vector4 p = m.transform({corners[i][2], corners[i][3], 0.0f, 1.0f});
            EXPECT_EQ(v[0], corners[i][0]) << c;
            EXPECT_EQ(v[1], corners[i][1]) << c;
            EXPECT_EQ(v[2], p.x) << c << ' ' << i;
            EXPECT_EQ(v[3], p.y) << c << ' ' << i;
        }
        ++strip;
    }
    // The 600 glyphs plus the 4 and 8 appended at the end.
    EXPECT_EQ(strip, 602u);
    EXPECT_EQ(builder.strip_starts.size(), 602u);
}

} // namespace
} // namespace Orv::GL
