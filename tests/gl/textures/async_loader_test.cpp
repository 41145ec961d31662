// Loading a 2D texture in steps through a pixel-unpack buffer.

#include "gl_harness.h"
#include "texture_support.h"

#include "gl/calls.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/ext_framebuffer_object.h"
#include "gl/resources.h"
#include "gl/texture2d.h"
#include "io/file.h"
#include "io/memory.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Testing::thrown_text;

using AsyncLoad = Testing::GLTest;

const std::string picture_file = Testing::fixture("gradient.png");

// The picture's pixels, rows packed (256 RGB pixels make 768 bytes, which
// need no padding).
std::string picture_pixels()
{
    Graphics::Image image;
    image.load_file(picture_file);
    return std::string(reinterpret_cast<const char *>(image.get_pixels()), image.get_stride() * image.get_height());
}

// Runs the loader to its end; the needs_sync answers before each step.
std::vector<bool> run(Resource::AsyncLoader &loader)
{
    std::vector<bool> syncs;
    for (int i = 0; i < 8; ++i) {
        syncs.push_back(loader.needs_sync());
        if (loader.process())
            break;
    }
    return syncs;
}

void load(Texture2D &texture, const Resources *resources = nullptr)
{
    IO::File file(picture_file);
    std::unique_ptr<Resource::AsyncLoader> loader(texture.load(file, resources));
    ASSERT_TRUE(loader);
    EXPECT_EQ(run(*loader), (std::vector<bool>{false, true, false, true}));
}

TEST_F(AsyncLoad, Steps)
{
    Texture2D texture;
    load(texture);
    EXPECT_EQ(get_i(GL_PIXEL_UNPACK_BUFFER_BINDING), 0);
    EXPECT_EQ(Testing::level_parameter(texture, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB8);
    EXPECT_EQ(Testing::texels(texture, GL_RGB, 256 * 256 * 3), picture_pixels());
    EXPECT_EQ(texture.get_data_size(), 256u * 256 * 3);

    // The collection's sRGB setting reaches the upload.
    Resources resources;
    resources.set_srgb_conversion(true);
    Texture2D srgb;
    load(srgb, &resources);
    EXPECT_EQ(Testing::level_parameter(srgb, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_SRGB8);
}

// Run with and without direct state access and texture storage.
void expect_reload_keeps_parameters()
{
    Texture2D texture;
    texture.set_min_filter(NEAREST);
    texture.set_wrap_s(CLAMP_TO_EDGE);
    load(texture);
    texture.bind_to(1);
    texture.unload();
    EXPECT_EQ(texture.get_id(), 0u);
    EXPECT_EQ(texture.get_data_size(), 0u);
    EXPECT_EQ(Texture::query_binding(1), nullptr);
    // Changed while there is no GL object.
    texture.set_mag_filter(NEAREST);
    load(texture);
    texture.bind_to(1);
    EXPECT_EQ(Testing::texture_parameter(texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(Testing::texture_parameter(texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(Testing::texture_parameter(texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(Testing::texels(texture, GL_RGB, 256 * 256 * 3), picture_pixels());
}

TEST_F(AsyncLoad, UnloadKeepsParameters)
{
    expect_reload_keeps_parameters();
}

// ORVGL_DISABLE_EXTENSIONS="GL_ARB_direct_state_access GL_ARB_texture_storage"
TEST_F(AsyncLoad, ClassicUnloadKeepsParameters)
{
    expect_reload_keeps_parameters();
}

// Mesa never loses buffer contents: the first unmap reports them lost.
GLboolean (*real_unmap)(GLuint) = nullptr;
int unmaps = 0;

GLboolean losing_unmap(GLuint buffer)
{
    const GLboolean result = real_unmap(buffer);
    return ++unmaps == 1 ? GL_FALSE : result;
}

TEST_F(AsyncLoad, LostContentsRefill)
{
    ASSERT_TRUE(ARB_direct_state_access);
    real_unmap = glUnmapNamedBuffer;
    glUnmapNamedBuffer = losing_unmap;
    Texture2D texture;
    IO::File file(picture_file);
    std::unique_ptr<Resource::AsyncLoader> loader(texture.load(file, nullptr));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(loader->process());
    EXPECT_FALSE(loader->process());
    EXPECT_EQ(get_i(GL_PIXEL_UNPACK_BUFFER_BINDING), 0);
    EXPECT_EQ(texture.get_width(), 0u);
    // Back to step 1: map, fill, unmap and upload again.
    EXPECT_EQ(run(*loader), (std::vector<bool>{true, false, true}));
    glUnmapNamedBuffer = real_unmap;
    EXPECT_EQ(unmaps, 2);
    EXPECT_EQ(get_i(GL_PIXEL_UNPACK_BUFFER_BINDING), 0);
    EXPECT_EQ(Testing::texels(texture, GL_RGB, 256 * 256 * 3), picture_pixels());
}

// A bitmap of 4 columns and no rows: its pixels take no bytes.
std::string empty_bitmap()
{
    std::string bytes(54, '\0');
    auto put = [&](std::size_t at, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + i] = char(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, 54, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 4, 4);
    put(22, 0, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    return bytes;
}

TEST_F(AsyncLoad, EmptyPictureMapsNothing)
{
    const std::string bytes = empty_bitmap();
    IO::Memory stream(bytes.data(), bytes.size());
    Texture2D texture;
    std::unique_ptr<Resource::AsyncLoader> loader(texture.load(stream, nullptr));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(loader->process());
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { loader->process(); }), "Texture2D::storage");
    EXPECT_EQ(get_i(GL_PIXEL_UNPACK_BUFFER_BINDING), 0);
}

} // namespace
} // namespace Orv::GL
