// Three-dimensional textures and texture arrays on real contexts: levels,
// pictures of stacked layers, single layers and the fixed-function enables.
// "Classic" scenarios switch off direct state access and texture storage.

#include "gl_harness.h"
#include "texture_support.h"

#include "gl/calls.h"
#include "gl/exceptions.h"
#include "gl/extensions/ext_texture3d.h"
#include "gl/texture2d.h"
#include "gl/texture2d_array.h"
#include "gl/texture3d.h"
#include "gl/texture_cube.h"
#include "io/file.h"
#include "strings/format.h"
#include "support/temp_dir.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace Orv::GL {
namespace {

using Testing::CallLog;
using Testing::Picture;
using Testing::thrown_text;

using LayeredTextureState = Testing::GLTest;

// width, height, depth of the level as the engine and as GL see it.
struct Size {
    // Level width, height and depth, compared as a whole and printed as WxHxD in failure messages.
    unsigned w, h, d;
    bool operator==(const Size &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Size &s)
{
    return out << s.w << "x" << s.h << "x" << s.d;
}

// The engine's idea of a level's size, as opposed to gl_level_size, which asks GL.
Size level_size(const Texture3D &texture, unsigned level)
{
    Size s;
    texture.get_level_size(level, s.w, s.h, s.d);
    return s;
}

Size gl_level_size(const Texture &texture, int level)
{
    return {unsigned(Testing::level_parameter(texture, level, GL_TEXTURE_WIDTH)),
            unsigned(Testing::level_parameter(texture, level, GL_TEXTURE_HEIGHT)),
            unsigned(Testing::level_parameter(texture, level, GL_TEXTURE_DEPTH))};
}

// Storage rules and level sizes, on either path.
void expect_levels()
{
    Texture3D volume;
    Texture2DArray array;
    volume.storage(RGBA, 64, 64, 256);
    array.storage(RGBA, 64, 64, 256);
    // A 3D texture's chain follows its largest side (256 gives 9 levels); an array's follows width
    // and height only (64 gives 7), since layers do not shrink.
    EXPECT_EQ(volume.get_levels(), 9u);
    EXPECT_EQ(array.get_levels(), 7u);
    EXPECT_EQ(array.get_n_levels(), 7u);
    // Level 0 only: 64 × 64 × 256 × 4 = 4194304 bytes.
    EXPECT_EQ(array.get_data_size(), 64u * 64 * 256 * 4);

    Texture3D thin;
    Texture2DArray layers;
    // An explicit count of 3 levels limits get_levels, while get_n_levels still gives the full
    // chain of 7 for side 64.
    thin.storage(RGBA, 64, 64, 8, 3);
    layers.storage(RGBA, 64, 64, 8);
    EXPECT_EQ(thin.get_levels(), 3u);
    EXPECT_EQ(thin.get_n_levels(), 7u);
    struct Case {
        const Texture3D &texture;
        unsigned level;
        Size size;
    };
    // Layers is passed as a Texture3D here; thin's depth 8 halves to 2 at level 2 and stops at 1,
    // the array keeps 8 layers, and level 7, past the chain, gives zeros rather than an error.
    const Case cases[] = {
        {thin, 2, {16, 16, 2}}, {thin, 6, {1, 1, 1}},   {thin, 7, {0, 0, 0}},
        {layers, 2, {16, 16, 8}}, {layers, 6, {1, 1, 8}}, {layers, 7, {0, 0, 0}},
    };
    for (const Case &c: cases)
        EXPECT_EQ(level_size(c.texture, c.level), c.size) << c.texture.get_target() << " level " << c.level;

    // Defining level 2 defines it at its own size.
    Texture3D cube;
    cube.storage(RGBA, 64, 64, 64);
    // Defining level 2 alone gives GL a 16 × 16 × 16 level on a 64³ volume, and 16 × 16 × 8 for
    // the array.
    cube.allocate(2);
    EXPECT_EQ(gl_level_size(cube, 2), (Size{16, 16, 16}));
    layers.allocate(2);
    EXPECT_EQ(gl_level_size(layers, 2), (Size{16, 16, 8}));

    // A second storage is refused and leaves the first one, depth 256, in place.
    EXPECT_EQ(thrown_text<invalid_operation>([&] { volume.storage(RGBA, 2, 2, 2); }), "Texture3D::storage");
    EXPECT_EQ(volume.get_depth(), 256u);
    Texture3D empty;
    Texture2DArray empty_array;
    // Each pass makes one of width, height and depth zero in turn.
    for (unsigned zero = 0; zero < 3; ++zero)
        EXPECT_EQ(thrown_text<std::invalid_argument>(
                      [&] { empty.storage(RGBA, zero == 0 ? 0 : 4, zero == 1 ? 0 : 4, zero == 2 ? 0 : 4); }),
                  "Texture3D::storage")
            << zero;
    // Array errors carry Texture3D names, and layer_image reports as sub_image, so it goes through
    // that call; allocate(3) is refused because thin has levels 0 to 2 only.
    EXPECT_EQ(thrown_text<invalid_operation>([&] { empty_array.allocate(0); }), "Texture3D::allocate");
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { thin.allocate(3); }), "Texture3D::allocate");
    EXPECT_EQ(thrown_text<invalid_operation>([&] { empty.image(0, RGBA, UNSIGNED_BYTE, nullptr); }),
              "Texture3D::image");
    EXPECT_EQ(thrown_text<invalid_operation>(
                  [&] { empty_array.sub_image(0, 0, 0, 0, 1, 1, 1, RGBA, UNSIGNED_BYTE, nullptr); }),
              "Texture3D::sub_image");
    EXPECT_EQ(thrown_text<invalid_operation>([&] { empty_array.layer_image(0, 0, RGBA, UNSIGNED_BYTE, nullptr); }),
              "Texture3D::sub_image");
    EXPECT_EQ(empty.get_n_levels(), 0u);
    EXPECT_EQ(empty.get_data_size(), 0u);
}

