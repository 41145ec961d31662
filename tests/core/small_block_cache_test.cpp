#include "core/small_block_cache.h"
#include "core/variant.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using Orv::SmallBlockCache;

TEST(SmallBlockCache, ReusesReleasedBlocksLastFirst)
{
    void *a = SmallBlockCache::allocate();
    void *b = SmallBlockCache::allocate();
    ASSERT_NE(a, b);
    SmallBlockCache::release(a);
    SmallBlockCache::release(b);
    EXPECT_EQ(SmallBlockCache::allocate(), b);
    EXPECT_EQ(SmallBlockCache::allocate(), a);
    SmallBlockCache::release(a);
    SmallBlockCache::release(b);
}

// Beyond the cap blocks go back to the heap; blocks made in one thread may
// be dropped in another, and an ending thread frees what it kept (the
// sanitizers' leak check sees the rest).
TEST(SmallBlockCache, CapAndThreads)
{
    std::vector<void *> blocks;
    for (unsigned i = 0; i < SmallBlockCache::max_cached + 100; ++i)
        blocks.push_back(SmallBlockCache::allocate());
    std::thread other([&blocks] {
        for (void *block: blocks)
            SmallBlockCache::release(block);
        for (int i = 0; i < 10; ++i)
            SmallBlockCache::release(SmallBlockCache::allocate());
    });
    other.join();
}

TEST(SmallBlockCache, VariantsOfEverySizeSurviveReuse)
{
    struct Big {
        char bytes[200];
    };
    for (int round = 0; round < 3; ++round) {
        std::vector<Orv::Variant> values;
        for (int i = 0; i < 100; ++i) {
            values.emplace_back(static_cast<long long>(i));
            values.emplace_back(std::string(i, 'x'));
            values.emplace_back(Big{});
        }
        for (int i = 0; i < 100; ++i) {
            EXPECT_EQ(values[3 * i].value<long long>(), i);
            EXPECT_EQ(values[3 * i + 1].value<std::string>(), std::string(i, 'x'));
        }
    }
}

#if defined(__SANITIZE_ADDRESS__)
// A kept block stays out of reach until it is handed out again.
TEST(SmallBlockCacheDeathTest, UseAfterReleaseIsReported)
{
    EXPECT_DEATH(
        {
            auto *block = static_cast<volatile char *>(SmallBlockCache::allocate());
            SmallBlockCache::release(const_cast<char *>(block));
            block[8] = 1;
        },
        "use-after-poison");
}
#endif

} // namespace
