#pragma once
// The small value types of the stream interface: access modes and seeks.

#include <cstdint>

namespace Orv::IO {

// A set of access bits.
enum Mode: int {
    M_READ = 1,
    M_WRITE = 2,
    M_RDWR = 3,
    // Every write goes to the end (files).
    M_APPEND = 4,
    M_NONBLOCK = 8,
    // The system handle is inherited by child processes.
    M_INHERIT = 0x10,
};

constexpr Mode operator|(Mode a, Mode b) { return Mode(int(a) | int(b)); }
constexpr Mode operator&(Mode a, Mode b) { return Mode(int(a) & int(b)); }
constexpr Mode operator~(Mode a) { return Mode(~int(a)); }
constexpr Mode &operator|=(Mode &a, Mode b) { return a = a | b; }
constexpr Mode &operator&=(Mode &a, Mode b) { return a = a & b; }

// A byte offset in a stream.
using SeekOffset = std::int64_t;

// The origin of a seek.
enum SeekType: int { S_SET = 0, S_CUR = 1, S_END = 2 };

} // namespace Orv::IO
