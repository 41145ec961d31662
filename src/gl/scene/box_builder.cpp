/*
 * Emits the box through a PrimitiveBuilder: build sets each face's normal and passes its corner
 * and two edge vectors to build_face, which writes one four-vertex strip.
 */
#include "gl/scene/box_builder.h"

#include "gl/scene/primitive_builder.h"

#include <cmath>

namespace Orv::GL {

namespace {

float length(const BoxBuilder::Vector3 &v)
{
    return std::sqrt(LinAl::dot(v, v));
}

} // namespace

BoxBuilder::BoxBuilder(float width, float height, float depth)
    : origin(-width / 2, -height / 2, -depth / 2), size(width, height, depth)
{
}

BoxBuilder::BoxBuilder(const Vector3 &origin, const Vector3 &size) : origin(origin), size(size) {}

void BoxBuilder::build(PrimitiveBuilder &builder) const
{
    const float ox = origin.x, oy = origin.y, oz = origin.z;
    const float sx = size.x, sy = size.y, sz = size.z;
    builder.normal(1, 0, 0);
    // The edges are ordered so that s1 × s2 points along the normal: here (0, sy, 0) × (0, 0, sz)
    // = (sy·sz, 0, 0), along +x.
    build_face(builder, Vector3(ox + sx, oy, oz), Vector3(0, sy, 0), Vector3(0, 0, sz));
    builder.normal(0, 1, 0);
    build_face(builder, Vector3(ox + sx, oy + sy, oz), Vector3(-sx, 0, 0), Vector3(0, 0, sz));
    builder.normal(-1, 0, 0);
    build_face(builder, Vector3(ox, oy + sy, oz), Vector3(0, -sy, 0), Vector3(0, 0, sz));
    builder.normal(0, -1, 0);
    build_face(builder, Vector3(ox, oy, oz), Vector3(sx, 0, 0), Vector3(0, 0, sz));
    builder.normal(0, 0, 1);
    build_face(builder, Vector3(ox, oy, oz + sz), Vector3(sx, 0, 0), Vector3(0, sy, 0));
    builder.normal(0, 0, -1);
    build_face(builder, Vector3(ox + sx, oy, oz), Vector3(-sx, 0, 0), Vector3(0, sy, 0));
}

void BoxBuilder::build_face(PrimitiveBuilder &builder, const Vector3 &o, const Vector3 &s1, const Vector3 &s2) const
{
    float l1 = 1, l2 = 1;
    // Edge lengths are computed only when tangents or a non-stretching fit need them; otherwise
    // both stay 1.
    if (generate_tbn || texture_fit != STRETCH) {
        l1 = length(s1);
        l2 = length(s2);
    }
    if (generate_tbn) {
        // Unit vectors along the edges: the tangent follows u, the binormal follows v.
        const Vector3 t = s1 / l1, b = s2 / l2;
        builder.tangent(t.x, t.y, t.z);
        builder.binormal(b.x, b.y, b.z);
    }
    float u = 1, v = 1;
    adjust_texture_scale(u, v, l1, l2);

    const auto corner = [&](const Vector3 &p) { builder.vertex(p.x, p.y, p.z); };
    // The vertex order o + s2, o, o + s1 + s2, o + s1 with texcoords (0, v), (0, 0), (u, v), (u,
    // 0) lets the strip's two triangles cover the whole face.
    builder.begin(TRIANGLE_STRIP);
    builder.texcoord(0, v);
    corner(o + s2);
    builder.texcoord(0, 0);
    corner(o);
    builder.texcoord(u, v);
    corner(o + s1 + s2);
    builder.texcoord(u, 0);
    corner(o + s1);
    builder.end();
}

} // namespace Orv::GL
