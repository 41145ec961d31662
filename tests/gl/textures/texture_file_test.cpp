// Texture files under tests/gl/textures/files, read through a resource
// collection over that directory and one of BMP pictures made for the test,
// and the texture items of the resource collection.

#include "gl_harness.h"
#include "texture_support.h"

#include "datafile/data_errors.h"
#include "datafile/directory_source.h"
#include "datafile/load.h"
#include "fs/path.h"
#include "gl/exceptions.h"
#include "gl/resources.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/texture1d.h"
#include "gl/texture2d.h"
#include "gl/texture2d_array.h"
#include "gl/texture3d.h"
#include "gl/texture_cube.h"
#include "datafile/parser.h"
#include "io/memory.h"
#include "support/missing_item.h"
#include "support/temp_dir.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <string>

namespace Orv::GL {
namespace {

using Testing::CallLog;
using Testing::missing_item_text;
using Testing::thrown_text;

// For each test, writes three BMP pictures into a temporary directory and builds a Resources that
// reads the fixture directory first and then that directory.
class TextureFiles: public Testing::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // Squares of one letter per side texel row: "face2.bmp" 2 × 2,
        // "face4.bmp" 4 × 4, "strip.bmp" six 2 × 2 faces.
        Testing::write_file(pictures / "face2.bmp", Testing::bmp_file(2, 2, "ABCDEFIJKLMN"));
        // 48 bytes are 4 rows × 4 texels × 3 bytes, every texel the same.
        Testing::write_file(pictures / "face4.bmp", Testing::bmp_file(4, 4, std::string(48, 'f')));
        std::string strip;
        // Faces 'a' to 'f' take 12 bytes each (2 × 2 × 3), stacked into a 2 × 12 picture with 'a'
        // in the bottom two rows.
        for (char face = 'a'; face < 'g'; ++face)
            strip += std::string(12, face);
        Testing::write_file(pictures / "strip.bmp", Testing::bmp_file(2, 12, strip));
        // The Resources is held by pointer so that TearDown can destroy it at a chosen moment.
        resources = std::make_unique<Resources>();
        // The fixture directory comes before the pictures' directory, and the missing-item text in
        // the Kinds test lists them in that order.
        source.add_directory(FS::Path(Testing::fixture("")), false);
        source.add_directory(FS::Path(pictures.path()), false);
        resources->add_source(source);
    }
    void TearDown() override
    {
        // The collection and every texture it made are released before the base tear-down, the
        // reverse of SetUp.
        resources.reset();
        GLTest::TearDown();
    }

    template<class T>
    void load(T &texture, const std::string &name)
    {
        // Loads into an existing texture through the fixture's collection, so any sRGB or filter
        // setting made on the collection applies to the load.
        DataFile::load(texture, *resources, name);
    }

public:
    // The text of the data error that loading a new T from the file gives
    // (public: the tests' tables point at it).
    template<class T>
    std::string load_error(const std::string &name)
    {
        T texture;
        // Each call uses a fresh texture, so no state carries over from an earlier failure; the
        // text includes the file name and the line.
        return thrown_text<DataFile::data_error>([&] { load(texture, name); });
    }

protected:
    Testing::TempDir pictures;
    DataFile::DirectorySource source;
    std::unique_ptr<Resources> resources;
};

