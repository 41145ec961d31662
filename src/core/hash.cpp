/*
 * Hashes byte ranges with FNV-1a in 32 or 64 bits, then folds the result to the requested width.
 * hash32 goes through Hash32, whose add continues from its stored value, so feeding bytes piece by
 * piece gives the hash of the joined bytes.
 */
#include "core/hash.h"

#include "strings/format.h"

#include <stdexcept>

namespace Orv {

namespace {

constexpr std::uint32_t prime32 = 16777619u;

// Continues from h, the basis for a whole range.
template<class H>
H fnv1a(const void *data, std::size_t count, H h, H prime)
{
    const auto *p = static_cast<const unsigned char *>(data);
    for (std::size_t i = 0; i < count; ++i) {
        h ^= p[i];
        h *= prime;
    }
    return h;
}

template<class H>
H fold(H h, std::uint32_t bits)
{
    // Shifting by the type's full width would be undefined, so the full width returns the hash
    // unfolded.
    if (bits == sizeof(H) * 8)
        return h;
    // At 16 bits, 0x12345678 becomes 0x12345678 ^ 0x1234 = 0x1234444C, masked to 0x444C.
    return (h ^ (h >> bits)) & ((H(1) << bits) - 1);
}

} // namespace

std::uint32_t hash32(const void *data, std::size_t count, std::uint32_t bits)
{
    // For 0 the unsigned subtraction wraps, so this one test rejects 0 and anything above 32.
    if (bits - 1 > 31)
        throw std::invalid_argument(format("hash32"));
    Hash32 hash;
    hash.add(data, count);
    return fold(hash.get(), bits);
}

void Hash32::add(const void *data, std::size_t count) noexcept
{
    hash = fnv1a(data, count, hash, prime32);
}

std::uint64_t hash64(const void *data, std::size_t count, std::uint32_t bits)
{
    if (bits - 1 > 63)
        throw std::invalid_argument(format("hash64"));
    return fold(fnv1a<std::uint64_t>(data, count, 0xcbf29ce484222325u, 0x100000001b3u),
                bits);
}

} // namespace Orv
