/*
 * Tests vertex component tokens and VertexFormat: reading component names through lexical_cast,
 * building indexed components, and the stride and offsets of formats built with the comma
 * operator. Accepted tokens are compared with fixed numeric values, so the encoding cannot drift
 * unnoticed. Rejected tokens must throw lexical_error with one fixed message. Index and length
 * limits must throw without changing the operand.
 */
#include "gl/exceptions.h"
#include "gl/vertex_format.h"
#include "strings/lexical.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace Orv::GL {
namespace {

using Testing::nothing_thrown;
using Testing::thrown_text;

// Gives the text of the lexical_error the conversion throws, or nothing_thrown when it succeeds,
// so one EXPECT_EQ covers both outcomes.
std::string read_error(const std::string &text)
{
    return thrown_text<lexical_error>([&] { lexical_cast<VertexComponent>(text); });
}

TEST(VertexComponentTokens, Read)
{
    struct Case {
        const char *text;
        unsigned value;
    };
    // Literal numbers pin encodings that no named constant is compared with. "ATTRIB2_007" shows
    // that leading zeros in an index are accepted.
    const Case cases[] = {
        {"VERTEX2", VERTEX2},         {"VERTEX4", VERTEX4},           {"NORMAL3", NORMAL3},
        {"COLOR4_UBYTE", 12},         {"COLOR3_FLOAT", COLOR3_FLOAT}, {"COLOR4_FLOAT", 15},
        {"TANGENT3", 18},             {"BINORMAL3", 22},              {"TEXCOORD1", 32},
        {"TEXCOORD4", TEXCOORD4},     {"TEXCOORD2_0", TEXCOORD2},     {"TEXCOORD2_1", TEXCOORD2_1},
        {"TEXCOORD2_7", 61},          {"TEXCOORD4_7", TEXCOORD4_7},   {"ATTRIB1_0", ATTRIB1},
        {"ATTRIB3_4", ATTRIB3_4},     {"ATTRIB3_23", 158},            {"ATTRIB3_24", 162},
        {"ATTRIB4_47", 255},          {"ATTRIB2_007", ATTRIB2_7},
    };
    for (const Case &c: cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_error(c.text), nothing_thrown);
        EXPECT_EQ(unsigned(lexical_cast<VertexComponent>(c.text)), c.value);
    }
    // Building the component from its parts must give the same value as reading its token.
    EXPECT_EQ(ATTRIB3_23, make_indexed_component(ATTRIB3, 23));
    EXPECT_EQ(get_component_semantic(TEXCOORD2_7), 15u);
    EXPECT_EQ(get_component_size(TEXCOORD2_7), 2u);
}

TEST(VertexComponentTokens, Rejected)
{
    // Rejected here: lowercase, missing or out-of-range sizes and indices, and suffixes on
    // components that take none. "TEXCOORD2_10" fails while "ATTRIB2_007" passes, so the index is
    // limited by its value, not by its digit count.
    const char *const texts[] = {
        "VERTEX1", "VERTEX5", "VERTEX33", "NORMAL4", "COLOR4_FLOAT3", "COLOR2_FLOAT", "COLOR4_UBYTES",
        "texcoord2", "TEXCOORD", "TEXCOORD5", "TEXCOORD2_8", "TEXCOORD2_", "TEXCOORD2_10", "TEXCOORD20",
        "ATTRIB3", "ATTRIB3_", "ATTRIB5_1", "ATTRIB3_x", "ATTRIB3_-1", "ATTRIB3_1.5",
        // Beyond the six bits of the semantic.
        "ATTRIB1_48", "ATTRIB4_4294967297", "", "TANGENT",
    };
    // The message names the text and the target type, the same for every kind of rejection.
    for (const char *text: texts)
        EXPECT_EQ(read_error(text), "conversion of '" + std::string(text) + "' to VertexComponent");
}

