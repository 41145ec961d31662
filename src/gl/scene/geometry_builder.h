#pragma once
// A generator of geometry in code, written into any PrimitiveBuilder.
//
// The texture fit decides how a face's texture coordinates follow its
// shape: STRETCH maps the texture once over the face, CROP spans the longer
// side and shows part of it along the shorter one, WRAP keeps the aspect
// along the shorter side and repeats along the longer one. Tangents and
// binormals are written only when asked for with tbn.
//
// Not deleted through this base (no virtual destructor): the destructor is
// protected. Makes no GL call.

#include <cstdint>

namespace Orv::GL {

class Mesh;
class PrimitiveBuilder;

class GeometryBuilder {
public:
    enum TextureFit : std::int32_t { STRETCH = 0, CROP = 1, WRAP = 2 };

    GeometryBuilder &tbn(bool generate);
    GeometryBuilder &tex_fit(TextureFit fit);

    virtual void build(PrimitiveBuilder &builder) const = 0;
    // Appends to the mesh, elements counted from its present vertices.
    void build(Mesh &mesh) const;

    // Scales the texture coordinates of a face size_u by size_v for the fit.
    void adjust_texture_scale(float &scale_u, float &scale_v, float size_u, float size_v) const;

protected:
    GeometryBuilder() = default;
    GeometryBuilder(const GeometryBuilder &) = default;
    GeometryBuilder &operator=(const GeometryBuilder &) = default;
    ~GeometryBuilder() = default;

    bool generate_tbn = false;
    TextureFit texture_fit = STRETCH;
};

} // namespace Orv::GL
