#pragma once
// Compares a name or qualifier with a literal word. The passes compare
// every declaration's words with a few literals; the library's comparison
// calls the C library's memcmp even when the lengths differ.

#include <cstddef>
#include <cstring>
#include <string>

namespace Orv::GL::ProgramSyntax {

template<std::size_t N>
inline bool is_word(const std::string &text, const char (&word)[N])
{
    return text.size() == N - 1 && std::memcmp(text.data(), word, N - 1) == 0;
}

} // namespace Orv::GL::ProgramSyntax
