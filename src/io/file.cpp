/*
 * Opens a named file through the platform layer, mapping the create flags to a disposition and
 * platform errors to exceptions, and closes it at destruction. seek and the destructor emit
 * signal_flush_required before touching the descriptor, so a layer above that follows it can write
 * out or drop what it holds first.
 */
#include "io/file.h"

#include "core/exceptions.h"
#include "platform/file.h"
#include "strings/format.h"

#include <cerrno>

namespace Orv::IO {

namespace {

Platform::Disposition disposition(unsigned create)
{
    using D = Platform::Disposition;
    // Matches the whole flag set; 0 opens only an existing file, and C_EXCLUSIVE alone never gets
    // here because the constructor rejects it.
    switch (create) {
    case File::C_CREATE:
        return D::OPEN_ALWAYS;
    case File::C_TRUNCATE:
        return D::TRUNCATE_EXISTING;
    case File::C_CREATE | File::C_TRUNCATE:
        return D::CREATE_ALWAYS;
    case File::C_CREATE | File::C_EXCLUSIVE:
        return D::CREATE_NEW;
    default:
        return D::OPEN_EXISTING;
    }
}

} // namespace

File::File(const std::string &name, Mode m, unsigned create)
{
    if (!(m & M_RDWR))
        throw std::invalid_argument("File::File mode");
    // Accepts 0, 1, 2, 3 and 5 only: e.g. 6 (truncate with exclusive) and 4 (exclusive without
    // create) throw.
    if ((create & ~7u) || ((create & C_EXCLUSIVE) && (create & C_TRUNCATE || !(create & C_CREATE))))
        throw std::invalid_argument("File::File create");
    mode = m;
    const bool write = m & M_WRITE;
    int fd;
    int error = Platform::file_open(name, m & M_READ, write,
                                    write ? disposition(create) : Platform::Disposition::OPEN_EXISTING,
                                    m & M_INHERIT, fd);
    // A missing file in a missing directory falls through to the generic system_error.
    if (error == ENOENT && Platform::parent_directory_exists(name))
        throw file_not_found(name);
    if (error == EEXIST)
        throw file_already_exists(name);
    if (error)
        throw system_error(format("CreateFile(%s)", name), error);
    handle.set(fd);
}

File::~File()
{
    signal_flush_required.emit();
    sys_close(handle);
}

unsigned File::do_write(const char *data, unsigned size)
{
    check_access(M_WRITE);
    if (size == 0)
        return 0;
    // Through seek, so the flush signal fires before the jump to the end.
    if (mode & M_APPEND)
        seek(0, S_END);
    return sys_write(handle, data, size);
}

SeekOffset File::seek(SeekOffset offset, SeekType type)
{
    signal_flush_required.emit();
    const SeekOffset position = sys_seek(handle, offset, type);
    eof_flag = false;
    return position;
}

SeekOffset File::tell() const
{
    return sys_seek(handle, 0, S_CUR);
}

void File::sync()
{
}

} // namespace Orv::IO