TEST(VertexComponentTokens, Indexed)
{
    EXPECT_EQ(make_indexed_component(TEXCOORD2, 3), TEXCOORD2_3);
    EXPECT_EQ(make_indexed_component(ATTRIB1, 0), ATTRIB1);
    // Each wrapper expects one exception type. In both cases the message is the function's name.
    auto out_of_range = [](VertexComponent c, unsigned i) {
        return thrown_text<std::out_of_range>([&] { make_indexed_component(c, i); });
    };
    auto invalid = [](VertexComponent c, unsigned i) {
        return thrown_text<std::invalid_argument>([&] { make_indexed_component(c, i); });
    };
    EXPECT_EQ(out_of_range(TEXCOORD2, 7), "make_indexed_component");
    EXPECT_EQ(out_of_range(TEXCOORD2, 4), "make_indexed_component");
    EXPECT_EQ(out_of_range(ATTRIB3, 24), "make_indexed_component");
    // Indexing an already indexed component is an invalid argument, even with index 0 as for
    // ATTRIB3_1. So is indexing a component that takes no index, such as VERTEX3 or COLOR4_UBYTE.
    // An index past the limit is out of range instead.
    EXPECT_EQ(invalid(TEXCOORD2_1, 1), "make_indexed_component");
    EXPECT_EQ(invalid(ATTRIB3_1, 0), "make_indexed_component");
    EXPECT_EQ(invalid(VERTEX3, 0), "make_indexed_component");
    EXPECT_EQ(invalid(COLOR4_UBYTE, 1), "make_indexed_component");
}

TEST(VertexFormats, StrideAndOffsets)
{
    // Stride counts words: VERTEX3 3 + NORMAL3 3 + COLOR4_UBYTE 1 + TEXCOORD2 2 = 9. So the colour
    // starts at word 6 and the texture coordinate at word 7.
    const VertexFormat format = (VERTEX3, NORMAL3, COLOR4_UBYTE, TEXCOORD2);
    ASSERT_EQ(format.size(), 4u);
    EXPECT_EQ(format.stride(), 9u);
    EXPECT_EQ(format.offset(VERTEX2), 0);
    EXPECT_EQ(format.offset(VERTEX4), -1) << "fewer words than asked";
    EXPECT_EQ(format.offset(COLOR4_UBYTE), 6);
    // Asking for fewer components of a present semantic gives that semantic's offset, so TEXCOORD1
    // finds TEXCOORD2 at 7. TEXCOORD3 asks for more than is stored and gets -1.
    EXPECT_EQ(format.offset(TEXCOORD1), 7);
    EXPECT_EQ(format.offset(TEXCOORD3), -1);
    EXPECT_EQ(format.offset(TANGENT3), -1);
    EXPECT_EQ(VertexFormat().stride(), 0u);
    EXPECT_TRUE(VertexFormat().empty());

    // An unsigned after a component indexes the component just added. So this holds VERTEX2,
    // TEXCOORD2_1 and ATTRIB4_17, and TEXCOORD2_1 starts after the two words of VERTEX2.
    const VertexFormat indexed = (VERTEX2, TEXCOORD2, 1, ATTRIB4, 17);
    ASSERT_EQ(indexed.size(), 3u);
    EXPECT_EQ(indexed[1], TEXCOORD2_1);
    EXPECT_EQ(indexed[2], ATTRIB4_17);
    EXPECT_EQ(indexed.offset(TEXCOORD2_1), 2);
}

TEST(VertexFormats, Limits)
{
    VertexFormat format;
    // Fifteen one-word attributes fill the format to its limit. A sixteenth component then throws
    // and leaves the size at 15.
    for (unsigned i = 0; i < 15; ++i)
        format = (format, ATTRIB1);
    EXPECT_EQ(format.size(), 15u);
    EXPECT_EQ(format.stride(), 15u);
    EXPECT_EQ(thrown_text<invalid_operation>([&] { format = (format, VERTEX2); }), "VertexFormat::operator,");
    EXPECT_EQ(format.size(), 15u);

    // An index with no component before it to apply to is rejected as an invalid operation.
    EXPECT_EQ(thrown_text<invalid_operation>([] { (void)(VertexFormat(), 1u); }), "VertexFormat::operator,");

    // A failed index leaves the operand as it was.
    const VertexFormat before = (VERTEX3, TEXCOORD2);
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { (void)(before, 9u); }), "make_indexed_component");
    EXPECT_EQ(before[1], TEXCOORD2);
}

} // namespace
} // namespace Orv::GL