TEST_F(LayeredTextureState, Levels)
{
    expect_levels();
    // Texture storage gives every level at the first use of one.
    Texture3D volume;
    // Side 8 gives four levels; allocating level 1 makes GL report all four as immutable at once.
    volume.storage(RGBA, 8, 8, 8);
    volume.allocate(1);
    EXPECT_EQ(Testing::texture_parameter(volume, GL_TEXTURE_IMMUTABLE_LEVELS), 4);
}

// ORVGL_DISABLE_EXTENSIONS="GL_ARB_direct_state_access GL_ARB_texture_storage"
TEST_F(LayeredTextureState, ClassicLevels)
{
    expect_levels();
    // Without texture storage only the level used is defined, once.
    Texture3D volume;
    volume.storage(RGBA, 64, 64, 64);
    CallLog log;
    ASSERT_TRUE(ORV_GL_WATCH(log, glTexImage3D));
    // Allocating the same level twice issues a single glTexImage3D, at 16³ for level 2, and leaves
    // level 0 undefined.
    volume.allocate(2);
    volume.allocate(2);
    EXPECT_EQ(log.count("glTexImage3D"), 1);
    EXPECT_EQ(log.count("glTexImage3D", GL_TEXTURE_3D, 2, GL_RGBA8, 16, 16, 16), 1);
    EXPECT_EQ(Testing::level_parameter(volume, 0, GL_TEXTURE_WIDTH), 0);
}

// Four bands of 32 × 32 RGBA pixels, each of one letter: 'a' at the bottom.
std::string bands(unsigned count, unsigned band_bytes)
{
    // Four bands of 32 × 32 × 4 = 4096 bytes give the 16384-byte stack.
    std::string bytes;
    for (unsigned i = 0; i < count; ++i)
        bytes += std::string(band_bytes, char('a' + i));
    return bytes;
}

