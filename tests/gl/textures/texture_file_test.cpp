// Texture files under tests/gl/textures/files, read through a resource
// collection over that directory.

#include "gl_harness.h"
#include "texture_support.h"

#include "datafile/data_errors.h"
#include "datafile/directory_source.h"
#include "datafile/load.h"
#include "fs/path.h"
#include "gl/exceptions.h"
#include "gl/resources.h"
#include "gl/texture1d.h"
#include "gl/texture2d.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <string>

namespace Orv::GL {
namespace {

using Testing::thrown_text;

class TextureFiles: public Testing::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        resources = std::make_unique<Resources>();
        source.add_directory(FS::Path(Testing::fixture("")), false);
        resources->add_source(source);
    }
    void TearDown() override
    {
        resources.reset();
        GLTest::TearDown();
    }

    template<class T>
    void load(T &texture, const std::string &name)
    {
        DataFile::load(texture, *resources, name);
    }

    DataFile::DirectorySource source;
    std::unique_ptr<Resources> resources;
};

TEST_F(TextureFiles, Keywords)
{
    // The image makes the storage with the min filter of that moment.
    Texture2D chain, single;
    load(chain, "image_then_linear.tex2d");
    EXPECT_EQ(chain.get_levels(), 9u);
    EXPECT_EQ(chain.get_min_filter(), LINEAR);
    load(single, "linear_then_image.tex2d");
    EXPECT_EQ(single.get_levels(), 1u);
    EXPECT_EQ(Testing::level_parameter(single, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB8);

    // The resources' sRGB setting reaches the loader.
    resources->set_srgb_conversion(true);
    Texture2D srgb;
    load(srgb, "linear_then_image.tex2d");
    EXPECT_EQ(Testing::level_parameter(srgb, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_SRGB8);

    // Rows of 9 bytes start every 12; the last needs no padding.
    for (const char *name: {"padded_rows.tex2d", "unpadded_end.tex2d"}) {
        Texture2D rows;
        load(rows, name);
        EXPECT_EQ(Testing::texels(rows, GL_RGB, 18), "ABCDEFGHIMNOPQRSTU") << name;
    }
}

TEST_F(TextureFiles, Errors)
{
    struct Case {
        const char *name;
        const char *text;
    };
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
    EXPECT_FALSE(loader.get_srgb());
}

} // namespace
} // namespace Orv::GL
