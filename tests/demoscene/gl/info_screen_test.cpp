// The countdown screen over the UI font the build makes, drawn into a
// window of 640 by 360 pixels: a third of a pixel per virtual unit.

#include "gl_harness.h"

#include "datafile/directory_source.h"
#include "demoscene/info_screen.h"
#include "demoscene/resources.h"
#include "fs/path.h"
#include "gl/engine_extensions.h"
#include "gl/extension.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace Orv::DemoScene {
namespace {

constexpr int width = 640, height = 360;
// The clear colour, dark blue: text blends white over it.
constexpr unsigned char background[3] = {0, 0, 64};

class InfoScreenTest: public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = std::make_unique<Orv::Testing::GLScreen>(Orv::Testing::core_options(), width, height);
        ASSERT_TRUE(screen->show());
        for (GL::Extension *extension: GL::get_engine_extensions())
            extension->get_level();
        directory.add_directory(FS::Path(ORV_SOURCE_DIR "/data"), false);
        directory.add_directory(FS::Path(ORV_UI_FONT_DIR), false);
        resources = std::make_unique<Resources>();
        resources->add_source(directory);
        glClearColor(background[0] / 255.0f, background[1] / 255.0f, background[2] / 255.0f, 1);
    }

    void TearDown() override
    {
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        resources.reset();
        screen.reset();
    }

    // The window's pixels, bottom row first.
    std::vector<unsigned char> read_back()
    {
        std::vector<unsigned char> rgb(std::size_t(width) * height * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }

    std::unique_ptr<Orv::Testing::GLScreen> screen;
    DataFile::DirectorySource directory;
    std::unique_ptr<Resources> resources;
};

TEST_F(InfoScreenTest, NeedsTheUiFont)
{
    Resources plain;
    EXPECT_EQ(Orv::Testing::thrown_text([&] { InfoScreen info(plain); }), "no ui font");
}

// Buffer uploads of one render after the change; each render also streams
// its uniforms, so a render without a change is the measure.
int uploads(InfoScreen &info, const std::function<void()> &change)
{
    change();
    Orv::Testing::CallLog log;
    Orv::Testing::watch_buffer_uploads(log);
    info.render();
    return log.count("glBufferData") + log.count("glBufferSubData") + log.count("glNamedBufferData")
           + log.count("glNamedBufferSubData");
}

// The line is built at the first number and again only when it changes.
TEST_F(InfoScreenTest, CountdownRebuiltOnChange)
{
    resources->set_ui_font("pallimo.font", "distancefield.tech");
    InfoScreen info(*resources);
    EXPECT_EQ(info.get_countdown(), 0);
    info.set_countdown(5);
    EXPECT_EQ(info.get_countdown(), 5);
    info.render();

    const int unchanged = uploads(info, [] {});
    EXPECT_EQ(uploads(info, [&] { info.set_countdown(5); }), unchanged);
    EXPECT_GT(uploads(info, [&] { info.set_countdown(4); }), unchanged);
    EXPECT_EQ(info.get_countdown(), 4);
}

TEST_F(InfoScreenTest, LinesCentredAboveEachOther)
{
    resources->set_ui_font("pallimo.font", "distancefield.tech");
    InfoScreen info(*resources);
    info.set_countdown(5);
    info.render();
    const std::vector<unsigned char> rgb = read_back();
    auto pixel = [&](int x, int y) { return &rgb[(std::size_t(y) * width + x) * 3]; };

    // Text is white blended over the background, which stays between the
    // letters.
    unsigned foreign = 0, clear = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char *p = pixel(x, y);
            foreign += p[0] != p[1] || p[2] < background[2] || p[2] < p[0];
            clear += p[0] == 0 && p[2] == background[2];
        }
    EXPECT_EQ(foreign, 0u);
    EXPECT_GT(clear, unsigned(width * height * 9 / 10));

    // Each line: the rows of its ink; its columns centred on 320; the
    // lowest row of its first letter (G, P, P: no descender) on its
    // baseline. Row 179 gets a little of the middle line's edge.
    struct Line {
        int top, bottom; // rows that bound the line's band
        double baseline;
    };
    const Line lines[] = {{215, 193, 199.2}, {192, 174, 180}, {173, 150, 160.8}};
    for (const Line &line: lines) {
        int left = width, right = -1;
        for (int y = line.bottom; y <= line.top; ++y)
            for (int x = 0; x < width; ++x)
                if (pixel(x, y)[0] > 64) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0) << line.baseline;
        EXPECT_NEAR((left + right + 1) / 2.0, 320, 2) << line.baseline;

        int lowest = -1;
        for (int y = line.bottom; y <= line.top && lowest < 0; ++y)
            for (int x = left; x < left + 8; ++x)
                if (pixel(x, y)[0] > 128)
                    lowest = y;
        EXPECT_NEAR(lowest, line.baseline, 1) << line.baseline;
    }
    for (int y = 174; y <= 179; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_LE(pixel(x, y)[0], 32) << x << ", " << y;
    // Nothing beyond the three lines.
    for (int y = 0; y < height; ++y) {
        if (y >= 150 && y <= 215)
            continue;
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(pixel(x, y)[0], 0) << x << ", " << y;
    }
}

} // namespace
} // namespace Orv::DemoScene
