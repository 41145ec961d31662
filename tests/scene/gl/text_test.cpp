// Drawn text: a fixture font of solid texels at one unit per pixel, the
// font tools/mkfont makes of DejaVu Sans at 128 pixels per em, Text's
// alignment edits and errors, and draw_string on the fixed-function path.

#include "gl_harness.h"
#include "../../gl/vertex/vertex_testing.h"
#include "../load_text.h"

#include "datafile/directory_source.h"
#include "datafile/parser.h"
#include "fs/path.h"
#include "gl/blend.h"
#include "gl/framebuffer.h"
#include "gl/render/renderer.h"
#include "gl/render/technique.h"
#include "gl/render_target.h"
#include "gl/resources.h"
#include "gl/scene/font.h"
#include "gl/scene/text.h"
#include "gl/texture2d.h"
#include "gl/texturing.h"
#include "io/file.h"
#include "stringcodec/codec_error.h"
#include "stringcodec/utf8.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Orv::Testing::CallLog;
using Orv::Testing::thrown_text;
using TextDrawing = Orv::Testing::GLTest;
using TextAlignment = Orv::Testing::GLTest;
using FontDrawing = Orv::Testing::GLTest;

// The techniques and shader of tests/scene/gl/text, and the generated
// fonts.
struct Data {
    DataFile::DirectorySource directory;
    Resources resources;

    // The directory is filled before it is handed to the collection.
    Data()
    {
        directory.add_directory(FS::Path(ORV_SOURCE_DIR "/tests/scene/gl/text"), false);
#ifdef ORV_TEST_FONTS
        // The generated fonts are only searched when the macro naming their directory is defined.
        directory.add_directory(FS::Path(ORV_TEST_FONTS), false);
#endif
        resources.add_source(directory);
    }

    const Technique *technique(const std::string &name) { return resources.get<Technique>(name); }
};

// A is red, 10×20, advance 12; V is green with offset 1; kerning (A, V) -3.
// The atlas is two solid texels.
struct BlockFont {
    Texture2D atlas;
    Font font;

    BlockFont()
    {
        // Two RGBA texels: opaque red, then opaque green.
        const unsigned char texels[] = {255, 0, 0, 255, 0, 255, 0, 255};
        atlas.storage(RGBA8, 2, 1, 1);
        atlas.image(0, RGBA, UNSIGNED_BYTE, texels);
        // Nearest filtering keeps each glyph's half pure; linear filtering would mix red and green
        // near the shared edge.
        atlas.set_filter(NEAREST);
        Orv::Testing::load_text(font, "ascent 16; descent -4; cap_height 14;");
        font.set_texture(atlas);
        // Fields in order: code, texture corners, width and height, offset, advance; A takes the
        // left texel, V the right.
        font.add_glyph({'A', 0, 0, 0.5f, 1, 10, 20, 0, 0, 12});
        font.add_glyph({'V', 0.5f, 0, 1, 1, 10, 20, 1, 0, 12});
        // With the kerning, V starts at 12 - 3 + 1 = 10, so its ink begins on the column right
        // after A's ten.
        font.set_kerning('A', 'V', -3);
    }
};

// A target bound and cleared to black.
struct Picture {
    RenderTarget target;

