// The production's text technique, data/distancefield.tech, over the UI
// font the build makes with mkfont: the program links through the resource
// collection, and white text stays sharp and blends over the background
// when magnified and at the launcher's small size.

#include "gl_harness.h"

#include "datafile/directory_source.h"
#include "fs/path.h"
#include "gl/blend.h"
#include "gl/framebuffer.h"
#include "gl/programs/program.h"
#include "gl/render/render_pass.h"
#include "gl/render/renderer.h"
#include "gl/render/technique.h"
#include "gl/render_target.h"
#include "gl/resources.h"
#include "gl/scene/camera.h"
#include "gl/scene/font.h"
#include "gl/scene/text.h"
#include "stringcodec/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using DistanceFieldText = Orv::Testing::GLTest;

// The production's data folder, then the generated font.
struct Data {
    DataFile::DirectorySource directory;
    Resources resources;

    Data()
    {
        directory.add_directory(FS::Path(ORV_SOURCE_DIR "/data"), false);
        directory.add_directory(FS::Path(ORV_UI_FONT_DIR), false);
        resources.add_source(directory);
    }
};

// A target of width × height pixels cleared to dark blue, one unit a pixel
// with the origin at its centre.
struct Screen {
    static constexpr int width = 320, height = 256;
    RenderTarget target{width, height, (RENDER_COLOR, RGB)};
    Camera camera;

    Screen()
    {
        camera.set_orthographic(float(width), float(height));
        camera.set_depth_clip(-1, 1);
        target.get_framebuffer().bind();
        glClearColor(0, 0, 0.5f, 1);
    }
    ~Screen() { Framebuffer::unbind(); }

    // The text drawn at that many pixels per em with alpha blending; RGB
    // of every pixel, bottom row first.
    std::vector<unsigned char> draw(const Text &text, float pixels_per_em)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        Blend::alpha().bind();
        {
            Renderer renderer(&camera);
            renderer.transform(Matrix::scaling(Matrix::Vector3(pixels_per_em, pixels_per_em, pixels_per_em)));
            renderer.render(text, Tag());
            renderer.end();
        }
        Blend::unbind();
        std::vector<unsigned char> rgb(std::size_t(width) * height * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }
};

void set_text(Text &text, const std::string &string)
{
    StringCodec::Utf8::Decoder decoder;
    text.set_text(string, decoder);
}

TEST_F(DistanceFieldText, TechniqueLinksOverTheFontsAtlas)
{
    Data d;
    const Technique &technique = *d.resources.get<Technique>("distancefield.tech");
    const RenderPass &pass = technique.get_pass(Tag());
    ASSERT_NE(pass.get_shader_program(), nullptr);
    EXPECT_TRUE(pass.get_shader_program()->is_linked());
    EXPECT_EQ(pass.get_texture_index("diffuse_map"), 0);

    const Font &font = *d.resources.get<Font>("pallimo.font");
    EXPECT_EQ(font.get_native_size(), 64.0f);
    EXPECT_NO_THROW(font.get_texture());
    Text text(font, &technique);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The stem of I is 202/2048 em wide and its cap height 1493/2048 em.
TEST_F(DistanceFieldText, SharpWhenMagnifiedAndInkedWhenSmall)
{
    Data d;
    Screen screen;
    Text text(*d.resources.get<Font>("pallimo.font"), d.resources.get<Technique>("distancefield.tech"));
    text.set_alignment(CENTER, MIDDLE);
    set_text(text, "I");
    const double stem = 202.0 / 2048, cap = 1493.0 / 2048;

    struct Case {
        float pixels_per_em;
        // The most pixels of the middle row partly covered.
        int edge_pixels;
    };
    const Case cases[] = {{256, 4}, {64, 4}, {16, 4}};
    for (const Case &c: cases) {
        const std::vector<unsigned char> rgb = screen.draw(text, c.pixels_per_em);
        auto pixel = [&](int x, int y) { return &rgb[(std::size_t(y) * Screen::width + x) * 3]; };

        // White over the background, which stays where there is no ink.
        double ink = 0;
        unsigned darkened = 0;
        for (int y = 0; y < Screen::height; ++y)
            for (int x = 0; x < Screen::width; ++x) {
                const unsigned char *p = pixel(x, y);
                ink += p[0] / 255.0;
                darkened += p[0] != p[1] || p[2] < 128 || (!p[0] && p[2] != 128);
            }
        EXPECT_EQ(darkened, 0u) << c.pixels_per_em;
        const double area = stem * cap * c.pixels_per_em * c.pixels_per_em;
        EXPECT_NEAR(ink, area, area * 0.1) << c.pixels_per_em;

        // Across the middle row: the stem's width at half coverage or more,
        // with an edge of a pixel or so on either side.
        int half = 0, partial = 0;
        for (int x = 0; x < Screen::width; ++x) {
            const int red = pixel(x, Screen::height / 2)[0];
            half += red >= 128;
            partial += red > 0 && red < 255;
        }
        // The atlas's quarter texel of error grows with the magnification.
        EXPECT_NEAR(half, stem * c.pixels_per_em, 1 + 0.5 * c.pixels_per_em / 64) << c.pixels_per_em;
        EXPECT_LE(partial, c.edge_pixels) << c.pixels_per_em;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
} // namespace Orv::GL
