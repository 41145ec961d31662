#include "gl/buffer_range.h"

#include "gl/calls.h"
#include "gl/extensions/arb_uniform_buffer_object.h"

#include <stdexcept>
#include <vector>

namespace Orv::GL {

namespace {

// Indexed by binding point; grows with the highest point used. Constant
// initialised, so it outlives every range destroyed at exit.
std::vector<const BufferRange *> records;

// The record of a checked point, the records grown to hold it.
const BufferRange *&record(BufferType type, unsigned index)
{
    if (type != UNIFORM_BUFFER)
        throw std::invalid_argument("BufferRange::binding");
    if (index >= BufferRange::get_n_uniform_buffer_bindings())
        throw std::out_of_range("BufferRange::binding");
    if (index >= records.size())
        records.resize(index + 1, nullptr);
    return records[index];
}

} // namespace

BufferRange::BufferRange(Buffer &buffer, unsigned offset, unsigned size)
    : buffer(&buffer), offset(offset), size(size)
{
    // Compared without a sum that could wrap past the end.
    if (offset > buffer.get_size() || size > buffer.get_size() - offset)
        throw std::out_of_range("BufferRange::BufferRange");
}

BufferRange::~BufferRange()
{
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i] != this)
            continue;
        records[i] = nullptr;
        // glBindBufferBase empties the generic point as well.
        Buffer::set_current(UNIFORM_BUFFER, nullptr);
        glBindBufferBase(UNIFORM_BUFFER, GLuint(i), 0);
    }
}

void BufferRange::data(const void *data)
{
    buffer->sub_data(offset, size, data);
}

void BufferRange::bind_to(BufferType type, unsigned index) const
{
    if (type != buffer->get_type())
        Buffer::require(type);
    const BufferRange *&r = record(type, index);
    if (r == this)
        return;
    r = this;
    Buffer::set_current(UNIFORM_BUFFER, buffer);
    glBindBufferRange(UNIFORM_BUFFER, index, buffer->get_id(), offset, size);
}

void BufferRange::unbind_from(BufferType type, unsigned index)
{
    const BufferRange *&r = record(type, index);
    if (!r)
        return;
    r = nullptr;
    Buffer::set_current(UNIFORM_BUFFER, nullptr);
    glBindBufferBase(UNIFORM_BUFFER, index, 0);
}

const BufferRange *BufferRange::binding(BufferType type, unsigned index)
{
    return record(type, index);
}

bool BufferRange::set_current(BufferType type, unsigned index, const BufferRange *range)
{
    const BufferRange *&r = record(type, index);
    if (r == range)
        return false;
    r = range;
    return true;
}

unsigned BufferRange::get_n_uniform_buffer_bindings()
{
    static const unsigned n = unsigned(get_i(GL_MAX_UNIFORM_BUFFER_BINDINGS));
    return n;
}

unsigned BufferRange::get_uniform_buffer_alignment()
{
    static const unsigned alignment = unsigned(get_i(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT));
    return alignment;
}

} // namespace Orv::GL
