#pragma once
// A PrimitiveBuilder that writes into a mesh: vertices go to the end of the
// mesh's vertex array, and each primitive becomes a batch given to
// Mesh::add_batch when it ends (which may join it onto the last batch).
//
// Gathers the open primitive's elements in a list of its own, which the
// mesh joins as it would a batch holding them; a primitive still open when
// the builder is destroyed is dropped, not added. Does not own the mesh,
// which must outlive the builder. Makes no GL call; what add_batch throws
// passes through, and the primitive is closed then.

#include "gl/scene/primitive_builder.h"

#include <vector>

namespace Orv::GL {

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
    // Its storage serves every primitive.
    std::vector<unsigned> indices;
};

} // namespace Orv::GL
