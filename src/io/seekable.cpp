/*
 * Resolves a seek request against its origin and checks that the target lies from 0 to length.
 */
#include "io/seekable.h"

#include "io/exceptions.h"

#include <stdexcept>

namespace Orv::IO {

SeekOffset Seekable::seek_target(SeekOffset offset, SeekType type, SeekOffset current, SeekOffset length,
                                 const char *who)
{
    SeekOffset origin;
    switch (type) {
    case S_SET:
        origin = 0;
        break;
    case S_CUR:
        origin = current;
        break;
    case S_END:
        origin = length;
        break;
    default:
        throw std::invalid_argument(who);
    }
    // Compared within the stream, so that no sum can overflow.
    if (offset < -origin || offset > length - origin)
        throw bad_seek(offset, type);
    // e.g. length 10 at position 4: S_CUR -5 throws, S_CUR +6 gives 10, the end itself.
    return origin + offset;
}

} // namespace Orv::IO
