// tools/mkfont on DejaVu Sans: the font file's metrics, the atlas against
// FreeType's own bitmaps, the distance field against the outlines,
// repeatability and the tool's errors. The font is read without its
// texture, so no display is needed.

#include "../load_text.h"
#include "../strip_recorder.h"

#include "gl/scene/font.h"
#include "gl/vertex_array.h"
#include "images/image.h"
#include "stringcodec/utf8.h"
#include "support/temp_dir.h"

#include "mkfont/face.h"

#include FT_OUTLINE_H

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace Orv::GL {
namespace {

using Testing::TempDir;

// Reads the whole file as bytes. A file that can't be opened yields an empty string, because the
// stream's iterator range is then empty.
std::string slurp(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the tool; its exit code, and its error output in err.
int mkfont(const std::vector<std::string> &args, std::string &err, const TempDir &dir)
{
    // The tool's path and every argument are wrapped in single quotes for the shell, and standard
    // error is redirected to "err" in dir so it can be read back afterwards.
    std::string command = "'" ORV_MKFONT "'";
    for (const std::string &arg: args)
        command += " '" + arg + "'";
    command += " 2>'" + (dir / "err") + "'";
    const int status = std::system(command.c_str());
    err = slurp(dir / "err");
    // A run that ends other than by exiting, such as one killed by a signal, is reported as -1
    // rather than as an exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The font file without its "texture" line, which would need a collection.
void load_font(Font &font, const std::string &file)
{
    std::string text = slurp(file), kept;
    std::string::size_type pos = 0;
    while (pos < text.size()) {
        std::string::size_type end = text.find('\n', pos);
        // end moves past the newline so that each line is kept whole with its line break. A final
        // line without a newline runs to the end of the text.
        end = end == std::string::npos ? text.size() : end + 1;
        // Only lines that start with the eight characters "texture " are dropped.
        if (text.compare(pos, 8, "texture ") != 0)
            kept += text.substr(pos, end - pos);
        pos = end;
    }
    Testing::load_text(font, kept);
}

// A glyph as the font lays it out: texture rectangle and quad.
struct Quad {
    bool present = false;
    float s1 = 0, t1 = 0, s2 = 0, t2 = 0;
    float x = 0, y = 0, w = 0, h = 0;
};

// Encodes the code as UTF-8 and lays it out with build_string into a recorder. A code that gives
// no strip has no glyph, and then the result is returned with present set to false.
Quad quad_of(const Font &font, unsigned code)
{
    VertexArray array((TEXCOORD2, VERTEX2));
    Testing::StripRecorder builder(array);
    std::string text;
    StringCodec::Utf8::Encoder().encode_char(code, text);
    StringCodec::Utf8::Decoder decoder;
    font.build_string(text, decoder, builder);
    Quad q;
    if (builder.strip_starts.empty())
        return q;
    // Vertex 1 is the bottom left corner, vertex 2 the top right.
    const float *bl = array.get_data() + array.get_stride();
    const float *tr = array.get_data() + 2 * array.get_stride();
    // The vertex layout is TEXCOORD2 then VERTEX2, so elements 0 and 1 hold s and t and elements 2
    // and 3 hold x and y. Width and height come from the corners' positions.
    q = {true, bl[0], bl[1], tr[0], tr[1], bl[2], bl[3], tr[2] - bl[2], tr[3] - bl[3]};
    return q;
}

struct Rect {
    int x1, y1, x2, y2;
};

// Each test gets a fresh temporary directory, and err holds the standard error of the most recent
// run.
class Mkfont: public testing::Test {
protected:
    TempDir dir;
    std::string err;
};

// Metrics are stored in ems, which is font units divided by 2048. 'A' followed by 'V' is kerned by
// -131 units, while 'A' followed by 'B' is not kerned. With --ligatures, "fi" and "fl" map to
// U+FB01 and U+FB02. A space has a quad even though it has no ink, and codes 127 and 31 get no
// quad.
TEST_F(Mkfont, MetricsAreEms)
{
    ASSERT_EQ(mkfont({ORV_DEJAVU_SANS, dir / "sans", "--ligatures"}, err, dir), 0) << err;
    EXPECT_EQ(err, "");
    Font font;
    load_font(font, dir / "sans.font");
    // Without -s the native size is 64 pixels per em.
    EXPECT_EQ(font.get_native_size(), 64.0f);
    // DejaVu Sans has 2048 units per em, and an OS/2 table without heights.
    EXPECT_FLOAT_EQ(font.get_ascent(), 1901.0f / 2048);
    EXPECT_FLOAT_EQ(font.get_descent(), -483.0f / 2048);
    EXPECT_FLOAT_EQ(font.get_cap_height(), 1493.0f / 2048);
    EXPECT_FLOAT_EQ(font.get_x_height(), 1120.0f / 2048);
    EXPECT_FLOAT_EQ(font.get_glyph_advance('A', 0), 1401.0f / 2048);
    EXPECT_FLOAT_EQ(font.get_glyph_advance('A', 'V'), (1401.0f - 131) / 2048);
    EXPECT_FLOAT_EQ(font.get_glyph_advance('A', 'B'), 1401.0f / 2048);
    EXPECT_EQ(font.get_ligature('f', 'i'), 0xFB01u);
    EXPECT_EQ(font.get_ligature('f', 'l'), 0xFB02u);
    EXPECT_TRUE(quad_of(font, 0xFB01).present);
    EXPECT_TRUE(quad_of(font, ' ').present);
    EXPECT_FALSE(quad_of(font, 127).present);
    EXPECT_FALSE(quad_of(font, 31).present);
    // The written file names its atlas on a texture line, which load_font strips before loading.
    EXPECT_THAT(slurp(dir / "sans.font"), testing::HasSubstr("\ntexture \"sans.png\";\n"));
}

// With a padding of 3, each glyph's rectangle in the atlas has to hold FreeType's unhinted
// 64-pixel bitmap byte for byte in its alpha.
TEST_F(Mkfont, AtlasHoldsFreeTypesBitmaps)
{
    const unsigned padding = 3;
    ASSERT_EQ(mkfont({ORV_DEJAVU_SANS, dir / "sans", "-p", "3", "--ligatures"}, err, dir), 0) << err;
    Font font;
    load_font(font, dir / "sans.font");
    Graphics::Image image;
    image.load_file(dir / "sans.png");
    ASSERT_EQ(image.get_format(), Graphics::LUMINANCE_ALPHA);
    const int width = int(image.get_width()), height = int(image.get_height());
    // LUMINANCE_ALPHA uses two bytes per texel: element 0 is grey and element 1 is alpha.
    auto texel = [&](int x, int row) { return image.get_pixels() + row * image.get_stride() + 2 * x; };

    MkFont::Face face(ORV_DEJAVU_SANS);
    // Using the native size of 64 means a quad's em sizes times 64 give bitmap pixels.
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 64), 0);
    std::vector<unsigned> codes;
    for (unsigned c = 32; c <= 126; ++c)
        codes.push_back(c);
    codes.insert(codes.end(), {0xFB01, 0xFB02});
    std::vector<Rect> rects;
    for (unsigned code: codes) {
        const Quad q = quad_of(font, code);
        ASSERT_TRUE(q.present) << code;
        ASSERT_EQ(FT_Load_Char(face, code, FT_LOAD_NO_HINTING | FT_LOAD_RENDER), 0) << code;
        const FT_Bitmap &bitmap = face->glyph->bitmap;
        const int w = int(bitmap.width), h = int(bitmap.rows);
        EXPECT_FLOAT_EQ(q.w * 64, float(w)) << code;
        EXPECT_FLOAT_EQ(q.h * 64, float(h)) << code;
        // Glyphs without ink, such as the space, have an empty bitmap, so there is no position or
        // texel to compare.
        if (!w || !h)
            continue;
        EXPECT_FLOAT_EQ(q.x * 64, float(face->glyph->bitmap_left)) << code;
        // The quad's y is the bottom of the bitmap. For example, a bitmap_top of 47 with 47 rows
        // gives 0, which puts the bottom on the baseline.
        EXPECT_FLOAT_EQ(q.y * 64, float(face->glyph->bitmap_top - h)) << code;
        // Texels of the rectangle; rows count from the bottom.
        const Rect r{int(std::lround(q.s1 * width)), int(std::lround(q.t1 * height)), int(std::lround(q.s2 * width)),
                     int(std::lround(q.t2 * height))};
        ASSERT_EQ(r.x2 - r.x1, w) << code;
        ASSERT_EQ(r.y2 - r.y1, h) << code;
        ASSERT_TRUE(r.x1 >= int(padding) && r.y1 >= int(padding) && r.x2 + int(padding) <= width &&
                    r.y2 + int(padding) <= height)
            << code;
        unsigned differ = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                differ += texel(r.x1 + x, r.y2 - 1 - y)[1] != bitmap.buffer[y * bitmap.pitch + x];
        EXPECT_EQ(differ, 0u) << code;
        rects.push_back(r);
    }

    // Glyphs keep the padding between them, and nothing else has coverage.
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const Rect &a = rects[i], &b = rects[j];
            const int p = int(padding);
            // Two rectangles pass if they are at least the padding apart either horizontally or
            // vertically.
            EXPECT_TRUE(a.x2 + p <= b.x1 || b.x2 + p <= a.x1 || a.y2 + p <= b.y1 || b.y2 + p <= a.y1)
                << codes[i] << " " << codes[j];
        }
    unsigned stray = 0, not_white = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool inside = false;
            for (const Rect &r: rects)
                inside = inside || (x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2);
            // Outside every glyph rectangle the alpha must be 0, and the grey channel must be 255
            // everywhere, so all colour comes from alpha.
            stray += !inside && texel(x, y)[1] != 0;
            not_white += texel(x, y)[0] != 255;
        }
    EXPECT_EQ(stray, 0u);
    EXPECT_EQ(not_white, 0u);
}

