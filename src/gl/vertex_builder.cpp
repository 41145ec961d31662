#include "gl/vertex_builder.h"

namespace Orv::GL {

VertexBuilder::Vector4 VertexBuilder::transform(const Vector4 &v) const
{
    // Column by column, so that the four rows go together; each row still
    // sums its products in column order, as the plain product does.
    const float *m = matrix.top().data();
    float out[4];
    for (unsigned r = 0; r < 4; ++r)
        out[r] = m[r] * v.x;
    for (unsigned r = 0; r < 4; ++r)
        out[r] += m[4 + r] * v.y;
    for (unsigned r = 0; r < 4; ++r)
        out[r] += m[8 + r] * v.z;
    for (unsigned r = 0; r < 4; ++r)
        out[r] += m[12 + r] * v.w;
    return Vector4(out[0], out[1], out[2], out[3]);
}

void VertexBuilder::normal(float x, float y, float z)
{
    const Vector4 n = transform(Vector4(x, y, z, 0.0f));
    current_normal = Vector3(n.x, n.y, n.z);
}

} // namespace Orv::GL
