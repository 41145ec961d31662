// The parts of the pixel formats that follow the context's extensions, one
// scenario per process (tests/gl/extra.cmake).

#include "gl_harness.h"

#include "gl/exceptions.h"
#include "gl/pixel_format.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

namespace Orv::GL {
namespace {

using PixelFormatSupport = Testing::GLTest;

// Returns the name of the missing extension from the unsupported_extension that
// require_pixelformat throws, or Testing::nothing_thrown when the format is accepted.
std::string missing_for(PixelFormat fmt)
{
    return Testing::thrown_text<unsupported_extension>([&] { require_pixelformat(fmt); });
}

// With every extension present, no format is refused. The widest depth format is
// DEPTH_COMPONENT32F, and it is the default for the depth family, even when the family is named
// through DEPTH_COMPONENT16.
TEST_F(PixelFormatSupport, EveryFormatOnCore)
{
    const PixelFormat every[] = {
        STENCIL_INDEX, DEPTH_COMPONENT, DEPTH_COMPONENT16, DEPTH_COMPONENT24, DEPTH_COMPONENT32,
        DEPTH_COMPONENT32F, RED, R8, R16F, R32F, RG, RG8, RG16F, RG32F, RGB, RGB8, RGB16F, RGB32F,
        RGBA, RGBA8, RGBA16F, RGBA32F, BGR, BGRA, SRGB, SRGB8, SRGB_ALPHA, SRGB8_ALPHA8, LUMINANCE,
        LUMINANCE8, LUMINANCE_ALPHA, LUMINANCE8_ALPHA8, SLUMINANCE, SLUMINANCE8, SLUMINANCE_ALPHA,
        SLUMINANCE8_ALPHA8,
    };
    for (PixelFormat fmt: every)
        EXPECT_EQ(missing_for(fmt), Testing::nothing_thrown) << std::hex << fmt;
    EXPECT_EQ(get_sized_pixelformat(DEPTH_COMPONENT), DEPTH_COMPONENT32F);
    EXPECT_EQ(get_sized_pixelformat(DEPTH_COMPONENT16), DEPTH_COMPONENT32F);
    EXPECT_EQ(get_sized_pixelformat(DEPTH_COMPONENT, 4), DEPTH_COMPONENT32F);
    // An explicit size 3 still picks the 24-bit member, whatever the widest one is.
    EXPECT_EQ(get_sized_pixelformat(DEPTH_COMPONENT32, 3), DEPTH_COMPONENT24);
}

TEST_F(PixelFormatSupport, WithoutTextureFloat)
{
    // Each format is checked twice, so a repeated request must report the same missing extension
    // again.
    for (int attempt = 0; attempt < 2; ++attempt)
        for (PixelFormat fmt: {R16F, R32F, RG16F, RG32F, RGB16F, RGB32F, RGBA16F, RGBA32F})
            EXPECT_EQ(missing_for(fmt), "GL_ARB_texture_float") << std::hex << fmt << ", attempt " << attempt;
    for (PixelFormat fmt: {RED, R8, RG8, RGB8, RGBA, RGBA8})
        EXPECT_EQ(missing_for(fmt), Testing::nothing_thrown) << std::hex << fmt;
}

// The float red and red-green formats need both: the red-green one is
// named first.
TEST_F(PixelFormatSupport, WithoutTextureRgOrFloat)
{
    for (PixelFormat fmt: {RED, RG, R8, RG8, R16F, R32F, RG16F, RG32F})
        EXPECT_EQ(missing_for(fmt), "GL_ARB_texture_rg") << std::hex << fmt;
    // Float formats with three or four components need only the float extension.
    for (PixelFormat fmt: {RGB16F, RGBA32F})
        EXPECT_EQ(missing_for(fmt), "GL_ARB_texture_float") << std::hex << fmt;
}

TEST_F(PixelFormatSupport, WithoutDepthBufferFloat)
{
    // Without float depth, DEPTH_COMPONENT32 becomes the widest member. Even DEPTH_COMPONENT32F as
    // a family, and size 4, map to it.
    EXPECT_EQ(get_sized_pixelformat(DEPTH_COMPONENT), DEPTH_COMPONENT32);
    EXPECT_EQ(get_sized_pixelformat(DEPTH_COMPONENT32F), DEPTH_COMPONENT32);
    EXPECT_EQ(get_sized_pixelformat(DEPTH_COMPONENT24, 4), DEPTH_COMPONENT32);
    EXPECT_EQ(get_sized_pixelformat(DEPTH_COMPONENT, 2), DEPTH_COMPONENT16);
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(missing_for(DEPTH_COMPONENT32F), "GL_ARB_depth_buffer_float") << attempt;
    // The integer 32-bit depth format needs no extension.
    EXPECT_EQ(missing_for(DEPTH_COMPONENT32), Testing::nothing_thrown);
}

} // namespace
} // namespace Orv::GL