TEST_F(Mkfont, SameInputSameBytes)
{
    TempDir other;
    // The ranges 65-70 and 67-75 overlap and have to merge into 'A' to 'K'. Two runs into
    // different directories must then write identical files.
    const std::vector<std::string> options = {"-s", "40", "-c", "48-57", "-c", "65-70", "-c", "67-75"};
    std::vector<std::string> args = {ORV_DEJAVU_SANS, dir / "digits"};
    args.insert(args.end(), options.begin(), options.end());
    ASSERT_EQ(mkfont(args, err, dir), 0) << err;
    args[1] = other / "digits";
    // Error output still goes to dir; only the output path moves to the other directory.
    ASSERT_EQ(mkfont(args, err, dir), 0) << err;
    EXPECT_EQ(slurp(dir / "digits.png"), slurp(other / "digits.png"));
    EXPECT_EQ(slurp(dir / "digits.font"), slurp(other / "digits.font"));
    EXPECT_FALSE(slurp(dir / "digits.png").empty());

    // The ranges join; nothing outside them.
    Font font;
    load_font(font, dir / "digits.font");
    EXPECT_EQ(font.get_native_size(), 40.0f);
    for (unsigned code: {'0', '9', 'A', 'K'})
        EXPECT_TRUE(quad_of(font, code).present) << code;
    // The codes just outside each range and the space are missing, so the -c ranges make up the
    // whole character set.
    for (unsigned code: {'/', ':', '@', 'L', 'a', ' '})
        EXPECT_FALSE(quad_of(font, code).present) << code;
}

