// Vertex statements read into arrays, against the builder calls they stand
// for.

#include "gl_harness.h"

#include "datafile/data_errors.h"
#include "datafile/load.h"
#include "datafile/parser.h"
#include "gl/vertex_array.h"
#include "io/memory.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using VertexLoader = Orv::Testing::GLTest;

// The stride is 3 + 3 + 1 + 2 + 3 + 3 + 2 = 17 words. Word 6 holds the colour bytes, 7–8 the first
// texture coordinate, 9–11 unit 1's, 12–14 the tangent and 15–16 attribute 6.
const VertexFormat lit_format = (VERTEX3, NORMAL3, COLOR4_UBYTE, TEXCOORD2, TEXCOORD3_1, TANGENT3, ATTRIB2_6);

// As bits: a colour word can read as a NaN.
std::vector<std::uint32_t> all_words(const VertexArray &array)
{
    std::vector<std::uint32_t> words(array.size());
    // size counts words, so there is one uint32 per word. Copying the bits lets a colour word that
    // reads as NaN still compare equal.
    std::memcpy(words.data(), array.get_data(), words.size() * sizeof(float));
    return words;
}

void load_text(VertexArray &array, const std::string &text, const std::string &source)
{
    IO::Memory stream(text.data(), unsigned(text.size()));
    // The source name prefixes each parse error, as in strip.mesh:2.
    DataFile::Parser parser(stream, source);
    VertexArray::Loader loader(array);
    loader.load(parser);
}

TEST_F(VertexLoader, StatementsAreBuilderCalls)
{
    VertexArray loaded(lit_format);
    DataFile::load(loaded, ORV_SOURCE_DIR "/tests/gl/vertex/files/lit_quad.mesh");

    VertexArray built(lit_format);
    VertexArrayBuilder b(built);
    b.color(1.0f, 0.5f, 0.0f);
    b.normal(0.0f, 0.0f, 1.0f);
    b.texcoord(0.0f, 0.0f);
    b.vertex(-1.0f, -1.0f, 0.0f);
    b.texcoord(1.0f);
    b.vertex(1.0f, -1.0f);
    b.color(0.0f, 0.0f, 1.0f, 0.5f);
    b.multitexcoord(1, 0.25f, 0.75f, 2.0f);
    b.texcoord(1.0f, 1.0f);
    b.vertex(1.0f, 1.0f, 0.0f);
    b.normal(0.0f, 1.0f, 0.0f);
    b.attrib(6, 3.0f);
    b.tangent(1.0f, 0.0f, 0.0f);
    b.vertex(1.0f, -1.0f, 2.0f, 4.0f);

    ASSERT_EQ(loaded.size(), 4 * lit_format.stride());
    EXPECT_EQ(all_words(loaded), all_words(built));
    // The last vertex: a position of four words cut to three, the colour of
    // the "color4" statement, the attribute with its defaults.
    const float *last = loaded.get_data() + 3 * lit_format.stride();
    // Words 0 to 5 are the position and normal. The colour at word 6 is skipped because it holds
    // bytes.
    EXPECT_EQ(std::vector<float>(last, last + 6), (std::vector<float>{1, -1, 2, 0, 1, 0}));
    // Words 7 to 16 hold texcoord 1, 1; unit 1's 0.25, 0.75, 2; the tangent 1, 0, 0; and attribute
    // 6 as 3 with a default second word of 0.
    EXPECT_EQ(std::vector<float>(last + 7, last + 17),
              (std::vector<float>{1, 1, 0.25f, 0.75f, 2, 1, 0, 0, 3, 0}));
}

TEST_F(VertexLoader, ArgumentCountsOutsideTheKeywords)
{
    struct Case {
        const char *text;
        const char *error;
    };
    const Case cases[] = {
        {"vertex 1 2;\nvertex 0.5;\n", "strip.mesh:2: Orv::DataFile::invalid_signature (vertex f)"},
        {"vertex 1 2 3 4 5;\n", "strip.mesh:1: Orv::DataFile::invalid_signature (vertex iiiii)"},
        {"color 1 0;\n", "strip.mesh:1: Orv::DataFile::invalid_signature (color ii)"},
        {"vertex3 1.0 2.0;\n", "strip.mesh:1: Orv::DataFile::invalid_signature (vertex3 ff)"},
        {"\nmultitexcoord 1;\n", "strip.mesh:2: Orv::DataFile::invalid_signature (multitexcoord i)"},
    };
    for (const Case &c: cases) {
        // Each case gets a fresh array, so vertices from an earlier case cannot carry over.
        VertexArray array((VERTEX3));
        EXPECT_EQ(Orv::Testing::thrown_text<DataFile::data_error>([&] { load_text(array, c.text, "strip.mesh"); }),
                  c.error);
    }
}

} // namespace
} // namespace Orv::GL
