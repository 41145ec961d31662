/*
 * Converts between enumeration values and their token names by a linear search of the caller's
 * table.
 */
#include "gl/tokens.h"

#include "strings/format.h"

#include <string>

namespace Orv::GL {

void write_token(LexicalConverter &c, unsigned value, std::span<const Token> tokens, const char *type)
{
    for (const Token &token: tokens)
        if (token.value == value) {
            c.result(token.name);
            return;
        }
    // %#x adds the 0x prefix, so an unknown 0x1234 written as a TextureFilter gives
    // TextureFilter(0x1234).
    c.result(format(std::string(type) + "(%#x)", value));
}

unsigned read_token(const LexicalConverter &c, std::span<const Token> tokens, const char *type)
{
    const std::string &text = c.get();
    for (const Token &token: tokens)
        if (text == token.name)
            return token.value;
    throw lexical_error(format("conversion of '%s' to %s", text, type));
}

} // namespace Orv::GL