TEST_F(Mkfont, MissingCodesAndErrors)
{
    // U+10FFFD is private use; the face has no glyph for it.
    ASSERT_EQ(mkfont({ORV_DEJAVU_SANS, dir / "a", "-c", "65-65", "-c", "1114109"}, err, dir), 0);
    // A code the face lacks only produces this warning; the run still exits with 0 and writes the
    // other glyphs.
    EXPECT_EQ(err, std::string("mkfont: ") + ORV_DEJAVU_SANS + " has no glyph for code 1114109\n");
    Font font;
    load_font(font, dir / "a.font");
    EXPECT_TRUE(quad_of(font, 'A').present);

    Testing::TempDir inputs;
    std::ofstream(inputs / "text.ttf") << "not a font";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Each of these cases has to exit with 1 and print exactly this message. A reversed range such
    // as 70-65 counts as invalid.
    const Case cases[] = {
        {{inputs / "none.ttf", dir / "b"}, "mkfont: " + inputs / "none.ttf" + ": cannot be opened\n"},
        {{inputs / "text.ttf", dir / "b"}, "mkfont: " + inputs / "text.ttf" + ": not a font FreeType can read\n"},
        {{ORV_DEJAVU_SANS, dir / "b", "-c", "70-65"}, "mkfont: Invalid code range '70-65'\n"},
        {{ORV_DEJAVU_SANS, dir / "b", "-c", "x"}, "mkfont: Invalid code range 'x'\n"},
    };
    for (const Case &c: cases) {
        EXPECT_EQ(mkfont(c.args, err, dir), 1) << c.err;
        EXPECT_EQ(err, c.err);
    }
    // None of the failed runs may leave an atlas or font file behind.
    EXPECT_FALSE(std::ifstream(dir / "b.png").good());
    EXPECT_FALSE(std::ifstream(dir / "b.font").good());

    // Output into a directory that doesn't exist fails, and the message starts with the path of
    // the .png file.
    EXPECT_EQ(mkfont({ORV_DEJAVU_SANS, dir / "none/c"}, err, dir), 1);
    EXPECT_THAT(err, testing::StartsWith("mkfont: " + dir / "none/c.png: "));
    // Without an output argument the run fails with only the prefix checked.
    EXPECT_EQ(mkfont({ORV_DEJAVU_SANS}, err, dir), 1);
    EXPECT_THAT(err, testing::StartsWith("mkfont: "));
    EXPECT_EQ(mkfont({ORV_DEJAVU_SANS, dir / "d", "-s", "0"}, err, dir), 1);
    EXPECT_THAT(err, testing::StartsWith("mkfont: Invalid size 0\n"));
    EXPECT_EQ(mkfont({ORV_DEJAVU_SANS, dir / "d", "-p", "300"}, err, dir), 1);
    EXPECT_THAT(err, testing::StartsWith("mkfont: Invalid padding 300\n"));
}