TEST_F(TextureFiles, Keywords)
{
    // The image makes the storage with the min filter of that moment.
    Texture2D chain, single;
    load(chain, "image_then_linear.tex2d");
    // The levels stay at 9 although the filter later becomes LINEAR, so a non-mipmap filter does
    // not shrink storage that already exists.
    EXPECT_EQ(chain.get_levels(), 9u);
    EXPECT_EQ(chain.get_min_filter(), LINEAR);
    load(single, "linear_then_image.tex2d");
    // Here LINEAR comes before the image, so the image makes a single level.
    EXPECT_EQ(single.get_levels(), 1u);
    // Without sRGB conversion the picture is stored as plain RGB8.
    EXPECT_EQ(Testing::level_parameter(single, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB8);

    // The resources' sRGB setting reaches the loader.
    resources->set_srgb_conversion(true);
    // The setting is changed on the same collection that load reads, before the load starts.
    Texture2D srgb;
    load(srgb, "linear_then_image.tex2d");
    EXPECT_EQ(Testing::level_parameter(srgb, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_SRGB8);

    // Rows of 9 bytes start every 12; the last needs no padding.
    for (const char *name: {"padded_rows.tex2d", "unpadded_end.tex2d"}) {
        Texture2D rows;
        load(rows, name);
        // The read-back at pack alignment 1 gives 'ABCDEFGHI' and then 'MNOPQRSTU', so the three
        // bytes after 'I' in the file are skipped.
        EXPECT_EQ(Testing::texels(rows, GL_RGB, 18), "ABCDEFGHIMNOPQRSTU") << name;
    }
}

TEST_F(TextureFiles, Errors)
{
    struct Case {
        const char *name;
        const char *text;
    };
    // Each expected text gives the file, the line of the failing statement, the exception type and
    // where it was thrown.
    const Case cases[] = {
        {"raw_before_storage.tex2d", "raw_before_storage.tex2d:1: Orv::GL::invalid_operation (Texture2D::image)"},
        {"short_rows.tex2d", "short_rows.tex2d:2: Orv::GL::incompatible_data (Texture2D::image)"},
        {"lower_case_token.tex2d",
         "lower_case_token.tex2d:1: Orv::lexical_error (conversion of 'linear' to TextureFilter)"},
    };
    for (const Case &c: cases) {
        Texture2D texture;
        EXPECT_EQ(thrown_text<DataFile::data_error>([&] { load(texture, c.name); }), c.text);
    }
    Texture1D line;
    EXPECT_EQ(thrown_text<DataFile::data_error>([&] { load(line, "short_row.tex1d"); }),
              "short_row.tex1d:2: Orv::GL::incompatible_data (Texture1D::image)");

    // Without a collection there is nowhere to find the image.
    Texture2D texture;
    Texture2D::Loader loader(texture);
    // A Loader made without a Resources has no sRGB setting to take, so get_srgb is false.
    EXPECT_FALSE(loader.get_srgb());

    struct KindCase {
        const char *name;
        const char *text;
        std::string (TextureFiles::*error)(const std::string &);
    };
    // Each row names the load_error instantiation for its texture type, so one loop covers 3D,
    // array and cube textures, each loaded as its own type.
    const KindCase kinds[] = {
        {"short_layers.tex3d", "short_layers.tex3d:2: Orv::GL::incompatible_data (Texture3D::image)",
         &TextureFiles::load_error<Texture3D>},
        {"raw_before_storage.tex3d", "raw_before_storage.tex3d:1: Orv::GL::invalid_operation (Texture3D::image)",
         &TextureFiles::load_error<Texture3D>},
        {"layer_before_storage.tex2da",
         "layer_before_storage.tex2da:1: Orv::GL::invalid_operation (Texture2DArray::layer_image)",
         &TextureFiles::load_error<Texture2DArray>},
        {"mixed_faces.texcb", "mixed_faces.texcb:2: Orv::GL::incompatible_data (TextureCube::image)",
         &TextureFiles::load_error<TextureCube>},
        {"short_face.texcb", "short_face.texcb:2: Orv::GL::incompatible_data (TextureCube::image)",
         &TextureFiles::load_error<TextureCube>},
        {"raw_before_storage.texcb", "raw_before_storage.texcb:1: Orv::GL::invalid_operation (TextureCube::image)",
         &TextureFiles::load_error<TextureCube>},
        {"bad_face.texcb", "bad_face.texcb:2: Orv::lexical_error (conversion of 'POSITIVE_W' to TextureCubeFace)",
         &TextureFiles::load_error<TextureCube>},
    };
    for (const KindCase &c: kinds)
        EXPECT_EQ((this->*c.error)(c.name), c.text);
}

TEST_F(TextureFiles, LayersAndFaces)
{
    // Rows padded to 8 bytes, layers of 16: 30 bytes hold two layers of 2 × 2.
    const Texture *volume = resources->get<Texture>("volume.tex3d");
    // Two layers of 2 × 2 RGB come back as 24 bytes, 12 per layer, and the file's padding bytes
    // are left out.
    EXPECT_EQ(Testing::texels(*volume, GL_RGB, 24), "abcdefijklmnqrstuvyzABCD");

    Texture2D flat;
    flat.load_image(Testing::fixture("gradient.png"), false);
    // A plain load of the same picture gives the bytes expected in the array's second layer.
    const std::string picture = Testing::texels(flat, GL_RGB, 256 * 256 * 3);
    const Texture2DArray *array = resources->get<Texture2DArray>("layers.tex2da");
    EXPECT_EQ(array->get_levels(), 9u);
    // The read-back holds both layers one after the other; substr drops the first layer and
    // compares the second with the picture.
    EXPECT_EQ(Testing::texels(*array, GL_RGB, 2 * picture.size()).substr(picture.size()), picture);

    // The first face's picture makes storage with the full chain, whatever
    // the filter; raw faces follow it.
    const TextureCube *sky = resources->get<TextureCube>("sky.texcb");
    // Two levels are the full chain for a 2-texel side (2 → 1).
    EXPECT_EQ(sky->get_levels(), 2u);
    // Read as GL_BGR, the face returns its bytes in the order they were given, 'ABCDEFIJKLMN'.
    EXPECT_EQ(Testing::texels(*sky, GL_BGR, 12, GL_TEXTURE_CUBE_MAP_POSITIVE_X), "ABCDEFIJKLMN");
    EXPECT_EQ(Testing::texels(*sky, GL_RGB, 12, GL_TEXTURE_CUBE_MAP_NEGATIVE_X), "ABCDEFIJKLMN");

    // One picture: the faces from the bottom up.
    const TextureCube *strip = resources->get<TextureCube>("strip.texcb");
    // enumerate_faces(i) gives the i-th face target; face i holds rows 2i and 2i + 1 of the strip,
    // 12 bytes of the letter 'a' + i.
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(Testing::texels(*strip, GL_BGR, 12, TextureCube::enumerate_faces(i)),
                  std::string(12, char('a' + i)))
            << i;
}

using TextureResources = TextureFiles;

TEST_F(TextureResources, Kinds)
{
    struct Case {
        const char *name;
        GLenum target;
    };
    const Case cases[] = {
        {"line.tex1d", GL_TEXTURE_1D},           {"gradient.png", GL_TEXTURE_2D},
        {"linear_then_image.tex2d", GL_TEXTURE_2D}, {"volume.tex3d", GL_TEXTURE_3D},
        {"sky.texcb", GL_TEXTURE_CUBE_MAP},      {"layers.tex2da", GL_TEXTURE_2D_ARRAY},
    };
    for (const Case &c: cases) {
        const Texture *texture = resources->get<Texture>(c.name);
        EXPECT_EQ(texture->get_target(), c.target) << c.name;
        // A second request for the same name returns the same object.
        EXPECT_EQ(resources->get<Texture>(c.name), texture) << c.name;
    }
    // Asked for as Texture or as TextureCube, the name gives one and the same object.
    EXPECT_EQ(resources->get<Texture>("sky.texcb"), resources->get<TextureCube>("sky.texcb"));
    // A texture file goes to its loader, not to the picture decoder.
    EXPECT_EQ(resources->get<Texture2D>("linear_then_image.tex2d")->get_levels(), 1u);
    // An unknown name throws key_error, and its text lists every directory searched.
    EXPECT_EQ(thrown_text<key_error>([&] { resources->get<Texture>("missing.png"); }),
              missing_item_text({Testing::fixture(""), pictures.path()}, "missing.png"));

    // Collection files name each kind by its keyword.
    const std::string text = "texture1d \"k1\" { storage RGB 1; };\n"
                             "texture2d \"k2\" { storage RGB 1 1; };\n"
                             "texture3d \"k3\" { storage RGB 1 1 1; };\n"
                             "texture_cube \"kc\" { storage RGB 1; };\n"
                             "texture2d_array \"ka\" { storage RGB 1 1 1; };\n";
    IO::Memory input(text.data(), text.size());
    DataFile::Parser parser(input, "kinds.ovc");
    // The parser's five textures are added to the collection the tests read from.
    DataFile::Collection::Loader(*resources).load(parser);
    const Case keywords[] = {{"k1", GL_TEXTURE_1D}, {"k2", GL_TEXTURE_2D}, {"k3", GL_TEXTURE_3D},
                             {"kc", GL_TEXTURE_CUBE_MAP}, {"ka", GL_TEXTURE_2D_ARRAY}};
    for (const Case &c: keywords)
        EXPECT_EQ(resources->get<Texture>(c.name)->get_target(), c.target) << c.name;
}

TEST_F(TextureResources, PictureDefaults)
{
    ASSERT_TRUE(Texture::can_generate_mipmap());
    // The default filter uses mipmaps, so a picture loaded with the defaults gets a generated
    // chain.
    EXPECT_EQ(resources->get_default_texture_filter(), LINEAR_MIPMAP_LINEAR);
    {
        // Mipmaps generated from the picture, magnified LINEAR.
        CallLog log;
        ASSERT_TRUE(ORV_GL_WATCH(log, glGenerateTextureMipmap));
        const Texture2D *texture = resources->get<Texture2D>("gradient.png");
        // Exactly one generation call is made: the 8 smaller levels come from OpenGL, not from the
        // file.
        EXPECT_EQ(log.count("glGenerateTextureMipmap"), 1);
        EXPECT_EQ(texture->get_levels(), 9u);
        EXPECT_EQ(Testing::texture_parameter(*texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
        EXPECT_EQ(Testing::texture_parameter(*texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        // Anisotropy defaults to 1.
        EXPECT_EQ(Testing::texture_parameter(*texture, GL_TEXTURE_MAX_ANISOTROPY_EXT), 1);
        EXPECT_EQ(Testing::level_parameter(*texture, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB8);
    }

    // Defaults as set before the request.
    Resources other;
    other.add_source(source);
    // NEAREST uses no mipmaps, so the picture gets no generation call and one level.
    other.set_default_texture_filter(NEAREST);
    other.set_default_texture_anisotropy(8);
    other.set_srgb_conversion(true);
    CallLog log;
    ASSERT_TRUE(ORV_GL_WATCH(log, glGenerateTextureMipmap));
    // face4.bmp is 4 × 4; with a mipmap filter it would get 3 levels, but here it gets 1.
    const Texture2D *texture = other.get<Texture2D>("face4.bmp");
    EXPECT_EQ(log.count("glGenerateTextureMipmap"), 0);
    EXPECT_EQ(texture->get_levels(), 1u);
    EXPECT_EQ(Testing::texture_parameter(*texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(Testing::texture_parameter(*texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(Testing::texture_parameter(*texture, GL_TEXTURE_MAX_ANISOTROPY_EXT), 8);
    EXPECT_EQ(Testing::level_parameter(*texture, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_SRGB8);
}

} // namespace
} // namespace Orv::GL
