#pragma once
// Comparison functions, as in depth testing.

#include "gl/opengl.h"
#include "strings/lexical.h"

namespace Orv::GL {

enum Predicate : GLenum {
    NEVER = GL_NEVER,
    LESS = GL_LESS,
    EQUAL = GL_EQUAL,
    LEQUAL = GL_LEQUAL,
    GREATER = GL_GREATER,
    NOTEQUAL = GL_NOTEQUAL,
    GEQUAL = GL_GEQUAL,
    ALWAYS = GL_ALWAYS
};

// The token ("LEQUAL"), or "Predicate(0x208)" for a value without one.
void operator<<(LexicalConverter &c, Predicate predicate);
// Exact tokens only; lexical_error "conversion of '<text>' to Predicate".
void operator>>(const LexicalConverter &c, Predicate &predicate);

} // namespace Orv::GL
