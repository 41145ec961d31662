// The pixel store's calls, read back from OpenGL, and an upload of padded
// rows. One scenario per process (tests/gl/extra.cmake): the current pixel
// store is class-wide.

#include "gl_harness.h"

#include "gl/calls.h"
#include "gl/exceptions.h"
#include "gl/pixel_store.h"
#include "images/image.h"
#include "images/image_loader.h"
#include "io/base.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Orv::GL {
namespace {

using PixelStoreState = Testing::GLTest;
using Testing::CallLog;
using Testing::thrown_text;

// This order is the order in which bind sends the parameters, and the index layout of every
// six-value array in this file.
constexpr GLenum parameters[] = {GL_UNPACK_ROW_LENGTH, GL_UNPACK_IMAGE_HEIGHT, GL_UNPACK_SKIP_PIXELS,
                                 GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_IMAGES, GL_UNPACK_ALIGNMENT};

// The log text of glPixelStorei calls.
std::string sent(std::initializer_list<std::pair<GLenum, int>> calls)
{
    std::string text;
    for (const auto &[parameter, value]: calls) {
        char call[64];
        // The parameter is printed in hex with a 0x prefix and the value in decimal. Calls are
        // joined with single spaces, so an empty list gives "".
        std::snprintf(call, sizeof call, "glPixelStorei(%#x, %d)", parameter, value);
        text += (text.empty() ? "" : " ") + std::string(call);
    }
    return text;
}

// All six in bind order; image height and skip images left out as without
// GL_EXT_texture3D.
std::string sent_all(std::array<int, 6> v, bool texture3d = true)
{
    // Indices 1 and 4 are image height and skip images.
    if (!texture3d)
        return sent({{parameters[0], v[0]}, {parameters[2], v[2]}, {parameters[3], v[3]}, {parameters[5], v[5]}});
    return sent({{parameters[0], v[0]}, {parameters[1], v[1]}, {parameters[2], v[2]},
                 {parameters[3], v[3]}, {parameters[4], v[4]}, {parameters[5], v[5]}});
}

// Alignment is the last entry; 4 is OpenGL's default unpack alignment.
constexpr std::array<int, 6> defaults = {0, 0, 0, 0, 0, 4};

// Queries OpenGL for each parameter in the same layout, so the result compares directly with the
// arrays given to sent_all.
std::array<int, 6> read_back()
{
    std::array<int, 6> values;
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = get_i(parameters[i]);
    return values;
}

// An image of the given format and stride, one row of width pixels.
class Rows: public Graphics::ImageLoader {
public:
    Rows(Graphics::PixelFormat fmt, std::uint32_t width, std::uint32_t stride, std::uint32_t height = 1)
        : fmt(fmt), width(width), stride(stride), height(height) {}

