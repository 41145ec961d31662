#pragma once
// The character classes of the text and JSON tokenizers, independent of any
// locale; bytes from 0x80 up belong to none.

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
constexpr int hex_value(char32_t c)
{
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c - 'A' + 10);
    return -1;
}

} // namespace Orv::DataFile
