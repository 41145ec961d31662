#pragma once
// Texture sampling filters and wrap modes, as the OpenGL constants
// themselves, with their data-file tokens.

#include "gl/opengl.h"
#include "strings/lexical.h"

namespace Orv::GL {

enum TextureFilter: GLenum {
    NEAREST = GL_NEAREST,
    LINEAR = GL_LINEAR,
    NEAREST_MIPMAP_NEAREST = GL_NEAREST_MIPMAP_NEAREST,
    NEAREST_MIPMAP_LINEAR = GL_NEAREST_MIPMAP_LINEAR,
    LINEAR_MIPMAP_NEAREST = GL_LINEAR_MIPMAP_NEAREST,
    LINEAR_MIPMAP_LINEAR = GL_LINEAR_MIPMAP_LINEAR,
};

enum TextureWrap: GLenum {
    REPEAT = GL_REPEAT,
    CLAMP_TO_EDGE = GL_CLAMP_TO_EDGE,
    MIRRORED_REPEAT = GL_MIRRORED_REPEAT,
};

// Whether the filter samples mipmap levels.
bool is_mipmapped(TextureFilter filter);

// The token ("LINEAR"), or "TextureFilter(0x...)" for a value without one.
void operator<<(LexicalConverter &c, TextureFilter filter);
// Exact upper-case tokens only; lexical_error
// "conversion of '<text>' to TextureFilter".
void operator>>(const LexicalConverter &c, TextureFilter &filter);
void operator<<(LexicalConverter &c, TextureWrap wrap);
void operator>>(const LexicalConverter &c, TextureWrap &wrap);

} // namespace Orv::GL
