#pragma once
// An axis-aligned box of six faces, each one triangle strip of four
// vertices with its own normal and texture coordinates 0 to 1 (adjusted by
// the texture fit), in the order +x, +y, -x, -y, +z, -z. The first triangle
// of every face is counter-clockwise seen from outside. Makes no GL call.

#include "core/vector.h"
#include "gl/scene/geometry_builder.h"

namespace Orv::GL {

class BoxBuilder: public GeometryBuilder {
public:
    using Vector3 = LinAl::Vector<float, 3>;

    // Centred on the origin.
    BoxBuilder(float width, float height, float depth);
    // From the minimum corner.
    BoxBuilder(const Vector3 &origin, const Vector3 &size);

    using GeometryBuilder::build;
    void build(PrimitiveBuilder &builder) const override;
    // The face o, o + s1, o + s1 + s2, o + s2 under the builder's current
    // normal; s1 runs along u, s2 along v.
    void build_face(PrimitiveBuilder &builder, const Vector3 &o, const Vector3 &s1, const Vector3 &s2) const;

private:
    Vector3 origin;
    Vector3 size;
};

} // namespace Orv::GL
