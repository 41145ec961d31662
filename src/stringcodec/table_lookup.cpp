#include "stringcodec/table_lookup.h"

namespace Orv::StringCodec {

// Scans the pairs in order, and the first row holding key in either column decides the result.
unichar table_lookup(const unichar table[][2], std::uint32_t count, unichar key, int column)
{
    const int other = 1 - column;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (table[i][column] == key)
            return table[i][other];
        if (table[i][other] == key)
            return no_char;
    }
    return key;
}

} // namespace Orv::StringCodec