// The distance-field run of DejaVu Sans at 64 pixels per em, spread 8,
// against the plain run and FreeType's own bitmaps and outlines. The runs
// are made once for the suite.
class MkfontDistanceField: public testing::Test {
protected:
    // The spread matches the "--distance-field 8" argument used below. The plain run and the field
    // run are made once in SetUpTestSuite and shared by every test in the suite.
    static constexpr int spread = 8;

    struct Runs {
        TempDir dir;
        Font plain, field;
        Graphics::Image image;
    };

    static void SetUpTestSuite()
    {
        runs = std::make_unique<Runs>();
        const TempDir &dir = runs->dir;
        std::string err;
        // A failing ASSERT here only leaves SetUpTestSuite early; runs still exists, so the tests
        // then fail on their own checks instead.
        ASSERT_EQ(mkfont({ORV_DEJAVU_SANS, dir / "plain"}, err, dir), 0) << err;
        ASSERT_EQ(mkfont({ORV_DEJAVU_SANS, dir / "field", "--distance-field", "8"}, err, dir), 0) << err;
        EXPECT_EQ(err, "");
        load_font(runs->plain, dir / "plain.font");
        load_font(runs->field, dir / "field.font");
        runs->image.load_file(dir / "field.png");
    }
    static void TearDownTestSuite() { runs.reset(); }

    void SetUp() override
    {
        // The face is built anew for each test, so its pixel size is set here before any glyph is
        // loaded.
        ASSERT_EQ(image.get_format(), Graphics::LUMINANCE_ALPHA);
        ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 64), 0);
    }

    // The texels of a glyph's rectangle, rows from the bottom.
    Rect rect_of(const Quad &q) const
    {
        const float width = float(image.get_width()), height = float(image.get_height());
        return {int(std::lround(q.s1 * width)), int(std::lround(q.t1 * height)), int(std::lround(q.s2 * width)),
                int(std::lround(q.t2 * height))};
    }

    // The alpha of a texel, rows from the bottom.
    int alpha(int x, int row) const { return image.get_pixels()[row * image.get_stride() + 2 * x + 1]; }

    static std::unique_ptr<Runs> runs;
    // These references are bound when each test's fixture is constructed, which happens after
    // SetUpTestSuite has filled runs.
    const Font &plain = runs->plain, &field = runs->field;
    const Graphics::Image &image = runs->image;
    MkFont::Face face{ORV_DEJAVU_SANS};
};

