/*
 * Reads primitive types from their text and checks, before drawing, that the context has quad
 * primitives.
 */
#include "gl/primitive_type.h"

#include "gl/extensions/orv_legacy_features.h"
#include "gl/require.h"
#include "gl/tokens.h"

namespace Orv::GL {

namespace {

const Token primitive_type_tokens[] = {
    {"POINTS", POINTS},
    {"LINES", LINES},
    {"LINE_LOOP", LINE_LOOP},
    {"LINE_STRIP", LINE_STRIP},
    {"TRIANGLES", TRIANGLES},
    {"TRIANGLE_STRIP", TRIANGLE_STRIP},
    {"TRIANGLE_FAN", TRIANGLE_FAN},
    {"QUADS", QUADS},
    {"QUAD_STRIP", QUAD_STRIP},
};

} // namespace

void operator>>(const LexicalConverter &c, PrimitiveType &type)
{
    type = static_cast<PrimitiveType>(read_token(c, primitive_type_tokens, "PrimitiveType"));
}

void require_primitive_type(PrimitiveType type)
{
    if (type == QUADS || type == QUAD_STRIP) {
        // The static guard tests GL_ORV_legacy_features once, on the first quad type; other types
        // never reach it.
        static const Require legacy(ORV_legacy_features);
    }
}

} // namespace Orv::GL
