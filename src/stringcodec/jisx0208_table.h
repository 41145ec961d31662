#pragma once
// The JIS X 0208 tables behind jisx0208_to_ucs and ucs_to_jisx0208, generated
// into jisx0208_table.cpp.

#include <cstdint>

namespace Orv::StringCodec::jisx0208 {

inline constexpr unsigned rows = 94;
inline constexpr unsigned count = 6879;

// The code point at (ku - 1) * rows + (ten - 1); 0 where there is none.
extern const std::uint16_t forward[rows * rows];

// (code point, ku * 256 + ten) for every character, by ascending code
// point, and a pair (0, 0) after them that is not part of the search.
extern const std::uint16_t reverse[count + 1][2];

} // namespace Orv::StringCodec::jisx0208
