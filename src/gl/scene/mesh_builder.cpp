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
    // A batch per primitive would cost two allocations each; the last one
    // is emptied and used again.
    if (spare && spare->get_type() == type) {
        batch = std::move(spare);
        batch->clear();
    } else {
        batch = std::make_unique<Batch>(type);
    }
}

void MeshBuilder::end_()
{
    spare = std::move(batch);
    mesh->add_batch(*spare);
}

void MeshBuilder::element_(unsigned index)
{
    batch->append(index);
}

} // namespace Orv::GL
