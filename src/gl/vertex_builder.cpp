#include "gl/vertex_builder.h"

namespace Orv::GL {

VertexBuilder::Vector4 VertexBuilder::transform(const Vector4 &v) const
{
    const Matrix &m = matrix.top();
    Vector4 out;
    for (unsigned r = 0; r < 4; ++r)
        out[r] = m(r, 0) * v.x + m(r, 1) * v.y + m(r, 2) * v.z + m(r, 3) * v.w;
    return out;
}

void VertexBuilder::normal(float x, float y, float z)
{
    const Vector4 n = transform(Vector4(x, y, z, 0.0f));
    current_normal = Vector3(n.x, n.y, n.z);
}

} // namespace Orv::GL
