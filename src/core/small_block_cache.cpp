#include "core/small_block_cache.h"

#include <new>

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
    ++list.count;
}

} // namespace Orv