std::unique_ptr<MkfontDistanceField::Runs> MkfontDistanceField::runs;

// The field run's metrics and advances, kerning included, must equal the plain run's. Each inked
// quad grows by the spread on every side: 8 pixels at 64 per em is 0.125 em, so the width and
// height each grow by 0.25.
TEST_F(MkfontDistanceField, QuadsGrowAroundTheirInkAndMetricsStay)
{
    EXPECT_EQ(field.get_native_size(), plain.get_native_size());
    EXPECT_EQ(field.get_ascent(), plain.get_ascent());
    EXPECT_EQ(field.get_descent(), plain.get_descent());
    EXPECT_EQ(field.get_cap_height(), plain.get_cap_height());
    EXPECT_EQ(field.get_x_height(), plain.get_x_height());
    EXPECT_FLOAT_EQ(field.get_glyph_advance('A', 'V'), plain.get_glyph_advance('A', 'V'));
    EXPECT_LT(field.get_glyph_advance('A', 'V'), field.get_glyph_advance('A', 0));

    unsigned inked = 0;
    std::vector<Rect> rects;
    for (unsigned code = 32; code <= 126; ++code) {
        const Quad p = quad_of(plain, code), f = quad_of(field, code);
        ASSERT_TRUE(p.present && f.present) << code;
        EXPECT_EQ(field.get_glyph_advance(code, 0), plain.get_glyph_advance(code, 0)) << code;
        // Glyphs without ink stay empty rather than growing to a square of the spread.
        if (!p.w || !p.h) {
            EXPECT_EQ(f.w, 0.0f) << code;
            EXPECT_EQ(f.h, 0.0f) << code;
            continue;
        }
        ++inked;
        EXPECT_FLOAT_EQ(f.w, p.w + 0.25f) << code;
        EXPECT_FLOAT_EQ(f.h, p.h + 0.25f) << code;
        EXPECT_FLOAT_EQ(f.x, p.x - 0.125f) << code;
        EXPECT_FLOAT_EQ(f.y, p.y - 0.125f) << code;
        // The texture rectangle is the grown picture, a texel per pixel.
        const Rect r = rect_of(f);
        // One texel per pixel means a rectangle as wide as the grown quad times 64.
        EXPECT_EQ(r.x2 - r.x1, std::lround(f.w * 64)) << code;
        EXPECT_EQ(r.y2 - r.y1, std::lround(f.h * 64)) << code;
        rects.push_back(r);
    }
    // Codes 32 to 126 are 95 glyphs; every one except the space has ink, which makes 94.
    EXPECT_EQ(inked, 94u);

    // The default padding of 2 stays clear between the grown pictures, and
    // so does everything else outside them; grey is white everywhere.
    const int width = int(image.get_width()), height = int(image.get_height());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Rect &a = rects[i];
        ASSERT_TRUE(a.x1 >= 2 && a.y1 >= 2 && a.x2 + 2 <= width && a.y2 + 2 <= height) << i;
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const Rect &b = rects[j];
            EXPECT_TRUE(a.x2 + 2 <= b.x1 || b.x2 + 2 <= a.x1 || a.y2 + 2 <= b.y1 || b.y2 + 2 <= a.y1) << i << " " << j;
        }
    }
    unsigned stray = 0, not_white = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool inside = std::any_of(rects.begin(), rects.end(), [&](const Rect &r) {
                return x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2;
            });
            stray += !inside && alpha(x, y) != 0;
            not_white += image.get_pixels()[y * image.get_stride() + 2 * x] != 255;
        }
    EXPECT_EQ(stray, 0u);
    EXPECT_EQ(not_white, 0u);
}

