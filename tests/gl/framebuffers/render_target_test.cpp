// Render targets and their formats; each test is a scenario of its own (see
// tests/gl/extra.cmake).

#include "gl_harness.h"

#include "framebuffer_support.h"

#include "../textures/texture_support.h"
#include "core/exceptions.h"
#include "gl/calls.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/ext_framebuffer_object.h"
#include "gl/render_target.h"
#include "gl/texture2d.h"
#include "strings/lexical.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

// Inside the engine's namespace, so that the entry-point pointers hide the
// system's functions of the same names.
namespace Orv::GL {
namespace {

using Testing::attachment_parameter;
using Testing::CallLog;
using Testing::level_parameter;
using Testing::renderbuffer_parameter;
using Testing::texture_parameter;
using Testing::thrown_text;

using RenderTargetFormats = ::testing::Test;
using RenderTargets = Testing::GLTest;
using RenderTargetsClassic = Testing::GLTest;

// The bytes of a format, for comparison.
std::vector<int> bytes(const RenderTargetFormat &format)
{
    // Copies the format's bytes into ints, which gtest prints as numbers when a comparison fails.
    return std::vector<int>(format.begin(), format.end());
}

// Each single output paired with a pixel format encodes to exactly one byte, so the cases check
// the whole byte table one entry at a time; the message on failure names the expected byte.
TEST_F(RenderTargetFormats, Encodings)
{
    struct Case {
        RenderTargetFormat format;
        int byte;
    };
    const Case cases[] = {
        {(RENDER_COLOR, RGB), 0x02},
        {(RENDER_COLOR, RGBA16F), 0x0B},
        {(RENDER_COLOR, RGB16F), 0x0A},
        {(RENDER_COLOR, RG32F), 0x0D},
        {(RENDER_COLOR, R8), 0x04},
        {(RENDER_COLOR, RGBA8), 0x07},
        {(RENDER_COLOR, RED), 0x00},
        {(RENDER_DEPTH, DEPTH_COMPONENT24), 0xC8},
        {(RENDER_DEPTH, DEPTH_COMPONENT), 0xC0},
        {(RENDER_DEPTH, DEPTH_COMPONENT16), 0xC4},
        {(RENDER_DEPTH, DEPTH_COMPONENT32), 0xCC},
        {(RENDER_DEPTH, DEPTH_COMPONENT32F), 0xCC},
        // The slot stays.
        {(RenderOutput(0x53), RG16F), 0x59},
    };
    for (const Case &c: cases)
        EXPECT_EQ(bytes(c.format), std::vector<int>{c.byte}) << c.byte;

    // A comma after a finished output starts the next one, so this builds three outputs: colour
    // with RGB16F (0x0A), the bare output 0x13 kept as given, and depth with DEPTH_COMPONENT16
    // (0xC4).
    const RenderTargetFormat format = ((RENDER_COLOR, RGB16F), RenderOutput(0x13), RENDER_DEPTH, DEPTH_COMPONENT16);
    EXPECT_EQ(bytes(format), (std::vector<int>{0x0A, 0x13, 0xC4}));
    EXPECT_EQ(format.index(RENDER_COLOR), 0);
    // The lookup reports position 1 for RenderOutput(0x1F), although the byte stored there is
    // 0x13.
    EXPECT_EQ(format.index(RenderOutput(0x1F)), 1);
    EXPECT_EQ(format.index(RENDER_DEPTH), 2);
    // An output the format does not hold gives -1 rather than throwing.
    EXPECT_EQ(format.index(RenderOutput(0x23)), -1);
    // Outputs print as decimal numbers, so 0x11 prints as 17; the key_error text in
    // expect_single_sampled relies on this.
    EXPECT_EQ(lexical_cast(RenderOutput(0x11)), "17");
}

TEST_F(RenderTargetFormats, Errors)
{
    const RenderTargetFormat seven = (RENDER_COLOR, RenderOutput(0x13), RenderOutput(0x23), RenderOutput(0x33),
                                      RenderOutput(0x43), RenderOutput(0x53), RENDER_DEPTH);
    ASSERT_EQ(seven.size(), 7u);
    EXPECT_EQ(thrown_text<invalid_operation>([&] { (void)(seven, RenderOutput(0x63)); }),
              "RenderTargetFormat::operator,");
    // A pixel format needs an output to attach to, so applying one to an empty format throws.
    EXPECT_EQ(thrown_text<invalid_operation>([] { (void)(RenderTargetFormat(), RGB); }),
              "RenderTargetFormat::operator,");

    const RenderTargetFormat format = (RENDER_COLOR, RENDER_DEPTH);
    const RenderTargetFormat colour(RENDER_COLOR);
    struct Case {
        const RenderTargetFormat &format;
        PixelFormat fmt;
    };
    // These pixel formats are refused for the output they would attach to: the depth output takes
    // no colour formats, and the colour output takes none of these.
    const Case refused[] = {
        {format, RG8}, {format, RGBA}, {colour, SRGB8}, {colour, LUMINANCE}, {colour, DEPTH_COMPONENT}, {colour, BGRA},
    };
    for (const Case &c: refused)
        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { (void)(c.format, c.fmt); }),
                  "RenderTargetformat::operator,")
            << c.fmt;
    // Outputs given without a pixel format get a default byte of their own: 0x03 for colour and
    // 0xCC for depth.
    EXPECT_EQ(bytes(format), (std::vector<int>{0x03, 0xCC}));
    EXPECT_EQ(bytes(colour), std::vector<int>{0x03});
    EXPECT_EQ(bytes(seven).size(), 7u);
}

