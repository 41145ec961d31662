#pragma once
// Reads that may come back short are repeated: a stream may deliver less
// than asked without being at its end.

namespace Orv::IO {

// Reads until size bytes arrived or a read delivered nothing; returns how
// many arrived. Serves any reader with a stream's read (decoders too).
template<class Reader>
unsigned read_fully(Reader &reader, char *buffer, unsigned size)
{
    unsigned got = 0;
    while (got < size) {
        const unsigned n = reader.read(buffer + got, size - got);
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

} // namespace Orv::IO