// Against FreeType's bitmap at 64 pixels per em: a texel whose centre is 8
// pixels or more from every pixel with coverage is at least that far from
// the outline, so 0; a fully covered pixel's centre is at least half a
// pixel inside, an uncovered one's half a pixel outside.
TEST_F(MkfontDistanceField, SignAndReachAgainstTheBitmaps)
{
    // Half a pixel beyond the outline, less a quarter pixel of error.
    const int half_in = int(255 * (0.5 + 0.25 / (2 * spread))), half_out = 255 - half_in;
    unsigned far_texels = 0;
    for (unsigned code = 33; code <= 126; ++code) {
        ASSERT_EQ(FT_Load_Char(face, code, FT_LOAD_NO_HINTING | FT_LOAD_RENDER), 0) << code;
        const FT_Bitmap &bitmap = face->glyph->bitmap;
        const int w = int(bitmap.width), h = int(bitmap.rows);
        // Coverage of the plain pixel (x, y), y from the bottom; 0 outside.
        auto coverage = [&](int x, int y) {
            // Rows are flipped so that y counts from the bottom, the same way atlas rows do.
            return x < 0 || y < 0 || x >= w || y >= h ? 0 : int(bitmap.buffer[(h - 1 - y) * bitmap.pitch + x]);
        };
        const Rect r = rect_of(quad_of(field, code));
        // The field rectangle has to be the bitmap grown by the spread on each side, so with a
        // spread of 8 it is 16 texels wider and 16 taller.
        ASSERT_EQ(r.x2 - r.x1, w + 2 * spread) << code;
        ASSERT_EQ(r.y2 - r.y1, h + 2 * spread) << code;
        unsigned wrong_far = 0, wrong_in = 0, wrong_out = 0;
        for (int y = -spread; y < h + spread; ++y)
            for (int x = -spread; x < w + spread; ++x) {
                // Offsetting by the spread maps x = -spread onto the rectangle's first texel.
                const int a = alpha(r.x1 + x + spread, r.y1 + y + spread);
                const int c = coverage(x, y);
                if (c == 255)
                    wrong_in += a < half_in;
                else if (c == 0)
                    wrong_out += a > half_out;
                // Squared distance from the centre to the nearest covered
                // pixel, in quarter pixels.
                int nearest = 1 << 30;
                // Any pixel whose edge lies within the spread of this centre is inside a window of
                // spread + 1 around it, so the search can stop there.
                for (int v = y - spread - 1; v <= y + spread + 1; ++v)
                    for (int u = x - spread - 1; u <= x + spread + 1; ++u)
                        if (coverage(u, v)) {
                            // The gap runs from the centre at x + 0.5 to pixel u's span [u, u +
                            // 1], and it is doubled to stay an integer. For u = x + 9 this gives
                            // 17, and 17² = 289 ≥ 4 × 64, so such a pixel counts as far away.
                            const int dx = std::max({2 * u - 2 * x - 1, 2 * x - 2 * u - 1, 0});
                            const int dy = std::max({2 * v - 2 * y - 1, 2 * y - 2 * v - 1, 0});
                            nearest = std::min(nearest, dx * dx + dy * dy);
                        }
                if (nearest >= 4 * spread * spread) {
                    ++far_texels;
                    wrong_far += a != 0;
                }
            }
        EXPECT_EQ(wrong_far, 0u) << code;
        EXPECT_EQ(wrong_in, 0u) << code;
        EXPECT_EQ(wrong_out, 0u) << code;
    }
    // The count guards against the far-away check passing only because it checked almost nothing.
    EXPECT_GT(far_texels, 10000u);
}

