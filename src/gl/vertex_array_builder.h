#pragma once
// A VertexBuilder that appends its vertices to a VertexArray, one vertex of
// the array's format per vertex call: position, normal, colour, texture
// coordinates and attributes take the builder's current values, each cut to
// its component's words (VertexBuilder::append_vertex: colour bytes, and
// texture units 4 to 7 sharing the generic attributes 12 to 15).
//
// Appending marks the array dirty and moves what lies behind it in its
// buffer; no GL call. Does not own the array, which must outlive it.

#include "gl/vertex_builder.h"

namespace Orv::GL {

class VertexArray;

class VertexArrayBuilder: public VertexBuilder {
public:
    explicit VertexArrayBuilder(VertexArray &array): array(array) {}

protected:
    void vertex_(const Vector4 &position) override;

private:
    VertexArray &array;
};

} // namespace Orv::GL
