// Renderbuffers on a real context; each test is a scenario of its own (see
// tests/gl/extra.cmake). The Named suite edits by name, the Bound one while
// bound.

#include "gl_harness.h"

#include "framebuffer_support.h"

#include "gl/calls.h"
#include "gl/exceptions.h"
#include "gl/extensions/ext_framebuffer_multisample.h"
#include "gl/extensions/ext_framebuffer_object.h"
#include "gl/renderbuffer.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

// Inside the engine's namespace, so that the entry-point pointers hide the
// system's functions of the same names.
namespace Orv::GL {
namespace {

using Testing::CallLog;
using Testing::thrown_text;

using RenderbuffersNamed = Testing::GLTest;
using RenderbuffersBound = Testing::GLTest;

int parameter(const Renderbuffer &rb, GLenum name)
{
    return Testing::renderbuffer_parameter(rb.get_id(), name);
}

// What both paths store: sized and default formats, sample counts, the
// limit, and the size kept by a refused request.
void expect_storage()
{
    Renderbuffer colour, depth, samples;
    colour.storage(RGBA, 40, 30);
    EXPECT_EQ(parameter(colour, GL_RENDERBUFFER_INTERNAL_FORMAT), GL_RGBA8);
    EXPECT_EQ(parameter(colour, GL_RENDERBUFFER_WIDTH), 40);
    EXPECT_EQ(parameter(colour, GL_RENDERBUFFER_HEIGHT), 30);
    EXPECT_EQ(colour.get_width(), 40u);
    EXPECT_EQ(colour.get_height(), 30u);
    depth.storage_multisample(0, DEPTH_COMPONENT, 8, 8);
    EXPECT_EQ(parameter(depth, GL_RENDERBUFFER_INTERNAL_FORMAT), GL_DEPTH_COMPONENT32F);
    EXPECT_EQ(parameter(depth, GL_RENDERBUFFER_SAMPLES), 0);

    const unsigned max = Renderbuffer::get_max_samples();
    ASSERT_EQ(max, unsigned(get_i(GL_MAX_SAMPLES)));
    samples.storage_multisample(max, RGB16F, 16, 8);
    EXPECT_EQ(parameter(samples, GL_RENDERBUFFER_SAMPLES), int(max));
    EXPECT_EQ(parameter(samples, GL_RENDERBUFFER_INTERNAL_FORMAT), GL_RGB16F);
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { samples.storage_multisample(max + 1, RGB8, 4, 4); }),
              "Renderbuffer::storage_multisample");
    EXPECT_EQ(samples.get_width(), 16u);
    EXPECT_EQ(parameter(samples, GL_RENDERBUFFER_WIDTH), 16);
}

TEST_F(RenderbuffersNamed, Storage)
{
    CallLog log;
    ASSERT_TRUE(ORV_GL_WATCH(log, glBindRenderbuffer));
    ORV_GL_WATCH(log, glGetRenderbufferParameteriv);
    expect_storage();
    // Only the test's own read-backs bind.
    EXPECT_EQ(log.count("glBindRenderbuffer"), 2 * log.count("glGetRenderbufferParameteriv"));
}

TEST_F(RenderbuffersBound, Storage)
{
    expect_storage();
    EXPECT_EQ(Renderbuffer::current(), nullptr);
    EXPECT_EQ(get_i(GL_RENDERBUFFER_BINDING), 0);
}

// Edits bind for the call and give the previous binding back; the bound
// renderbuffer is edited without a bind.
TEST_F(RenderbuffersBound, EditsRestoreTheBinding)
{
    Renderbuffer a;
    std::optional<Renderbuffer> b(std::in_place);
    Renderbuffer::get_max_samples();
    CallLog log;
    ASSERT_TRUE(ORV_GL_WATCH(log, glBindRenderbuffer));
    ORV_GL_WATCH(log, glRenderbufferStorage);
    ORV_GL_WATCH(log, glRenderbufferStorageMultisample);

    a.bind();
    a.bind();
    EXPECT_EQ(log.count("glBindRenderbuffer"), 1);
    log.clear();
    a.storage(RGBA8, 4, 4);
    EXPECT_EQ(log.text(), "glRenderbufferStorage(0x8d41, 0x8058, 4, 4)");

    log.clear();
    b->storage_multisample(2, RGBA8, 4, 4);
    EXPECT_EQ(log.count("glBindRenderbuffer"), 2);
    EXPECT_EQ(log.calls().size(), 3u);
    EXPECT_EQ(log.calls()[0].text(), "glBindRenderbuffer(0x8d41, " + Testing::Value::of(b->get_id()).text() + ")");
    EXPECT_EQ(log.calls()[1].name, "glRenderbufferStorageMultisample");
    EXPECT_EQ(Renderbuffer::current(), &a);
    EXPECT_EQ(get_i(GL_RENDERBUFFER_BINDING), int(a.get_id()));

    // Destroying the bound one leaves nothing bound; destroying another
    // binds nothing.
    b->bind();
    log.clear();
    b.reset();
    EXPECT_EQ(log.text(), "glBindRenderbuffer(0x8d41, 0)");
    EXPECT_EQ(Renderbuffer::current(), nullptr);
    EXPECT_EQ(get_i(GL_RENDERBUFFER_BINDING), 0);
    log.clear();
    { Renderbuffer c; }
    Renderbuffer::unbind();
    EXPECT_EQ(log.text(), "");
}

// Single-sampled storage needs no multisample extension.
TEST_F(RenderbuffersNamed, WithoutMultisample)
{
    Renderbuffer rb;
    EXPECT_EQ(Renderbuffer::get_max_samples(), 0u);
    rb.storage_multisample(0, RGB8, 8, 4);
    EXPECT_EQ(parameter(rb, GL_RENDERBUFFER_WIDTH), 8);
    EXPECT_EQ(thrown_text<unsupported_extension>([&] { rb.storage_multisample(1, RGB8, 2, 2); }),
              "GL_EXT_framebuffer_multisample");
    EXPECT_EQ(rb.get_width(), 8u);
}

// Without GL_OES_required_internalformat an unsized format goes to GL as it
// is.
TEST_F(RenderbuffersNamed, UnsizedFormats)
{
    Renderbuffer rb;
    rb.storage(RGBA, 4, 4);
    EXPECT_EQ(parameter(rb, GL_RENDERBUFFER_INTERNAL_FORMAT), GL_RGBA);
}

} // namespace
} // namespace Orv::GL