    Picture(unsigned width, unsigned height): target(width, height, (RENDER_COLOR, RGB))
    {
        // Draws and pixel reads in the tests go to this target until the destructor binds the
        // default framebuffer again.
        target.get_framebuffer().bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ~Picture() { Framebuffer::unbind(); }

    void clear()
    {
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // A row from x0 to x1: 'r' red, 'g' green, '.' black, '?' anything
    // else.
    static std::string row(int y, int x0, int x1)
    {
        std::vector<unsigned char> rgba(std::size_t(x1 - x0) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // GL counts y from the bottom row, so a higher y is higher in the picture.
        glReadPixels(x0, y, x1 - x0, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::string text;
        for (int x = 0; x < x1 - x0; ++x) {
            const unsigned char *p = &rgba[std::size_t(x) * 4];
            // Red only needs to pass 100, so a red halved by a drawing colour still counts as 'r'.
            if (p[0] > 100 && p[1] == 0 && p[2] == 0)
                text += 'r';
            else if (p[0] == 0 && p[1] > 200 && p[2] == 0)
                text += 'g';
            else if (!p[0] && !p[1] && !p[2])
                text += '.';
            else
                text += '?';
        }
        return text;
    }

    // The red channel of every pixel, bottom row first.
    static std::vector<unsigned char> reds(int width, int height)
    {
        std::vector<unsigned char> rgba(std::size_t(width) * height * 4), red;
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            red.push_back(rgba[i]);
        return red;
    }
};

void set_text(Text &text, const std::string &string)
{
    StringCodec::Utf8::Decoder decoder;
    text.set_text(string, decoder);
}

void render(const Text &text)
{
    // A renderer in its default state, made and dropped for each draw.
    Renderer renderer;
    renderer.render(text, Tag());
}

// Positions (x, y) of every vertex.
std::vector<std::pair<float, float>> positions(const Text &text)
{
    const VertexArray &array = text.get_mesh().get_vertices();
    std::vector<std::pair<float, float>> xy;
    // Offset and stride count floats, since both are added to a float pointer.
    const int offset = array.get_format().offset(VERTEX2);
    for (unsigned i = 0; i < text.get_mesh().get_n_vertices(); ++i) {
        const float *v = array.get_data() + i * array.get_stride() + offset;
        xy.emplace_back(v[0], v[1]);
    }
    return xy;
}

TEST_F(TextDrawing, KerningAndAlignmentReachThePixels)
{
    Data d;
    BlockFont f;
    Picture picture(64, 64);
    Text text(f.font, d.technique("pixels.tech"));
    set_text(text, "AV");
    render(text);
    // The origin is pixel (32, 32).
    EXPECT_EQ(Picture::row(40, 28, 56), "....rrrrrrrrrrgggggggggg....");
    EXPECT_EQ(Picture::row(32, 28, 56), "....rrrrrrrrrrgggggggggg....");
    EXPECT_EQ(Picture::row(51, 28, 56), "....rrrrrrrrrrgggggggggg....");
    EXPECT_EQ(Picture::row(31, 28, 56), std::string(28, '.'));
    EXPECT_EQ(Picture::row(52, 28, 56), std::string(28, '.'));

    // Without kerning V starts 12 + 1 = 13 past the origin, leaving a three-column gap; the string
    // is set again for the change to count.
    f.font.set_kerning('A', 'V', 0);
    set_text(text, "AV");
    picture.clear();
    render(text);
    EXPECT_EQ(Picture::row(40, 28, 60), "....rrrrrrrrrr...gggggggggg.....");

    // Edited in place, not rebuilt: the pattern now ends at the origin.
    text.set_alignment(RIGHT, BASELINE);
    picture.clear();
    render(text);
    // The width is now 24, so everything moves 24 columns left, from 32 to 8.
    EXPECT_EQ(Picture::row(40, 4, 36), "....rrrrrrrrrr...gggggggggg.....");
}

#ifdef ORV_TEST_FONTS
TEST_F(TextDrawing, GeneratedFontKernsAndKeepsItsGlyphsUpright)
{
    Data d;
    const Font &kerned = *d.resources.get<Font>("sans128.font");
    // The same font without the pair's kerning.
    Font plain;
    {
        // A second, separate font from the same file; the loader gets the collection so the file's
        // references can be found in it.
        IO::File file(ORV_TEST_FONTS "/sans128.font", IO::M_READ);
        DataFile::Parser parser(file, "sans128.font");
        Font::Loader loader(plain, d.resources);
        loader.load(parser);
    }
    plain.set_kerning('A', 'V', 0);

    const int width = 320, height = 160;
    Picture picture(width, height);
    // Alpha blending over black turns coverage into a partial red, so 128 is read as half
    // coverage.
    Blend::alpha().bind();
    // The rightmost column with a pixel at half coverage or more.
    auto ink_end = [&](const Font &font, const std::string &string) {
        picture.clear();
        Text text(font, d.technique("ems.tech"));
        set_text(text, string);
        render(text);
        const std::vector<unsigned char> red = Picture::reds(width, height);
        int end = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (red[std::size_t(y) * width + x] >= 128)
                    end = std::max(end, x);
        return end;
    };
    const int with_kerning = ink_end(kerned, "AV"), without = ink_end(plain, "AV");
    // The kerned pair's ink still reaches more than 128 pixels, one em, past column 32.
    EXPECT_GT(with_kerning, 32 + 128);
    // Removing the kerning moves the ink's right end about 8 pixels further, give or take one.
    EXPECT_NEAR(without - with_kerning, 8, 1);

    // L: ink of the stem along the left side, of the foot along the
    // bottom, none at the top right.
    picture.clear();
    Text text(kerned, d.technique("ems.tech"));
    set_text(text, "L");
    render(text);
    Blend::unbind();
    const std::vector<unsigned char> red = Picture::reds(width, height);
    // The box starts inverted so the first inked pixel sets all four edges.
    int x0 = width, x1 = -1, y0 = height, y1 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (red[std::size_t(y) * width + x] >= 128) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    // A box this big rules out a missing or tiny glyph before single pixels are tested.
    ASSERT_GT(x1 - x0, 40);
    ASSERT_GT(y1 - y0, 80);
    // The baseline lies on the origin's row.
    EXPECT_NEAR(y0, 40, 1);
    auto inked = [&](int x, int y) { return red[std::size_t(y) * width + x] >= 128; };
    const int xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
    // Ink at the left middle and top left and along the bottom, none at the right middle or top
    // middle: an L neither flipped nor mirrored.
    EXPECT_TRUE(inked(x0 + 2, ym));
    EXPECT_TRUE(inked(x0 + 2, y1 - 2));
    EXPECT_TRUE(inked(xm, y0 + 2));
    EXPECT_TRUE(inked(x1 - 2, y0 + 2));
    EXPECT_FALSE(inked(x1 - 2, ym));
    EXPECT_FALSE(inked(xm, y1 - 2));
}
#endif

TEST_F(TextAlignment, EditsVerticesAndUploadsOnlyChanges)
{
    Data d;
    BlockFont f;
    // A 6×2 bar raised 8 above the baseline, advance 7.
    f.font.add_glyph({'-', 0, 0, 0.5f, 1, 6, 2, 0, 8, 7});
    Text text(f.font, d.technique("pixels.tech"));

    // Aligned before the string exists: built centred on the baseline.
    text.set_alignment(CENTER, BASELINE);
    set_text(text, "AV");
    // 12 - 3 + 12: the kerning counts in the width.
    EXPECT_EQ(text.get_width(), 21.0f);
    std::vector<std::pair<float, float>> xy = positions(text);
    ASSERT_EQ(xy.size(), 8u);
    float left = 1e9f, right = -1e9f, bottom = 1e9f;
    for (auto [x, y]: xy) {
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
    }
    // Centring moves everything left by 21 / 2 = 10.5; V's right edge sits at 10 + 10 = 20 before
    // that.
    EXPECT_EQ(left, -10.5f);
    EXPECT_EQ(right, 20 - 10.5f);
    EXPECT_EQ(bottom, 0.0f);

    // Rendering once uploads the vertices, so the log below sees only later uploads.
    render(text);
    {
        CallLog log;
        GL::Testing::watch_vertex_calls(log);
        // Asking again for the alignment it already has must leave the buffer untouched.
        text.set_alignment(CENTER, BASELINE);
        render(text);
        EXPECT_EQ(log.count("glBufferSubData") + log.count("glNamedBufferSubData") + log.count("glBufferData") +
                      log.count("glNamedBufferData"),
                  0);
    }

    // From centre and baseline to right and ascent.
    text.set_alignment(LEFT, BASELINE);
    xy = positions(text);
    // Right by the width 21 and up to the ascent 16: each vertex moves exactly that far left and
    // down.
    text.set_alignment(RIGHT, ASCENT);
    std::vector<std::pair<float, float>> moved = positions(text);
    ASSERT_EQ(moved.size(), xy.size());
    for (std::size_t i = 0; i < xy.size(); ++i) {
        EXPECT_EQ(moved[i].first, xy[i].first - 21) << i;
        EXPECT_EQ(moved[i].second, xy[i].second - f.font.get_ascent()) << i;
    }
    {
        CallLog log;
        GL::Testing::watch_vertex_calls(log);
        render(text);
        // The edit reaches the buffer as a partial update.
        EXPECT_GE(log.count("glBufferSubData") + log.count("glNamedBufferSubData"), 1);
    }

    // A bad value of either kind changes nothing.
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { text.set_alignment(CENTER, VerticalAlign(4)); }),
              "Text::set_alignment");
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { text.set_alignment(HorizontalAlign(3), BASELINE); }),
              "Text::set_alignment");
    // Both failed calls left the vertices where RIGHT and ASCENT put them.
    EXPECT_EQ(positions(text), moved);