// The stem of I: across its middle row the texels above 128 span its
// width, and each texel's value is the distance to the nearer side within a
// quarter pixel.
TEST_F(MkfontDistanceField, StemOfIWithinAQuarterPixel)
{
    // The outline is loaded unhinted, and its control box is in 26.6 fixed point, so dividing by
    // 64 gives pixels. The stem is 202 font units wide, which is about 6.31 pixels at 64 per em.
    ASSERT_EQ(FT_Load_Char(face, 'I', FT_LOAD_NO_HINTING), 0);
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    const double left = box.xMin / 64.0, right = box.xMax / 64.0;
    EXPECT_NEAR(right - left, 202.0 / 2048 * 64, 0.01);

    const Quad q = quad_of(field, 'I');
    const Rect r = rect_of(q);
    const int row = (r.y1 + r.y2) / 2;
    int above = 0;
    for (int x = r.x1; x < r.x2; ++x) {
        // q.x × 64 is the grown quad's left edge in pixels, measured from the glyph origin in the
        // same way as the outline box, so this gives each texel's centre in outline coordinates.
        const double centre = q.x * 64 + (x - r.x1) + 0.5;
        const double d = std::min(centre - left, right - centre);
        // d is negative outside the stem. For example, a centre 1 pixel inside gives 255 × (0.5 +
        // 1/16) ≈ 143.4.
        const double expected = 255 * std::clamp(0.5 + d / (2 * spread), 0.0, 1.0);
        // A quarter pixel is 255 × 0.25 / 16 ≈ 4 in value, and another 0.5 allows for rounding to
        // bytes.
        EXPECT_NEAR(alpha(x, row), expected, 255 * 0.25 / (2 * spread) + 0.5) << x - r.x1;
        above += alpha(x, row) > 128;
    }
    // The texels above the midpoint should number about the stem's width of 6.31, give or take
    // one.
    EXPECT_NEAR(above, 6.31, 1);
}

TEST_F(Mkfont, DistanceFieldSameBytesAndErrors)
{
    TempDir other;
    const std::vector<std::string> options = {"-s", "40", "-c", "48-57", "--distance-field", "5", "-p", "1"};
    std::vector<std::string> args = {ORV_DEJAVU_SANS, dir / "digits"};
    args.insert(args.end(), options.begin(), options.end());
    // A distance-field run with a spread of 5 and a padding of 1 has to be as repeatable as a
    // plain run.
    ASSERT_EQ(mkfont(args, err, dir), 0) << err;
    args[1] = other / "digits";
    ASSERT_EQ(mkfont(args, err, dir), 0) << err;
    EXPECT_EQ(slurp(dir / "digits.png"), slurp(other / "digits.png"));
    EXPECT_EQ(slurp(dir / "digits.font"), slurp(other / "digits.font"));
    EXPECT_FALSE(slurp(dir / "digits.png").empty());

    // The largest spread is allowed.
    ASSERT_EQ(mkfont({ORV_DEJAVU_SANS, dir / "wide", "-c", "65", "--distance-field", "64"}, err, dir), 0) << err;
    Font wide;
    load_font(wide, dir / "wide.font");
    MkFont::Face face(ORV_DEJAVU_SANS);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 64), 0);
    ASSERT_EQ(FT_Load_Char(face, 'A', FT_LOAD_NO_HINTING | FT_LOAD_RENDER), 0);
    // A spread of 64 grows the quad by 64 pixels on each side, so at the native 64 pixels per em
    // its width is the bitmap's width plus 128.
    EXPECT_FLOAT_EQ(quad_of(wide, 'A').w * 64, float(face->glyph->bitmap.width + 128));

    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Spreads of 0 and 65 are rejected with a message naming the value. A negative value, text, or
    // a missing value are only checked for the error prefix.
    const Case cases[] = {
        {{"--distance-field", "0"}, "mkfont: Invalid spread 0\n"},
        {{"--distance-field", "65"}, "mkfont: Invalid spread 65\n"},
        {{"--distance-field", "-1"}, "mkfont: "},
        {{"--distance-field", "x"}, "mkfont: "},
        {{"--distance-field"}, "mkfont: "},
    };
    for (const Case &c: cases) {
        std::vector<std::string> bad = {ORV_DEJAVU_SANS, dir / "b"};
        bad.insert(bad.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(mkfont(bad, err, dir), 1) << c.err;
        EXPECT_THAT(err, testing::StartsWith(c.err));
    }
    // None of the rejected runs may leave an atlas or font file behind.
    EXPECT_FALSE(std::ifstream(dir / "b.png").good());
    EXPECT_FALSE(std::ifstream(dir / "b.font").good());
}

} // namespace
} // namespace Orv::GL
