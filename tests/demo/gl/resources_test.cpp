// The production's resource collection in a working directory of its own:
// noise textures made from their names and read back from GL, names that
// are no noise, sizes refused before anything is made, and pictures that
// still load.

#include "data_folder.h"

#include "core/exceptions.h"
#include "demo/resources.h"
#include "gl/bind_restore.h"
#include "gl/pixel_store.h"
#include "gl/texture2d.h"
#include "support/missing_item.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Testing::missing_item_text;
using Testing::thrown_text;

using Bytes = std::vector<int>;

// data/ with a texture file under a name that is no noise size, two
// pictures, and the working directory on it for the test's life.
class ProductionResources: public Testing::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        std::ofstream(dir / "data/04x4.noise") << "storage RGB 2 1;\nraw_data \"ABCDEF\";\n";
        for (const char *name: {"8x8.png", "a.png"})
            std::filesystem::copy_file(ORV_SOURCE_DIR "/tests/gl/textures/files/gradient.png",
                                       dir / (std::string("data/") + name));
    }
};

int level_parameter(const Texture &texture, GLenum name)
{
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

// Level 0 as bytes, rows packed without padding.
Bytes texels(const Texture2D &texture)
{
    std::vector<unsigned char> bytes(std::size_t(texture.get_width()) * texture.get_height());
    ::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(texture.get_id(), 0, GL_RED, GL_UNSIGNED_BYTE, static_cast<GLsizei>(bytes.size()),
                      bytes.data());
    ::glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return Bytes(bytes.begin(), bytes.end());
}

Bytes slice(const Bytes &bytes, std::size_t from, std::size_t count)
{
    return Bytes(bytes.begin() + from, bytes.begin() + from + count);
}

TEST_F(ProductionResources, NoiseFromTheName)
{
    ::Resources resources("quendrix.ovp");
    Texture2D *noise = resources.get<Texture2D>("4x2.noise");
    EXPECT_EQ(level_parameter(*noise, GL_TEXTURE_WIDTH), 4);
    EXPECT_EQ(level_parameter(*noise, GL_TEXTURE_HEIGHT), 2);
    EXPECT_EQ(level_parameter(*noise, GL_TEXTURE_INTERNAL_FORMAT), GL_R8);
    EXPECT_EQ(texture_parameter(*noise, GL_TEXTURE_IMMUTABLE_LEVELS), 1);
    EXPECT_EQ(texture_parameter(*noise, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(texture_parameter(*noise, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    // The seed is the name's hash modulo 2^31 - 1, 908324914.
    EXPECT_EQ(texels(*noise), Bytes({175, 136, 109, 202, 121, 127, 77, 136}));

    // Kept under the name, and found by suffix when asked for any texture.
    EXPECT_EQ(resources.get<Texture2D>("4x2.noise"), noise);
    EXPECT_EQ(resources.get<Texture>("4x2.noise"), noise);
    // Another name of the same size: other noise.
    const Texture2D *other = resources.get<Texture2D>("4x2_b.noise");
    EXPECT_NE(other, noise);
    EXPECT_EQ(texels(*other), Bytes({67, 149, 144, 225, 127, 154, 231, 227}));
}

TEST_F(ProductionResources, RowsOfAnySizeAreUnpadded)
{
    ::Resources resources("quendrix.ovp");
    // Whatever unpack state the program had stays, in GL and in the
    // engine's record.
    PixelStore before;
    before.set_alignment(2);
    BindRestore<PixelStore> bound(&before);

    const Texture2D &noise = *resources.get<Texture2D>("350x19_ws.noise");
    EXPECT_EQ(noise.get_width(), 350u);
    EXPECT_EQ(noise.get_height(), 19u);
    EXPECT_EQ(level_parameter(noise, GL_TEXTURE_WIDTH), 350);
    EXPECT_EQ(level_parameter(noise, GL_TEXTURE_HEIGHT), 19);
    const Bytes bytes = texels(noise);
    EXPECT_EQ(slice(bytes, 0, 8), Bytes({11, 22, 214, 48, 50, 101, 33, 118}));
    // Rows padded to 352 bytes would start row 1 two bytes later.
    EXPECT_EQ(slice(bytes, 350, 8), Bytes({115, 228, 232, 71, 134, 217, 87, 101}));
    EXPECT_EQ(slice(bytes, 350 * 19 - 8, 8), Bytes({224, 139, 129, 62, 98, 250, 132, 238}));

    EXPECT_EQ(PixelStore::current(), &before);
    GLint alignment = 0;
    ::glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 2);
}

TEST_F(ProductionResources, NamesWithoutASizeAreNoNoise)
{
    ::Resources resources("quendrix.ovp");
    const char *const no_size[] = {"0x4.noise", "04x8.noise", "x4.noise",  "4x0.noise",
                                   "4x.noise",  "4x04.noise", "a4x4.noise"};
    // The folder as the production names it, under the working directory.
    for (const char *name: no_size)
        EXPECT_EQ(thrown_text<key_error>([&] { resources.get<Texture2D>(name); }), missing_item_text({"data"}, name))
            << name;
    // A source's file of such a name is read as a texture file.
    const Texture2D &file = *resources.get<Texture2D>("04x4.noise");
    EXPECT_EQ(level_parameter(file, GL_TEXTURE_WIDTH), 2);
    EXPECT_EQ(level_parameter(file, GL_TEXTURE_HEIGHT), 1);

    // Only the suffixes and the creator of the texture type changed.
    const DataFile::CollectionItemType<Texture2D> &type = resources.require_type<Texture2D>();
    EXPECT_EQ(type.get_keyword(), "texture2d");
    EXPECT_EQ(type.get_suffixes(), std::vector<std::string>({".tex2d", ".png", ".jpg", ".noise"}));
    // Pictures, also one named like a noise size.
    for (const char *name: {"8x8.png", "a.png"}) {
        const Texture2D &picture = *resources.get<Texture2D>(name);
        EXPECT_EQ(picture.get_width(), 256u) << name;
        EXPECT_EQ(level_parameter(picture, GL_TEXTURE_WIDTH), 256) << name;
    }
}

TEST_F(ProductionResources, SizesBeyondTheDriverAreRefused)
{
    ::Resources resources("quendrix.ovp");
    GLint max_size = 0;
    ::glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    ASSERT_EQ(max_size, 16384);
    Testing::CallLog log;
    ORV_GL_WATCH(log, glCreateTextures);
    ORV_GL_WATCH(log, glTextureStorage2D);
    for (const char *name: {"16385x1.noise", "1x16385.noise", "99999999999x1.noise",
                            "1x99999999999999999999999999.noise"}) {
        // Refused again on a second request: nothing was kept.
        for (int attempt = 0; attempt < 2; ++attempt)
            EXPECT_EQ(thrown_text<std::invalid_argument>([&] { resources.get<Texture2D>(name); }),
                      "Resources::create_texture")
                << name;
    }
    EXPECT_EQ(log.count("glCreateTextures"), 0);
    EXPECT_EQ(log.count("glGenTextures"), 0);
    EXPECT_EQ(log.count("glTextureStorage2D"), 0);
    // The largest side is made.
    EXPECT_EQ(resources.get<Texture2D>("16384x1.noise")->get_width(), 16384u);
    EXPECT_EQ(log.count("glCreateTextures") + log.count("glGenTextures"), 1);
}

} // namespace
} // namespace Orv::GL
