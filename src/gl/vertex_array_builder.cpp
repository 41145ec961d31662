#include "gl/vertex_array_builder.h"

#include "gl/vertex_array.h"

#include <cstdint>
#include <cstring>

namespace Orv::GL {

namespace {

// Truncated as a cast would, but defined for every float.
std::uint32_t channel_byte(float c)
{
    const float v = c * 255.0f;
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return std::uint32_t(v);
}

void copy_words(float *to, const VertexBuilder::Vector4 &from, unsigned words)
{
    for (unsigned i = 0; i < words; ++i)
        to[i] = from[i];
}

} // namespace

void VertexArrayBuilder::vertex_(const Vector4 &position)
{
    float *out = array.append();
    for (VertexComponent c: array.get_format()) {
        const unsigned words = get_component_size(c);
        const unsigned semantic = get_component_semantic(c);
        if (c == COLOR4_UBYTE) {
            const std::uint32_t rgba = channel_byte(current_color.x) | channel_byte(current_color.y) << 8 |
                                       channel_byte(current_color.z) << 16 | channel_byte(current_color.w) << 24;
            std::memcpy(out, &rgba, sizeof rgba);
        } else if (c == NORMAL3) {
            out[0] = current_normal.x;
            out[1] = current_normal.y;
            out[2] = current_normal.z;
        } else if (semantic == 3) {
            copy_words(out, current_color, words);
        } else if (semantic == 0) {
            copy_words(out, position, words);
        } else if (semantic >= 8 && semantic < 12) {
            copy_words(out, texc[semantic - 8], words);
        } else if (semantic >= 16) {
            copy_words(out, attr[semantic - 16], words);
        } else {
            copy_words(out, attr[semantic], words);
        }
        out += words;
    }
}

} // namespace Orv::GL
