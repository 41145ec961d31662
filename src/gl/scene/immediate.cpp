/*
 * Collects one primitive's element indices and, at its end, draws them as a batch from the
 * client-side vertex array.
 */
#include "gl/scene/immediate.h"

#include "gl/batch.h"
#include "gl/exceptions.h"
#include "gl/scene/mesh.h"
#include "gl/vertex_setup.h"

namespace Orv::GL {

Immediate::Immediate(const VertexFormat &format) : PrimitiveBuilder(vertices), vertices(format) {}

void Immediate::reset()
{
    if (in_primitive)
        throw invalid_operation("Immediate::reset");
    vertices.clear();
    offset(0);
}

void Immediate::begin_()
{
    // Cleared per primitive, so each draw holds only its own elements.
    indices.clear();
}

void Immediate::element_(unsigned index)
{
    indices.push_back(index);
}

void Immediate::end_()
{
    Batch batch(type);
    batch.append(indices);
    Mesh::unbind();
    VertexSetup::unbind();
    vertices.apply(true);
    batch.draw();
}

} // namespace Orv::GL
