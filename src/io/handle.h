#pragma once
// The holder of one system handle (a file descriptor) of a stream. It does
// not close the descriptor: its stream decides (a file closes, a console
// leaves the standard descriptors open).

#include "core/noncopyable.h"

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

} // namespace Orv::IO
