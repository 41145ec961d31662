#pragma once
// Lookup in a small table of code-point pairs, for the character sets that
// replace a few positions of another.

#include "stringcodec/codec.h"

#include <cstdint>

namespace Orv::StringCodec {

// Searches column (0 or 1) of count pairs for key: a pair holding key there
// gives its other entry; a pair holding key in the other column first gives
// no_char (the key's own position is taken by something else); no pair
// gives the key itself.
unichar table_lookup(const unichar table[][2], std::uint32_t count, unichar key, int column);

} // namespace Orv::StringCodec
