/*
 * Hands each transformed position to append_vertex for the held array.
 */
#include "gl/vertex_array_builder.h"

namespace Orv::GL {

void VertexArrayBuilder::vertex_(const Vector4 &position)
{
    append_vertex(array, position);
}

} // namespace Orv::GL
