// The mappings of pixel formats that need no context. The depth sizes and
// the requirements follow the context's extensions and are tested with one
// (context/pixel_format_context_test.cpp).

#include "gl/data_type.h"
#include "gl/pixel_format.h"
#include "strings/lexical.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace Orv::GL;
using Orv::Testing::thrown_text;

// Returns the text of the std::invalid_argument that f throws; every expectation below compares it
// with the name of the throwing function, so a changed message breaks these tests.
template<class F>
std::string invalid_argument_of(F &&f)
{
    return thrown_text<std::invalid_argument>(f);
}

// Each row gives the expected result of six lookups for one format. For sized formats the pixel
// size is components times component size, e.g. RGB32F is 3 × 4 = 12 and DEPTH_COMPONENT24 is 1 ×
// 3 = 3. Unsized formats report component size 0 and a pixel size equal to their component count,
// e.g. RGB gives 3.
TEST(PixelFormat, EveryFormatClassified)
{
    struct Case {
        PixelFormat format;
        // base drops both the size and the sRGB flag, unsized drops only the size, and srgb maps
        // to the sRGB counterpart or to the format itself when there is none. For example, SRGB8
        // has base RGB and unsized SRGB, while R16F stays R16F.
        PixelFormat base, unsized, srgb;
        unsigned components, component_size, pixel_size;
    };
    const Case cases[] = {
        {STENCIL_INDEX, STENCIL_INDEX, STENCIL_INDEX, STENCIL_INDEX, 1, 0, 1},
        {DEPTH_COMPONENT, DEPTH_COMPONENT, DEPTH_COMPONENT, DEPTH_COMPONENT, 1, 0, 1},
        {DEPTH_COMPONENT16, DEPTH_COMPONENT, DEPTH_COMPONENT, DEPTH_COMPONENT16, 1, 2, 2},
        {DEPTH_COMPONENT24, DEPTH_COMPONENT, DEPTH_COMPONENT, DEPTH_COMPONENT24, 1, 3, 3},
        {DEPTH_COMPONENT32, DEPTH_COMPONENT, DEPTH_COMPONENT, DEPTH_COMPONENT32, 1, 4, 4},
        {DEPTH_COMPONENT32F, DEPTH_COMPONENT, DEPTH_COMPONENT, DEPTH_COMPONENT32F, 1, 4, 4},
        {RED, RED, RED, RED, 1, 0, 1},
        {R8, RED, RED, R8, 1, 1, 1},
        {R16F, RED, RED, R16F, 1, 2, 2},
        {R32F, RED, RED, R32F, 1, 4, 4},
        {RG, RG, RG, RG, 2, 0, 2},
        {RG8, RG, RG, RG8, 2, 1, 2},
        {RG16F, RG, RG, RG16F, 2, 2, 4},
        {RG32F, RG, RG, RG32F, 2, 4, 8},
        {RGB, RGB, RGB, SRGB, 3, 0, 3},
        {RGB8, RGB, RGB, SRGB8, 3, 1, 3},
        {RGB16F, RGB, RGB, RGB16F, 3, 2, 6},
        {RGB32F, RGB, RGB, RGB32F, 3, 4, 12},
        {RGBA, RGBA, RGBA, SRGB_ALPHA, 4, 0, 4},
        {RGBA8, RGBA, RGBA, SRGB8_ALPHA8, 4, 1, 4},
        {RGBA16F, RGBA, RGBA, RGBA16F, 4, 2, 8},
        {RGBA32F, RGBA, RGBA, RGBA32F, 4, 4, 16},
        {BGR, BGR, BGR, BGR, 3, 0, 3},
        {BGRA, BGRA, BGRA, BGRA, 4, 0, 4},
        {SRGB, RGB, SRGB, SRGB, 3, 0, 3},
        {SRGB8, RGB, SRGB, SRGB8, 3, 1, 3},
        {SRGB_ALPHA, RGBA, SRGB_ALPHA, SRGB_ALPHA, 4, 0, 4},
        {SRGB8_ALPHA8, RGBA, SRGB_ALPHA, SRGB8_ALPHA8, 4, 1, 4},
        {LUMINANCE, LUMINANCE, LUMINANCE, SLUMINANCE, 1, 0, 1},
        {LUMINANCE8, LUMINANCE, LUMINANCE, SLUMINANCE8, 1, 1, 1},
        {LUMINANCE_ALPHA, LUMINANCE_ALPHA, LUMINANCE_ALPHA, SLUMINANCE_ALPHA, 2, 0, 2},
        {LUMINANCE8_ALPHA8, LUMINANCE_ALPHA, LUMINANCE_ALPHA, SLUMINANCE8_ALPHA8, 2, 1, 2},
        {SLUMINANCE, LUMINANCE, SLUMINANCE, SLUMINANCE, 1, 0, 1},
        {SLUMINANCE8, LUMINANCE, SLUMINANCE, SLUMINANCE8, 1, 1, 1},
        {SLUMINANCE_ALPHA, LUMINANCE_ALPHA, SLUMINANCE_ALPHA, SLUMINANCE_ALPHA, 2, 0, 2},
        {SLUMINANCE8_ALPHA8, LUMINANCE_ALPHA, SLUMINANCE_ALPHA, SLUMINANCE8_ALPHA8, 2, 1, 2},
    };
    for (const Case &c: cases) {
        // The hex format value is attached to every failure in the loop, so a failing row can be
        // found in the table.
        SCOPED_TRACE(testing::Message() << "format 0x" << std::hex << c.format);
        EXPECT_EQ(get_base_pixelformat(c.format), c.base);
        EXPECT_EQ(get_unsized_pixelformat(c.format), c.unsized);
        EXPECT_EQ(get_srgb_pixelformat(c.format), c.srgb);
        EXPECT_EQ(get_component_count(c.format), c.components);
        EXPECT_EQ(get_component_size(c.format), c.component_size);
        EXPECT_EQ(get_pixel_size(c.format), c.pixel_size);
    }
}

