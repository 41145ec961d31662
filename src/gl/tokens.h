#pragma once
// The text forms of the enumerations whose values are OpenGL constants: a
// table of token names (the constants' names without "GL_") per type.

#include "strings/lexical.h"

#include <span>

namespace Orv::GL {

struct Token {
    const char *name;
    unsigned value;
};

// The value's token, or "<type>(0x...)" for a value without one.
void write_token(LexicalConverter &c, unsigned value, std::span<const Token> tokens, const char *type);
// The value of the token that equals the text exactly; lexical_error
// "conversion of '<text>' to <type>" otherwise.
unsigned read_token(const LexicalConverter &c, std::span<const Token> tokens, const char *type);

} // namespace Orv::GL
