/*
 * Gives the filter and wrap enumerations their data-file text through shared token tables, and
 * tells the mipmapped filters apart from the others.
 */
#include "gl/texture_filter.h"

#include "gl/tokens.h"

namespace Orv::GL {

namespace {

const Token filter_tokens[] = {
    {"NEAREST", NEAREST},
    {"LINEAR", LINEAR},
    {"NEAREST_MIPMAP_NEAREST", NEAREST_MIPMAP_NEAREST},
    {"NEAREST_MIPMAP_LINEAR", NEAREST_MIPMAP_LINEAR},
    {"LINEAR_MIPMAP_NEAREST", LINEAR_MIPMAP_NEAREST},
    {"LINEAR_MIPMAP_LINEAR", LINEAR_MIPMAP_LINEAR},
};

const Token wrap_tokens[] = {
    {"REPEAT", REPEAT},
    {"CLAMP_TO_EDGE", CLAMP_TO_EDGE},
    {"MIRRORED_REPEAT", MIRRORED_REPEAT},
};

} // namespace

bool is_mipmapped(TextureFilter filter)
{
    // The four mipmap filters are consecutive GL constants from NEAREST_MIPMAP_NEAREST to
    // LINEAR_MIPMAP_LINEAR; NEAREST and LINEAR lie below that range.
    return filter >= NEAREST_MIPMAP_NEAREST && filter <= LINEAR_MIPMAP_LINEAR;
}

void operator<<(LexicalConverter &c, TextureFilter filter)
{
    write_token(c, filter, filter_tokens, "TextureFilter");
}

void operator>>(const LexicalConverter &c, TextureFilter &filter)
{
    filter = static_cast<TextureFilter>(read_token(c, filter_tokens, "TextureFilter"));
}

void operator<<(LexicalConverter &c, TextureWrap wrap)
{
    write_token(c, wrap, wrap_tokens, "TextureWrap");
}

void operator>>(const LexicalConverter &c, TextureWrap &wrap)
{
    wrap = static_cast<TextureWrap>(read_token(c, wrap_tokens, "TextureWrap"));
}

} // namespace Orv::GL
