/*
 * Tests how StatementKey orders keys and how StatementInfo lays out arguments. Keys compare by
 * keyword, then by signature, byte by byte as unsigned values, so a map can range over one
 * keyword's actions from {keyword, ""} up to {keyword, "~"}. StatementInfo turns a signature into
 * each argument's offset in one buffer and that buffer's total size.
 */
#include "datafile/statement_info.h"
#include "datafile/statement_key.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Orv::DataFile::StatementInfo;
using Orv::DataFile::StatementKey;

// The size of a string slot, which depends on the standard library in use.
constexpr unsigned S = sizeof(std::string);

TEST(StatementKey, OrdersByKeywordThenSignatureAsUnsignedBytes)
{
    // Each key sorts before the next.
    const std::vector<StatementKey> keys = {
        {"", "zz"},      {"a", ""},       {"a", "f"},  {"a", "f*"}, {"a", "ff"},
        {"a", "i"},      {"a", "s"},      {"a", "~"},  {"ab", ""},  {"b", "\x7f"},
        {"b", "\x80"},   {"\xc3\xa9", ""}};
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        EXPECT_LT(keys[i], keys[i + 1]) << i;
        // Each adjacent pair is checked both ways, so the order must be strict.
        EXPECT_FALSE(keys[i + 1] < keys[i]) << i;
    }
    EXPECT_EQ((StatementKey{"a", "f"}), (StatementKey{"a", "f"}));

    // A keyword's actions lie together and end below {keyword, "~"}.
    std::map<StatementKey, int> actions{{{"vertex", "ff"}, 1}, {{"vertex", "fff"}, 2},
                                        {{"vertexes", ""}, 3},  {{"vert", "i*"}, 4}};
    auto first = actions.lower_bound({"vertex", ""});
    // "~" sorts above every signature letter used, and {"vertexes", ""} lies beyond it because
    // "vertex" sorts before "vertexes", so only the two "vertex" actions fall in the range.
    auto last = actions.lower_bound({"vertex", "~"});
    std::string found;
    for (auto it = first; it != last; ++it)
        found += it->first.signature + ";";
    EXPECT_EQ(found, "ff;fff;");
}

TEST(StatementInfo, Layout)
{
    struct Case {
        const char *signature;
        std::vector<unsigned> offsets;
        unsigned size;
    };
    // 'i' and 'f' take 8 bytes and 'b' one, with no padding between them: "fibb" ends at 18. An
    // unknown letter such as 'x' takes no space.
    const Case cases[] = {
        {"", {}, 0},
        {"iss", {0, 8, 8 + S}, 8 + 2 * S},
        {"bf", {0, 1}, 9},
        {"fibb", {0, 8, 16, 17}, 18},
        {"e", {0}, S},
        // A string slot never sits misaligned.
        {"bs", {0, alignof(std::string)}, alignof(std::string) + S},
        {"x", {0}, 0},
    };
    for (const Case &c: cases) {
        const StatementInfo info("k", c.signature);
        EXPECT_EQ(info.key.keyword, "k");
        EXPECT_EQ(info.key.signature, c.signature);
        EXPECT_EQ(info.arg_offsets, c.offsets) << c.signature;
        EXPECT_EQ(info.args_size, c.size) << c.signature;
    }
    // A default StatementInfo has an empty key and no arguments.
    const StatementInfo empty;
    EXPECT_EQ(empty.key, StatementKey{});
    EXPECT_EQ(empty.args_size, 0u);
    EXPECT_TRUE(empty.arg_offsets.empty());
}

} // namespace
