/*
 * Wraps the platform's read, write, seek and close of a descriptor, turning any returned error
 * code into an exception named after the operation.
 */
#include "io/handle.h"

#include "core/exceptions.h"
#include "platform/file.h"

#include <stdexcept>

namespace Orv::IO {

namespace {

int sys_seek_type(SeekType type)
{
    switch (type) {
    case S_SET:
    case S_CUR:
    case S_END:
        // Passes the enum's own value on, after checking it is one of the three origins.
        return type;
    default:
        throw std::invalid_argument("sys_seek_type");
    }
}

} // namespace

unsigned sys_read(const Handle &handle, char *buffer, unsigned size)
{
    unsigned done;
    // done is only read when the platform reports no error.
    if (int error = Platform::file_read(handle.get(), buffer, size, done))
        throw system_error("ReadFile", error);
    return done;
}

unsigned sys_write(const Handle &handle, const char *data, unsigned size)
{
    unsigned done;
    if (int error = Platform::file_write(handle.get(), data, size, done))
        throw system_error("WriteFile", error);
    return done;
}

SeekOffset sys_seek(const Handle &handle, SeekOffset offset, SeekType type)
{
    SeekOffset position;
    if (int error = Platform::file_seek(handle.get(), offset, sys_seek_type(type), position))
        throw system_error("SetFilePointer", error);
    return position;
}

void sys_close(Handle &handle)
{
    // A second close, or one of a never-opened handle, does nothing.
    if (!handle.is_valid())
        return;
    Platform::file_close(handle.get());
    handle.set(Handle::invalid);
}

} // namespace Orv::IO
