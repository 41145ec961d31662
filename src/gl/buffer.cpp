/*
 * Wraps one OpenGL buffer name of a fixed main type. For each binding point it keeps a class-wide
 * record of the bound buffer, found through the types table. How buffers are created, filled and
 * mapped is chosen once, on first use, from the extensions. With direct state access, buffers are
 * edited by name; otherwise each call binds the buffer to its own type through BindRestore, which
 * restores the previous binding. While a VertexSetup is bound it holds the ELEMENT_ARRAY_BUFFER
 * binding: binding another buffer there or unbinding throws, and current reports the setup's index
 * buffer.
 */
#include "gl/buffer.h"

#include "gl/buffer_range.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/arb_map_buffer_range.h"
#include "gl/extensions/arb_pixel_buffer_object.h"
#include "gl/extensions/arb_uniform_buffer_object.h"
#include "gl/extensions/arb_vertex_buffer_object.h"
#include "gl/extensions/oes_mapbuffer.h"
#include "gl/require.h"
#include "gl/vertex_setup.h"

#include <cstddef>
#include <iterator>
#include <stdexcept>

namespace Orv::GL {

namespace {

// In the order the destructor releases them.
constexpr BufferType types[] = {ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER, PIXEL_PACK_BUFFER, PIXEL_UNPACK_BUFFER,
                                UNIFORM_BUFFER};

// One entry per element of types, in the same order; null means nothing is recorded for that
// point.
const Buffer *records[std::size(types)] = {};

const Buffer *&record(BufferType type)
{
    for (std::size_t i = 0; i < std::size(types); ++i)
        if (types[i] == type)
            return records[i];
    // The constructor relies on this throw to reject a type before creating a GL name.
    throw std::invalid_argument("Buffer::binding");
}

void *mapped(void *pointer)
{
    // A failed mapping must not reach a caller as an address to write to.
    if (!pointer)
        throw invalid_operation("Buffer::map");
    return pointer;
}

// The bound vertex setup when it holds the type's binding, else null.
const VertexSetup *setup_holding(BufferType type)
{
    // Only the element binding is held by vertex setups; every other type gives null.
    return type == ELEMENT_ARRAY_BUFFER ? VertexSetup::current() : nullptr;
}

GLbitfield access_bits(BufferAccess access)
{
    switch (access) {
    case READ_ONLY:
        return GL_MAP_READ_BIT;
    case WRITE_ONLY:
        return GL_MAP_WRITE_BIT;
    case READ_WRITE:
        return GL_MAP_READ_BIT | GL_MAP_WRITE_BIT;
    }
    // Reached only for a value outside the enumeration, and then no access bit is requested.
    return 0;
}

// One way of making and editing buffers, chosen at the first use.
struct Editing {
    GLuint (*create)();
    void (*data)(const Buffer &, unsigned size, const void *data);
    void (*sub_data)(const Buffer &, unsigned offset, unsigned size, const void *data);
    void *(*map)(const Buffer &, BufferAccess access);
    bool (*unmap)(const Buffer &);
};

// By name, with no binding changes.
namespace named {

GLuint create()
{
    GLuint id = 0;
    glCreateBuffers(1, &id);
    return id;
}

void data(const Buffer &b, unsigned size, const void *data)
{
    glNamedBufferData(b.get_id(), size, data, b.get_usage());
}

void sub_data(const Buffer &b, unsigned offset, unsigned size, const void *data)
{
    glNamedBufferSubData(b.get_id(), offset, size, data);
}

void *map_range(const Buffer &b, BufferAccess access)
{
    // Maps the whole buffer, from offset 0 up to the size recorded by the last data call.
    return mapped(glMapNamedBufferRange(b.get_id(), 0, b.get_size(), access_bits(access)));
}

void *map(const Buffer &b, BufferAccess access)
{
    return mapped(glMapNamedBuffer(b.get_id(), access));
}

bool unmap(const Buffer &b)
{
    return glUnmapNamedBuffer(b.get_id()) != GL_FALSE;
}

} // namespace named

// Bound to the buffer's own type for each call.
namespace bound {

GLuint create()
{
    GLuint id = 0;
    glGenBuffers(1, &id);
    return id;
}

void data(const Buffer &b, unsigned size, const void *data)
{
    // Binds only for the duration of the call; if the buffer is already bound, no bind call is
    // made.
    BindRestore<Buffer> restore(&b, b.get_type());
    glBufferData(b.get_type(), size, data, b.get_usage());
}

void sub_data(const Buffer &b, unsigned offset, unsigned size, const void *data)
{
    BindRestore<Buffer> restore(&b, b.get_type());
    glBufferSubData(b.get_type(), offset, size, data);
}

void *map_range(const Buffer &b, BufferAccess access)
{
    BindRestore<Buffer> restore(&b, b.get_type());
    return mapped(glMapBufferRange(b.get_type(), 0, b.get_size(), access_bits(access)));
}

void *map(const Buffer &b, BufferAccess access)
{
    BindRestore<Buffer> restore(&b, b.get_type());
    return mapped(glMapBuffer(b.get_type(), access));
}

bool unmap(const Buffer &b)
{
    BindRestore<Buffer> restore(&b, b.get_type());
    return glUnmapBuffer(b.get_type()) != GL_FALSE;
}

} // namespace bound

void *cannot_map(const Buffer &, BufferAccess)
{
    throw invalid_operation("Buffer::map");
}

// Nothing can be mapped, so nothing is.
bool nothing_mapped(const Buffer &)
{
    return true;
}

Editing choose_editing()
{
    const bool with_range = bool(ARB_map_buffer_range);
    // Direct state access takes priority, and range mapping is preferred over glMapBuffer in both
    // branches.
    if (ARB_direct_state_access)
        return {named::create, named::data, named::sub_data, with_range ? named::map_range : named::map,
                named::unmap};
    const bool with_map = bool(OES_mapbuffer);
    // Without either mapping extension, map throws invalid_operation and unmap reports success.
    return {bound::create, bound::data, bound::sub_data,
            with_range ? bound::map_range : with_map ? bound::map : cannot_map,
            with_map ? bound::unmap : nothing_mapped};
}

const Editing &editing()
{
    // After this is built, extension availability is not read again for editing.
    static const Editing chosen = choose_editing();
    return chosen;
}

} // namespace

void Buffer::require(BufferType type)
{
    // Every buffer needs vertex buffer objects, and pixel and uniform types each add their own
    // extension. Each Require is a static, so a check that passed is not repeated.
    static const Require vbo(ARB_vertex_buffer_object);
    if (type == PIXEL_PACK_BUFFER || type == PIXEL_UNPACK_BUFFER) {
        static const Require pbo(ARB_pixel_buffer_object);
    } else if (type == UNIFORM_BUFFER) {
        static const Require ubo(ARB_uniform_buffer_object);
    }
}

Buffer::Buffer(BufferType type) : type(type)
{
    require(type);
    record(type); // a type that has no binding cannot be used
    // The name is created only after both checks, so a rejected type leaves no GL object behind.
    id = editing().create();
}

Buffer::~Buffer()
{
    for (BufferType t: types) {
        if (record(t) != this)
            continue;
        // A bound vertex setup holds the element binding: only the record
        // goes, and unbind_from would throw out of the destructor.
        if (setup_holding(t))
            set_current(t, nullptr);
        else
            unbind_from(t);
    }
    // Deleted only after every record naming this buffer has been cleared.
    glDeleteBuffers(1, &id);
}

void Buffer::data(unsigned new_size, const void *data)
{
    editing().data(*this, new_size, data);
    // Recorded only after the upload call returns; sub_data leaves the size unchanged.
    size = new_size;
}

void Buffer::sub_data(unsigned offset, unsigned count, const void *data)
{
    editing().sub_data(*this, offset, count, data);
}

void *Buffer::map(BufferAccess access)
{
    return editing().map(*this, access);
}

bool Buffer::unmap()
{
    return editing().unmap(*this);
}

void Buffer::bind_to(BufferType t) const
{
    // Binding to a type other than the buffer's own needs that type's extension as well.
    if (t != type)
        require(t);
    // The bound vertex setup already holds its index buffer, so binding that buffer makes no call
    // and binding any other buffer throws.
    if (const VertexSetup *setup = setup_holding(t)) {
        if (setup->get_index_buffer() != this)
            throw invalid_operation("Buffer::bind_to(ELEMENT_ARRAY_BUFFER)");
        return;
    }
    // set_current returns false when this buffer is already recorded, which skips glBindBuffer.
    if (set_current(t, this))
        glBindBuffer(t, id);
}

void Buffer::unbind_from(BufferType type)
{
    // Throws before the record is touched, so the setup's element binding stays as it is.
    if (setup_holding(type))
        throw invalid_operation("Buffer::unbind_from(ELEMENT_ARRAY_BUFFER)");
    if (set_current(type, nullptr))
        glBindBuffer(type, 0);
}

const Buffer *Buffer::current(BufferType type)
{
    if (const VertexSetup *setup = setup_holding(type))
        return setup->get_index_buffer();
    // binding, by contrast, always returns this plain record.
    return record(type);
}

const Buffer *Buffer::binding(BufferType type)
{
    return record(type);
}

bool Buffer::set_current(BufferType type, const Buffer *buffer)
{
    const Buffer *&r = record(type);
    if (r == buffer)
        return false;
    r = buffer;
    return true;
}

std::unique_ptr<BufferRange> Buffer::create_range(unsigned offset, unsigned count)
{
    return std::make_unique<BufferRange>(*this, offset, count);
}

} // namespace Orv::GL
