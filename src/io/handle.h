#pragma once
// The holder of one system handle (a file descriptor) of a stream. It does
// not close the descriptor: its stream decides (a file closes, a console
// leaves the standard descriptors open).

#include "core/noncopyable.h"
#include "io/types.h"

namespace Orv::IO {

class Handle: public NonCopyable {
public:
    static constexpr int invalid = -1;

    Handle() = default;
    explicit Handle(int fd): fd(fd) {}

    bool is_valid() const { return fd != invalid; }
    int get() const { return fd; }
    void set(int new_fd) { fd = new_fd; }

private:
    int fd = invalid;
};

// One system read, 0 at the end. Throws Orv::system_error "ReadFile".
unsigned sys_read(const Handle &handle, char *buffer, unsigned size);
// Writes all unless the system fails. Throws Orv::system_error "WriteFile".
unsigned sys_write(const Handle &handle, const char *data, unsigned size);
// Moves the handle's position and returns it. Throws std::invalid_argument
// "sys_seek_type" for an unknown origin and Orv::system_error
// "SetFilePointer" when the system refuses.
SeekOffset sys_seek(const Handle &handle, SeekOffset offset, SeekType type);
// Closes the handle when it is valid; it is invalid afterwards.
void sys_close(Handle &handle);

} // namespace Orv::IO
