#include "core/block_cache.h"
#include "core/ref_ptr.h"
#include "core/variant.h"

#include "support/leak_check.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using Orv::BlockCache;

// Sizes that round up to the same 16 bytes share a free list, last in first
// out; other classes and sizes beyond the largest class do not take from it.
TEST(BlockCache, ReusesBlocksOfTheSameClassLastFirst)
{
    void *a = BlockCache::allocate(20);
    void *b = BlockCache::allocate(32);
    ASSERT_NE(a, b);
    BlockCache::release(a, 20);
    BlockCache::release(b, 32);
    void *other_class = BlockCache::allocate(48);
    EXPECT_NE(other_class, a);
    EXPECT_NE(other_class, b);
    void *large = BlockCache::allocate(BlockCache::max_size + 1);
    EXPECT_NE(large, a);
    EXPECT_NE(large, b);
    EXPECT_EQ(BlockCache::allocate(17), b);
    EXPECT_EQ(BlockCache::allocate(31), a);
    BlockCache::release(a, 31);
    BlockCache::release(b, 17);
    BlockCache::release(other_class, 48);
    BlockCache::release(large, BlockCache::max_size + 1);
    BlockCache::release(nullptr, 8);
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
