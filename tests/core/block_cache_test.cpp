#include "core/block_cache.h"
#include "core/ref_ptr.h"
#include "core/variant.h"

#include "support/leak_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Orv::BlockCache;

// Sizes of one class (25 to 40 bytes) share a free list, last in first
// out; other classes and sizes beyond the largest class do not take from
// it.
TEST(BlockCache, ReusesBlocksOfTheSameClassLastFirst)
{
    void *a = BlockCache::allocate(26);
    void *b = BlockCache::allocate(40);
    ASSERT_NE(a, b);
    BlockCache::release(a, 26);
    BlockCache::release(b, 40);
    void *below = BlockCache::allocate(24);
    void *above = BlockCache::allocate(41);
    for (void *other_class: {below, above}) {
        EXPECT_NE(other_class, a);
        EXPECT_NE(other_class, b);
    }
    void *large = BlockCache::allocate(BlockCache::max_size + 1);
    EXPECT_NE(large, a);
    EXPECT_NE(large, b);
    EXPECT_EQ(BlockCache::allocate(25), b);
    EXPECT_EQ(BlockCache::allocate(39), a);
    BlockCache::release(a, 39);
    BlockCache::release(b, 25);
    BlockCache::release(below, 24);
    BlockCache::release(above, 41);
    BlockCache::release(large, BlockCache::max_size + 1);
    BlockCache::release(nullptr, 8);
}

// A block holds the whole size it was asked for at both ends of each class
// (AddressSanitizer reports a write past a block that is too small).
TEST(BlockCache, BlocksHoldTheirSize)
{
    for (std::size_t size: {std::size_t(1), std::size_t(8), std::size_t(9), std::size_t(24), std::size_t(25),
                            std::size_t(40), std::size_t(504), std::size_t(505), BlockCache::max_size}) {
        std::vector<void *> blocks;
        for (int i = 0; i < 3; ++i) {
            void *block = BlockCache::allocate(size);
            std::memset(block, 0xa5, size);
            blocks.push_back(block);
        }
        for (void *block: blocks)
            BlockCache::release(block, size);
        // The same blocks again, now from the free list.
        for (int i = 0; i < 3; ++i) {
            void *block = BlockCache::allocate(size);
            std::memset(block, 0x5a, size);
            blocks[i] = block;
        }
        for (void *block: blocks)
            BlockCache::release(block, size);
    }
}

// Beyond the cap blocks go back to the heap; blocks made in one thread may
// be dropped in another, and an ending thread frees what it kept (the
// sanitizers' leak check sees the rest). RefPtr count words travel the same
// way.
TEST(BlockCache, CapAndThreads)
{
    std::vector<void *> blocks;
    for (unsigned i = 0; i < BlockCache::max_cached + 100; ++i)
        blocks.push_back(BlockCache::allocate(64));
    std::vector<Orv::RefPtr<int>> shared;
    for (int i = 0; i < 100; ++i)
        shared.emplace_back(new int(i));
    std::thread other([&] {
        for (void *block: blocks)
            BlockCache::release(block, 64);
        for (int i = 0; i < 10; ++i)
            BlockCache::release(BlockCache::allocate(64), 64);
        shared.clear();
    });
    other.join();
}

// Blocks released by the thread's own objects while it ends: before the
// cache is emptied they are kept and then freed with it, after that they go
// straight to the heap (the leak check sees either fault). A fresh thread
// that only releases keeps what it releases too.
TEST(BlockCache, ReleasesWhileTheThreadEnds)
{
    struct Holder {
        std::vector<void *> blocks;
        ~Holder()
        {
            for (void *block: blocks)
                BlockCache::release(block, 48);
        }
    };
    std::vector<void *> handed;
    for (int i = 0; i < 20; ++i)
        handed.push_back(BlockCache::allocate(48));
    std::thread ending([&] {
        // Destroyed after the cache's drain, which the first release below
        // registers.
        thread_local Holder late;
        for (int i = 0; i < 10; ++i)
            late.blocks.push_back(BlockCache::allocate(48));
        for (void *block: handed)
            BlockCache::release(block, 48);
        // Destroyed before the drain.
        thread_local Holder early;
        for (int i = 0; i < 10; ++i)
            early.blocks.push_back(BlockCache::allocate(48));
        EXPECT_EQ(BlockCache::allocate(48), handed[9]) << "the released blocks were not kept";
        early.blocks.push_back(handed[9]);
    });
    ending.join();
}

// Kept blocks are linked through their first word, which must stay
// visible to the leak check: it skips poisoned words, and a chain of kept
// blocks would otherwise look leaked.
TEST(BlockCache, KeptBlocksAreNoLeak)
{
    std::vector<void *> blocks;
    for (int i = 0; i < 10; ++i)
        blocks.push_back(BlockCache::allocate(96));
    for (void *block: blocks)
        BlockCache::release(block, 96);
    EXPECT_TRUE(Orv::Testing::no_leak_now());
}

// Variant stores of every size come and go through the cache.
TEST(BlockCache, VariantsOfEverySizeSurviveReuse)
{
    struct Big {
        char bytes[200];
    };
    struct Huge {
        char bytes[BlockCache::max_size + 1];
    };
    for (int round = 0; round < 3; ++round) {
        std::vector<Orv::Variant> values;
        for (int i = 0; i < 100; ++i) {
            values.emplace_back(static_cast<long long>(i));
            values.emplace_back(std::string(i, 'x'));
            values.emplace_back(Big{});
            values.emplace_back(Huge{});
        }
        for (int i = 0; i < 100; ++i) {
            EXPECT_EQ(values[4 * i].value<long long>(), i);
            EXPECT_EQ(values[4 * i + 1].value<std::string>(), std::string(i, 'x'));
        }
    }
}

#if defined(__SANITIZE_ADDRESS__)
// A kept block stays out of reach until it is handed out again.
TEST(BlockCacheDeathTest, UseAfterReleaseIsReported)
{
    EXPECT_DEATH(
        {
            auto *block = static_cast<volatile char *>(BlockCache::allocate(40));
            BlockCache::release(const_cast<char *>(block), 40);
            block[8] = 1;
        },
        "use-after-poison");
}
#endif

} // namespace