    // A refused string keeps the text as it was.
    StringCodec::Utf8::Decoder decoder;
    // The byte 0xff never occurs in UTF-8, so decoding fails; the width and vertices below still
    // belong to "AV".
    EXPECT_THROW(text.set_text("A\xff", decoder), StringCodec::codec_error);
    EXPECT_EQ(text.get_width(), 21.0f);
    EXPECT_EQ(positions(text), moved);

    // The point at a height lies on the origin; MIDDLE is half the caps.
    text.set_alignment(0, 0);
    set_text(text, "-");
    // Fractions of zero move nothing, so vertex 1 sits at the glyph's own offset, x 0 and y 8.
    EXPECT_EQ(positions(text)[1], std::make_pair(0.0f, 8.0f));
    text.set_alignment(0.5f, 9);
    // Half the width 7 gives x -3.5; the height 9 moved to the origin gives y 8 - 9 = -1.
    EXPECT_EQ(positions(text)[1], std::make_pair(-3.5f, -1.0f));
    text.set_alignment(LEFT, MIDDLE);
    // Half of cap height 14 is 7, so y becomes 1.
    EXPECT_EQ(positions(text)[1], std::make_pair(0.0f, 8 - f.font.get_cap_height() / 2));

    set_text(text, "");
    // An empty string leaves no vertices and no width, and still renders without throwing.
    EXPECT_EQ(text.get_mesh().get_n_vertices(), 0u);
    EXPECT_EQ(text.get_width(), 0.0f);
    render(text);
}

