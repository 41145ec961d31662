/*
 * Reads buffer state straight from OpenGL so tests can check it against the engine's records.
 * contents binds the buffer to GL_COPY_READ_BUFFER through pointers fetched once with
 * get_proc_address, reads its whole size and unbinds. bound_name asks OpenGL which name a binding
 * query holds. binding_query maps each of the five buffer types to its query.
 */
#include "buffer_testing.h"

#include "gl/calls.h"
#include "gl/proc_address.h"

#include <stdexcept>

namespace Orv::GL::Testing {

Bytes contents(const Buffer &buffer)
{
    static const auto bind = reinterpret_cast<PFNGLBINDBUFFERPROC>(get_proc_address("glBindBuffer"));
    static const auto read = reinterpret_cast<PFNGLGETBUFFERSUBDATAPROC>(get_proc_address("glGetBufferSubData"));
    Bytes bytes(buffer.get_size());
    bind(GL_COPY_READ_BUFFER, buffer.get_id());
    read(GL_COPY_READ_BUFFER, 0, GLsizeiptr(bytes.size()), bytes.data());
    bind(GL_COPY_READ_BUFFER, 0);
    return bytes;
}

GLuint bound_name(GLenum binding)
{
    return GLuint(get_i(binding));
}

GLenum binding_query(BufferType type)
{
    switch (type) {
    case ARRAY_BUFFER:
        return GL_ARRAY_BUFFER_BINDING;
    case ELEMENT_ARRAY_BUFFER:
        return GL_ELEMENT_ARRAY_BUFFER_BINDING;
    case PIXEL_PACK_BUFFER:
        return GL_PIXEL_PACK_BUFFER_BINDING;
    case PIXEL_UNPACK_BUFFER:
        return GL_PIXEL_UNPACK_BUFFER_BINDING;
    case UNIFORM_BUFFER:
        return GL_UNIFORM_BUFFER_BINDING;
    }
    // A value outside the five types, such as one cast from another enum, falls out of the switch
    // and throws.
    throw std::invalid_argument("binding_query");
}

} // namespace Orv::GL::Testing