// Needs a context: the widest depth format depends on its extensions.
TEST_F(RenderTargets, OutputFormats)
{
    struct Case {
        int output;
        PixelFormat fmt;
    };
    const Case cases[] = {
        {0x00, RED},     {0x02, RGB},     {0x03, RGBA},         {0x04, R8},
        {0x07, RGBA8},   {0x0A, RGB16F},  {0x0B, RGBA16F},      {0x0D, RG32F},
        {0x0F, RGBA32F}, {0x1E, RGB32F},  {0xC0, DEPTH_COMPONENT}, {0xC4, DEPTH_COMPONENT16},
        {0xC8, DEPTH_COMPONENT24}, {0xCC, DEPTH_COMPONENT32F},
    };
    // Each byte maps back to a pixel format. 0xCC, which both DEPTH_COMPONENT32 and
    // DEPTH_COMPONENT32F encode to, comes back as DEPTH_COMPONENT32F.
    for (const Case &c: cases)
        EXPECT_EQ(get_output_pixelformat(RenderOutput(c.output)), c.fmt) << c.output;
}

// Shared by both fixtures: a target with no sample count is backed by one texture per output,
// attached at the matching point of its framebuffer.
void expect_single_sampled()
{
    RenderTarget target(640, 480, ((RENDER_COLOR, RGB), RENDER_DEPTH));
    const Framebuffer &fb = target.get_framebuffer();
    EXPECT_EQ(fb.check_status(), GL_FRAMEBUFFER_COMPLETE);
    EXPECT_EQ(fb.get_width(), 640u);
    EXPECT_EQ(fb.get_height(), 480u);
    EXPECT_EQ(target.get_samples(), 0u);

    struct Case {
        GLenum point;
        int internal_format;
    };
    // The default RGB colour output becomes GL_RGB8, and the bare depth output becomes
    // GL_DEPTH_COMPONENT32F, matching the 0xCC default.
    const Case cases[] = {{GL_COLOR_ATTACHMENT0, GL_RGB8}, {GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT32F}};
    for (unsigned i = 0; i < 2; ++i) {
        const Texture2D &texture = target.get_target_texture(i);
        EXPECT_EQ(attachment_parameter(fb, cases[i].point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_TEXTURE);
        EXPECT_EQ(attachment_parameter(fb, cases[i].point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
                  int(texture.get_id()));
        EXPECT_EQ(level_parameter(texture, 0, GL_TEXTURE_INTERNAL_FORMAT), cases[i].internal_format) << i;
        EXPECT_EQ(level_parameter(texture, 0, GL_TEXTURE_WIDTH), 640);
        EXPECT_EQ(level_parameter(texture, 0, GL_TEXTURE_HEIGHT), 480);
        EXPECT_EQ(texture.get_levels(), 1u);
        // Level 1 reads a width of 0, which shows that storage made only the base level.
        EXPECT_EQ(level_parameter(texture, 1, GL_TEXTURE_WIDTH), 0);
        EXPECT_EQ(texture_parameter(texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
        EXPECT_EQ(texture_parameter(texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
        EXPECT_EQ(texture_parameter(texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(texture_parameter(texture, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    }

    // One call changes the filter of every output's texture, which the next two lines check on
    // both of them.
    target.set_texture_filter(LINEAR);
    EXPECT_EQ(texture_parameter(target.get_target_texture(0), GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(texture_parameter(target.get_target_texture(1), GL_TEXTURE_MAG_FILTER), GL_LINEAR);

    // By output: any depth class finds the depth output.
    EXPECT_EQ(&target.get_target_texture(RenderOutput(0xC0)), &target.get_target_texture(1));
    EXPECT_EQ(&target.get_target_texture(RENDER_COLOR), &target.get_target_texture(0));
    // An output the target does not hold throws key_error, whose text is the printed output, 17
    // for 0x11.
    EXPECT_EQ(thrown_text<key_error>([&] { target.get_target_texture(RenderOutput(0x11)); }),
              "Orv::GL::RenderOutput(17)");
    // Index lookup takes positions 0 and 1 here, so 2 is out of range.
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { target.get_target_texture(2); }),
              "RenderTarget::get_target_texture");
}

// Runs the shared single-sampled checks under the RenderTargets fixture.
TEST_F(RenderTargets, SingleSampled)
{
    expect_single_sampled();
}

// Runs the same checks under the RenderTargetsClassic fixture.
TEST_F(RenderTargetsClassic, SingleSampled)
{
    expect_single_sampled();
}

// A sample count of 4 makes each output a 4-sample renderbuffer instead of a texture.
TEST_F(RenderTargets, Multisampled)
{
    RenderTarget target(64, 32, 4, ((RENDER_COLOR, RGB), RENDER_DEPTH));
    const Framebuffer &fb = target.get_framebuffer();
    EXPECT_EQ(fb.check_status(), GL_FRAMEBUFFER_COMPLETE);
    for (GLenum point: {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT}) {
        EXPECT_EQ(attachment_parameter(fb, point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_RENDERBUFFER);
        const GLuint name = attachment_parameter(fb, point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME);
        EXPECT_EQ(renderbuffer_parameter(name, GL_RENDERBUFFER_SAMPLES), 4);
        EXPECT_EQ(renderbuffer_parameter(name, GL_RENDERBUFFER_WIDTH), 64);
    }

    // A multisampled target has no textures to hand out, whether asked by index or by output.
    EXPECT_EQ(thrown_text<invalid_operation>([&] { target.get_target_texture(0); }),
              "RenderTarget::get_target_texture");
    EXPECT_EQ(thrown_text<invalid_operation>([&] { target.get_target_texture(RENDER_DEPTH); }),
              "RenderTarget::get_target_texture");
    // An index past the outputs still gives out_of_range rather than invalid_operation.
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { target.get_target_texture(2); }),
              "RenderTarget::get_target_texture");
    // Setting the filter on a multisampled target does not throw, and the log stays empty.
    CallLog log;
    target.set_texture_filter(LINEAR);
    EXPECT_EQ(log.text(), "");
}

// A failed constructor releases every GL object it made, and the heap
// objects with them (the leak check of the sanitizer build).
TEST_F(RenderTargets, FailedConstruction)
{
    Framebuffer::system();
    CallLog log;
    ASSERT_TRUE(ORV_GL_WATCH(log, glCreateTextures));
    ORV_GL_WATCH(log, glCreateRenderbuffers);
    ORV_GL_WATCH(log, glDeleteRenderbuffers);
    ORV_GL_WATCH(log, glCreateFramebuffers);
    ORV_GL_WATCH(log, glDeleteFramebuffers);
    const RenderTargetFormat format = ((RENDER_COLOR, RGB), RENDER_DEPTH);

    // Zero-sized images make an incomplete framebuffer.
    EXPECT_EQ(thrown_text<framebuffer_incomplete>([&] { RenderTarget target(0, 0, 4, format); }),
              "incomplete attachment");
    // The zero-sized attempt made two renderbuffers, one per output, and deleted both when the
    // status check threw.
    EXPECT_EQ(log.count("glCreateRenderbuffers"), 2);
    EXPECT_EQ(log.count("glDeleteRenderbuffers"), 2);
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { RenderTarget target(8, 8, 8, format); }),
              "Renderbuffer::storage_multisample");
    // With no sample count, the zero width fails in texture storage: one texture is made and
    // deleted, and no renderbuffer.
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { RenderTarget target(0, 8, format); }),
              "Texture2D::storage");
    EXPECT_EQ(log.count("glCreateRenderbuffers"), 3);
    EXPECT_EQ(log.count("glDeleteRenderbuffers"), 3);
    EXPECT_EQ(log.count("glCreateTextures"), 1);
    EXPECT_EQ(log.count("glDeleteTextures"), 1);
    // Each of the three attempts made a framebuffer, and each one was deleted.
    EXPECT_EQ(log.count("glCreateFramebuffers"), 3);
    EXPECT_EQ(log.count("glDeleteFramebuffers"), 3);
    EXPECT_EQ(Framebuffer::current(), &Framebuffer::system());
    EXPECT_EQ(get_i(GL_FRAMEBUFFER_BINDING), 0);
}

// The second output's storage fails: the first output's texture goes too.
TEST_F(RenderTargets, WithoutTextureFloat)
{
    CallLog log;
    ASSERT_TRUE(ORV_GL_WATCH(log, glCreateTextures));
    EXPECT_EQ(thrown_text<unsupported_extension>(
                  [] { RenderTarget target(8, 8, ((RENDER_COLOR, RGB), RenderOutput(0x13), RGB16F)); }),
              "GL_ARB_texture_float");
    // The RGB texture was created before RGB16F failed on the missing extension, and both textures
    // are deleted.
    EXPECT_EQ(log.count("glCreateTextures"), 2);
    EXPECT_EQ(log.count("glDeleteTextures"), 2);
}

// Pixels as 0xRRGGBB, read from the target's colour output.
std::vector<unsigned> pixels(RenderTarget &target, int x, int y, int width, int height)
{
    // Three bytes per pixel, for GL_RGB with unsigned bytes.
    std::vector<unsigned char> bytes(3 * width * height);
    // The current framebuffer is saved so that it can be bound again once the read is done.
    const Framebuffer *previous = Framebuffer::current();
    target.get_framebuffer().bind();
    ::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    ::glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
    previous->bind();
    std::vector<unsigned> result;
    for (std::size_t i = 0; i < bytes.size(); i += 3)
        result.push_back(unsigned(bytes[i]) << 16 | bytes[i + 1] << 8 | bytes[i + 2]);
    return result;
}

void expect_blits()
{
    const RenderTargetFormat format = ((RENDER_COLOR, RGB), RENDER_DEPTH);
    // Same size and format; the first has 4 samples and the second none, so the blit must resolve
    // the samples.
    RenderTarget multi(64, 32, 4, format), single(64, 32, format);
    ::glClearColor(0.0f, 0.4f, 0.8f, 1.0f);
    multi.get_framebuffer().clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    single.blit_from(multi);
    const std::vector<unsigned> resolved = pixels(single, 0, 0, 64, 32);
    EXPECT_EQ(resolved, std::vector<unsigned>(64 * 32, 0x0066CC));

    // Scaled up twice, the edge between columns 3 and 4 stays hard.
    RenderTarget small(8, 8, format), big(16, 16, format);
    std::vector<unsigned char> picture;
    // Builds an 8 by 8 picture in which each row has four red pixels followed by four black ones.
    for (int i = 0; i < 64; ++i)
        picture.insert(picture.end(), {i % 8 < 4 ? (unsigned char)255 : (unsigned char)0, 0, 0});
    small.get_target_texture(0).image(0, RGB, UNSIGNED_BYTE, picture.data());
    big.blit_from(small);
    // In the doubled image, columns 6 to 9 sample source columns 3, 3, 4 and 4, so the result is
    // two red pixels and then two black ones, with no blended pixel between them.
    EXPECT_EQ(pixels(big, 6, 9, 4, 1), (std::vector<unsigned>{0xFF0000, 0xFF0000, 0, 0}));
}

// Runs the blit checks under the RenderTargets fixture.
TEST_F(RenderTargets, Blits)
{
    expect_blits();
}

// Runs the same blit checks under the RenderTargetsClassic fixture.
TEST_F(RenderTargetsClassic, Blits)
{
    expect_blits();
}

} // namespace
} // namespace Orv::GL