// Values that are not members pass through the three mapping lookups unchanged and get component
// size 0. The count, pixel size and sized lookups throw instead.
TEST(PixelFormat, UnknownValues)
{
    // Neighbours of real members and another GL enumerant.
    for (GLenum value: {0u, 0x1900u, 0x1906u, 0x8228u, 0x80E2u, GLenum(GL_RGBA16)}) {
        SCOPED_TRACE(testing::Message() << "value 0x" << std::hex << value);
        const PixelFormat fmt = PixelFormat(value);
        EXPECT_EQ(get_base_pixelformat(fmt), fmt);
        EXPECT_EQ(get_unsized_pixelformat(fmt), fmt);
        EXPECT_EQ(get_srgb_pixelformat(fmt), fmt);
        EXPECT_EQ(get_component_size(fmt), 0u);
        EXPECT_EQ(invalid_argument_of([&] { get_component_count(fmt); }), "get_component_count");
        // The pixel size throws under the component count's name, so it is computed through
        // get_component_count.
        EXPECT_EQ(invalid_argument_of([&] { get_pixel_size(fmt); }), "get_component_count");
        EXPECT_EQ(invalid_argument_of([&] { get_sized_pixelformat(fmt); }), "get_sized_pixelformat");
        EXPECT_EQ(invalid_argument_of([&] { get_sized_pixelformat(fmt, 1); }), "get_sized_pixelformat");
        // An unknown value has no extension to require, so it is accepted.
        EXPECT_NO_THROW(require_pixelformat(fmt));
    }
}

