#include "core/block_cache.h"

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

namespace {

constexpr std::size_t granule = BlockCache::granule;
constexpr std::size_t n_classes = BlockCache::max_size / BlockCache::granule;

struct FreeBlock {
    FreeBlock *next;
};

struct FreeList {
    FreeBlock *head = nullptr;
    unsigned count = 0;
};

// Trivially destructible, so that blocks can still be released while the
// thread's other objects are destroyed; Drain empties it when the thread
// ends.
struct Cache {
    FreeList lists[n_classes];
    bool ended = false;
};

thread_local Cache cache;

struct Drain {
    ~Drain()
    {
        cache.ended = true;
        for (std::size_t c = 0; c < n_classes; ++c) {
            FreeList &list = cache.lists[c];
            while (FreeBlock *block = list.head) {
                ORV_BLOCK_UNPOISON(block, (c + 1) * granule);
                list.head = block->next;
                ::operator delete(block);
            }
            list.count = 0;
        }
    }
};

// The class of a size, or n_classes for sizes the cache does not keep.
std::size_t size_class(std::size_t size)
{
    const std::size_t c = (size + granule - 1) / granule;
    return c == 0 || c > n_classes ? n_classes : c - 1;
}

} // namespace

void *BlockCache::allocate(std::size_t size)
{
    const std::size_t c = size_class(size);
    if (c == n_classes)
        return ::operator new(size);
    FreeList &list = cache.lists[c];
    if (FreeBlock *block = list.head) {
        ORV_BLOCK_UNPOISON(block, (c + 1) * granule);
        list.head = block->next;
        --list.count;
        return block;
    }
    return ::operator new((c + 1) * granule);
}

void BlockCache::release(void *block, std::size_t size) noexcept
{
    if (!block)
        return;
    const std::size_t c = size_class(size);
    if (c == n_classes || cache.ended) {
        ::operator delete(block);
        return;
    }
    FreeList &list = cache.lists[c];
    if (list.count >= max_cached) {
        ::operator delete(block);
        return;
    }
    {
        // Registers the thread's drain before its first cached block.
        thread_local Drain drain;
        (void)drain;
    }
    list.head = new (block) FreeBlock{list.head};
    ORV_BLOCK_POISON(block, (c + 1) * granule);
    ++list.count;
}

} // namespace Orv
