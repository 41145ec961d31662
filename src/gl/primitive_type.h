#pragma once
// How indices form primitives. QUADS and QUAD_STRIP exist only with the
// fixed-function API: reading their tokens works anywhere, drawing them
// needs require_primitive_type first.

#include "gl/opengl.h"
#include "strings/lexical.h"

namespace Orv::GL {

enum PrimitiveType : GLenum {
    POINTS = GL_POINTS,
    LINES = GL_LINES,
    LINE_LOOP = GL_LINE_LOOP,
    LINE_STRIP = GL_LINE_STRIP,
    TRIANGLES = GL_TRIANGLES,
    TRIANGLE_STRIP = GL_TRIANGLE_STRIP,
    TRIANGLE_FAN = GL_TRIANGLE_FAN,
    QUADS = GL_QUADS,
    QUAD_STRIP = GL_QUAD_STRIP
};

// Exact tokens only; lexical_error "conversion of '<text>' to PrimitiveType".
void operator>>(const LexicalConverter &c, PrimitiveType &type);

// unsupported_extension "GL_ORV_legacy_features" for QUADS and QUAD_STRIP
// on a context without the fixed-function API; other types need nothing.
void require_primitive_type(PrimitiveType type);

} // namespace Orv::GL
