#pragma once
// The component types of vertex, index and pixel data, as the OpenGL
// enumerants themselves, so that they pass to OpenGL unchanged.

#include "gl/opengl.h"

namespace Orv::GL {

enum DataType: GLenum {
    BYTE = GL_BYTE,
    UNSIGNED_BYTE = GL_UNSIGNED_BYTE,
    SHORT = GL_SHORT,
    UNSIGNED_SHORT = GL_UNSIGNED_SHORT,
    INT = GL_INT,
    UNSIGNED_INT = GL_UNSIGNED_INT,
    FLOAT = GL_FLOAT,
};

} // namespace Orv::GL
