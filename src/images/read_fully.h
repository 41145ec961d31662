#pragma once
// Reads that may come back short are repeated: a stream may deliver less
// than asked without being at its end.

#include "io/base.h"

namespace Orv::Graphics {

// Reads until size bytes arrived or a read delivered nothing; returns how
// many arrived.
inline unsigned read_fully(IO::Base &io, char *buffer, unsigned size)
{
    unsigned got = 0;
    while (got < size) {
        const unsigned n = io.read(buffer + got, size - got);
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

} // namespace Orv::Graphics