// Every size of every family but depth, whose widest size depends on the
// context.
TEST(PixelFormat, SizedBySize)
{
    // Indexed by bytes per component. A sized member stands for its whole family: R32F and RED
    // give the same row.
    struct Case {
        PixelFormat family;
        GLenum by_size[6];  // sizes 0 to 5; 0: fails
    };
    const Case cases[] = {
        {RED, {0, R8, R16F, 0, R32F, 0}},
        {R32F, {0, R8, R16F, 0, R32F, 0}},
        {RG16F, {0, RG8, RG16F, 0, RG32F, 0}},
        {RGB, {0, RGB8, RGB16F, 0, RGB32F, 0}},
        {RGBA8, {0, RGBA8, RGBA16F, 0, RGBA32F, 0}},
        {SRGB, {0, SRGB8, 0, 0, 0, 0}},
        {SRGB8_ALPHA8, {0, SRGB8_ALPHA8, 0, 0, 0, 0}},
        {LUMINANCE, {0, LUMINANCE8, 0, 0, 0, 0}},
        {LUMINANCE8_ALPHA8, {0, LUMINANCE8_ALPHA8, 0, 0, 0, 0}},
        {SLUMINANCE8, {0, SLUMINANCE8, 0, 0, 0, 0}},
        {SLUMINANCE_ALPHA, {0, SLUMINANCE8_ALPHA8, 0, 0, 0, 0}},
        {STENCIL_INDEX, {0, 0, 0, 0, 0, 0}},
        {BGR, {0, 0, 0, 0, 0, 0}},
        {BGRA, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c: cases)
        for (unsigned size = 0; size < 6; ++size) {
            SCOPED_TRACE(testing::Message() << "family 0x" << std::hex << c.family << std::dec
                                            << ", size " << size);
            // A zero entry means the size has no format and must throw; this relies on no format
            // having the value 0.
            if (c.by_size[size])
                EXPECT_EQ(get_sized_pixelformat(c.family, size), PixelFormat(c.by_size[size]));
            else
                EXPECT_EQ(invalid_argument_of([&] { get_sized_pixelformat(c.family, size); }),
                          "get_sized_pixelformat");
        }
    // The depth sizes that need no extension test.
    EXPECT_EQ(get_sized_pixelformat(DEPTH_COMPONENT, 2), DEPTH_COMPONENT16);
    // A float depth format still belongs to the depth family, so size 3 gives the 24-bit member.
    EXPECT_EQ(get_sized_pixelformat(DEPTH_COMPONENT32F, 3), DEPTH_COMPONENT24);
    // No depth member has 0, 1 or 5 bytes per component.
    for (unsigned size: {0u, 1u, 5u})
        EXPECT_EQ(invalid_argument_of([&] { get_sized_pixelformat(DEPTH_COMPONENT, size); }),
                  "get_sized_pixelformat") << size;
}

// Without a size, the 1-byte member of the family is chosen, even from a wider float format: R32F
// gives R8.
TEST(PixelFormat, DefaultSizedFormat)
{
    const std::pair<PixelFormat, PixelFormat> cases[] = {
        {RED, R8}, {R32F, R8}, {RG16F, RG8}, {RGB16F, RGB8}, {RGBA32F, RGBA8},
        {SRGB, SRGB8}, {SRGB8_ALPHA8, SRGB8_ALPHA8}, {LUMINANCE, LUMINANCE8},
        {LUMINANCE_ALPHA, LUMINANCE8_ALPHA8}, {SLUMINANCE, SLUMINANCE8},
        {SLUMINANCE8_ALPHA8, SLUMINANCE8_ALPHA8},
    };
    for (const auto &[fmt, sized]: cases)
        EXPECT_EQ(get_sized_pixelformat(fmt), sized) << std::hex << fmt;
    // Families that have no sized member fail the same way as an explicit size does.
    for (PixelFormat fmt: {STENCIL_INDEX, BGR, BGRA})
        EXPECT_EQ(invalid_argument_of([&] { get_sized_pixelformat(fmt); }), "get_sized_pixelformat")
            << std::hex << fmt;
}

// The upload format keeps the byte order and counts the padding byte, so RGBX is read as RGBA. The
// storage format drops both, giving RGB. The srgb flag selects the sRGB counterpart of the storage
// format.
TEST(PixelFormat, FromGraphics)
{
    namespace G = Orv::Graphics;
    struct Case {
        G::PixelFormat code;
        PixelFormat upload, storage, srgb_storage;
    };
    const Case cases[] = {
        {G::LUMINANCE, LUMINANCE, LUMINANCE, SLUMINANCE},
        {G::LUMINANCE_ALPHA, LUMINANCE_ALPHA, LUMINANCE_ALPHA, SLUMINANCE_ALPHA},
        {G::RGB, RGB, RGB, SRGB},
        {G::RGBA, RGBA, RGBA, SRGB_ALPHA},
        {G::RGBX, RGBA, RGB, SRGB},
        {G::BGR, BGR, RGB, SRGB},
        {G::BGRA, BGRA, RGBA, SRGB_ALPHA},
        {G::BGRX, BGRA, RGB, SRGB},
    };
    for (const Case &c: cases) {
        EXPECT_EQ(pixelformat_from_graphics(c.code), c.upload) << c.code;
        EXPECT_EQ(storage_pixelformat_from_graphics(c.code, false), c.storage) << c.code;
        EXPECT_EQ(storage_pixelformat_from_graphics(c.code, true), c.srgb_storage) << c.code;
    }
    // Codes that are not Graphics formats throw. The storage variant reports
    // pixelformat_from_graphics, so it maps through the upload lookup first.
    for (unsigned code: {0u, 9u, 0x1907u}) {
        const G::PixelFormat fmt = G::PixelFormat(code);
        EXPECT_EQ(invalid_argument_of([&] { pixelformat_from_graphics(fmt); }), "pixelformat_from_graphics")
            << code;
        for (bool srgb: {false, true})
            EXPECT_EQ(invalid_argument_of([&] { storage_pixelformat_from_graphics(fmt, srgb); }),
                      "pixelformat_from_graphics") << code;
    }
}

// Only the unsized tokens parse. They must match exactly: upper case, no GL_ prefix, no spaces and
// no number.
TEST(PixelFormat, Tokens)
{
    const std::pair<const char *, PixelFormat> tokens[] = {
        {"STENCIL_INDEX", STENCIL_INDEX}, {"DEPTH_COMPONENT", DEPTH_COMPONENT}, {"RED", RED},
        {"RG", RG}, {"RGB", RGB}, {"RGBA", RGBA}, {"BGR", BGR}, {"BGRA", BGRA}, {"SRGB", SRGB},
        {"SRGB_ALPHA", SRGB_ALPHA}, {"LUMINANCE", LUMINANCE}, {"LUMINANCE_ALPHA", LUMINANCE_ALPHA},
        {"SLUMINANCE", SLUMINANCE}, {"SLUMINANCE_ALPHA", SLUMINANCE_ALPHA},
    };
    for (const auto &[token, fmt]: tokens)
        EXPECT_EQ(Orv::lexical_cast<PixelFormat>(token), fmt) << token;

    for (const char *token: {"rgba", "RGBA8", "SRGB8_ALPHA8", "DEPTH_COMPONENT24", "R", "RGBA ", " RGB",
                             "", "GL_RGBA", "0x1908"}) {
        // fmt starts as BGR so the test can check that a failed conversion leaves the target
        // untouched.
        PixelFormat fmt = BGR;
        const Orv::LexicalConverter c(token, Orv::Fmt());
        // The message quotes the token as given and names the target type.
        EXPECT_EQ(thrown_text<Orv::lexical_error>([&] { c >> fmt; }),
                  std::string("conversion of '") + token + "' to PixelFormat");
        EXPECT_EQ(fmt, BGR) << token;
    }
}

// The data-type constants must equal the literal values of the matching GL enumerants.
TEST(DataType, HoldsTheGLEnumerants)
{
    EXPECT_EQ(UNSIGNED_BYTE, 0x1401u);
    EXPECT_EQ(UNSIGNED_SHORT, 0x1403u);
    EXPECT_EQ(UNSIGNED_INT, 0x1405u);
    EXPECT_EQ(FLOAT, 0x1406u);
}

} // namespace
