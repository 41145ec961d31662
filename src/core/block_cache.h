#pragma once

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ORV_BLOCK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORV_BLOCK_ASAN 1
#endif
#endif
#ifdef ORV_BLOCK_ASAN
#include <sanitizer/asan_interface.h>
#define ORV_BLOCK_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ORV_BLOCK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ORV_BLOCK_POISON(p, n) ((void)(p), (void)(n))
#define ORV_BLOCK_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace Orv {

// Small blocks of many sizes kept for reuse per thread, one free list per
// size class: for code that makes and drops far more blocks at
// a time than the C library's own per-thread cache keeps, whose slow paths
// then cost more than the work itself (a shader compile, reference counts,
// the value stores of parsed statements).
//
// The classes are 16 bytes apart and hold 8, 24, 40... bytes: the C
// library's heap adds 8 bytes to a block and rounds to 16, so a block of
// 16k + 8 bytes fills its chunk, where one of 16k would take 16 more (a
// list element of three pointers needs 32 bytes of heap, not 48).
//
// release takes the size given to allocate. Larger blocks go straight to
// the heap. A thread keeps at most max_cached free blocks of each class and
// gives them back to the heap when it ends; a block may be released by any
// thread. Blocks come from ::operator new and are aligned as it aligns
// them. Both calls are inline and take a few instructions when the block
// comes from or goes to the thread's list; the rest is out of line.
class BlockCache {
public:
    static constexpr std::size_t granule = 16;
    static constexpr std::size_t max_size = 512;
    static constexpr unsigned max_cached = 4096;

    static void *allocate(std::size_t size)
    {
        const std::size_t c = size_class(size);
        if (c < n_classes) {
            FreeList &list = cache.lists[c];
            if (FreeBlock *block = list.head) {
                ORV_BLOCK_UNPOISON(block, block_size(c));
                list.head = block->next;
                ++list.room;
                return block;
            }
        }
        return allocate_new(size);
    }

    static void release(void *block, std::size_t size) noexcept
    {
        const std::size_t c = size_class(size);
        if (block && c < n_classes) {
            FreeList &list = cache.lists[c];
            if (list.room != 0) {
                --list.room;
                list.head = ::new (block) FreeBlock{list.head};
                // The link stays readable: LeakSanitizer skips poisoned
                // words, and a kept block reached only through one would
                // count as leaked.
                ORV_BLOCK_POISON(static_cast<FreeBlock *>(block) + 1, block_size(c) - sizeof(FreeBlock));
                return;
            }
        }
        release_other(block, size);
    }

private:
    static constexpr std::size_t n_classes = (max_size + 7) / granule + 1;

    struct FreeBlock {
        FreeBlock *next;
    };

    struct FreeList {
        FreeBlock *head;
        // How many more blocks the list takes. 0 also before the thread's
        // drain is registered and after it ran, so that the inline release
        // needs no other test.
        unsigned room;
    };

    // Trivially destructible and constant-initialised, so that the inline
    // calls reach it directly and blocks can still be released while the
    // thread's other objects are destroyed; a drain empties it when the
    // thread ends.
    struct Cache {
        FreeList lists[n_classes];
        bool registered;
        bool ended;
    };

    friend struct BlockCacheDrain;

    // The class of a size, or n_classes for sizes the cache does not keep.
    static constexpr std::size_t size_class(std::size_t size)
    {
        return size <= max_size ? (size + 7) / granule : n_classes;
    }

    // The size of the blocks of a class.
    static constexpr std::size_t block_size(std::size_t c) { return c * granule + 8; }

    static void *allocate_new(std::size_t size);
    static void release_other(void *block, std::size_t size) noexcept;

    static inline constinit thread_local Cache cache{};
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
