/*
 * Holds the chainable tbn and fit settings, builds into a mesh through a MeshBuilder offset past
 * its vertices, and turns a face's size into texture scales.
 */
#include "gl/scene/geometry_builder.h"

#include "gl/scene/mesh_builder.h"

namespace Orv::GL {

GeometryBuilder &GeometryBuilder::tbn(bool generate)
{
    generate_tbn = generate;
    return *this;
}

GeometryBuilder &GeometryBuilder::tex_fit(TextureFit fit)
{
    texture_fit = fit;
    return *this;
}

void GeometryBuilder::build(Mesh &mesh) const
{
    MeshBuilder builder(mesh);
    builder.auto_offset();
    build(builder);
}

// STRETCH leaves both scales; for a 4 by 2 face, CROP halves scale_v and WRAP doubles scale_u.
void GeometryBuilder::adjust_texture_scale(float &scale_u, float &scale_v, float size_u, float size_v) const
{
    const bool wide = size_v <= size_u;
    if (texture_fit == CROP) {
        if (wide)
            scale_v *= size_v / size_u;
        else
            scale_u *= size_u / size_v;
    } else if (texture_fit == WRAP) {
        if (wide)
            scale_u *= size_u / size_v;
        else
            scale_v *= size_v / size_u;
    }
}

} // namespace Orv::GL
