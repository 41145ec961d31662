// Framebuffers on a real context; each test is a scenario of its own (see
// tests/gl/extra.cmake). The Named suite runs with direct state access, the
// Classic one without.

#include "gl_harness.h"

#include "framebuffer_support.h"

#include "gl/calls.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/arb_draw_buffers.h"
#include "gl/extensions/ext_framebuffer_blit.h"
#include "gl/extensions/ext_framebuffer_object.h"
#include "gl/extensions/orv_buffer_control.h"
#include "gl/framebuffer.h"
#include "gl/renderbuffer.h"
#include "gl/texture2d.h"
#include "gl/texture2d_array.h"
#include "gl/texture3d.h"
#include "gl/texture_cube.h"
#include "strings/lexical.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Inside the engine's namespace, so that the entry-point pointers hide the
// system's functions of the same names.
namespace Orv::GL {
namespace {

using Testing::attachment_parameter;
using Testing::CallLog;
using Testing::nothing_thrown;
using Testing::thrown_text;
using Testing::Value;
using Testing::with_bound;

using Framebuffers = Testing::GLTest;
using FramebuffersNamed = Testing::GLTest;
using FramebuffersClassic = Testing::GLTest;

// Formats a value the way the call log prints arguments, so expected log texts can include object
// ids.
std::string hex(unsigned value)
{
    return Value::of(value).text();
}

// The object GL holds at the point, with its type; 0 for none.
std::pair<int, int> attached(const Framebuffer &fb, GLenum point)
{
    // The name is asked only when a type is attached; an empty point reads as {GL_NONE, 0}.
    const int type = attachment_parameter(fb, point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE);
    if (type == GL_NONE)
        return {GL_NONE, 0};
    return {type, attachment_parameter(fb, point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME)};
}

// Reads a value that depends on the bound framebuffer, such as a draw buffer, and then restores
// the previous bindings.
int state(const Framebuffer &fb, GLenum name)
{
    int value = -1;
    with_bound(fb, [&] { value = get_i(name); });
    return value;
}

// GL_DRAW_BUFFER0 to 3, then GL_READ_BUFFER.
std::vector<int> buffer_lists(const Framebuffer &fb)
{
    std::vector<int> lists;
    for (GLenum name: {GL_DRAW_BUFFER0, GL_DRAW_BUFFER1, GL_DRAW_BUFFER2, GL_DRAW_BUFFER3, GL_READ_BUFFER})
        lists.push_back(state(fb, name));
    return lists;
}

std::vector<int> gl_viewport()
{
    // The leading :: on the call below reaches the system function rather than the engine's
    // pointer of the same name in this namespace.
    std::vector<int> v(4);
    ::glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

// Pixels as 0xRRGGBBAA, read from the framebuffer's read buffer.
std::vector<unsigned> pixels(const Framebuffer &fb, int x, int y, int width, int height)
{
    // Four bytes per pixel, in RGBA order.
    std::vector<unsigned char> bytes(4 * width * height);
    with_bound(fb, [&] { ::glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data()); });
    std::vector<unsigned> result;
    // Packs each group of four bytes into 0xRRGGBBAA: for example, 255, 0, 0, 255 gives
    // 0xFF0000FF, the red used below.
    for (std::size_t i = 0; i < bytes.size(); i += 4)
        result.push_back(unsigned(bytes[i]) << 24 | bytes[i + 1] << 16 | bytes[i + 2] << 8 | bytes[i + 3]);
    return result;
}

void expect_attach()
{
    Framebuffer::system();
    Texture2D colour, other;
    colour.storage(RGBA8, 64, 32, 1);
    other.storage(RGBA8, 64, 32, 1);
    Renderbuffer depth, stand_in;
    depth.storage(DEPTH_COMPONENT24, 64, 32);
    stand_in.storage(RGBA8, 64, 32);

    Framebuffer fb;
    // fb is bound first, so on both paths each attachment reaches GL as it is made.
    fb.bind();
    fb.attach(GL_COLOR_ATTACHMENT0, colour, 0u);
    fb.attach(GL_DEPTH_ATTACHMENT, depth);
    EXPECT_EQ(attached(fb, GL_COLOR_ATTACHMENT0), std::make_pair(GL_TEXTURE, int(colour.get_id())));
    EXPECT_EQ(attached(fb, GL_DEPTH_ATTACHMENT), std::make_pair(GL_RENDERBUFFER, int(depth.get_id())));
    // Reads as 0x8cd5, the text the Texts cases give for GL_FRAMEBUFFER_COMPLETE.
    EXPECT_EQ(lexical_cast(fb.check_status()), "0x8cd5");
    EXPECT_EQ(thrown_text([&] { fb.require_complete(); }), nothing_thrown);
    // The size comes from the attachments: 64 by 32, from the colour texture.
    EXPECT_EQ(fb.get_width(), 64u);
    EXPECT_EQ(fb.get_height(), 32u);

    // A point attached again keeps its record.
    fb.attach(GL_COLOR_ATTACHMENT0, stand_in);
    // Still two records, because attaching GL_COLOR_ATTACHMENT0 again reused its record.
    EXPECT_EQ(fb.get_attachments().size(), 2u);
    EXPECT_EQ(attached(fb, GL_COLOR_ATTACHMENT0), std::make_pair(GL_RENDERBUFFER, int(stand_in.get_id())));
    fb.detach(GL_DEPTH_ATTACHMENT);
    EXPECT_EQ(attached(fb, GL_DEPTH_ATTACHMENT), std::make_pair(GL_NONE, 0));
    // The detached point keeps its record with type 0, so its index stays the same.
    EXPECT_EQ(fb.get_attachments()[1].type, 0u);

    // Unbound, the classic path waits for the bind; by name it goes at once.
    Framebuffer::unbind();
    fb.attach(GL_COLOR_ATTACHMENT0, other, 0);
    // With direct state access the new texture is already attached; on the classic path GL still
    // holds stand_in until the next bind sends the change.
    const int now = ARB_direct_state_access ? int(other.get_id()) : int(stand_in.get_id());
    EXPECT_EQ(attached(fb, GL_COLOR_ATTACHMENT0).second, now);
    fb.bind();
    EXPECT_EQ(attached(fb, GL_COLOR_ATTACHMENT0).second, int(other.get_id()));
}

TEST_F(FramebuffersNamed, Attach)
{
    expect_attach();
}

TEST_F(FramebuffersClassic, Attach)
{
    expect_attach();
}

TEST_F(FramebuffersClassic, PendingUntilBind)
{
    Framebuffer::system();
    Texture2D colour;
    colour.storage(RGBA8, 64, 32, 1);
    colour.allocate(0);
    Renderbuffer depth;
    depth.storage(DEPTH_COMPONENT24, 64, 32);
    Framebuffer fb;

    CallLog log;
    // Only the first watch is asserted, and the test stops if the log cannot watch it.
    ASSERT_TRUE(ORV_GL_WATCH(log, glBindFramebuffer));
    ORV_GL_WATCH(log, glFramebufferTexture2D);
    ORV_GL_WATCH(log, glFramebufferRenderbuffer);
    ORV_GL_WATCH(log, glDrawBuffers);
    ORV_GL_WATCH(log, glReadBuffer);
    fb.attach(GL_COLOR_ATTACHMENT0, colour, 0);
    fb.attach(GL_DEPTH_ATTACHMENT, depth);
    fb.detach(GL_STENCIL_ATTACHMENT);
    // On the classic path, with fb unbound, attach and detach only record their changes, so no GL
    // call is made.
    EXPECT_EQ(log.text(), "");

    fb.bind();
    // At the bind the pending records go out in record order: the texture, the renderbuffer, then
    // the detach as a renderbuffer call with 0. The draw and read buffer lists and a viewport for
    // the 64 by 32 size follow.
    EXPECT_EQ(log.text(), "glBindFramebuffer(0x8d40, " + hex(fb.get_id()) +
                              ") glFramebufferTexture2D(0x8d40, 0x8ce0, 0xde1, " + hex(colour.get_id()) +
                              ", 0) glFramebufferRenderbuffer(0x8d40, 0x8d00, 0x8d41, " + hex(depth.get_id()) +
                              ") glFramebufferRenderbuffer(0x8d40, 0x8d20, 0x8d41, 0) glDrawBuffers(1, ptr) "
                              "glReadBuffer(0x8ce0) glViewport(0, 0, 64, 32)");
    log.clear();
    // Binding again with nothing pending makes no calls.
    fb.bind();
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(state(fb, GL_READ_BUFFER), GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(gl_viewport(), (std::vector<int>{0, 0, 64, 32}));

    // Leaving for the system framebuffer gives back its viewport.
    log.clear();
    Framebuffer::unbind();
    // Unbinding restores the system framebuffer's viewport of 64 by 48.
    EXPECT_EQ(log.text(), "glBindFramebuffer(0x8d40, 0) glViewport(0, 0, 64, 48)");
    EXPECT_EQ(Framebuffer::current(), &Framebuffer::system());
}

// Layers of 3D and array textures and faces of cube maps, their levels
// and the sizes they give.
void expect_layers_and_faces()
{
    // Attaches a layer of a 3D texture, a layer and level of an array texture, and a face and
    // level of a cube map, then checks what GL records for each and the size the first attached
    // record gives.
    Texture3D volume;
    volume.storage(RGBA8, 16, 8, 4, 1);
    Texture2DArray array;
    array.storage(RGBA8, 32, 32, 3);
    TextureCube cube;
    cube.storage(RGBA8, 16, 0);

    Framebuffer fb;
    fb.attach(GL_COLOR_ATTACHMENT0, volume, 2, 0);
    fb.attach(GL_COLOR_ATTACHMENT1, array, 1, 1);
    fb.attach(GL_COLOR_ATTACHMENT2, cube, NEGATIVE_Y, 2);
    // Bound after attaching, so on the classic path all three records go out at this bind.
    fb.bind();
    EXPECT_EQ(attached(fb, GL_COLOR_ATTACHMENT0), std::make_pair(GL_TEXTURE, int(volume.get_id())));
    EXPECT_EQ(attachment_parameter(fb, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LAYER), 2);
    EXPECT_EQ(attached(fb, GL_COLOR_ATTACHMENT1), std::make_pair(GL_TEXTURE, int(array.get_id())));
    EXPECT_EQ(attachment_parameter(fb, GL_COLOR_ATTACHMENT1, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LAYER), 1);
    EXPECT_EQ(attachment_parameter(fb, GL_COLOR_ATTACHMENT1, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL), 1);
    EXPECT_EQ(attached(fb, GL_COLOR_ATTACHMENT2), std::make_pair(GL_TEXTURE, int(cube.get_id())));
    EXPECT_EQ(attachment_parameter(fb, GL_COLOR_ATTACHMENT2, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE),
              GL_TEXTURE_CUBE_MAP_NEGATIVE_Y);
    EXPECT_EQ(attachment_parameter(fb, GL_COLOR_ATTACHMENT2, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL), 2);
    // 16 by 8, from the 3D texture at level 0, which is the first attached record.
    EXPECT_EQ(fb.get_width(), 16u);
    EXPECT_EQ(fb.get_height(), 8u);

    // Each kind gives the size of its level.
    fb.detach(GL_COLOR_ATTACHMENT0);
    // The array texture at level 1 now gives the size: 32 halved once is 16 by 16.
    EXPECT_EQ(fb.get_width(), 16u);
    EXPECT_EQ(fb.get_height(), 16u);
    fb.detach(GL_COLOR_ATTACHMENT1);
    // Then the cube face at level 2: 16 halved twice is 4 by 4.
    EXPECT_EQ(fb.get_width(), 4u);
    EXPECT_EQ(fb.get_height(), 4u);

    // No face: the new record stays empty and GL sees nothing.
    EXPECT_EQ(thrown_text<std::invalid_argument>(
                  [&] { fb.attach(GL_COLOR_ATTACHMENT3, cube, TextureCubeFace(GL_TEXTURE_2D), 0); }),
              "TextureCube::get_face_index");
    // Four records, so the failed attach still took an index for GL_COLOR_ATTACHMENT3.
    ASSERT_EQ(fb.get_attachments().size(), 4u);
    EXPECT_EQ(fb.get_attachments()[3].type, 0u);
    EXPECT_EQ(attached(fb, GL_COLOR_ATTACHMENT3), std::make_pair(GL_NONE, 0));
}

TEST_F(FramebuffersNamed, LayersAndFaces)
{
    expect_layers_and_faces();
}

TEST_F(FramebuffersClassic, LayersAndFaces)
{
    expect_layers_and_faces();
}

// A texture without storage fails when its record is pushed: at the bind on
// the classic path, with the framebuffer bound and its changes pending.
TEST_F(FramebuffersClassic, AllocateFailsAtBind)
{
    Texture2D empty;
    Framebuffer fb;
    fb.attach(GL_COLOR_ATTACHMENT0, empty, 0);
    // The throw comes after the bind took effect, so both current() and GL's binding show fb.
    EXPECT_EQ(thrown_text<invalid_operation>([&] { fb.bind(); }), "Texture2D::allocate");
    EXPECT_EQ(Framebuffer::current(), &fb);
    EXPECT_EQ(get_i(GL_FRAMEBUFFER_BINDING), int(fb.get_id()));

    // The record survived the throw still pending, so once the texture has storage, a new bind
    // sends it.
    empty.storage(RGBA8, 8, 8, 1);
    Framebuffer::unbind();
    fb.bind();
    EXPECT_EQ(attached(fb, GL_COLOR_ATTACHMENT0), std::make_pair(GL_TEXTURE, int(empty.get_id())));
}

// By name it fails at once; the record keeps the attachment.
TEST_F(FramebuffersNamed, AllocateFailsAtAttach)
{
    Texture2D empty;
    Framebuffer fb;
    EXPECT_EQ(thrown_text<invalid_operation>([&] { fb.attach(GL_COLOR_ATTACHMENT0, empty, 0); }),
              "Texture2D::allocate");
    // The record keeps type GL_TEXTURE_2D although GL received nothing.
    ASSERT_EQ(fb.get_attachments().size(), 1u);
    EXPECT_EQ(fb.get_attachments()[0].type, GLenum(GL_TEXTURE_2D));
    EXPECT_EQ(attached(fb, GL_COLOR_ATTACHMENT0), std::make_pair(GL_NONE, 0));
    Texture2D beyond;
    beyond.storage(RGBA8, 8, 8, 1);
    // Level 1 lies past the texture's single level and is refused as std::invalid_argument with
    // the same text.
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { fb.attach(GL_COLOR_ATTACHMENT1, beyond, 1); }),
              "Texture2D::allocate");
}

// The lists follow the records: colour points 0 to 3 in the order of first
// use, attached or not.
void expect_draw_buffers()
{
    Renderbuffer rb[3];
    for (Renderbuffer &r: rb)
        r.storage(RGBA8, 8, 8);
    const int none = GL_NONE;
    struct Case {
        std::vector<GLenum> attach;
        std::vector<GLenum> detach;
        std::vector<int> lists;
    };
    // Each case attaches rb[i] at the listed points in order, detaches some of them, binds, and
    // expects draw buffers 0 to 3 followed by the read buffer. Points 4 and above take no slot,
    // and the read buffer is the first listed colour point, or GL_NONE.
    const Case cases[] = {
        {{GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT0},
         {GL_COLOR_ATTACHMENT1},
         {GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, none, GL_COLOR_ATTACHMENT2}},
        {{GL_COLOR_ATTACHMENT4, GL_COLOR_ATTACHMENT3},
         {GL_COLOR_ATTACHMENT4},
         {GL_COLOR_ATTACHMENT3, none, none, none, GL_COLOR_ATTACHMENT3}},
        {{GL_COLOR_ATTACHMENT4, GL_COLOR_ATTACHMENT7}, {}, {none, none, none, none, none}},
        {{GL_DEPTH_ATTACHMENT}, {}, {none, none, none, none, none}},
    };
    for (const Case &c: cases) {
        Framebuffer fb;
        for (std::size_t i = 0; i < c.attach.size(); ++i)
            fb.attach(c.attach[i], rb[i]);
        for (GLenum point: c.detach)
            fb.detach(point);
        // Bound after all the changes, so the classic path sets the lists at this bind.
        fb.bind();
        EXPECT_EQ(buffer_lists(fb), c.lists) << hex(c.attach[0]);
    }
}

TEST_F(FramebuffersNamed, DrawBuffers)
{
    expect_draw_buffers();
}

TEST_F(FramebuffersClassic, DrawBuffers)
{
    expect_draw_buffers();
}

// One colour point needs no draw-buffers extension; two do.
void expect_without_draw_buffers()
{
    Renderbuffer a, b;
    a.storage(RGBA8, 8, 8);
    b.storage(RGBA8, 8, 8);
    Framebuffer fb;
    fb.bind();
    fb.attach(GL_COLOR_ATTACHMENT1, a);
    // A single colour point, even point 1, fills the first slot and the read buffer without the
    // draw-buffers extension.
    EXPECT_EQ(buffer_lists(fb), (std::vector<int>{GL_COLOR_ATTACHMENT1, GL_NONE, GL_NONE, GL_NONE,
                                                  GL_COLOR_ATTACHMENT1}));
    // A second colour point needs several draw buffers, and this scenario lacks
    // GL_ARB_draw_buffers, so attach throws that name.
    EXPECT_EQ(thrown_text<unsupported_extension>([&] { fb.attach(GL_COLOR_ATTACHMENT0, b); }),
              "GL_ARB_draw_buffers");
}

TEST_F(FramebuffersNamed, WithoutDrawBuffers)
{
    expect_without_draw_buffers();
}

TEST_F(FramebuffersClassic, WithoutDrawBuffers)
{
    expect_without_draw_buffers();
}

TEST_F(FramebuffersNamed, SizeAndViewport)
{
    Framebuffer::system();
    Texture2D wide, thin, small;
    wide.storage(RGBA8, 512, 256);
    thin.storage(RGBA8, 512, 4);
    small.storage(RGBA8, 32, 32, 1);

    Framebuffer fb;
    // Level 1 of 512 by 256 is 256 by 128.
    fb.attach(GL_COLOR_ATTACHMENT0, wide, 1);
    EXPECT_EQ(fb.get_width(), 256u);
    EXPECT_EQ(fb.get_height(), 128u);
    CallLog log;
    fb.bind();
    // Binding sets the viewport to the full size once.
    EXPECT_EQ(log.count("glViewport", 0, 0, 256, 128), 1);
    EXPECT_EQ(gl_viewport(), (std::vector<int>{0, 0, 256, 128}));

    // Bound, a new size reaches the viewport at once; a side below 1 is 1.
    fb.attach(GL_COLOR_ATTACHMENT0, thin, 3);
    // Level 3 of 512 by 4: 512 / 8 gives 64 wide, and 4 / 8 falls below 1, so the height is 1.
    EXPECT_EQ(fb.get_width(), 64u);
    EXPECT_EQ(fb.get_height(), 1u);
    EXPECT_EQ(gl_viewport(), (std::vector<int>{0, 0, 64, 1}));

    // The first attached record gives the size: detaching it passes the
    // size on to the next one, and with none left the size stays.
    fb.attach(GL_COLOR_ATTACHMENT1, small, 0);
    // Point 0 is still the first attached record, so the width stays 64.
    EXPECT_EQ(fb.get_width(), 64u);
    fb.detach(GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(fb.get_width(), 32u);
    fb.detach(GL_COLOR_ATTACHMENT1);
    // With no attachment left, the 32 by 32 of the last one remains.
    EXPECT_EQ(fb.get_width(), 32u);
    EXPECT_EQ(fb.get_height(), 32u);

    // A viewport of the caller's own stays through size changes.
    fb.set_viewport(10, 10, 100, 100);
    // On the bound framebuffer, set_viewport takes effect at once.
    EXPECT_EQ(gl_viewport(), (std::vector<int>{10, 10, 100, 100}));
    fb.attach(GL_COLOR_ATTACHMENT0, wide, 0);
    EXPECT_EQ(fb.get_width(), 512u);
    EXPECT_EQ(gl_viewport(), (std::vector<int>{10, 10, 100, 100}));
    Framebuffer::unbind();
    fb.bind();
    // The caller's viewport also comes back when the framebuffer is bound again.
    EXPECT_EQ(gl_viewport(), (std::vector<int>{10, 10, 100, 100}));
    fb.reset_viewport();
    // reset_viewport returns to the full size: 512 by 256, from wide at level 0.
    EXPECT_EQ(gl_viewport(), (std::vector<int>{0, 0, 512, 256}));

    // Not bound: stored only.
    Framebuffer::unbind();
    log.clear();
    fb.set_viewport(1, 2, 3, 4);
    EXPECT_EQ(log.count("glViewport"), 0);
    // GL keeps the system viewport of 64 by 48 that the unbind restored.
    EXPECT_EQ(gl_viewport(), (std::vector<int>{0, 0, 64, 48}));
}

// clear and check_status bind for the one call and give the binding back,
// with its viewport.
void expect_bind_for_one_call()
{
    Framebuffer::system();
    Renderbuffer colour, other_colour;
    colour.storage(RGBA8, 16, 8);
    other_colour.storage(RGBA8, 32, 32);
    Framebuffer fb, other;
    fb.attach(GL_COLOR_ATTACHMENT0, colour);
    other.attach(GL_COLOR_ATTACHMENT0, other_colour);
    other.set_viewport(1, 1, 5, 5);
    other.bind();

    CallLog log;
    ASSERT_TRUE(ORV_GL_WATCH(log, glBindFramebuffer));
    ORV_GL_WATCH(log, glFramebufferRenderbuffer);
    ::glClearColor(0, 1, 0, 1);
    // fb is not bound, so clear binds it, sends any pending record, sets fb's viewport, clears,
    // then binds other again with other's own viewport.
    fb.clear(GL_COLOR_BUFFER_BIT);
    // On the classic path the renderbuffer attach is still pending and goes out at the temporary
    // bind; by name it was applied when attached.
    const std::string pending = ARB_direct_state_access ? "" : " glFramebufferRenderbuffer(0x8d40, 0x8ce0, 0x8d41, " +
                                                                   hex(colour.get_id()) + ") ";
    EXPECT_EQ(log.text(), "glBindFramebuffer(0x8d40, " + hex(fb.get_id()) + ")" +
                              (pending.empty() ? " " : pending) + "glViewport(0, 0, 16, 8) glClear(0x4000) " +
                              "glBindFramebuffer(0x8d40, " + hex(other.get_id()) + ") glViewport(1, 1, 5, 5)");
    EXPECT_EQ(Framebuffer::current(), &other);
    // The pixel at 15, 7 is the top-right corner of the 16 by 8 buffer, green as 0x00FF00FF.
    EXPECT_EQ(pixels(fb, 15, 7, 1, 1), std::vector<unsigned>{0x00FF00FF});

    log.clear();
    EXPECT_EQ(fb.check_status(), GL_FRAMEBUFFER_COMPLETE);
    // By name the status needs no bind; the classic path binds and then binds back, which makes
    // two calls.
    EXPECT_EQ(log.count("glBindFramebuffer"), ARB_direct_state_access ? 0 : 2);
    EXPECT_EQ(get_i(GL_FRAMEBUFFER_BINDING), int(other.get_id()));

    // The bound one is cleared without a bind.
    log.clear();
    other.clear(GL_DEPTH_BUFFER_BIT);
    // other is current, so neither a bind nor a viewport call is made.
    EXPECT_EQ(log.text(), "glClear(0x100)");
}

TEST_F(FramebuffersNamed, BindForOneCall)
{
    expect_bind_for_one_call();
}

TEST_F(FramebuffersClassic, BindForOneCall)
{
    expect_bind_for_one_call();
}

constexpr unsigned red = 0xFF0000FF;
constexpr unsigned blue = 0x0000FFFF;

// A 256 × 256 picture, red left of x = 128 and blue from there.
std::vector<unsigned char> hard_edge()
{
    // 256 rows of 256 pixels, four bytes each in RGBA order, matching the RGBA, UNSIGNED_BYTE
    // upload below.
    std::vector<unsigned char> bytes;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            bytes.insert(bytes.end(), {x < 128 ? (unsigned char)255 : (unsigned char)0, 0,
                                       x < 128 ? (unsigned char)0 : (unsigned char)255, 255});
    return bytes;
}

void expect_blits()
{
    Framebuffer::system();
    Texture2D source_colour, big_colour, small_colour;
    source_colour.storage(RGBA8, 256, 256, 1);
    const std::vector<unsigned char> picture = hard_edge();
    source_colour.image(0, RGBA, UNSIGNED_BYTE, picture.data());
    big_colour.storage(RGBA8, 512, 512, 1);
    small_colour.storage(RGBA8, 16, 16, 1);
    Framebuffer source, big, small, bystander;
    // Its read buffer is GL_NONE: no colour point below 4.
    Renderbuffer aside;
    aside.storage(RGBA8, 8, 8);
    // Point 4 lies outside colour points 0 to 3, so bystander's read buffer is GL_NONE, which the
    // blits must leave unchanged.
    bystander.attach(GL_COLOR_ATTACHMENT4, aside);
    // With bystander bound, every blit has to bind source and target itself and give the bindings
    // back.
    bystander.bind();
    // Pending on the classic path until a blit uses them.
    source.attach(GL_COLOR_ATTACHMENT0, source_colour, 0);
    big.attach(GL_COLOR_ATTACHMENT0, big_colour, 0);
    small.attach(GL_COLOR_ATTACHMENT0, small_colour, 0);

    CallLog log;
    ASSERT_TRUE(ORV_GL_WATCH(log, glBlitFramebuffer));
    ORV_GL_WATCH(log, glBlitNamedFramebuffer);
    const auto expect_bindings_kept = [&] {
        EXPECT_EQ(Framebuffer::current(), &bystander);
        EXPECT_EQ(get_i(GL_DRAW_FRAMEBUFFER_BINDING), int(bystander.get_id()));
        EXPECT_EQ(get_i(GL_READ_FRAMEBUFFER_BINDING), int(bystander.get_id()));
    };

    // Scaled twice: filtered, the edge blends; unfiltered it stays hard.
    big.blit_from(source, GL_COLOR_BUFFER_BIT, true);
    expect_bindings_kept();
    // Row 300, x from 250 to 261, spans the edge, which at twice the scale lies at x 256.
    std::vector<unsigned> edge = pixels(big, 250, 300, 12, 1);
    EXPECT_EQ(edge.front(), red);
    EXPECT_EQ(edge.back(), blue);
    int blended = 0;
    for (unsigned p: edge)
        blended += p != red && p != blue;
    EXPECT_GT(blended, 0);
    big.blit_from(source, GL_COLOR_BUFFER_BIT, false);
    edge = pixels(big, 250, 300, 12, 1);
    // Without filtering, x 250 to 255 are red and 256 to 261 blue.
    EXPECT_EQ(edge, (std::vector<unsigned>{red, red, red, red, red, red, blue, blue, blue, blue, blue, blue}));

    // A region, unscaled and unfiltered, into a framebuffer with pending
    // records: the bystander keeps its own read buffer.
    log.clear();
    // The source region from x 120, 16 wide, is copied unscaled to 0, 0. The edge at source x 128
    // lands at x 8, so pixels 7 and 8 are red and blue.
    small.blit_from(source, 120, 0, 16, 16, 0, 0, GL_COLOR_BUFFER_BIT);
    const Testing::Call &blit = log.calls().back();
    EXPECT_EQ(blit.name, ARB_direct_state_access ? "glBlitNamedFramebuffer" : "glBlitFramebuffer");
    // The filter is the last argument, and this unscaled blit passes GL_NEAREST.
    EXPECT_EQ(blit.args.back(), Value::of(GL_NEAREST));
    expect_bindings_kept();
    EXPECT_EQ(state(bystander, GL_READ_BUFFER), GL_NONE);
    EXPECT_EQ(pixels(small, 7, 5, 2, 1), (std::vector<unsigned>{red, blue}));

    // Corners given: a mirror image.
    small.blit_from(source, 120, 0, 136, 16, 16, 0, 0, 16, GL_COLOR_BUFFER_BIT, false);
    // Source 120 to 136 maps to target 16 to 0, a horizontal flip. Target pixel 7 samples source x
    // 128.5, which is blue, and pixel 8 samples 127.5, which is red.
    EXPECT_EQ(pixels(small, 7, 5, 2, 1), (std::vector<unsigned>{blue, red}));
    expect_bindings_kept();
}

TEST_F(FramebuffersNamed, Blits)
{
    expect_blits();
}

TEST_F(FramebuffersClassic, Blits)
{
    expect_blits();
}

TEST_F(Framebuffers, Texts)
{
    struct Case {
        GLenum status;
        const char *text;
    };
    // Known statuses give words. Others, including GL_FRAMEBUFFER_COMPLETE and
    // GL_FRAMEBUFFER_UNDEFINED, give their value in hex, and 0 gives "0".
    const Case cases[] = {
        {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "incomplete attachment"},
        {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, "missing attachment"},
        {GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT, "mismatched attachment dimensions"},
        {GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT, "mismatched attachment formats"},
        {GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER, "missing draw buffer attachment"},
        {GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER, "missing read buffer attachment"},
        {GL_FRAMEBUFFER_UNSUPPORTED, "unsupported"},
        {GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE, "mismatched attachment sample counts"},
        {GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS, "mismatched attachment layering"},
        {GL_FRAMEBUFFER_INCOMPLETE_LAYER_COUNT_ARB, "mismatched attachment layer counts"},
        {GL_FRAMEBUFFER_UNDEFINED, "0x8219"},
        {GL_FRAMEBUFFER_COMPLETE, "0x8cd5"},
        {0, "0"},
    };
    for (const Case &c: cases) {
        EXPECT_EQ(lexical_cast(FramebufferStatus(c.status)), c.text);
        // A framebuffer_incomplete built from a status carries the same text.
        EXPECT_STREQ(framebuffer_incomplete(FramebufferStatus(c.status)).what(), c.text);
    }

    Framebuffer fb;
    // A framebuffer with no attachment fails require_complete as missing attachment.
    EXPECT_EQ(thrown_text<framebuffer_incomplete>([&] { fb.require_complete(); }), "missing attachment");
    // An id may be given only to the system framebuffer, and it must be 0.
    EXPECT_EQ(thrown_text<std::invalid_argument>([] { Framebuffer wrong(1); }),
              "System framebuffer must have id 0");
    Renderbuffer rb;
    Framebuffer &system = Framebuffer::system();
    // The system framebuffer refuses attach and detach and keeps no records.
    EXPECT_EQ(thrown_text<invalid_operation>([&] { system.attach(GL_COLOR_ATTACHMENT0, rb); }),
              "Framebuffer::attach");
    EXPECT_EQ(thrown_text<invalid_operation>([&] { system.detach(GL_COLOR_ATTACHMENT0); }),
              "Framebuffer::detach");
    EXPECT_TRUE(system.get_attachments().empty());
}

// Destroying the bound framebuffer binds the system one with its viewport;
// destroying another binds nothing.
TEST_F(Framebuffers, Destruction)
{
    Framebuffer &system = *Framebuffer::current();
    EXPECT_EQ(&system, &Framebuffer::system());
    // The stored viewport is given back when the bound framebuffer is destroyed.
    system.set_viewport(0, 0, 32, 24);
    Renderbuffer rb;
    rb.storage(RGBA8, 8, 8);
    std::optional<Framebuffer> fb(std::in_place);
    fb->attach(GL_COLOR_ATTACHMENT0, rb);
    fb->bind();
    Framebuffer other;

    CallLog log;
    ASSERT_TRUE(ORV_GL_WATCH(log, glBindFramebuffer));
    ORV_GL_WATCH(log, glDeleteFramebuffers);
    { Framebuffer gone; }
    // Destroying a framebuffer that is not bound makes no bind call.
    EXPECT_EQ(log.count("glBindFramebuffer"), 0);
    log.clear();
    fb.reset();
    // Deleted first, then the system framebuffer is bound with its stored viewport of 32 by 24.
    EXPECT_EQ(log.text(), "glDeleteFramebuffers(1, ptr) glBindFramebuffer(0x8d40, 0) glViewport(0, 0, 32, 24)");
    EXPECT_EQ(Framebuffer::current(), &system);
    EXPECT_EQ(get_i(GL_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(gl_viewport(), (std::vector<int>{0, 0, 32, 24}));

    // The forwarder ignores its argument.
    other.bind();
    // Given the bound framebuffer, the forwarder leaves the system one current.
    Framebuffer::unbind_forwarder(&other);
    EXPECT_EQ(Framebuffer::current(), &system);
}

// Records are limited to the 32 bits of the pending mask; a 33rd point is
// refused before anything changes. Unbound on the classic path, nothing of
// this reaches GL.
TEST_F(FramebuffersClassic, RecordLimit)
{
    Framebuffer fb;
    Renderbuffer rb;
    // Detaching creates a record even for a point never attached, so these 32 detaches fill every
    // record.
    for (GLenum i = 0; i < 32; ++i)
        fb.detach(GL_COLOR_ATTACHMENT0 + i);
    CallLog log;
    // A 33rd point is refused by attach, detach and get_attachment_index alike. detach names
    // itself, and the other two throw the text Framebuffer::attach.
    EXPECT_EQ(thrown_text<invalid_operation>([&] { fb.attach(GL_DEPTH_ATTACHMENT, rb); }), "Framebuffer::attach");
    EXPECT_EQ(thrown_text<invalid_operation>([&] { fb.detach(GL_STENCIL_ATTACHMENT); }), "Framebuffer::detach");
    EXPECT_EQ(thrown_text<invalid_operation>([&] { fb.get_attachment_index(GL_DEPTH_ATTACHMENT); }),
              "Framebuffer::attach");
    EXPECT_EQ(fb.get_attachments().size(), 32u);
    // Points that already have a record still resolve: GL_COLOR_ATTACHMENT31 has index 31, and
    // detaching GL_COLOR_ATTACHMENT5 succeeds.
    EXPECT_EQ(fb.get_attachment_index(GL_COLOR_ATTACHMENT31), 31u);
    fb.detach(GL_COLOR_ATTACHMENT5);
    EXPECT_EQ(log.text(), "");
}

} // namespace
} // namespace Orv::GL
