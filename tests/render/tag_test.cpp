// Render pass tags: the empty name, embedded zeros, hash order and the text
// of a key error.

#include "gl/render/tag.h"
#include "core/exceptions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

// Each of the four ways to write an empty name gives id 0, the null pointer included. A one-letter
// name gets a nonzero id, and the string and pointer overloads agree on it.
TEST(Tags, EmptyNamesAreZeroNotTheHashBasis)
{
    const char *null_name = nullptr;
    for (const Tag &t: {Tag(), Tag(""), Tag(std::string()), Tag(null_name)})
        EXPECT_EQ(t.id, 0u);
    EXPECT_EQ(Tag("a").id, 0xe40c292cu);
    EXPECT_EQ(Tag(std::string("a")), Tag("a"));
    EXPECT_NE(Tag("a"), Tag());
}

TEST(Tags, StringHashesPastAnEmbeddedZero)
{
    // The std::string overload hashes all three bytes, while c_str() stops at the zero and so
    // gives the same tag as "a".
    const std::string three("a\0b", 3);
    EXPECT_NE(Tag(three), Tag(three.c_str()));
    EXPECT_EQ(Tag(three.c_str()), Tag("a"));
}

TEST(Tags, SetsIterateInHashOrder)
{
    // The iteration order differs from the alphabetical one, so sets order tags by id, not by
    // name.
    const std::set<Tag> tags{"opaque", "overlay", "scene", "shadow"};
    std::vector<std::uint32_t> ids;
    for (const Tag &t: tags)
        ids.push_back(t.id);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{Tag("scene").id, Tag("overlay").id, Tag("shadow").id,
                                                Tag("opaque").id}));
    EXPECT_LT(Tag("scene"), Tag("overlay"));
}

TEST(Tags, KeyErrorShowsEmptyParentheses)
{
    // The message leaves the name "shadow" out and shows only the type with empty parentheses.
    EXPECT_STREQ(key_error(Tag("shadow")).what(), "Orv::GL::Tag()");
}

} // namespace
} // namespace Orv::GL