void expect_stacked_pictures()
{
    const std::string stack = bands(4, 32 * 32 * 4);
    const Graphics::Image picture = Picture::make(Graphics::RGBA, 32, 128, stack);

    // Square layers, layer 0 the bottom band; a 3D texture and an array
    // alike, with the full chain of what counts.
    Texture3D volume;
    Texture2DArray array;
    // With no storage, a 32 × 128 picture is cut into four 32 × 32 layers; both textures get six
    // levels (32 down to 1).
    volume.image(picture, false);
    array.image(picture, false);
    EXPECT_EQ(gl_level_size(volume, 0), (Size{32, 32, 4}));
    EXPECT_EQ(volume.get_levels(), 6u);
    EXPECT_EQ(array.get_levels(), 6u);
    const Texture3D *both[] = {&volume, &array};
    for (const Texture3D *texture: both) {
        const std::string read = Testing::texels(*texture, GL_RGBA, stack.size());
        EXPECT_EQ(read.substr(0, 4), "aaaa") << texture->get_target();
        EXPECT_EQ(read, stack) << texture->get_target();
    }

    // Storage of two layers cuts the same picture into halves.
    Texture3D halves;
    // Storage of 32 × 64 × 2 with one level fixes the layer height at 64, so the same bytes read
    // back unchanged in two layers.
    halves.storage(RGBA, 32, 64, 2, 1);
    halves.image(picture, false);
    EXPECT_EQ(gl_level_size(halves, 0), (Size{32, 64, 2}));
    EXPECT_EQ(Testing::texels(halves, GL_RGBA, stack.size()), stack);

    // Rows padded beyond the picture's width are skipped.
    Texture3D padded;
    padded.set_min_filter(NEAREST);
    padded.image(Picture::make(Graphics::RGB, 1, 2, "abcdef", 8), false);
    EXPECT_EQ(Testing::texels(padded, GL_RGB, 6), "abcdef");

    struct Case {
        Texture3D *texture;
        unsigned width, height;
    };
    Texture3D fresh;
    const Case refused[] = {
        {&fresh, 32, 100}, // not a whole number of squares
        {&fresh, 32, 16},  // less than one square
        {&fresh, 0, 16},   // nothing to cut
        {&halves, 32, 96}, // not a multiple of the storage's two layers
        {&halves, 16, 128},
        {&volume, 32, 64}, // two square layers for a storage of four
    };
    // Each refused picture is exactly width × height × 4 bytes; errors come from load_image, so
    // image goes through it, and a failed first load leaves the texture sizeless and the pixel
    // store at its default.
    for (const Case &c: refused) {
        const Graphics::Image img =
            Picture::make(Graphics::RGBA, c.width, c.height, std::string(c.width * c.height * 4, 'x'));
        EXPECT_EQ(thrown_text<incompatible_data>([&] { c.texture->image(img, false); }), "Texture3D::load_image")
            << c.width << "x" << c.height;
    }
    EXPECT_EQ(fresh.get_width(), 0u);
    EXPECT_EQ(PixelStore::current(), &PixelStore::get_default());
}

TEST_F(LayeredTextureState, StackedPictures)
{
    expect_stacked_pictures();
}

// ORVGL_DISABLE_EXTENSIONS="GL_ARB_direct_state_access GL_ARB_texture_storage"
TEST_F(LayeredTextureState, ClassicStackedPictures)
{
    expect_stacked_pictures();
}

