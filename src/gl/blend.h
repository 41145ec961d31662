#pragma once
// Blend states: an equation and the factors of the incoming fragment and of
// the framebuffer contents.
//
// Binding goes through the class-wide record of the bound state, so binding
// the bound state again makes no GL call and switching between states never
// switches blending off in between. An equation other than FUNC_ADD needs
// its extension when the state is built; the equation is sent only when
// GL_EXT_blend_minmax is there (without it OpenGL only adds). Main (GL)
// thread only.

#include "gl/bindable.h"
#include "gl/opengl.h"
#include "strings/lexical.h"

namespace Orv::GL {

enum BlendEquation : GLenum {
    FUNC_ADD = GL_FUNC_ADD,
    MIN = GL_MIN,
    MAX = GL_MAX,
    FUNC_SUBTRACT = GL_FUNC_SUBTRACT,
    FUNC_REVERSE_SUBTRACT = GL_FUNC_REVERSE_SUBTRACT
};

// The four CONSTANT factors use OpenGL's default blend colour: the engine
// never sets one.
enum BlendFactor : GLenum {
    ZERO = GL_ZERO,
    ONE = GL_ONE,
    SRC_COLOR = GL_SRC_COLOR,
    ONE_MINUS_SRC_COLOR = GL_ONE_MINUS_SRC_COLOR,
    SRC_ALPHA = GL_SRC_ALPHA,
    ONE_MINUS_SRC_ALPHA = GL_ONE_MINUS_SRC_ALPHA,
    DST_ALPHA = GL_DST_ALPHA,
    ONE_MINUS_DST_ALPHA = GL_ONE_MINUS_DST_ALPHA,
    DST_COLOR = GL_DST_COLOR,
    ONE_MINUS_DST_COLOR = GL_ONE_MINUS_DST_COLOR,
    CONSTANT_COLOR = GL_CONSTANT_COLOR,
    ONE_MINUS_CONSTANT_COLOR = GL_ONE_MINUS_CONSTANT_COLOR,
    CONSTANT_ALPHA = GL_CONSTANT_ALPHA,
    ONE_MINUS_CONSTANT_ALPHA = GL_ONE_MINUS_CONSTANT_ALPHA
};

// The token ("SRC_ALPHA"), or "BlendFactor(0x308)" for a value without one.
void operator<<(LexicalConverter &c, BlendFactor factor);
// Exact tokens only; lexical_error "conversion of '<text>' to BlendFactor".
void operator>>(const LexicalConverter &c, BlendFactor &factor);

class Blend: public Bindable<Blend> {
public:
    // FUNC_ADD, ONE, ZERO: the incoming colour unchanged.
    Blend();
    Blend(BlendFactor src_factor, BlendFactor dst_factor);
    // unsupported_extension "GL_EXT_blend_minmax" for MIN and MAX and
    // "GL_EXT_blend_subtract" for the subtractions when missing.
    Blend(BlendEquation equation, BlendFactor src_factor, BlendFactor dst_factor);

    BlendEquation get_equation() const { return equation; }
    BlendFactor get_src_factor() const { return src_factor; }
    BlendFactor get_dst_factor() const { return dst_factor; }

    // glEnable(GL_BLEND), glBlendEquation (with GL_EXT_blend_minmax) and
    // glBlendFunc, unless this state is bound already.
    void bind() const;
    // glDisable(GL_BLEND) when a state is bound; nothing otherwise.
    static void unbind();
    // unbind in the shape of a scope guard's callback; the pointer is ignored.
    static void unbind_forwarder(const Blend *);

    // Shared states, made on first use and kept until exit; the caller does
    // not own them.
    // FUNC_ADD, SRC_ALPHA, ONE_MINUS_SRC_ALPHA: ordinary transparency.
    static const Blend &alpha();
    // FUNC_ADD, ONE, ONE.
    static const Blend &additive();
    // FUNC_ADD, SRC_ALPHA, ONE.
    static const Blend &additive_alpha();

private:
    BlendEquation equation;
    BlendFactor src_factor;
    BlendFactor dst_factor;
};

} // namespace Orv::GL
