#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// The hint must keep every byte, also at unaligned block edges and in blocks
// too small to bother with.
TEST(PrefaultBlock, KeepsContent)
{
    for (const std::size_t size: {std::size_t(100), std::size_t(3) << 20, (std::size_t(5) << 20) + 123}) {
        const std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[size + 1]);
        std::uint8_t *const p = block.get() + 1;
        for (std::size_t i = 0; i < size; ++i)
            p[i] = static_cast<std::uint8_t>(i * 7 + 3);
        Orv::Platform::prefault_block(p, size);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < size; ++i)
            wrong += p[i] != static_cast<std::uint8_t>(i * 7 + 3);
        EXPECT_EQ(wrong, 0u) << size;
    }
}

} // namespace
