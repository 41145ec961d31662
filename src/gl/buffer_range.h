#pragma once
// A window of a buffer's storage that can be bound to an indexed
// uniform-buffer binding point.
//
// Does not own its buffer, which must outlive it and hold the window when
// it is made. The engine records which range each binding point holds:
// binding a range where it is already bound makes no GL call, and a range
// that is destroyed while bound unbinds every point that holds it. Binding
// a range also binds its buffer to the generic UNIFORM_BUFFER point (as
// OpenGL does), and Buffer's record follows. The two uniform-buffer limits
// are queried once and kept. GL thread only.

#include "gl/buffer.h"

namespace Orv::GL {

class BufferRange {
public:
    // std::out_of_range "BufferRange::BufferRange" unless the window lies
    // within the buffer's storage (an empty window at its end does).
    BufferRange(Buffer &buffer, unsigned offset, unsigned size);
    ~BufferRange();
    BufferRange(const BufferRange &) = delete;
    BufferRange &operator=(const BufferRange &) = delete;

    Buffer &get_buffer() const { return *buffer; }
    unsigned get_offset() const { return offset; }
    unsigned get_size() const { return size; }

    // Writes size bytes from data into the window, as Buffer::sub_data.
    void data(const void *data);

    // Only UNIFORM_BUFFER takes an index: std::invalid_argument
    // "BufferRange::binding" for another type, std::out_of_range
    // "BufferRange::binding" for an index from the number of binding points
    // on. Another type than the buffer's own needs that type's extensions
    // first, as Buffer::bind_to.
    void bind_to(BufferType type, unsigned index) const;
    // Nothing when the point holds no range; the same errors.
    static void unbind_from(BufferType type, unsigned index);
    // The point's record, and storing it without a GL call; set_current is
    // false when it held that range already. The same errors.
    static const BufferRange *binding(BufferType type, unsigned index);
    static bool set_current(BufferType type, unsigned index, const BufferRange *range);

    // GL_MAX_UNIFORM_BUFFER_BINDINGS and GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT.
    static unsigned get_n_uniform_buffer_bindings();
    static unsigned get_uniform_buffer_alignment();

private:
    Buffer *buffer;
    unsigned offset;
    unsigned size;
};

} // namespace Orv::GL
