#pragma once
// A PrimitiveBuilder that writes into a mesh: vertices go to the end of the
// mesh's vertex array, and each primitive becomes a batch given to
// Mesh::add_batch when it ends (which may join it onto the last batch).
//
// Fills a batch of its own while a primitive is open (keeping it for the
// next primitive of the same type); a primitive
// still open when the builder is destroyed is dropped, not added. Does not
// own the mesh, which must outlive the builder. Makes no GL call; what
// add_batch throws passes through, and the primitive is closed then.

#include "gl/scene/primitive_builder.h"

#include <memory>

namespace Orv::GL {

class Batch;
class Mesh;

class MeshBuilder: public PrimitiveBuilder {
public:
    explicit MeshBuilder(Mesh &mesh);
    ~MeshBuilder() override;

    // Explicit elements count from the next vertex built.
    void auto_offset();

private:
    void begin_() override;
    void end_() override;
    void element_(unsigned index) override;

    Mesh *mesh;
    std::unique_ptr<Batch> batch;
    // The last primitive's batch, added already.
    std::unique_ptr<Batch> spare;
};

} // namespace Orv::GL
