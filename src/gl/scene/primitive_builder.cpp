#include "gl/scene/primitive_builder.h"

#include "gl/exceptions.h"
#include "gl/vertex_array.h"

#include <cstdint>
#include <stdexcept>

namespace Orv::GL {

PrimitiveBuilder::PrimitiveBuilder(VertexArray &array) : array(&array), builder(array) {}

void PrimitiveBuilder::begin(PrimitiveType t)
{
    if (in_primitive)
        throw invalid_operation("PrimitiveBuilder::begin");
    const PrimitiveType previous = type;
    type = t;
    in_primitive = true;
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
    return stride ? array->size() / stride : 0;
}

void PrimitiveBuilder::vertex_(const Vector4 &position)
{
    builder.append(current_normal, current_color, texc, attr, position);
    if (in_primitive)
        element_(vertex_count() - 1);
}

void PrimitiveBuilder::Appender::append(const VertexBuilder::Vector3 &normal, const Vector4 &color,
                                        const std::map<unsigned, Vector4> &texcoords,
                                        const std::map<unsigned, Vector4> &attributes, const Vector4 &position)
{
    current_normal = normal;
    current_color = color;
    for (const auto &[unit, value]: texcoords)
        texc[unit] = value;
    for (const auto &[index, value]: attributes)
        attr[index] = value;
    vertex_(position);
}

} // namespace Orv::GL
