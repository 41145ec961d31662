#pragma once
// A VertexBuilder that groups its vertices into primitives: begin opens a
// primitive of one type, every vertex emitted inside it also becomes its
// next element, element reuses an earlier vertex (counted from the index
// offset), and end closes it. Subclasses decide where a primitive goes
// (MeshBuilder into a mesh's batches, Immediate onto the screen).
//
// Each vertex is appended to the array in the array's format from the
// current normal, colour, texture units and attributes, as a
// VertexArrayBuilder fed the same calls would append it. The automatic
// element of a vertex is its own index, without the offset.
//
// Does not own the array, which must outlive the builder. Makes no GL call
// itself. Errors leave the builder unchanged: invalid_operation
// "PrimitiveBuilder::begin" inside a primitive, "PrimitiveBuilder::end",
// "PrimitiveBuilder::get_type" and "PrimitiveBuilder::element" outside one;
// std::out_of_range "PrimitiveBuilder::offset" for an offset above the
// vertex count and "PrimitiveBuilder::element" for an index past the last
// vertex.

#include "gl/primitive_type.h"
#include "gl/vertex_builder.h"

namespace Orv::GL {

class VertexArray;

class PrimitiveBuilder: public VertexBuilder {
public:
    explicit PrimitiveBuilder(VertexArray &array);

    void begin(PrimitiveType type);
    // Leaves the primitive before end_ runs, so a failing end_ still
    // closes it.
    void end();
    // o may equal the vertex count: elements then wait for the next vertex.
    void offset(unsigned o);
    void element(unsigned i);
    PrimitiveType get_type() const;

protected:
    // The vertices in the array.
    unsigned vertex_count() const;

    void vertex_(const Vector4 &position) override;
    virtual void begin_() = 0;
    virtual void end_() = 0;
    virtual void element_(unsigned index) = 0;

    VertexArray *array;
    // The type of the open primitive, or of the last one (POINTS before
    // any); end_ runs after in_primitive went false.
    PrimitiveType type = POINTS;
    bool in_primitive = false;
    unsigned index_offset = 0;

private:
    // The array's size and stride at the last vertex, and its vertex count
    // then, which spares a division per vertex.
    unsigned counted_words = 0;
    unsigned counted_stride = 0;
    unsigned counted_vertices = 0;
};

} // namespace Orv::GL
