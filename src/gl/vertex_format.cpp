/*
 * Builds and queries vertex layouts. The comma operators copy a format and either append a
 * component or index the last one. stride and offset walk the component bytes by size, and
 * operator>> parses data-file tokens into bytes. Indexed bytes are computed as base plus 4 per
 * index, but make_indexed_component and the parser accept different ranges.
 */
#include "gl/vertex_format.h"

#include "gl/exceptions.h"
#include "strings/format.h"

#include <stdexcept>
#include <string>

namespace Orv::GL {

namespace {

// The highest generic index whose semantic fits the six bits.
constexpr unsigned max_attribute_token_index = 47;

bool is_digit_between(char c, char low, char high)
{
    return c >= low && c <= high;
}

VertexComponent component_of(unsigned value)
{
    return static_cast<VertexComponent>(value);
}

} // namespace

VertexComponent make_indexed_component(VertexComponent c, unsigned index)
{
    unsigned max_index;
    // Only the unindexed bases pass; TEXCOORD2_1 lies above TEXCOORD4 and throws invalid_argument.
    if (c >= TEXCOORD1 && c <= TEXCOORD4)
        max_index = 3;
    else if (c >= ATTRIB1 && c <= ATTRIB4)
        max_index = 23;
    else
        throw std::invalid_argument("make_indexed_component");
    if (index > max_index)
        throw std::out_of_range("make_indexed_component");
    // (TEXCOORD2, 1) gives 33 + 4 = 37, which is TEXCOORD2_1.
    return component_of(c + 4 * index);
}

VertexFormat::VertexFormat(VertexComponent c) : count(1)
{
    components[0] = c;
}

VertexFormat VertexFormat::operator,(VertexComponent c) const
{
    if (count >= MAX_COMPONENTS)
        throw invalid_operation("VertexFormat::operator,");
    VertexFormat result = *this;
    result.components[result.count++] = c;
    return result;
}

VertexFormat VertexFormat::operator,(unsigned index) const
{
    if (!count)
        throw invalid_operation("VertexFormat::operator,");
    VertexFormat result = *this;
    // This replaces rather than appends: the index rewrites the last component's byte.
    result.components[count - 1] = make_indexed_component(components[count - 1], index);
    return result;
}

unsigned VertexFormat::stride() const
{
    // VERTEX3, NORMAL3, TEXCOORD2 sums to 3 + 3 + 2 = 8.
    unsigned words = 0;
    for (VertexComponent c: *this)
        words += get_component_size(c);
    return words;
}

int VertexFormat::offset(VertexComponent wanted) const
{
    int words = 0;
    for (VertexComponent c: *this) {
        // Only the first component of a semantic is checked. In VERTEX3, NORMAL3, COLOR4_UBYTE,
        // offset(NORMAL3) is 3, but offset(COLOR4_FLOAT) is −1 because the one-word colour is too
        // short.
        if (get_component_semantic(c) == get_component_semantic(wanted))
            return get_component_size(c) < get_component_size(wanted) ? -1 : words;
        words += int(get_component_size(c));
    }
    return -1;
}

void operator>>(const LexicalConverter &c, VertexComponent &component)
{
    const std::string &text = c.get();
    const std::size_t n = text.size();
    // Returns the exception rather than throwing it, so each branch writes throw fail().
    auto fail = [&text]() { return lexical_error(format("conversion of '%s' to VertexComponent", text)); };

    if (n == 7 && text.starts_with("VERTEX") && is_digit_between(text[6], '2', '4'))
        component = component_of(VERTEX2 + (text[6] - '2'));
    else if (text == "NORMAL3")
        component = NORMAL3;
    else if (n == 12 && text.starts_with("COLOR") && is_digit_between(text[5], '3', '4') && text.ends_with("_FLOAT"))
        component = text[5] == '3' ? COLOR3_FLOAT : COLOR4_FLOAT;
    else if (text == "COLOR4_UBYTE")
        component = COLOR4_UBYTE;
    else if (text == "TANGENT3")
        component = TANGENT3;
    else if (text == "BINORMAL3")
        component = BINORMAL3;
    else if (n > 8 && text.starts_with("TEXCOORD") && is_digit_between(text[8], '1', '4')) {
        // The size digit minus one; "TEXCOORD2_5" gives 32 + 1 + 20 = 53, which is TEXCOORD2_5.
        const unsigned size = text[8] - '1';
        // Takes the plain form when nothing follows; a "_u" suffix may name units 0 to 7, beyond
        // the 3 that make_indexed_component allows.
        if (n == 9)
            component = component_of(TEXCOORD1 + size);
        else if (n == 11 && text[9] == '_' && is_digit_between(text[10], '0', '7'))
            component = component_of(TEXCOORD1 + size + 4 * unsigned(text[10] - '0'));
        else
            throw fail();
    } else if (n > 8 && text.starts_with("ATTRIB") && is_digit_between(text[6], '1', '4') && text[7] == '_') {
        unsigned index;
        try {
            // Everything after the underscore must convert to unsigned; n > 8 guarantees at least
            // one character there.
            index = lexical_cast<unsigned>(text.substr(8));
        } catch (const lexical_error &) {
            // Rethrown with this function's message, which names the whole token.
            throw fail();
        }
        // A larger index would run out of the component byte.
        if (index > max_attribute_token_index)
            throw fail();
        // "ATTRIB4_17" gives 64 + 3 + 68 = 135; index 47 with size 4 reaches 255.
        component = component_of(ATTRIB1 + unsigned(text[6] - '1') + 4 * index);
    } else
        throw fail();
}

} // namespace Orv::GL
