#pragma once
// A stream with a position that can be moved.

#include "io/base.h"

namespace Orv::IO {

class Seekable: public Base {
public:
    // Moves to offset from the origin and returns the new position from the
    // start. A position outside the stream throws bad_seek.
    virtual SeekOffset seek(SeekOffset offset, SeekType type) = 0;
    virtual SeekOffset tell() const = 0;

protected:
    // For a stream that works out its own seeks: the position offset from
    // the origin, in a stream of length bytes standing at current. Throws
    // std::invalid_argument with the text who for an unknown origin and
    // bad_seek for a position outside 0 to length.
    static SeekOffset seek_target(SeekOffset offset, SeekType type, SeekOffset current, SeekOffset length,
                                  const char *who);
};

} // namespace Orv::IO
