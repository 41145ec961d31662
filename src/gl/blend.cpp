/*
 * Converts blend factors to and from text through a shared token table. Builds blend states whose
 * bind and unbind go through the Bindable record, so binding the bound state again makes no GL
 * calls. Constructors check for the extension an equation needs, once per kind of equation. The
 * shared states are function-local statics, built on their first call.
 */
#include "gl/blend.h"

#include "gl/extensions/ext_blend_minmax.h"
#include "gl/extensions/ext_blend_subtract.h"
#include "gl/require.h"
#include "gl/tokens.h"

namespace Orv::GL {

namespace {

// write_token and read_token both use this table; a factor missing from it has no token.
const Token blend_factor_tokens[] = {
    {"ZERO", ZERO},
    {"ONE", ONE},
    {"SRC_COLOR", SRC_COLOR},
    {"ONE_MINUS_SRC_COLOR", ONE_MINUS_SRC_COLOR},
    {"SRC_ALPHA", SRC_ALPHA},
    {"ONE_MINUS_SRC_ALPHA", ONE_MINUS_SRC_ALPHA},
    {"DST_ALPHA", DST_ALPHA},
    {"ONE_MINUS_DST_ALPHA", ONE_MINUS_DST_ALPHA},
    {"DST_COLOR", DST_COLOR},
    {"ONE_MINUS_DST_COLOR", ONE_MINUS_DST_COLOR},
    {"CONSTANT_COLOR", CONSTANT_COLOR},
    {"ONE_MINUS_CONSTANT_COLOR", ONE_MINUS_CONSTANT_COLOR},
    {"CONSTANT_ALPHA", CONSTANT_ALPHA},
    {"ONE_MINUS_CONSTANT_ALPHA", ONE_MINUS_CONSTANT_ALPHA},
};

} // namespace

void operator<<(LexicalConverter &c, BlendFactor factor)
{
    write_token(c, factor, blend_factor_tokens, "BlendFactor");
}

void operator>>(const LexicalConverter &c, BlendFactor &factor)
{
    factor = static_cast<BlendFactor>(read_token(c, blend_factor_tokens, "BlendFactor"));
}

Blend::Blend() : Blend(FUNC_ADD, ONE, ZERO) {}

Blend::Blend(BlendFactor src_factor, BlendFactor dst_factor) : Blend(FUNC_ADD, src_factor, dst_factor) {}

Blend::Blend(BlendEquation equation, BlendFactor src_factor, BlendFactor dst_factor)
    : equation(equation), src_factor(src_factor), dst_factor(dst_factor)
{
    // Each Require is a static, so only the first MIN or MAX state and the first subtracting state
    // pay for the check; a failed check is repeated at the next such construction.
    if (equation == MIN || equation == MAX) {
        static const Require minmax(EXT_blend_minmax);
    } else if (equation == FUNC_SUBTRACT || equation == FUNC_REVERSE_SUBTRACT) {
        static const Require subtract(EXT_blend_subtract);
    }
}

void Blend::bind() const
{
    // false when this state is already the recorded one, so GL already matches it.
    if (!set_current(this))
        return;
    glEnable(GL_BLEND);
    // Without the minmax extension no equation is sent at all.
    if (EXT_blend_minmax)
        glBlendEquation(equation);
    glBlendFunc(src_factor, dst_factor);
}

void Blend::unbind()
{
    // Only a recorded state leads to glDisable, so two unbinds in a row make one GL call.
    if (set_current(nullptr))
        glDisable(GL_BLEND);
}

void Blend::unbind_forwarder(const Blend *)
{
    unbind();
}

const Blend &Blend::alpha()
{
    static const Blend blend(FUNC_ADD, SRC_ALPHA, ONE_MINUS_SRC_ALPHA);
    return blend;
}

const Blend &Blend::additive()
{
    static const Blend blend(FUNC_ADD, ONE, ONE);
    return blend;
}

const Blend &Blend::additive_alpha()
{
    static const Blend blend(FUNC_ADD, SRC_ALPHA, ONE);
    return blend;
}

} // namespace Orv::GL
