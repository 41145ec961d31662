#include "gl/scene/mesh_builder.h"

#include "gl/batch.h"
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
    batch = std::make_unique<Batch>(type);
}

void MeshBuilder::end_()
{
    const std::unique_ptr<Batch> done = std::move(batch);
    mesh->add_batch(*done);
}

void MeshBuilder::element_(unsigned index)
{
    batch->append(index);
}

} // namespace Orv::GL
