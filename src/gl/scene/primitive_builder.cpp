/*
 * Keeps the open-primitive state and range checks around the abstract begin_, end_ and element_
 * hooks. Each vertex appended inside a primitive becomes an element with its own index.
 */
#include "gl/scene/primitive_builder.h"

#include "gl/exceptions.h"
#include "gl/vertex_array.h"

#include <cstdint>
#include <stdexcept>

namespace Orv::GL {

PrimitiveBuilder::PrimitiveBuilder(VertexArray &array) : array(&array) {}

void PrimitiveBuilder::begin(PrimitiveType t)
{
    if (in_primitive)
        throw invalid_operation("PrimitiveBuilder::begin");
    const PrimitiveType previous = type;
    type = t;
    in_primitive = true;
    // Type and flag are set before begin_ runs so that it sees the new primitive; on failure both
    // are restored and the builder is left unchanged.
    try {
        begin_();
    } catch (...) {
        type = previous;
        in_primitive = false;
        throw;
    }
}

void PrimitiveBuilder::end()
{
    if (!in_primitive)
        throw invalid_operation("PrimitiveBuilder::end");
    in_primitive = false;
    end_();
}

void PrimitiveBuilder::offset(unsigned o)
{
    if (o > vertex_count())
        throw std::out_of_range("PrimitiveBuilder::offset");
    index_offset = o;
}

void PrimitiveBuilder::element(unsigned i)
{
    if (!in_primitive)
        throw invalid_operation("PrimitiveBuilder::element");
    // In 64 bits, so that a large index cannot wrap around below the count.
    if (std::uint64_t(i) + index_offset >= vertex_count())
        throw std::out_of_range("PrimitiveBuilder::element");
    element_(i + index_offset);
}

PrimitiveType PrimitiveBuilder::get_type() const
{
    if (!in_primitive)
        throw invalid_operation("PrimitiveBuilder::get_type");
    return type;
}

unsigned PrimitiveBuilder::vertex_count() const
{
    const unsigned stride = array->get_stride();
    // A zero stride means no format yet, and it counts as no vertices rather than a division by
    // zero.
    return stride ? array->size() / stride : 0;
}

void PrimitiveBuilder::vertex_(const Vector4 &position)
{
    append_vertex(*array, position);
    if (!in_primitive)
        return;
    const unsigned words = array->size();
    const unsigned stride = array->get_stride();
    // Fast path: the stride is the same and the array is exactly one vertex longer, so the count
    // goes up by one. Otherwise the count is recomputed by division, for example after the array
    // was changed elsewhere.
    if (stride == counted_stride && words == counted_words + stride)
        ++counted_vertices;
    else
        counted_vertices = stride ? words / stride : 0;
    counted_words = words;
    counted_stride = stride;
    element_(counted_vertices - 1);
}

} // namespace Orv::GL
