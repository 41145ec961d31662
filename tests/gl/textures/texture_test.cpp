// Textures on real contexts: parameters, binding, the edit scope, storage
// and pictures. Each test is a scenario of its own (tests/gl/extra.cmake);
// "classic" scenarios switch off direct state access and texture storage.

#include "gl_harness.h"
#include "texture_support.h"

#include "gl/calls.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/arb_multitexture.h"
#include "gl/exceptions.h"
#include "gl/texture1d.h"
#include "gl/texture2d.h"
#include "gl/texunit.h"
#include "strings/format.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Testing::CallLog;
using Testing::Picture;
using Testing::thrown_text;

using TextureState = Testing::GLTest;

std::string bind_call(GLuint id)
{
    // The text the call log records for a bind to 0xde1, the value of GL_TEXTURE_2D. %#x writes
    // the id in hex with a 0x prefix, and writes 0 for id 0.
    return format("glBindTexture(0xde1, %#x)", id);
}

std::string parameter_call(GLenum name, int value)
{
    // The parameter name is written in hex and the value in decimal.
    return format("glTexParameteri(0xde1, %#x, %d)", name, value);
}

// ORVGL_DISABLE_EXTENSIONS="GL_ARB_direct_state_access GL_ARB_texture_storage"
TEST_F(TextureState, ClassicPendingParameters)
{
    Texture2D texture;
    TexUnit::get_n_units(); // queried once, outside the log
    CallLog log;
    ASSERT_TRUE(ORV_GL_WATCH(log, glActiveTexture));
    texture.set_wrap_s(CLAMP_TO_EDGE);
    texture.set_max_anisotropy(4);
    texture.set_min_filter(LINEAR);
    // On a texture that is not bound, the setters only record pending parameters and nothing
    // reaches OpenGL.
    EXPECT_EQ(log.text(), "");

    // Sent after the bind, in the order of the parameter bits.
    texture.bind_to(0);
    // The bind sends the pending parameters after glBindTexture; anisotropy goes through the float
    // call.
    EXPECT_EQ(log.text(), bind_call(texture.get_id()) + " " + parameter_call(GL_TEXTURE_MIN_FILTER, GL_LINEAR) +
                              " glTexParameterf(0xde1, 0x84fe, 4) " +
                              parameter_call(GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
    log.clear();
    // A second bind to the unit that already holds the texture sends nothing, because the pending
    // parameters were cleared and the binding is unchanged.
    texture.bind_to(0);
    EXPECT_EQ(log.text(), "");
    // The read-back shows that the parameter reached the texture itself, not just the log.
    EXPECT_EQ(Testing::texture_parameter(texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);

    // A texture on another unit than the active one gets its parameter there.
    Texture2D other;
    other.bind_to(3);
    TexUnit::get_unit(0).activate();
    log.clear();
    other.set_mag_filter(NEAREST);
    // other sits on unit 3 while unit 0 is active, so the setter switches to GL_TEXTURE0 + 3
    // first.
    EXPECT_EQ(log.text(), "glActiveTexture(0x84c3) " + parameter_call(GL_TEXTURE_MAG_FILTER, GL_NEAREST));
    log.clear();
    other.set_mag_filter(LINEAR);
    // Unit 3 is still active after the first setter, so the second setter needs no switch.
    EXPECT_EQ(log.text(), parameter_call(GL_TEXTURE_MAG_FILTER, GL_LINEAR));
}

TEST_F(TextureState, Setters)
{
    Texture2D texture;
    struct Case {
        unsigned levels;
        int max_level;
    };
    // levels 0 gives the default max level of 1000, and n levels give max level n − 1.
    for (const Case c: {Case{1, 0}, Case{0, 1000}, Case{5, 4}}) {
        texture.set_mipmap_levels(c.levels);
        EXPECT_EQ(Testing::texture_parameter(texture, GL_TEXTURE_MAX_LEVEL), c.max_level) << c.levels;
    }

    // A mipmap filter sets only the min filter and leaves mag at LINEAR, since mag has no mipmap
    // form; a plain filter sets both.
    texture.set_filter(NEAREST_MIPMAP_NEAREST);
    EXPECT_EQ(Testing::texture_parameter(texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
    EXPECT_EQ(Testing::texture_parameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    texture.set_filter(NEAREST);
    EXPECT_EQ(Testing::texture_parameter(texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    texture.set_wrap(MIRRORED_REPEAT);
    for (GLenum wrap: {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        EXPECT_EQ(Testing::texture_parameter(texture, wrap), GL_MIRRORED_REPEAT) << wrap;

    // A value below 1 throws invalid_argument, and the stored value stays at 1.
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { texture.set_max_anisotropy(0.5f); }),
              "Texture::set_max_anisotropy");
    EXPECT_EQ(texture.get_max_anisotropy(), 1.0f);
    texture.set_max_anisotropy(4);
    EXPECT_EQ(Testing::texture_parameter(texture, GL_TEXTURE_MAX_ANISOTROPY_EXT), 4);

    // With framebuffer objects the texture generates its own levels and
    // GL_GENERATE_MIPMAP (not on core) is never sent.
    CallLog log;
    texture.set_generate_mipmap(true);
    texture.set_generate_mipmap(false);
    EXPECT_EQ(log.text(), "");
}

// ORVGL_DISABLE_EXTENSIONS=GL_EXT_texture_filter_anisotropic
TEST_F(TextureState, WithoutAnisotropy)
{
    Texture2D texture;
    CallLog log;
    ASSERT_TRUE(ORV_GL_WATCH(log, glTextureParameterf));
    // 1 is the default, so setting it sends nothing and needs no extension.
    texture.set_max_anisotropy(1);
    EXPECT_EQ(log.text(), "");
    // The second attempt fails in the same way, so the first failure leaves nothing behind that
    // lets it through.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(thrown_text<unsupported_extension>([&] { texture.set_max_anisotropy(4); }),
                  "GL_EXT_texture_filter_anisotropic");
    EXPECT_EQ(texture.get_max_anisotropy(), 1.0f);
}

TEST_F(TextureState, LegacyEnables)
{
    ASSERT_TRUE(TexUnit::get_unit(0).supports_legacy());
    Texture2D first, second;
    Texture1D line;
    // The second argument enables the target on the unit; a bind with false disables it, even when
    // the target is the same.
    first.bind_to(0, true);
    EXPECT_TRUE(::glIsEnabled(GL_TEXTURE_2D));
    second.bind_to(0, false);
    EXPECT_FALSE(::glIsEnabled(GL_TEXTURE_2D));
    first.bind_to(0, true);
    // Binding a 1D texture on a unit with 2D enabled moves the enable over to 1D.
    line.bind_to(0, true);
    EXPECT_FALSE(::glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(::glIsEnabled(GL_TEXTURE_1D));
    // Unbinding also clears the unit's enable.
    Texture::unbind_from(0);
    EXPECT_FALSE(::glIsEnabled(GL_TEXTURE_1D));

    // Destruction empties every unit that holds the texture.
    {
        Texture2D doomed;
        doomed.bind_to(0);
        doomed.bind_to(2);
        EXPECT_EQ(Texture::query_binding(2), &doomed);
    }
    for (unsigned unit: {0u, 2u}) {
        EXPECT_EQ(Texture::query_binding(unit), nullptr) << unit;
        TexUnit::get_unit(unit).activate();
        EXPECT_EQ(get_i(GL_TEXTURE_BINDING_2D), 0) << unit;
        EXPECT_FALSE(::glIsEnabled(GL_TEXTURE_2D)) << unit;
    }
}

// ORVGL_DISABLE_EXTENSIONS="GL_ARB_direct_state_access GL_ARB_texture_storage"
TEST_F(TextureState, ClassicEditScope)
{
    const std::string pixels(64, 'x');
    Texture2D held, edited;
    edited.storage(RGBA, 4, 4);
    CallLog log;
    ASSERT_TRUE(ORV_GL_WATCH(log, glActiveTexture));
    // Checks both the wrapper's record for unit 0 and OpenGL's binding; unit 0 is activated first
    // because the binding query reads the active unit.
    auto expect_unit_zero = [&](const Texture *texture, const char *step) {
        EXPECT_EQ(Texture::query_binding(0), texture) << step;
        TexUnit::get_unit(0).activate();
        EXPECT_EQ(get_i(GL_TEXTURE_BINDING_2D), texture ? int(texture->get_id()) : 0) << step;
    };

    held.bind_to(0);
    // edited is not bound, so the upload has to bind it on a unit, and the check below shows that
    // held is back on unit 0.
    edited.image(0, RGBA, UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(log.count("glTexImage2D", GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4), 1);
    expect_unit_zero(&held, "upload");
    // Level 7 lies past the 3 levels of 4 × 4 storage; even after the throw, unit 0 holds held
    // again.
    EXPECT_EQ(thrown_text<std::invalid_argument>(
                  [&] { edited.sub_image(7, 0, 0, 1, 1, RGBA, UNSIGNED_BYTE, pixels.data()); }),
              "Texture2D::allocate");
    expect_unit_zero(&held, "failed upload");

    Texture::unbind_from(0);
    // With unit 0 empty, the edit restores the empty binding instead of leaving edited there.
    edited.sub_image(1, 0, 0, 2, 2, RGBA, UNSIGNED_BYTE, pixels.data());
    expect_unit_zero(nullptr, "upload to an empty unit");

    // Unit 0 becomes active even when it holds the texture already.
    edited.bind_to(0);
    TexUnit::get_unit(3).activate();
    log.clear();
    edited.sub_image(0, 0, 0, 2, 2, RGBA, UNSIGNED_BYTE, pixels.data());
    // edited is already on unit 0, so only the activation is sent and no bind.
    EXPECT_EQ(log.text(), "glActiveTexture(0x84c0) glTexSubImage2D(0xde1, 0, 0, 0, 2, 2, 0x1908, 0x1401, ptr)");
}

// Storage rules, on either path.
void expect_storage_rules()
{
    struct Case {
        unsigned width, height, levels, made;
    };
    // levels 0 gives the full chain, floor(log2(largest side)) + 1: 300 gives 9, 255 gives 8 and 1
    // gives 1. A larger request is cut down to the chain, so 20 becomes 9.
    for (const Case c: {Case{300, 200, 0, 9}, Case{300, 200, 4, 4}, Case{300, 200, 20, 9}, Case{1, 1, 0, 1},
                        Case{256, 16, 0, 9}, Case{255, 1, 0, 8}}) {
        Texture2D texture;
        texture.storage(RGBA, c.width, c.height, c.levels);
        EXPECT_EQ(texture.get_levels(), c.made) << c.width << "x" << c.height << " levels " << c.levels;
    }

    Texture2D texture;
    texture.storage(RGBA, 300, 200);
    const std::string level3(37 * 25 * 4, 'a');
    // Level 3 of 300 × 200 is 37 × 25, each side halved and rounded down three times.
    texture.image(3, RGBA, UNSIGNED_BYTE, level3.data());
    EXPECT_EQ(Testing::level_parameter(texture, 3, GL_TEXTURE_WIDTH), 37);
    EXPECT_EQ(Testing::level_parameter(texture, 3, GL_TEXTURE_HEIGHT), 25);
    // Storage is made once: a second call throws and the first size stays.
    EXPECT_EQ(thrown_text<invalid_operation>([&] { texture.storage(RGB, 8, 8); }), "Texture2D::storage");
    EXPECT_EQ(texture.get_width(), 300u);
    // The data size counts level 0 only: 300 × 200 × 4 bytes.
    EXPECT_EQ(texture.get_data_size(), 300u * 200 * 4);

    unsigned w, h;
    Texture2D line;
    line.storage(RGBA, 300, 1);
    // A height of 1 stays 1 at every level while the width halves: 300, 150, 75, 37.
    line.get_level_size(3, w, h);
    EXPECT_EQ(w, 37u);
    EXPECT_EQ(h, 1u);
    // Level 9 is past levels 0 to 8, so both sizes are 0.
    line.get_level_size(9, w, h);
    EXPECT_EQ(w + h, 0u);

    Texture2D empty;
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { empty.storage(RGBA, 0, 4); }), "Texture2D::storage");
    // allocate, image and sub_image all need storage first, while a zero side is refused as a bad
    // argument.
    EXPECT_EQ(thrown_text<invalid_operation>([&] { empty.allocate(0); }), "Texture2D::allocate");
    EXPECT_EQ(thrown_text<invalid_operation>([&] { empty.image(0, RGBA, UNSIGNED_BYTE, nullptr); }),
              "Texture2D::image");
    EXPECT_EQ(thrown_text<invalid_operation>([&] { empty.sub_image(0, 0, 0, 1, 1, RGBA, UNSIGNED_BYTE, nullptr); }),
              "Texture2D::sub_image");
    // line has 9 levels, so level 9 is out of range.
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { line.allocate(9); }), "Texture2D::allocate");

    // A side past the driver's largest (16384 here) is refused before
    // anything is recorded; the limit is asked once, and not for sides that
    // every context holds.
    CallLog log;
    Texture2D held;
    held.storage(RGBA, 1024, 1024);
    EXPECT_EQ(log.count("glGetIntegerv", GL_MAX_TEXTURE_SIZE), 0);
    struct Size {
        unsigned width, height;
        const char *error;
    };
    const Size sizes[] = {
        {16384, 16384, nullptr},
        {16385, 1, "16385 x 1 is larger than the driver's largest texture, 16384"},
        {1, 16385, "1 x 16385 is larger than the driver's largest texture, 16384"},
        {4294967295u, 4294967295u, "4294967295 x 4294967295 is larger than the driver's largest texture, 16384"},
    };
    for (const Size &s: sizes) {
        Texture2D sized;
        // Even the largest unsigned sides get the same message, with the sizes printed as given.
        EXPECT_EQ(thrown_text<std::out_of_range>([&] { sized.storage(RGBA, s.width, s.height); }),
                  s.error ? s.error : Testing::nothing_thrown)
            << s.width << "x" << s.height;
        // A refused storage leaves the texture with no size.
        EXPECT_EQ(sized.get_width(), s.error ? 0u : s.width);
    }
    // Four sizes past 1024 cause one query, so the limit is kept after the first ask.
    EXPECT_EQ(log.count("glGetIntegerv", GL_MAX_TEXTURE_SIZE), 1);

    Texture1D strip;
    strip.storage(RGBA, 16);
    // A side of 16 gives levels 16, 8, 4, 2 and 1, five in all, and level 3 is 2 wide.
    EXPECT_EQ(strip.get_levels(), 5u);
    EXPECT_EQ(strip.get_level_size(3), 2u);
    Texture1D dot;
    dot.storage(RGBA, 1);
    EXPECT_EQ(dot.get_levels(), 1u);
    EXPECT_EQ(thrown_text<invalid_operation>([&] { dot.storage(RGBA, 1); }), "Texture1D::storage");
}

TEST_F(TextureState, Storage)
{
    expect_storage_rules();
    // Texture storage allocates every level at the first upload.
    Texture2D texture;
    texture.storage(RGBA, 8, 8);
    const std::string pixels(4, 'p');
    texture.sub_image(2, 0, 0, 1, 1, RGBA, UNSIGNED_BYTE, pixels.data());
    // Only level 2 of 8 × 8 is written, yet all 4 levels (8, 4, 2, 1) are immutable.
    EXPECT_EQ(Testing::texture_parameter(texture, GL_TEXTURE_IMMUTABLE_LEVELS), 4);
}

// ORVGL_DISABLE_EXTENSIONS="GL_ARB_direct_state_access GL_ARB_texture_storage"
TEST_F(TextureState, ClassicStorage)
{
    expect_storage_rules();
    // Without texture storage a sub-image defines its own level only.
    Texture2D texture;
    texture.storage(RGBA, 8, 8);
    CallLog log;
    const std::string pixels(4, 'p');
    texture.sub_image(2, 0, 0, 1, 1, RGBA, UNSIGNED_BYTE, pixels.data());
    // A single glTexImage2D defines level 2 at 2 × 2 with no data, so level 0 stays undefined with
    // width 0.
    EXPECT_EQ(log.count("glTexImage2D"), 1);
    EXPECT_EQ(log.count("glTexImage2D", GL_TEXTURE_2D, 2, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                        static_cast<const void *>(nullptr)),
              1);
    EXPECT_EQ(Testing::level_parameter(texture, 0, GL_TEXTURE_WIDTH), 0);
}

// A picture of 3 RGB pixels by 2 rows with rows padded to 12 bytes.
const std::string picture_rows = "ABCDEFGHIMNOPQRSTU";

void expect_pictures()
{
    Texture2D texture;
    texture.load_image(Testing::fixture("gradient.png"), false);
    EXPECT_EQ(texture.get_levels(), 9u);
    EXPECT_EQ(Testing::level_parameter(texture, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB8);
    EXPECT_EQ(Testing::level_parameter(texture, 0, GL_TEXTURE_WIDTH), 256);
    Texture2D srgb;
    srgb.load_image(Testing::fixture("gradient.png"), true);
    EXPECT_EQ(Testing::level_parameter(srgb, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_SRGB8);

    // Row 0 of the texture is the first row in memory, the picture's bottom.
    Texture2D small;
    small.set_min_filter(NEAREST);
    // Rows of 9 bytes sit at a stride of 12, and the 0xEE padding must not reach the texture.
    small.image(Picture::make(Graphics::RGB, 3, 2, picture_rows, 12), false);
    EXPECT_EQ(small.get_levels(), 1u);
    // The 18 bytes read back equal the input, so the rows went up in memory order and the padding
    // was skipped.
    EXPECT_EQ(Testing::texels(small, GL_RGB, 18), picture_rows);
    EXPECT_EQ(thrown_text<incompatible_data>(
                  [&] { small.image(Picture::make(Graphics::RGB, 3, 3, picture_rows + "VWXYZ[\\]^"), false); }),
              "Texture2D::image");
    EXPECT_EQ(PixelStore::current(), &PixelStore::get_default());

    Texture2D grey;
    grey.image(Picture::make(Graphics::LUMINANCE, 2, 2, "abcd"), false);
    // Luminance is stored as one red channel, swizzled to grey with alpha 1.
    EXPECT_EQ(Testing::level_parameter(grey, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_R8);
    EXPECT_EQ(Testing::texture_parameters(grey, GL_TEXTURE_SWIZZLE_RGBA, 4),
              (std::vector<int>{GL_RED, GL_RED, GL_RED, GL_ONE}));
    EXPECT_EQ(Testing::texels(grey, GL_RED, 4), "abcd");

    Texture1D line;
    // A 1D texture takes only pictures one row high.
    EXPECT_EQ(thrown_text<incompatible_data>(
                  [&] { line.image(Picture::make(Graphics::RGB, 1, 2, "abcdef"), false); }),
              "Texture1D::image");
    // The refused picture makes no storage.
    EXPECT_EQ(line.get_width(), 0u);
    line.image(Picture::make(Graphics::RGBA, 64, 1, std::string(256, 'q')), false);
    EXPECT_EQ(line.get_levels(), 7u);
    EXPECT_EQ(Testing::level_parameter(line, 0, GL_TEXTURE_WIDTH), 64);
    // This picture's width differs from the storage made by the first picture, so it is refused.
    EXPECT_EQ(thrown_text<incompatible_data>(
                  [&] { line.image(Picture::make(Graphics::RGBA, 32, 1, std::string(128, 'q')), false); }),
              "Texture1D::image");
}

TEST_F(TextureState, Pictures)
{
    expect_pictures();
}

// ORVGL_DISABLE_EXTENSIONS="GL_ARB_direct_state_access GL_ARB_texture_storage"
TEST_F(TextureState, ClassicPictures)
{
    expect_pictures();
    // llvmpipe takes GL_LUMINANCE data on core too: only the call shows
    // that it goes up as GL_RED.
    CallLog log;
    // A fresh texture makes sure the log holds only this upload.
    Texture2D grey;
    grey.image(Picture::make(Graphics::LUMINANCE, 2, 2, "abcd"), false);
    EXPECT_EQ(log.count("glTexImage2D", GL_TEXTURE_2D, 0, GL_R8, 2, 2, 0, GL_RED), 1);
    EXPECT_EQ(log.count("glTexImage2D", GL_TEXTURE_2D, 0, GL_R8, 2, 2, 0, GL_LUMINANCE), 0);
}

} // namespace
} // namespace Orv::GL
