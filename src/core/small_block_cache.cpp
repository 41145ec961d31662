#include "core/small_block_cache.h"

#include <new>

// A kept block is poisoned for AddressSanitizer until it is handed out
// again, so that a use after release is still reported; without the
// sanitizer the macros do nothing.
#if defined(__SANITIZE_ADDRESS__)
#define ORV_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORV_ASAN 1
#endif
#endif
#ifdef ORV_ASAN
#include <sanitizer/asan_interface.h>
#define ORV_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ORV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ORV_POISON(p, n) ((void)(p), (void)(n))
#define ORV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace Orv {

namespace {

struct FreeBlock {
    FreeBlock *next;
};

// Trivially destructible, so that it can still be reached while the thread's
// other objects are destroyed; Drain empties it when the thread ends.
struct FreeList {
    FreeBlock *head = nullptr;
    unsigned count = 0;
    bool ended = false; // the thread is ending: blocks go straight back
};

thread_local FreeList free_list;

struct Drain {
    ~Drain()
    {
        free_list.ended = true;
        while (FreeBlock *block = free_list.head) {
            ORV_UNPOISON(block, SmallBlockCache::block_size);
            free_list.head = block->next;
            ::operator delete(block);
        }
        free_list.count = 0;
    }
};

} // namespace

void *SmallBlockCache::allocate()
{
    FreeList &list = free_list;
    if (FreeBlock *block = list.head) {
        ORV_UNPOISON(block, block_size);
        list.head = block->next;
        --list.count;
        return block;
    }
    return ::operator new(block_size);
}

void SmallBlockCache::release(void *block) noexcept
{
    FreeList &list = free_list;
    if (list.ended || list.count >= max_cached) {
        ::operator delete(block);
        return;
    }
    if (list.count == 0) {
        // Registers the thread's drain before its first cached block.
        thread_local Drain drain;
        (void)drain;
    }
    list.head = new (block) FreeBlock{list.head};
    ORV_POISON(block, block_size);
    ++list.count;
}

} // namespace Orv
