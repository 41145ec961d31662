#pragma once
// FNV-1a hashes of a byte range, folded to a requested number of bits.
//
// Names of render passes and shader-layout keys are hashed with hash32 and
// 32 bits; the values are part of what the engine stores, so the algorithm
// and the fold must never change.

#include <cstddef>
#include <cstdint>

namespace Orv {

// 32-bit FNV-1a of the count bytes at data. With bits below 32 the hash is
// folded by xor-shift and masked to that many bits. Throws
// std::invalid_argument "hash32" unless 1 <= bits <= 32.
std::uint32_t hash32(const void *data, std::size_t count, std::uint32_t bits);

// hash32 at 32 bits of bytes given piece by piece: the value of the pieces
// joined, without joining them.
class Hash32 {
public:
    void add(const void *data, std::size_t count) noexcept;
    std::uint32_t get() const noexcept { return hash; }

private:
    std::uint32_t hash = 0x811c9dc5u;
};

// The same with 64-bit arithmetic; bits from 1 to 64, else
// std::invalid_argument "hash64".
std::uint64_t hash64(const void *data, std::size_t count, std::uint32_t bits);

} // namespace Orv
