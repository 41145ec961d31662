#pragma once
// The exceptions of the stream interface.

#include "io/types.h"

#include <stdexcept>
#include <string>

namespace Orv::IO {

// An operation outside the stream's access mode. The text names the mode
// asked for: "read", "write", "read-write", or "generic" for anything else.
class invalid_access: public std::logic_error {
public:
    explicit invalid_access(Mode mode);
};

// A seek outside the stream. The text is the offset for S_SET, «CUR+5» or
// «END-3» for the other origins, «SeekType(9)» for an unknown origin.
class bad_seek: public std::runtime_error {
public:
    bad_seek(SeekOffset offset, SeekType type);
};

} // namespace Orv::IO
