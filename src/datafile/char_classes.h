#pragma once
// The character classes of the text and JSON tokenizers, independent of any
// locale; bytes from 0x80 up belong to none.

#include "strings/string_utils.h"

namespace Orv::DataFile {

constexpr bool is_space(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr bool is_letter(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

// The value of a hexadecimal digit, -1 for any other character.
inline int hex_value(char32_t c)
{
    const int d = c < 0x80 ? digit_value(static_cast<char>(c)) : 16;
    return d < 16 ? d : -1;
}

} // namespace Orv::DataFile
