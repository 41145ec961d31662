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

} // namespace Orv::DataFile
