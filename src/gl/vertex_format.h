#pragma once
// The layout of one vertex: a short list of one-byte components, each a
// semantic (position, normal, colour, tangent, binormal, texture coordinates
// of a unit, generic attribute of an index) and a size of one to four 32-bit
// words, stored one after the other.
//
// A component byte holds the size − 1 in bits 0-1 and the semantic in bits
// 2-7: 0 position, 2 normal, 3 colour, 4 tangent, 5 binormal, 8-15 texture
// units 0-7, 16-63 generic attributes 0-47. COLOR4_UBYTE is the one word of
// four unsigned bytes; every other component holds floats. Formats are
// written as comma chains: (VERTEX3, NORMAL3, TEXCOORD2, 1) is VERTEX3,
// NORMAL3, TEXCOORD2_1.
//
// Plain values with no GL calls. Errors: invalid_operation
// "VertexFormat::operator," for a 16th component or an index with no
// component before it; std::out_of_range and std::invalid_argument
// "make_indexed_component"; lexical_error "conversion of '<text>' to
// VertexComponent" for a token that names no component.

#include "strings/lexical.h"

#include <array>
#include <cstdint>

namespace Orv::GL {

enum VertexComponent : std::uint8_t {
    VERTEX2 = 1,
    VERTEX3 = 2,
    VERTEX4 = 3,
    NORMAL3 = 10,
    COLOR4_UBYTE = 12,
    COLOR3_FLOAT = 14,
    COLOR4_FLOAT = 15,
    TANGENT3 = 18,
    BINORMAL3 = 22,
    // TEXCOORDn_i = TEXCOORDn + 4·i
    TEXCOORD1 = 32, TEXCOORD2, TEXCOORD3, TEXCOORD4,
    TEXCOORD1_1, TEXCOORD2_1, TEXCOORD3_1, TEXCOORD4_1,
    TEXCOORD1_2, TEXCOORD2_2, TEXCOORD3_2, TEXCOORD4_2,
    TEXCOORD1_3, TEXCOORD2_3, TEXCOORD3_3, TEXCOORD4_3,
    TEXCOORD1_4, TEXCOORD2_4, TEXCOORD3_4, TEXCOORD4_4,
    TEXCOORD1_5, TEXCOORD2_5, TEXCOORD3_5, TEXCOORD4_5,
    TEXCOORD1_6, TEXCOORD2_6, TEXCOORD3_6, TEXCOORD4_6,
    TEXCOORD1_7, TEXCOORD2_7, TEXCOORD3_7, TEXCOORD4_7,
    // ATTRIBn_i = ATTRIBn + 4·i; indices from 24 on have values but no names
    ATTRIB1 = 64, ATTRIB2, ATTRIB3, ATTRIB4,
    ATTRIB1_1, ATTRIB2_1, ATTRIB3_1, ATTRIB4_1,
    ATTRIB1_2, ATTRIB2_2, ATTRIB3_2, ATTRIB4_2,
    ATTRIB1_3, ATTRIB2_3, ATTRIB3_3, ATTRIB4_3,
    ATTRIB1_4, ATTRIB2_4, ATTRIB3_4, ATTRIB4_4,
    ATTRIB1_5, ATTRIB2_5, ATTRIB3_5, ATTRIB4_5,
    ATTRIB1_6, ATTRIB2_6, ATTRIB3_6, ATTRIB4_6,
    ATTRIB1_7, ATTRIB2_7, ATTRIB3_7, ATTRIB4_7,
    ATTRIB1_8, ATTRIB2_8, ATTRIB3_8, ATTRIB4_8,
    ATTRIB1_9, ATTRIB2_9, ATTRIB3_9, ATTRIB4_9,
    ATTRIB1_10, ATTRIB2_10, ATTRIB3_10, ATTRIB4_10,
    ATTRIB1_11, ATTRIB2_11, ATTRIB3_11, ATTRIB4_11,
    ATTRIB1_12, ATTRIB2_12, ATTRIB3_12, ATTRIB4_12,
    ATTRIB1_13, ATTRIB2_13, ATTRIB3_13, ATTRIB4_13,
    ATTRIB1_14, ATTRIB2_14, ATTRIB3_14, ATTRIB4_14,
    ATTRIB1_15, ATTRIB2_15, ATTRIB3_15, ATTRIB4_15,
    ATTRIB1_16, ATTRIB2_16, ATTRIB3_16, ATTRIB4_16,
    ATTRIB1_17, ATTRIB2_17, ATTRIB3_17, ATTRIB4_17,
    ATTRIB1_18, ATTRIB2_18, ATTRIB3_18, ATTRIB4_18,
    ATTRIB1_19, ATTRIB2_19, ATTRIB3_19, ATTRIB4_19,
    ATTRIB1_20, ATTRIB2_20, ATTRIB3_20, ATTRIB4_20,
    ATTRIB1_21, ATTRIB2_21, ATTRIB3_21, ATTRIB4_21,
    ATTRIB1_22, ATTRIB2_22, ATTRIB3_22, ATTRIB4_22,
    ATTRIB1_23, ATTRIB2_23, ATTRIB3_23, ATTRIB4_23,
};

// Words of a component, 1 to 4.
constexpr unsigned get_component_size(VertexComponent c) { return (c & 3) + 1; }
constexpr unsigned get_component_semantic(VertexComponent c) { return c >> 2; }
// The GL vertex attribute that feeds it: the semantic below 16, else the
// generic index. A generic attribute with a named semantic's index shares
// its attribute.
constexpr unsigned get_attribute_index(VertexComponent c)
{
    const unsigned semantic = get_component_semantic(c);
    return semantic < 16 ? semantic : semantic - 16;
}

// TEXCOORD1-4 with a unit up to 3 and ATTRIB1-4 with an index up to 23 give
// the indexed component; std::out_of_range "make_indexed_component" for a
// larger index, std::invalid_argument for any other component.
VertexComponent make_indexed_component(VertexComponent c, unsigned index);

class VertexFormat {
public:
    static constexpr unsigned MAX_COMPONENTS = 15;

    VertexFormat() = default;
    VertexFormat(VertexComponent c);

    // A copy with the component appended.
    VertexFormat operator,(VertexComponent c) const;
    // A copy whose last component is indexed (make_indexed_component).
    VertexFormat operator,(unsigned index) const;

    bool empty() const { return count == 0; }
    unsigned size() const { return count; }
    VertexComponent operator[](unsigned i) const { return components[i]; }
    const VertexComponent *begin() const { return components.data(); }
    const VertexComponent *end() const { return components.data() + count; }

    // Words per vertex.
    unsigned stride() const;
    // The word offset of the first component of c's semantic, or −1 when
    // there is none or it has fewer words than c.
    int offset(VertexComponent c) const;

private:
    std::uint8_t count = 0;
    std::array<VertexComponent, MAX_COMPONENTS> components{};
};

// The first component of a chain makes the format.
inline VertexFormat operator,(VertexComponent a, VertexComponent b)
{
    return (VertexFormat(a), b);
}
inline VertexFormat operator,(VertexComponent c, unsigned index)
{
    return (VertexFormat(c), index);
}

// The tokens of data files: "VERTEX3", "COLOR4_UBYTE", "TEXCOORD2_1",
// "ATTRIB4_17" and so on, spelled exactly.
void operator>>(const LexicalConverter &c, VertexComponent &component);

} // namespace Orv::GL
