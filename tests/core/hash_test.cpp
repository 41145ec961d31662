/*
 * Checks Orv::hash32 and Orv::hash64 against fixed values, including results narrowed to fewer
 * bits. It also checks that the incremental Orv::Hash32 matches the one-shot form, and that a bit
 * count outside the range raises invalid_argument.
 */
#include "support/thrown.h"
#include "core/hash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

template<class F>
std::string invalid_argument_text(F f)
{
    return Orv::Testing::thrown_text<std::invalid_argument>(f);
}

TEST(Hash, Hash32Values)
{
    struct Case {
        std::string text;
        std::uint32_t bits;
        std::uint32_t hash;
    };
    // Fewer bits fold the full hash as h ^ (h >> bits), masked to the low bits: for empty text at
    // 16 bits, 0x9dc5 ^ 0x811c gives 0x1cd9, and at 31 bits the top bit shifts down to give h ^ 1.
    const Case cases[] = {
        {"a", 32, 0xe40c292c},
        {"", 32, 0x811c9dc5},
        {"", 16, 0x1cd9},
        {"a", 16, (0xe40c292c ^ 0xe40c) & 0xffff},
        {"", 1, (0x811c9dc5 ^ (0x811c9dc5 >> 1)) & 1},
        {"", 31, (0x811c9dc5 ^ 1) & 0x7fffffff},
        {"foobar", 32, 0xbf9cf968},
        // Bytes above 127 count as unsigned.
        {"\xff", 32, 0x7a0b824e},
        {std::string("a\0b", 3), 32, 0x10f3abd2},
    };
    for (const Case &c: cases)
        EXPECT_EQ(Orv::hash32(c.text.data(), c.text.size(), c.bits), c.hash)
            << '"' << c.text << "\" " << c.bits;
}

TEST(Hash, Hash64Values)
{
    struct Case {
        std::string text;
        std::uint32_t bits;
        std::uint64_t hash;
    };
    const std::uint64_t basis = 0xcbf29ce484222325u;
    const Case cases[] = {
        {"", 64, basis},
        {"a", 64, 0xaf63dc4c8601ec8cu},
        {"foobar", 64, 0x85944171f73967e8u},
        {"", 32, (basis ^ (basis >> 32)) & 0xffffffffu},
        {"", 63, (basis ^ (basis >> 63)) & 0x7fffffffffffffffu},
        {"", 1, (basis ^ (basis >> 1)) & 1},
    };
    for (const Case &c: cases)
        EXPECT_EQ(Orv::hash64(c.text.data(), c.text.size(), c.bits), c.hash)
            << '"' << c.text << "\" " << c.bits;
}

TEST(Hash, Hash32InPiecesIsHash32OfTheWhole)
{
    const std::string whole = "0:light_sources:8b52:4\n\xff";
    // Cuts run from 0 to the full size, so an empty first or second piece is covered too.
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        Orv::Hash32 hash;
        hash.add(whole.data(), cut);
        hash.add(whole.data() + cut, whole.size() - cut);
        EXPECT_EQ(hash.get(), Orv::hash32(whole.data(), whole.size(), 32)) << cut;
    }
    // A fresh Hash32 with nothing added gives the same start value as hashing empty text.
    EXPECT_EQ(Orv::Hash32().get(), 0x811c9dc5u);
}

TEST(Hash, EmptyRangeNeedsNoData)
{
    // A null pointer is accepted when the length is zero.
    EXPECT_EQ(Orv::hash32(nullptr, 0, 32), 0x811c9dc5u);
    EXPECT_EQ(Orv::hash64(nullptr, 0, 64), 0xcbf29ce484222325u);
}

TEST(Hash, BitCountsOutsideTheRangeThrow)
{
    // 0 and any count above the result width throw, with the function's name as the message.
    for (std::uint32_t bits: {0u, 33u, 64u, 0xffffffffu})
        EXPECT_EQ(invalid_argument_text([&] { Orv::hash32("a", 1, bits); }), "hash32") << bits;
    for (std::uint32_t bits: {0u, 65u, 0xffffffffu})
        EXPECT_EQ(invalid_argument_text([&] { Orv::hash64("a", 1, bits); }), "hash64") << bits;
}

} // namespace
