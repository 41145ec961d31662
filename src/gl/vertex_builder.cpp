/*
 * Turns the builder's current values into vertex words. make_plan maps each format component to a
 * source and a byte count. append_vertex replays that plan into a freshly appended vertex and
 * rebuilds the plan only when the array's format differs from the last one.
 */
#include "gl/vertex_builder.h"

#include "gl/vertex_array.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Orv::GL {

namespace {

// Truncated as a cast would, but defined for every float.
std::uint32_t channel_byte(float c)
{
    const float v = c * 255.0f;
    // NaN fails every comparison, so NaN and anything at or below 0 give 0.
    if (!(v > 0.0f))
        return 0;
    // Clamping before the conversion keeps out-of-range values, +infinity included, away from it;
    // 0.5 gives 127.5, then 127.
    if (v >= 255.0f)
        return 255;
    return std::uint32_t(v);
}

} // namespace

void VertexBuilder::normal(float x, float y, float z)
{
    // A w of 0 leaves out the translation column, and the transformed w is dropped.
    const Vector4 n = transform(Vector4(x, y, z, 0.0f));
    current_normal = Vector3(n.x, n.y, n.z);
}

void VertexBuilder::make_plan(const VertexFormat &format) const
{
    for (unsigned i = 0; i < format.size(); ++i) {
        const VertexComponent c = format[i];
        const unsigned words = get_component_size(c);
        const unsigned semantic = get_component_semantic(c);
        Step &step = plan[i];
        step.bytes = words * sizeof(float);
        if (c == COLOR4_UBYTE) {
            step = {&current_color, 0};
        } else if (c == NORMAL3) {
            step.from = &current_normal;
        } else if (semantic == 3) {
            step.from = &current_color;
        } else if (semantic == 0) {
            step.from = nullptr;
        } else if (semantic >= 8 && semantic < 12) {
            step.from = &texc[semantic - 8];
        } else if (semantic >= 16) {
            step.from = &attr[semantic - 16];
        } else {
            // Semantics 4 and 5 read the tangent and binormal, and 12 to 15 read texture units 4
            // to 7, from attr.
            step.from = &attr[semantic];
        }
    }
    plan_format = format;
}

void VertexBuilder::append_vertex(VertexArray &array, const Vector4 &position) const
{
    const VertexFormat &format = array.get_format();
    // The empty default plan_format makes the first non-empty format build a plan.
    if (format.size() != plan_format.size() || !std::equal(format.begin(), format.end(), plan_format.begin()))
        make_plan(format);
    float *out = array.append();
    for (unsigned i = 0; i < format.size(); ++i) {
        const Step &step = plan[i];
        const void *from = step.from ? step.from : &position;
        // Fixed sizes, so that each copy is a move or two.
        switch (step.bytes) {
        case 0: {
            // Red goes in the lowest byte: (1, 0.5, 0, 1) packs as 0xFF007FFF.
            const std::uint32_t rgba = channel_byte(current_color.x) | channel_byte(current_color.y) << 8 |
                                       channel_byte(current_color.z) << 16 | channel_byte(current_color.w) << 24;
            std::memcpy(out, &rgba, sizeof rgba);
            ++out;
            // Skips the advance below, which would add nothing for 0 bytes.
            continue;
        }
        case 4: std::memcpy(out, from, 4); break;
        case 8: std::memcpy(out, from, 8); break;
        case 12: std::memcpy(out, from, 12); break;
        // Only 16 is left, since bytes is 4 times a size of 1 to 4.
        default: std::memcpy(out, from, 16); break;
        }
        out += step.bytes / sizeof(float);
    }
}

} // namespace Orv::GL
