#pragma once
// Binds a buffer to ARRAY_BUFFER for a scope and leaves ARRAY_BUFFER empty
// when the scope ends, also through an exception, whatever was bound before:
// vertex pointers are taken from the binding while it holds the buffer, and
// nothing afterwards may rely on it.

#include "gl/buffer.h"

namespace Orv::GL {

class ArrayBufferScope {
public:
    explicit ArrayBufferScope(const Buffer &buffer) { buffer.bind_to(ARRAY_BUFFER); }
    ~ArrayBufferScope() { Buffer::unbind_from(ARRAY_BUFFER); }
    ArrayBufferScope(const ArrayBufferScope &) = delete;
    ArrayBufferScope &operator=(const ArrayBufferScope &) = delete;
};

} // namespace Orv::GL