TEST_F(LayeredTextureState, PictureFiles)
{
    Testing::TempDir dir;
    // Writes a BMP whose byte i is '0' + i % 61 and returns its path in the temporary folder.
    auto bmp = [&](unsigned width, unsigned height) {
        const std::string name = dir / format("%ux%u.bmp", width, height);
        std::string bytes;
        for (unsigned i = 0; i < width * height * 3; ++i)
            bytes += char('0' + i % 61);
        Testing::write_file(name, Testing::bmp_file(width, height, bytes));
        return name;
    };

    struct Made {
        unsigned width, height;
        int depth;
        Size size;
    };
    // In these rows depths −1 and −2 take the layer count from height / width (256 / 16 = 16, 48 /
    // 16 = 3), while a positive depth divides the height (16 / 16 gives one-row layers for 8 ×
    // 16).
    const Made made[] = {
        {16, 256, -2, {16, 16, 16}},
        {16, 48, 3, {16, 16, 3}},
        {16, 48, -1, {16, 16, 3}},
        {16, 16, 1, {16, 16, 1}},
        {8, 16, 16, {8, 1, 16}},
        {1, 1, -2, {1, 1, 1}},
    };
    for (const Made &m: made) {
        Texture3D volume;
        // Neither the filter nor an sRGB setting shapes the storage.
        volume.set_min_filter(LINEAR);
        // The loaded format stays RGB8 and the chain is complete whatever the filter.
        volume.load_image(bmp(m.width, m.height), m.depth);
        EXPECT_EQ(gl_level_size(volume, 0), m.size) << m.width << "x" << m.height << " " << m.depth;
        EXPECT_EQ(volume.get_levels(), volume.get_n_levels()) << m.width << "x" << m.height;
        EXPECT_EQ(Testing::level_parameter(volume, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB8);
    }
    Texture3D read;
    read.load_image(bmp(2, 4), -1);
    // A 2 × 4 file read back as BGR returns the 24 bytes in written order, '0' through 'G'.
    EXPECT_EQ(Testing::texels(read, GL_BGR, 24), "0123456789:;<=>?@ABCDEFG");

    struct Refused {
        unsigned width, height;
        int depth;
    };
    // Heights that do not split into whole layers (200, 255 and 40 against 16, 48 against 5, 2
    // against 3) and zero widths are refused, leaving no size.
    const Refused refused[] = {
        {16, 200, -2}, {16, 255, -2}, {16, 40, -1}, {16, 48, 5}, {16, 2, 3}, {0, 16, -1}, {0, 16, -2}, {0, 16, 2},
    };
    for (const Refused &r: refused) {
        Texture3D volume;
        const std::string name = bmp(r.width, r.height);
        EXPECT_EQ(thrown_text<incompatible_data>([&] { volume.load_image(name, r.depth); }), "Texture3D::load_image")
            << r.width << "x" << r.height << " " << r.depth;
        EXPECT_EQ(volume.get_width(), 0u);
    }
    // Zero and depths below −2 are bad arguments rather than incompatible data.
    for (int depth: {0, -3, -100}) {
        Texture3D volume;
        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { volume.load_image(bmp(16, 48), depth); }),
                  "Texture3D::load_image")
            << depth;
    }
    // The sizes must match storage that is there.
    Texture3D stored;
    // Storage of 16 × 16 × 4 refuses three layers but takes 16 × 64 split four ways; a missing
    // file throws with the path as its text.
    stored.storage(RGB, 16, 16, 4);
    EXPECT_EQ(thrown_text<incompatible_data>([&] { stored.load_image(bmp(16, 48), 3); }), "Texture3D::load_image");
    stored.load_image(bmp(16, 64), 4);
    const std::string missing = dir / "missing.bmp";
    EXPECT_EQ(thrown_text<IO::file_not_found>([&] { stored.load_image(missing, 4); }), missing);
}

