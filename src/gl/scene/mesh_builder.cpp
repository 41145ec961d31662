/*
 * Feeds a PrimitiveBuilder's output into a mesh: begin_ empties the shared index list, element_
 * collects indices, and end_ hands the list to the mesh as one primitive.
 */
#include "gl/scene/mesh_builder.h"

#include "gl/scene/mesh.h"

namespace Orv::GL {

MeshBuilder::MeshBuilder(Mesh &mesh) : PrimitiveBuilder(mesh.vertices), mesh(&mesh) {}

MeshBuilder::~MeshBuilder() = default;

void MeshBuilder::auto_offset()
{
    offset(mesh->get_n_vertices());
}

void MeshBuilder::begin_()
{
    indices.clear();
}

void MeshBuilder::end_()
{
    mesh->add_primitive(type, indices);
}

void MeshBuilder::element_(unsigned index)
{
    indices.push_back(index);
}

} // namespace Orv::GL
