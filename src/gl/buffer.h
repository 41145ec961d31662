#pragma once
// An OpenGL buffer object with a fixed binding type, into which vertex
// arrays, index batches, uniform blocks and pixel transfers are packed.
//
// Owns one GL buffer name. The engine keeps one record per binding type of
// the buffer it last bound there: binding the recorded buffer again makes no
// GL call, and a buffer that is destroyed while recorded is unbound first.
// Edits go through direct state access when the context has it (no binding
// changes); otherwise the buffer is bound to its own type for the edit and
// the previous binding of that type is restored, also when the edit throws.
// The path is chosen at the first use and kept.
//
// While a VertexSetup is bound, the ELEMENT_ARRAY_BUFFER binding is its index
// buffer: current gives that buffer, binding it makes no call, and any other
// change of the element binding is refused (so, without direct state access,
// are edits of other element buffers). The record itself stays untouched
// until the setup is unbound.
//
// Needs a current context from construction on; GL thread only.
//
// Errors: unsupported_extension naming the extension a type needs
// (GL_ARB_vertex_buffer_object for all, GL_ARB_pixel_buffer_object for the
// pixel types, GL_ARB_uniform_buffer_object for UNIFORM_BUFFER), when built
// or bound to that type; std::invalid_argument "Buffer::binding" for a value
// that is none of the five types; invalid_operation "Buffer::map" when the
// context cannot map buffers or OpenGL gives no mapping; invalid_operation
// "Buffer::bind_to(ELEMENT_ARRAY_BUFFER)" and
// "Buffer::unbind_from(ELEMENT_ARRAY_BUFFER)" for element binding changes
// while a vertex setup is bound.

#include "gl/bind_restore.h"
#include "gl/opengl.h"

#include <memory>

namespace Orv::GL {

class BufferRange;

// The OpenGL enumerants themselves.
enum BufferType : GLenum {
    ARRAY_BUFFER = GL_ARRAY_BUFFER,
    ELEMENT_ARRAY_BUFFER = GL_ELEMENT_ARRAY_BUFFER,
    PIXEL_PACK_BUFFER = GL_PIXEL_PACK_BUFFER,
    PIXEL_UNPACK_BUFFER = GL_PIXEL_UNPACK_BUFFER,
    UNIFORM_BUFFER = GL_UNIFORM_BUFFER
};

enum BufferUsage : GLenum {
    STREAM_DRAW = GL_STREAM_DRAW,
    STREAM_READ = GL_STREAM_READ,
    STREAM_COPY = GL_STREAM_COPY,
    STATIC_DRAW = GL_STATIC_DRAW,
    STATIC_READ = GL_STATIC_READ,
    STATIC_COPY = GL_STATIC_COPY,
    DYNAMIC_DRAW = GL_DYNAMIC_DRAW,
    DYNAMIC_READ = GL_DYNAMIC_READ,
    DYNAMIC_COPY = GL_DYNAMIC_COPY
};

enum BufferAccess : GLenum {
    READ_ONLY = GL_READ_ONLY,
    WRITE_ONLY = GL_WRITE_ONLY,
    READ_WRITE = GL_READ_WRITE
};

class Buffer {
public:
    // Usage STATIC_DRAW, no storage. Requires the type's extensions.
    explicit Buffer(BufferType type);
    ~Buffer();
    Buffer(const Buffer &) = delete;
    Buffer &operator=(const Buffer &) = delete;

    BufferType get_type() const { return type; }
    BufferUsage get_usage() const { return usage; }
    GLuint get_id() const { return id; }
    // Bytes of the storage last allocated by data.
    unsigned get_size() const { return size; }

    // Takes effect at the next data.
    void set_usage(BufferUsage u) { usage = u; }
    // (Re)allocates size bytes, filled from data unless it is null.
    void data(unsigned size, const void *data);
    // Unchecked: OpenGL refuses a range beyond the storage.
    void sub_data(unsigned offset, unsigned size, const void *data);
    // Maps the whole storage until unmap. With GL_ARB_map_buffer_range an
    // access value other than the three maps with no access bits, which
    // OpenGL refuses. invalid_operation "Buffer::map" when there is no way
    // to map or no mapping results; never null.
    void *map(BufferAccess access);
    // False when OpenGL reports the contents lost while mapped. Without
    // direct state access and GL_OES_mapbuffer nothing can have been mapped:
    // true, with no GL call.
    bool unmap();

    // Binds unless the type's record holds this buffer already. Another type
    // than the buffer's own needs that type's extensions.
    void bind_to(BufferType type) const;
    // Unbinds the type when its record holds a buffer.
    static void unbind_from(BufferType type);
    // unbind_from in the shape of a scope guard's callback; the pointer is
    // ignored.
    template<BufferType type>
    static void unbind_from_type(const Buffer *)
    {
        unbind_from(type);
    }
    // What is bound to the type, or null; for ELEMENT_ARRAY_BUFFER the bound
    // vertex setup's index buffer while there is one.
    static const Buffer *current(BufferType type);
    // The type's record, and storing it without a GL call (for code that
    // changes the binding itself); set_current is false when it held that
    // buffer already. Neither looks at vertex setups.
    static const Buffer *binding(BufferType type);
    static bool set_current(BufferType type, const Buffer *buffer);

    // Throws unsupported_extension when the context lacks what a buffer
    // bound to the type needs; a value outside the five types needs only
    // GL_ARB_vertex_buffer_object here.
    static void require(BufferType type);

    // A window of the storage; see BufferRange for its checks.
    std::unique_ptr<BufferRange> create_range(unsigned offset, unsigned size);

private:
    BufferType type;
    BufferUsage usage = STATIC_DRAW;
    GLuint id = 0;
    unsigned size = 0;
};

// A buffer is bound per type: BindRestore<Buffer> restore(&buffer, type).
template<>
struct BindRule<Buffer> {
    BufferType type;

    const Buffer *current() const { return Buffer::current(type); }
    void bind(const Buffer *buffer) const
    {
        if (buffer)
            buffer->bind_to(type);
        else
            Buffer::unbind_from(type);
    }
};

} // namespace Orv::GL
