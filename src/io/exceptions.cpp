/*
 * Builds the texts of the two stream exceptions from a mode or a seek request.
 */
#include "io/exceptions.h"

#include "strings/format.h"

namespace Orv::IO {

namespace {

const char *mode_text(Mode mode)
{
    // Matches the whole value, so a mode with other bits besides the access bits, such as M_READ
    // with M_INHERIT, reads as generic.
    switch (int(mode)) {
    case M_READ:
        return "read";
    case M_WRITE:
        return "write";
    case M_RDWR:
        return "read-write";
    default:
        return "generic";
    }
}

std::string seek_text(SeekOffset offset, SeekType type)
{
    switch (int(type)) {
    case S_SET:
        // An absolute target is the bare number, e.g. 100 gives 100.
        return lexical_cast(offset);
    case S_CUR:
        return format("CUR%+d", offset);
    case S_END:
        return format("END%+d", offset);
    default:
        return format("SeekType(%d)", int(type));
    }
}

} // namespace

invalid_access::invalid_access(Mode mode): std::logic_error(mode_text(mode))
{
}

bad_seek::bad_seek(SeekOffset offset, SeekType type): std::runtime_error(seek_text(offset, type))
{
}

} // namespace Orv::IO
