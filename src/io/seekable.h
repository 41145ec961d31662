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
};

} // namespace Orv::IO
