/*
 * Holds the out-of-line half of the per-thread block cache: heap allocation on a miss, the first
 * release that arms a thread's lists, and the drain that frees the kept blocks when the thread
 * ends.
 */
#include "core/block_cache.h"

namespace Orv {

struct BlockCacheDrain {
    ~BlockCacheDrain()
    {
        BlockCache::Cache &cache = BlockCache::cache;
        // Set first, so a release made during or after the drain goes to the heap.
        cache.ended = true;
        for (std::size_t c = 0; c < BlockCache::n_classes; ++c) {
            BlockCache::FreeList &list = cache.lists[c];
            while (BlockCache::FreeBlock *block = list.head) {
                ORV_BLOCK_UNPOISON(block, BlockCache::block_size(c));
                list.head = block->next;
                ::operator delete(block);
            }
            list.room = 0;
        }
    }
};

void *BlockCache::allocate_new(std::size_t size)
{
    const std::size_t c = size_class(size);
    // A miss is given the full class size, so the block can join that class's list later; e.g.
    // size 30 is class 2, which allocates 40 bytes.
    return ::operator new(c == n_classes ? size : block_size(c));
}

void BlockCache::release_other(void *block, std::size_t size) noexcept
{
    if (!block)
        return;
    const std::size_t c = size_class(size);
    if (c == n_classes || cache.ended || cache.registered) {
        // Not kept, the thread is ending, or the list is full.
        ::operator delete(block);
        return;
    }
    // The thread's first block to keep: its drain comes first.
    {
        thread_local BlockCacheDrain drain;
        (void)drain;
    }
    cache.registered = true;
    for (FreeList &list: cache.lists)
        list.room = max_cached;
    release(block, size);
}

} // namespace Orv
