// Cube maps: face tokens and geometry (no context needed), storage, strips
// of six faces, single faces and the edit scope of every upload.

#include "gl_harness.h"
#include "texture_support.h"

#include "gl/calls.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/arb_multitexture.h"
#include "gl/extensions/arb_texture_storage.h"
#include "gl/texunit.h"
#include "gl/texture2d.h"
#include "gl/texture_cube.h"
#include "io/memory.h"
#include "strings/format.h"
#include "strings/lexical.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace Orv::GL {
namespace {

using Testing::CallLog;
using Testing::Picture;
using Testing::thrown_text;
using Direction = LinAl::Vector<float, 3>;

std::string text(const Direction &d)
{
    return format("(%g, %g, %g)", d.x, d.y, d.z);
}

// Needs no GL context, so it is a plain TEST; each row is checked against enumerate_faces,
// get_face_index, the three axis getters and lexical_cast in both directions.
TEST(CubeFaces, Geometry)
{
    struct Case {
        TextureCubeFace face;
        const char *token;
        Direction direction, s, t;
    };
    // Rows are in index order: row i is the face that enumerate_faces(i) must return, and the face
    // whose get_face_index must be i.
    const Case faces[] = {
        {POSITIVE_X, "POSITIVE_X", {1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
        {NEGATIVE_X, "NEGATIVE_X", {-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {POSITIVE_Y, "POSITIVE_Y", {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {NEGATIVE_Y, "NEGATIVE_Y", {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {POSITIVE_Z, "POSITIVE_Z", {0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
        {NEGATIVE_Z, "NEGATIVE_Z", {0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
    };
    for (unsigned i = 0; i < 6; ++i) {
        const Case &c = faces[i];
        EXPECT_EQ(TextureCube::enumerate_faces(i), c.face) << i;
        EXPECT_EQ(TextureCube::get_face_index(c.face), i) << i;
        EXPECT_EQ(text(TextureCube::get_face_direction(c.face)), text(c.direction)) << c.token;
        EXPECT_EQ(text(TextureCube::get_s_direction(c.face)), text(c.s)) << c.token;
        EXPECT_EQ(text(TextureCube::get_t_direction(c.face)), text(c.t)) << c.token;
        // Printing a face gives the bare token with no GL prefix, and parsing that token gives the
        // face back.
        EXPECT_EQ(lexical_cast(c.face), c.token);
        EXPECT_EQ(lexical_cast<TextureCubeFace>(std::string(c.token)), c.face);
    }

    // Only indices 0 to 5 name faces, so 6 is out of range.
    EXPECT_EQ(thrown_text<std::out_of_range>([] { TextureCube::enumerate_faces(6); }),
              "TextureCube::enumerate_faces");
    // Neither the 2D target nor the value one past NEGATIVE_Z is a face; get_t_direction reports
    // the error under get_face_index's name, so it resolves the face through that lookup.
    const auto flat = static_cast<TextureCubeFace>(GL_TEXTURE_2D);
    const auto past = static_cast<TextureCubeFace>(NEGATIVE_Z + 1);
    for (TextureCubeFace face: {flat, past}) {
        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { TextureCube::get_face_index(face); }),
                  "TextureCube::get_face_index");
        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { TextureCube::get_t_direction(face); }),
                  "TextureCube::get_face_index");
    }
    // Parsing is case-sensitive and takes no numeric form, and the error quotes the rejected text.
    for (const char *token: {"POSITIVE_W", "positive_x", "0x8515"})
        EXPECT_EQ(thrown_text<lexical_error>([&] { lexical_cast<TextureCubeFace>(std::string(token)); }),
                  format("conversion of '%s' to TextureCubeFace", token));
}

using CubeTextureState = Testing::GLTest;

// Face i of a strip of 2 × 2 RGB squares is filled with letter 'A' + i.
std::string strip(unsigned side, unsigned faces = 6)
{
    // Each face takes side * side * 3 bytes; side 2 gives 12 bytes a face, 72 for all six.
    std::string bytes;
    for (unsigned i = 0; i < faces; ++i)
        bytes += std::string(side * side * 3, char('A' + i));
    return bytes;
}

// Reads back face `index` at `level`, expecting side * side * 3 RGB bytes.
std::string face_texels(const TextureCube &cube, unsigned index, unsigned side, int level = 0)
{
    return Testing::texels(cube, GL_RGB, side * side * 3, TextureCube::enumerate_faces(index), level);
}

// Shared by the default and classic scenarios so that both code paths meet the same expectations.
void expect_storage_and_pictures()
{
    TextureCube cube;
    cube.storage(RGBA, 256);
    // Side 256 halves down to 1 in nine levels (256, 128, ... 1); the data size counts level 0 of
    // six faces: 6 × 256 × 256 × 4 = 1572864 bytes.
    EXPECT_EQ(cube.get_levels(), 9u);
    EXPECT_EQ(cube.get_level_size(8), 1u);
    EXPECT_EQ(cube.get_data_size(), 6u * 256 * 256 * 4);
    {
        // Refused before anything reaches GL.
        CallLog log;
        // Level 9 is past the chain; the empty call log shows the check happens before any GL
        // call.
        EXPECT_EQ(thrown_text<std::out_of_range>([&] { cube.image(POSITIVE_Y, 9, RGBA, UNSIGNED_BYTE, "abcd"); }),
                  "TextureCube::image");
        EXPECT_EQ(log.text(), "");
    }
    // Level 8 is 1 × 1, so the four bytes "abcd" fill it exactly.
    cube.image(POSITIVE_Y, 8, RGBA, UNSIGNED_BYTE, "abcd");
    EXPECT_EQ(Testing::level_parameter(cube, 8, GL_TEXTURE_WIDTH, GL_TEXTURE_CUBE_MAP_POSITIVE_Y), 1);
    EXPECT_EQ(Testing::texels(cube, GL_RGBA, 4, GL_TEXTURE_CUBE_MAP_POSITIVE_Y, 8), "abcd");
    // Storage can be set once only; allocate(9) is past the chain, and sub_image with level 9
    // reports under allocate's name, so sub_image defines its level through allocate.
    EXPECT_EQ(thrown_text<invalid_operation>([&] { cube.storage(RGBA, 4); }), "TextureCube::storage");
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { cube.allocate(9); }), "TextureCube::allocate");
    EXPECT_EQ(
        thrown_text<std::invalid_argument>([&] { cube.sub_image(NEGATIVE_X, 9, 0, 0, 1, 1, RGBA, UNSIGNED_BYTE, "a"); }),
        "TextureCube::allocate");

    // Without storage, a zero size is a bad argument, while every other operation is refused as
    // invalid.
    TextureCube empty;
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { empty.storage(RGBA, 0); }), "TextureCube::storage");
    EXPECT_EQ(thrown_text<invalid_operation>([&] { empty.allocate(0); }), "TextureCube::allocate");
    EXPECT_EQ(thrown_text<invalid_operation>([&] { empty.image(POSITIVE_X, 0, RGBA, UNSIGNED_BYTE, nullptr); }),
              "TextureCube::image");
    EXPECT_EQ(thrown_text<invalid_operation>(
                  [&] { empty.sub_image(POSITIVE_X, 0, 0, 0, 1, 1, RGBA, UNSIGNED_BYTE, nullptr); }),
              "TextureCube::sub_image");
    EXPECT_EQ(thrown_text<invalid_operation>([&] { empty.get_texel_direction(POSITIVE_X, 0, 0); }),
              "TextureCube::get_texel_direction");
    EXPECT_EQ(empty.get_n_levels(), 0u);
    // A cube map loads at once only, and unloading leaves it as it is.
    const unsigned no_bytes = 0;
    // A zero-byte stream; load returns no loader at all, so cube maps have no stepwise loading.
    IO::Memory stream("", no_bytes);
    EXPECT_EQ(empty.load(stream, nullptr), nullptr);
    cube.unload();
    EXPECT_EQ(Testing::level_parameter(cube, 8, GL_TEXTURE_WIDTH, GL_TEXTURE_CUBE_MAP_POSITIVE_Y), 1);

    // A strip: from the bottom of the picture up, the faces in face order.
    TextureCube sky;
    sky.set_min_filter(NEAREST);
    // A 2 × 12 picture is six 2 × 2 squares; with the NEAREST filter only one level is made, while
    // big, left with its default filter, gets the full chain of 8 levels for side 128.
    sky.image(Picture::make(Graphics::RGB, 2, 12, strip(2)), false);
    EXPECT_EQ(sky.get_levels(), 1u);
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(face_texels(sky, i, 2), std::string(12, char('A' + i))) << i;
    // Uploading a picture leaves the default pixel store current.
    EXPECT_EQ(PixelStore::current(), &PixelStore::get_default());

    TextureCube big;
    big.image(Picture::make(Graphics::RGB, 128, 768, strip(128)), false);
    EXPECT_EQ(big.get_size(), 128u);
    EXPECT_EQ(big.get_levels(), 8u);
    EXPECT_EQ(face_texels(big, 5, 128), std::string(128 * 128 * 3, 'F'));

    struct Refused {
        TextureCube *cube;
        unsigned width, height;
    };
    TextureCube fresh;
    // 128 × 767 is not six squares, 128 × 128 is one square, and 4 × 24 gives side 4 where sky's
    // storage is side 2; fresh must keep no size after its refusals.
    const Refused strips[] = {{&fresh, 128, 767}, {&fresh, 128, 128}, {&sky, 4, 24}};
    for (const Refused &r: strips) {
        const Graphics::Image img = Picture::make(Graphics::RGB, r.width, r.height, strip(1, r.width * r.height));
        EXPECT_EQ(thrown_text<incompatible_data>([&] { r.cube->image(img, false); }), "TextureCube::image")
            << r.width << "x" << r.height;
    }
    EXPECT_EQ(fresh.get_size(), 0u);

    // Single faces: the first square sets storage with the full chain,
    // whatever the filter.
    TextureCube faces;
    faces.set_min_filter(LINEAR);
    // The true argument gives an sRGB internal format, and side 4 gives three levels (4, 2, 1)
    // even with LINEAR; face index 3 in the table is NEGATIVE_Y.
    faces.image(NEGATIVE_Y, Picture::make(Graphics::RGB, 4, 4, std::string(48, 'y')), true);
    EXPECT_EQ(faces.get_levels(), 3u);
    EXPECT_EQ(Testing::level_parameter(faces, 0, GL_TEXTURE_INTERNAL_FORMAT, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y),
              GL_SRGB8);
    EXPECT_EQ(face_texels(faces, 3, 4), std::string(48, 'y'));
    // 2 × 2 differs from the stored side 4, and 4 × 8 is not square, whether storage exists or
    // not.
    const Refused single[] = {{&faces, 2, 2}, {&faces, 4, 8}, {&fresh, 4, 8}};
    for (const Refused &r: single) {
        const Graphics::Image img = Picture::make(Graphics::RGB, r.width, r.height, strip(1, r.width * r.height));
        EXPECT_EQ(thrown_text<incompatible_data>([&] { r.cube->image(POSITIVE_Z, img, false); }),
                  "TextureCube::image")
            << r.width << "x" << r.height;
    }
    EXPECT_EQ(fresh.get_size(), 0u);

    // Texel centres, from the stored size.
    TextureCube four;
    // A texel centre sits at (2u + 1) / side − 1 along s and likewise along t; for side 4 and
    // POSITIVE_X (0, 0) both are −0.75, so (1, 0, 0) − 0.75 × (0, 0, −1) − 0.75 × (0, −1, 0) = (1,
    // 0.75, 0.75).
    four.storage(RGBA, 4);
    struct Texel {
        TextureCubeFace face;
        unsigned u, v;
        Direction direction;
    };
    const Texel texels[] = {
        {POSITIVE_X, 0, 0, {1, 0.75f, 0.75f}},
        {POSITIVE_X, 3, 3, {1, -0.75f, -0.75f}},
        {NEGATIVE_Z, 1, 2, {0.25f, -0.25f, -1}},
        {POSITIVE_Y, 3, 0, {0.75f, 1, -0.75f}},
    };
    for (const Texel &t: texels)
        EXPECT_EQ(text(four.get_texel_direction(t.face, t.u, t.v)), text(t.direction))
            << t.face << " " << t.u << "," << t.v;
}

TEST_F(CubeTextureState, Pictures)
{
    expect_storage_and_pictures();
}

// ORVGL_DISABLE_EXTENSIONS="GL_ARB_direct_state_access GL_ARB_texture_storage"
TEST_F(CubeTextureState, ClassicPictures)
{
    expect_storage_and_pictures();
}

// Direct state access is there, and still every upload binds the cube map
// on unit 0 and gives unit 0 its texture back.
TEST_F(CubeTextureState, EditScope)
{
    Texture2D held;
    TextureCube cube;
    cube.storage(RGBA, 2);
    // Unit 0 holds a 2D texture and unit 2 is active, so the log shows the upload switching units
    // and the check after it shows unit 0 restored.
    held.bind_to(0, false);
    TexUnit::get_unit(2).activate();
    CallLog log;
    ASSERT_TRUE(ORV_GL_WATCH(log, glTexStorage2D));
    ASSERT_TRUE(ORV_GL_WATCH(log, glActiveTexture));
    ASSERT_TRUE(ORV_GL_WATCH(log, glBindTextureUnit));
    const std::string pixels(16, 'p');
    // The first upload also creates the two-level storage recorded by storage(RGBA, 2), so
    // glTexStorage2D appears inside the same edit scope before the sub-image call.
    cube.image(NEGATIVE_Z, 0, RGBA, UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(log.text(), format("glBindTextureUnit(0, %#x) glActiveTexture(0x84c0) "
                                 "glTexStorage2D(0x8513, 2, 0x8058, 2, 2) "
                                 "glTexSubImage2D(0x851a, 0, 0, 0, 2, 2, 0x1908, 0x1401, ptr) "
                                 "glBindTextureUnit(0, %#x)",
                                 cube.get_id(), held.get_id()));
    EXPECT_EQ(Texture::query_binding(0), &held);
    TexUnit::get_unit(0).activate();
    EXPECT_EQ(get_i(GL_TEXTURE_BINDING_2D), int(held.get_id()));
    EXPECT_EQ(Testing::texels(cube, GL_RGBA, 16, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z), pixels);
}

// ORVGL_DISABLE_EXTENSIONS="GL_ARB_direct_state_access GL_ARB_texture_storage"
TEST_F(CubeTextureState, ClassicAllocate)
{
    TextureCube cube;
    // Classic path: a depth cube of side 8, whose level 2 is 2 × 2.
    cube.storage(DEPTH_COMPONENT, 8);
    CallLog log;
    cube.allocate(2);
    cube.allocate(2);
    // The second allocate(2) adds no calls: six glTexImage2D calls in all, one per face for level
    // 2, while level 0 stays undefined.
    EXPECT_EQ(log.count("glTexImage2D"), 6);
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(log.count("glTexImage2D", GLenum(TextureCube::enumerate_faces(i)), 2, GL_DEPTH_COMPONENT32F, 2, 2, 0,
                            GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, static_cast<const void *>(nullptr)),
                  1)
            << i;
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(Testing::level_parameter(cube, 2, GL_TEXTURE_WIDTH, TextureCube::enumerate_faces(i)), 2) << i;
    EXPECT_EQ(Testing::level_parameter(cube, 0, GL_TEXTURE_WIDTH, GL_TEXTURE_CUBE_MAP_POSITIVE_X), 0);
}

} // namespace
} // namespace Orv::GL
