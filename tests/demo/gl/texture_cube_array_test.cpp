// Cube-map arrays and the extension object that guards them, on real
// contexts: storage read back from GL, the missing picture upload, and the
// support level under forced versions and disabled extensions.

#include "gl_harness.h"

#include "demo/arb_texture_cube_map_array.h"
#include "demo/texture_cube_array.h"
#include "gl/exceptions.h"
#include "images/image.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace Orv::GL {
namespace {

using Testing::thrown_text;

using TextureCubeArrayState = Testing::GLTest;

// Reads a level-0 parameter straight from GL by texture id, so the tests check what the driver
// stored rather than the wrapper's own fields.
int level_parameter(const Texture &texture, GLenum name)
{
    // -1 stays if the query raises a GL error, since a failing GL call writes nothing, and no
    // width, depth or format checked here is negative.
    GLint value = -1;
    glGetTextureLevelParameteriv(texture.get_id(), 0, name, &value);
    return value;
}

int texture_parameter(const Texture &texture, GLenum name)
{
    GLint value = -1;
    glGetTextureParameteriv(texture.get_id(), name, &value);
    return value;
}

// storage takes a face size, a cube count and a level count: 4, 3 and 1 here give 4 × 4 faces in 3
// × 6 = 18 layers, reported as depth.
TEST_F(TextureCubeArrayState, StorageCountsSixLayersPerCube)
{
    // The tests below read 1 and 0 from the same call under a forced version or disabled
    // extension, so this level depends on the context the test runs in.
    EXPECT_EQ(ARB_texture_cube_map_array.get_level(), 2);
    TextureCubeArray array;
    EXPECT_EQ(array.get_target(), GLenum(GL_TEXTURE_CUBE_MAP_ARRAY));
    array.storage(RGB16F, 4, 3, 1);
    EXPECT_EQ(array.get_width(), 4u);
    EXPECT_EQ(array.get_height(), 4u);
    EXPECT_EQ(array.get_depth(), 18u);
    EXPECT_EQ(array.get_levels(), 1u);
    // Level 0 is allocated before the GL queries below read it.
    array.allocate(0);

    EXPECT_EQ(texture_parameter(array, GL_TEXTURE_TARGET), GL_TEXTURE_CUBE_MAP_ARRAY);
    EXPECT_EQ(texture_parameter(array, GL_TEXTURE_IMMUTABLE_LEVELS), 1);
    EXPECT_EQ(level_parameter(array, GL_TEXTURE_WIDTH), 4);
    EXPECT_EQ(level_parameter(array, GL_TEXTURE_HEIGHT), 4);
    EXPECT_EQ(level_parameter(array, GL_TEXTURE_DEPTH), 18);
    EXPECT_EQ(level_parameter(array, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB16F);
}

// With no level count the whole chain is made: a face size of 16 gives log2(16) + 1 = 5 levels,
// and 40 cubes give 240 layers.
TEST_F(TextureCubeArrayState, LayersNeverShortenTheChain)
{
    TextureCubeArray array;
    array.storage(RGBA8, 16, 40);
    EXPECT_EQ(array.get_levels(), 5u);
    EXPECT_EQ(array.get_depth(), 240u);
    array.allocate(4);
    unsigned w, h, d;
    // At level 4 the width is 16 >> 4 = 1, while the layer count stays 240 at every level.
    array.get_level_size(4, w, h, d);
    EXPECT_EQ(w, 1u);
    EXPECT_EQ(d, 240u);
    GLint depth = 0;
    glGetTextureLevelParameteriv(array.get_id(), 4, GL_TEXTURE_DEPTH, &depth);
    EXPECT_EQ(depth, 240);
}

// A zero cube count or face size fails the shared Texture3D check, while a count whose six-fold
// product wraps fails a check of its own.
TEST_F(TextureCubeArrayState, StorageErrors)
{
    TextureCubeArray none;
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { none.storage(RGB16F, 4, 0, 1); }), "Texture3D::storage");
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { none.storage(RGB16F, 0, 1, 1); }), "Texture3D::storage");
    // 6 × this count wraps to 2 layers in 32 bits.
    const unsigned wrapping = std::numeric_limits<unsigned>::max() / 6 + 1;
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { none.storage(RGB16F, 4, wrapping, 1); }),
              "TextureCubeArray::storage");
    // A refused call leaves the texture without storage.
    EXPECT_EQ(none.get_width(), 0u);

    TextureCubeArray set;
    set.storage(RGB16F, 4, 1, 1);
    // Storage can be set only once; a second call throws invalid_operation.
    EXPECT_EQ(thrown_text<invalid_operation>([&] { set.storage(RGB16F, 4, 1, 1); }), "Texture3D::storage");
}

// Picture upload throws whether it is called on the array or through a Texture reference, and it
// stores nothing.
TEST_F(TextureCubeArrayState, PicturesAreNotLoaded)
{
    TextureCubeArray array;
    Graphics::Image picture;
    EXPECT_EQ(thrown_text<std::logic_error>([&] { array.image(picture, false); }),
              "TextureCubeArray::image is unimplemented");
    Texture &texture = array;
    EXPECT_EQ(thrown_text<std::logic_error>([&] { texture.image(picture, true); }),
              "TextureCubeArray::image is unimplemented");
    EXPECT_EQ(array.get_width(), 0u);
}

// ORVGL_FORCE_VERSION=3.3: below 4.0 the driver's listing gives level 1.
TEST_F(TextureCubeArrayState, ListedBelowFourIsLevelOne)
{
    // Under a forced 3.3 with the extension listed, storage still works: one cube is 6 layers.
    EXPECT_EQ(ARB_texture_cube_map_array.get_level(), 1);
    TextureCubeArray array;
    array.storage(RGB16F, 4, 1, 1);
    array.allocate(0);
    EXPECT_EQ(level_parameter(array, GL_TEXTURE_DEPTH), 6);
}

// Forced 3.3 and hidden from the driver's list: missing.
TEST_F(TextureCubeArrayState, UnlistedBelowFourIsMissing)
{
    EXPECT_EQ(ARB_texture_cube_map_array.get_level(), 0);
}

// ORVGL_DISABLE_EXTENSIONS names it: 0 whatever the version.
TEST_F(TextureCubeArrayState, DisabledIsMissing)
{
    EXPECT_EQ(ARB_texture_cube_map_array.get_level(), 0);
    // The constructor throws on every attempt, not only on the first check.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(thrown_text<unsupported_extension>([] { TextureCubeArray array; }),
                  "GL_ARB_texture_cube_map_array");
}

} // namespace
} // namespace Orv::GL
