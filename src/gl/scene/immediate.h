#pragma once
// A PrimitiveBuilder that draws each primitive as it ends, from client
// memory through the fixed-function arrays, so it needs a compatibility
// context. Vertices accumulate across primitives until reset; a vertex
// emitted outside a primitive is drawn only when a later primitive names it
// with element.
//
// Owns its vertex array, which lives in no buffer. Before each draw the
// current mesh and vertex setup are unbound, so that neither a vertex array
// object nor an element buffer turns the client pointers into buffer
// offsets. Errors: invalid_operation "Immediate::reset" inside a primitive;
// what VertexArray::apply and Batch::draw throw, from end.

#include "gl/scene/primitive_builder.h"
#include "gl/vertex_array.h"

#include <vector>

namespace Orv::GL {

class VertexFormat;

class Immediate: public PrimitiveBuilder {
public:
    explicit Immediate(const VertexFormat &format);

    // Drops every vertex.
    void reset();

private:
    void begin_() override;
    void end_() override;
    void element_(unsigned index) override;

    // Constructed after the base, which only keeps its address until then.
    VertexArray vertices;
    std::vector<unsigned> indices;
};

} // namespace Orv::GL