    void load(Graphics::Image::Data &data) override
    {
        // Fills every byte of each stride, padding included, with i*7+1 truncated to a byte, e.g.
        // 1, 8, 15…, with byte 37 wrapping to 4. Neighbouring bytes differ, so a row read from the
        // wrong offset shows up.
        allocate(data, fmt, width, height, stride);
        for (std::uint32_t i = 0; i < stride * height; ++i)
            data.pixels[i] = std::uint8_t(i * 7 + 1);
    }

private:
    Graphics::PixelFormat fmt;
    std::uint32_t width, stride, height;
};

// Builds an Image by loading it through Rows.
Graphics::Image image(Graphics::PixelFormat fmt, std::uint32_t width, std::uint32_t stride,
                      std::uint32_t height = 1)
{
    Rows rows(fmt, width, stride, height);
    Graphics::Image result;
    result.load(rows);
    return result;
}

TEST_F(PixelStoreState, BindSendsOnlyWhatChanged)
{
    PixelStore store;
    {
        CallLog log;
        store.bind();
        // The first bind sends all six parameters, defaults included.
        EXPECT_EQ(log.text(), sent_all(defaults));
        log.clear();
        store.bind();
        EXPECT_EQ(log.text(), "");
    }
    EXPECT_EQ(PixelStore::current(), &store);

    PixelStore other;
    {
        CallLog log;
        other.set_alignment(1);
        other.set_canvas_size(7, 5);
        other.set_offset(1, 2, 3);
        // Setters only record values until the store is bound.
        EXPECT_EQ(log.text(), "") << "setters of a store that is not current";
    }
    {
        CallLog log;
        store.set_alignment(2);
        // Setters on the current store send their parameters straight away, and only those.
        EXPECT_EQ(log.text(), sent({{GL_UNPACK_ALIGNMENT, 2}}));
        log.clear();
        store.set_canvas_size(10, 6);
        EXPECT_EQ(log.text(), sent({{GL_UNPACK_ROW_LENGTH, 10}, {GL_UNPACK_IMAGE_HEIGHT, 6}}));
        log.clear();
        store.set_offset(3, 4, 5);
        EXPECT_EQ(log.text(),
                  sent({{GL_UNPACK_SKIP_PIXELS, 3}, {GL_UNPACK_SKIP_ROWS, 4}, {GL_UNPACK_SKIP_IMAGES, 5}}));
    }
    EXPECT_EQ(read_back(), (std::array<int, 6>{10, 6, 3, 4, 5, 2}));
    {
        CallLog log;
        other.bind();
        // Every value differs between the two stores here, so all six are sent.
        EXPECT_EQ(log.text(), sent_all({7, 5, 1, 2, 3, 1}));
    }
    EXPECT_EQ(read_back(), (std::array<int, 6>{7, 5, 1, 2, 3, 1}));
}

TEST_F(PixelStoreState, DestroyingTheCurrentStoreBindsTheDefault)
{
    CallLog log;
    {
        PixelStore temporary;
        temporary.set_alignment(1);
        temporary.bind();
        EXPECT_EQ(get_i(GL_UNPACK_ALIGNMENT), 1);
        log.clear();
    }
    // Destroying the current store binds the default one, which sends all six defaults.
    EXPECT_EQ(log.text(), sent_all(defaults));
    EXPECT_EQ(PixelStore::current(), &PixelStore::get_default());
    EXPECT_EQ(get_i(GL_UNPACK_ALIGNMENT), 4);
    log.clear();
    PixelStore::get_default().bind();
    {
        PixelStore idle;
        idle.set_alignment(8);
    }
    // The default is already current, so destroying a store that is not current sends nothing.
    EXPECT_EQ(log.text(), "") << "the default bound again, a store that was not current destroyed";

    // A copy of the current store is a new object; assigning to the current
    // store leaves OpenGL with the defaults until it is bound again.
    PixelStore store;
    store.set_offset(2, 0, 0);
    store.bind();
    const PixelStore copy = store;
    EXPECT_EQ(PixelStore::current(), &store);
    log.clear();
    store = PixelStore();
    EXPECT_EQ(log.text(), sent_all(defaults));
    EXPECT_EQ(PixelStore::current(), &PixelStore::get_default());
    log.clear();
    copy.bind();
    // The copy kept skip pixels 2 and is sent in full.
    EXPECT_EQ(log.text(), sent_all({0, 0, 2, 0, 0, 4}));
}

TEST_F(PixelStoreState, FromImage)
{
    namespace G = Graphics;
    struct Case {
        G::PixelFormat fmt;
        std::uint32_t width, stride;
        int row_length, alignment;
    };
    // Row length is the stride divided by the pixel size and rounded down. Alignment is the
    // largest of 8, 4, 2 and 1 that divides the stride. For example, 904 / 3 = 301, and 904 is
    // divisible by 8, so 301 RGB pixels (903 bytes) are padded to 904. An empty image gets
    // alignment 8.
    const Case cases[] = {
        {G::RGB, 300, 900, 300, 4},
        {G::RGB, 300, 904, 301, 8},
        {G::RGB, 400, 1200, 400, 8},
        {G::RGB, 401, 1203, 401, 1},
        {G::LUMINANCE, 6, 6, 6, 2},
        {G::LUMINANCE_ALPHA, 5, 10, 5, 2},
        {G::RGBX, 100, 400, 100, 8},
        {G::BGR, 3, 12, 4, 4},
        {G::BGRA, 9, 36, 9, 4},
        {G::BGRX, 2, 8, 2, 8},
        {G::RGBA, 0, 0, 0, 8},  // empty
    };
    PixelStore other;
    other.bind();
    for (const Case &c: cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.fmt << ", stride " << c.stride);
        const PixelStore store = PixelStore::from_image(image(c.fmt, c.width, c.stride, c.width ? 1 : 0));
        // from_image only builds a store and does not bind it.
        EXPECT_EQ(PixelStore::current(), &other);
        CallLog log;
        store.bind();
        // Only row length and alignment come from the image; the other four parameters stay 0.
        EXPECT_EQ(log.text(), sent_all({c.row_length, 0, 0, 0, 0, c.alignment}));
        other.bind();
    }
    EXPECT_EQ(thrown_text<std::invalid_argument>(
                  [] { PixelStore::from_image(image(G::COLOR_INDEX, 4, 4)); }),
              "pixelformat_from_graphics");
}