TEST_F(TextAlignment, TechniqueAndTexture)
{
    Data d;
    BlockFont f;
    const Technique &given = *d.technique("pixels.tech");
    // The texture the technique's pass holds at unit 0 before any text uses it.
    const Texture *own = given.get_pass(Tag()).get_texturing()->get_attached_texture(0);
    ASSERT_NE(own, nullptr);

    Text text(f.font);
    set_text(text, "A");
    EXPECT_EQ(thrown_text<std::logic_error>([&] { render(text); }), "no technique");
    text.set_technique(&given);
    render(text);
    // Rendering the text did not replace the pass's texture with the font's atlas.
    EXPECT_EQ(given.get_pass(Tag()).get_texturing()->get_attached_texture(0), own);
    text.set_technique(nullptr);
    EXPECT_EQ(thrown_text<std::logic_error>([&] { render(text); }), "no technique");

    Font bare;
    Text plain(bare);
    // A font with no texture is refused once a technique is involved, set later or given to the
    // constructor; a text without a technique accepts it.
    EXPECT_EQ(thrown_text<std::logic_error>([&] { plain.set_technique(&given); }), "No texture");
    EXPECT_EQ(thrown_text<std::logic_error>([&] { Text other(bare, &given); }), "No texture");
}

// Fixed-function drawing on the compatibility context, in a colour that
// halves red; unit 0 gets back what it held.
TEST_F(FontDrawing, DrawStringModulatesAndRestoresUnitZero)
{
    BlockFont f;
    Texture2D other;
    other.storage(RGBA8, 1, 1, 1);
    Picture picture(64, 64);
    // One unit per pixel with the origin at the centre, as in the pixel tests above.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-32, 32, -32, 32, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Red is halved while green is kept, so green stays 'g' and red comes out near 128.
    const float colour[4] = {0.5f, 1, 1, 1};

    // Once with another texture on unit 0, once with none.
    for (const Texture2D *before: {static_cast<const Texture2D *>(&other), static_cast<const Texture2D *>(nullptr)}) {
        picture.clear();
        if (before)
            before->bind_to(0);
        else
            Texture::unbind_from(0);
        StringCodec::Utf8::Decoder decoder;
        f.font.draw_string("AV", decoder, colour);
        EXPECT_EQ(Picture::row(40, 28, 56), "....rrrrrrrrrrgggggggggg....");
        unsigned char rgba[4] = {};
        glReadPixels(34, 40, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        EXPECT_NEAR(rgba[0], 128, 1);
        EXPECT_EQ(Texture::query_binding(0), before);
        // Checked again straight from GL, apart from what the library records.
        GLint id = -1;
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
        EXPECT_EQ(GLuint(id), before ? before->get_id() : 0u);
    }
    Texture::unbind_from(0);
}

} // namespace
} // namespace Orv::GL