TEST_F(LayeredTextureState, Layers)
{
    Texture2DArray array;
    // A single layer needs existing storage.
    EXPECT_EQ(thrown_text<invalid_operation>([&] {
                  array.layer_image(0, 0, Picture::make(Graphics::RGBA, 64, 64, std::string(64 * 64 * 4, 'q')));
              }),
              "Texture2DArray::layer_image");
    array.set_min_filter(NEAREST);
    array.storage(RGBA, 64, 64, 8, 2);
    const unsigned layer_bytes = 64 * 64 * 4;
    const std::string blank(layer_bytes * 8, '.');
    // Fills both... only level 0 with '.', so untouched layers can be checked afterwards.
    array.image(0, RGBA, UNSIGNED_BYTE, blank.data());

    // Layer 5 alone, rows from the picture's bottom up.
    std::string picture;
    for (unsigned row = 0; row < 64; ++row)
        picture += std::string(64 * 4, char('A' + row % 26));
    array.layer_image(0, 5, Picture::make(Graphics::RGBA, 64, 64, picture));
    const std::string read = Testing::texels(array, GL_RGBA, blank.size());
    EXPECT_EQ(read.substr(5 * layer_bytes, layer_bytes), picture);
    EXPECT_EQ(read.substr(0, 5 * layer_bytes) + read.substr(6 * layer_bytes), std::string(layer_bytes * 7, '.'));

    // A level above 0 takes the lower left part of a picture of the base size.
    array.layer_image(1, 2, Picture::make(Graphics::RGBA, 64, 64, picture));
    // Level 1 is 32 × 32 per layer, so layer 2 starts at 2 × 4096 bytes; lower_left takes the
    // first 128 bytes of each of the first 32 rows.
    const std::string level1 = Testing::texels(array, GL_RGBA, 32 * 32 * 4 * 8, 0, 1);
    std::string lower_left;
    for (unsigned row = 0; row < 32; ++row)
        lower_left += picture.substr(row * 64 * 4, 32 * 4);
    EXPECT_EQ(level1.substr(2 * 32 * 32 * 4, 32 * 32 * 4), lower_left);

    // Only the base size 64 is accepted, for level 0 as for level 1.
    for (unsigned side: {32u, 128u})
        EXPECT_EQ(thrown_text<incompatible_data>([&] {
                      array.layer_image(0, 1, Picture::make(Graphics::RGBA, side, side, std::string(side * side * 4, 'q')));
                  }),
                  "Texture2DArray::layer_image")
            << side;
    EXPECT_EQ(PixelStore::current(), &PixelStore::get_default());
}

// ORVGL_DISABLE_EXTENSIONS="GL_ARB_direct_state_access GL_ARB_texture_storage GL_EXT_texture3D"
TEST_F(LayeredTextureState, ClassicWithoutTexture3D)
{
    // Without 3D textures a volume cannot be made at all; the loop shows the array's refusals
    // repeat on each call.
    EXPECT_EQ(thrown_text<unsupported_extension>([] { Texture3D volume; }), "GL_EXT_texture3D");
    // An array still exists, but has no entry point to define its levels.
    Texture2DArray array;
    array.storage(RGBA, 4, 4, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(thrown_text<unsupported_extension>([&] { array.allocate(0); }), "GL_EXT_texture3D");
        EXPECT_EQ(thrown_text<unsupported_extension>(
                      [&] { array.sub_image(0, 0, 0, 0, 1, 1, 1, RGBA, UNSIGNED_BYTE, "abcd"); }),
                  "GL_EXT_texture3D");
    }
}

TEST_F(LayeredTextureState, LegacyEnables)
{
    // bind_to with true keeps only the enable that fits the target: arrays have none, so binding
    // one clears the 2D enable, and unbind_from clears the last one.
    ASSERT_TRUE(TexUnit::get_unit(0).supports_legacy());
    Texture2D flat;
    Texture2DArray array;
    Texture3D volume;
    TextureCube cube;
    flat.bind_to(0, true);
    EXPECT_TRUE(::glIsEnabled(GL_TEXTURE_2D));
    array.bind_to(0, true);
    EXPECT_FALSE(::glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(get_i(GL_TEXTURE_BINDING_2D_ARRAY), int(array.get_id()));
    volume.bind_to(0, true);
    EXPECT_TRUE(::glIsEnabled(GL_TEXTURE_3D));
    cube.bind_to(0, true);
    EXPECT_FALSE(::glIsEnabled(GL_TEXTURE_3D));
    EXPECT_TRUE(::glIsEnabled(GL_TEXTURE_CUBE_MAP));
    Texture::unbind_from(0);
    EXPECT_FALSE(::glIsEnabled(GL_TEXTURE_CUBE_MAP));
}

} // namespace
} // namespace Orv::GL