// Rows padded past the alignment OpenGL assumes by default arrive whole
// through the image's pixel store.
TEST_F(PixelStoreState, PaddedRowsUploadIntact)
{
    // 5 RGB pixels take 15 bytes, so each 24-byte row carries 9 bytes of padding. from_image gives
    // row length 8 and alignment 8. OpenGL's default alignment of 4 would step 16 bytes per row
    // instead.
    const std::uint32_t width = 5, height = 3, stride = 24;
    const Graphics::Image source = image(Graphics::RGB, width, stride, height);
    GLuint texture = 0;
    ::glGenTextures(1, &texture);
    ::glBindTexture(GL_TEXTURE_2D, texture);
    const PixelStore store = PixelStore::from_image(source);
    store.bind();
    ::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, source.get_pixels());
    ::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> read(width * 3 * height);
    ::glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, read.data());
    // Only the first width*3 bytes of each source row are compared; the padding is not uploaded.
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width * 3; ++x)
            ASSERT_EQ(read[y * width * 3 + x], source.get_pixels()[y * stride + x]) << "row " << y << ", byte " << x;
    ::glDeleteTextures(1, &texture);
}

TEST_F(PixelStoreState, WithoutTexture3D)
{
    PixelStore store;
    CallLog log;
    store.bind();
    // Without the 3D extension, bind leaves out image height and skip images.
    EXPECT_EQ(log.text(), sent_all(defaults, false));
    log.clear();
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(thrown_text<unsupported_extension>([&] { store.set_offset(1, 1, 1); }), "GL_EXT_texture3D")
            << attempt;
    EXPECT_EQ(log.text(), "");
    store.set_offset(5, 6, 0);
    store.set_canvas_size(8, 4);
    // With a zero image skip the call goes through. set_canvas_size sends only the row length and
    // drops the height.
    EXPECT_EQ(log.text(), sent({{GL_UNPACK_SKIP_PIXELS, 5}, {GL_UNPACK_SKIP_ROWS, 6}, {GL_UNPACK_ROW_LENGTH, 8}}));
    {
        PixelStore temporary;
        temporary.set_alignment(1);
        temporary.bind();
        log.clear();
    }
    EXPECT_EQ(log.text(), sent_all(defaults, false)) << "the destroyed temporary binds the default";
}

TEST_F(PixelStoreState, WithoutUnpackSubimage)
{
    // The padded image needs row length and skips, so from_image refuses it on every attempt.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(thrown_text<unsupported_extension>(
                      [] { PixelStore::from_image(image(Graphics::RGB, 2, 8)); }),
                  "GL_EXT_unpack_subimage") << attempt;
    EXPECT_EQ(thrown_text<std::invalid_argument>(
                  [] { PixelStore::from_image(image(Graphics::COLOR_INDEX, 2, 2)); }),
              "pixelformat_from_graphics");

    PixelStore store;
    store.bind();
    CallLog log;
    // Both setters throw even with zero image skip, while alignment is still sent.
    EXPECT_EQ(thrown_text<unsupported_extension>([&] { store.set_canvas_size(4, 4); }), "GL_EXT_unpack_subimage");
    EXPECT_EQ(thrown_text<unsupported_extension>([&] { store.set_offset(1, 1, 0); }), "GL_EXT_unpack_subimage");
    store.set_alignment(2);
    EXPECT_EQ(log.text(), sent({{GL_UNPACK_ALIGNMENT, 2}}));
    log.clear();
    const PixelStore copy = store;
    copy.bind();
    EXPECT_EQ(log.text(), sent_all({0, 0, 0, 0, 0, 2})) << "the failed setters changed nothing";
}

} // namespace
} // namespace Orv::GL
