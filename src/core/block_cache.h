#pragma once

#include <cstddef>

namespace Orv {

// Small blocks of many sizes kept for reuse per thread, one free list per
// size class of 16 bytes: for code that makes and drops far more blocks at
// a time than the C library's own per-thread cache keeps, whose slow paths
// then cost more than the work itself (a shader compile, reference counts,
// the value stores of parsed statements).
//
// release takes the size given to allocate. Larger blocks go straight to
// the heap. A thread keeps at most max_cached free blocks of each class and
// gives them back to the heap when it ends; a block may be released by any
// thread. Blocks come from ::operator new and are aligned as it aligns
// them.
class BlockCache {
public:
    static constexpr std::size_t granule = 16;
    static constexpr std::size_t max_size = 512;
    static constexpr unsigned max_cached = 4096;

    static void *allocate(std::size_t size);
    static void release(void *block, std::size_t size) noexcept;
};

// A standard allocator over the cache, for containers of small nodes.
template<class T>
struct BlockCacheAllocator {
    using value_type = T;

    BlockCacheAllocator() noexcept = default;
    template<class U>
    BlockCacheAllocator(const BlockCacheAllocator<U> &) noexcept
    {
    }

    T *allocate(std::size_t n) { return static_cast<T *>(BlockCache::allocate(n * sizeof(T))); }
    void deallocate(T *block, std::size_t n) noexcept { BlockCache::release(block, n * sizeof(T)); }

    friend bool operator==(const BlockCacheAllocator &, const BlockCacheAllocator &) noexcept { return true; }
};

} // namespace Orv
