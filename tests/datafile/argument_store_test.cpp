/*
 * Tests ArgumentStore, which keeps one slot per letter of a StatementInfo signature. set accepts
 * only a value of the slot's own kind and throws std::logic_error otherwise, or for an index past
 * the end. get converts the slot to the requested type, including reading a symbol as an enum such
 * as Face.
 */
#include "datafile/argument_store.h"

#include "face.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using Orv::DataFile::ArgumentStore;
using Orv::DataFile::StatementInfo;
using Orv::DataFile::Symbol;
using DataFileTest::Face;

TEST(ArgumentStore, SlotsReadBackByLetter)
{
    // Letters map to slots in order: b takes bool, i long long, f double, and s and e std::string.
    const StatementInfo info("k", "bifsebs");
    ArgumentStore store(info);
    EXPECT_EQ(&store.get_info(), &info);
    // String slots start empty.
    EXPECT_EQ(store.get<std::string>(3), "");
    EXPECT_EQ(store.get<std::string>(6), "");

    const std::string long_text(200, 'q'); // a heap text: a lost string leaks
    store.set(0, true);
    store.set(1, -1LL);
    store.set(2, 0.5);
    store.set(3, long_text);
    store.set(4, std::string("RIGHT"));
    store.set(5, false);
    store.set(6, std::string("short"));
    store.set(3, long_text + "!");

    EXPECT_TRUE(store.get<bool>(0));
    EXPECT_FALSE(store.get<bool>(5));
    EXPECT_EQ(store.get<long long>(1), -1);
    // -1 read as unsigned wraps to 2^32 - 1.
    EXPECT_EQ(store.get<unsigned>(1), 4294967295u);
    EXPECT_EQ(store.get<float>(1), -1.0f);
    EXPECT_EQ(store.get<double>(2), 0.5);
    EXPECT_EQ(store.get<float>(2), 0.5f);
    EXPECT_EQ(store.get<std::string>(3), long_text + "!");
    EXPECT_EQ(store.get<Face>(4), Face::RIGHT);
    EXPECT_EQ(store.get<Symbol>(4), Symbol("RIGHT"));
    EXPECT_EQ(store.get<std::string>(6), "short");
}

TEST(ArgumentStore, ConversionsMatchStatementRules)
{
    const StatementInfo info("k", "iiie");
    ArgumentStore store(info);
    store.set(0, 4294967296LL);
    store.set(1, 2147483648LL);
    store.set(2, (1LL << 62) + (1LL << 38) + 1);
    store.set(3, std::string("UP"));
    // 2^32 keeps its low 32 bits, giving 0, and 2^31 reads as int's minimum.
    EXPECT_EQ(store.get<unsigned>(0), 0u);
    EXPECT_EQ(store.get<int>(1), -2147483647 - 1);
    // 2^62 + 2^38 + 1 comes back as 2^62. That matches converting the integer to double first,
    // which drops the 1, and then rounding the exact tie to even in float.
    EXPECT_EQ(store.get<float>(2), 0x1p62f);
    try {
        store.get<Face>(3);
        ADD_FAILURE() << "no exception";
    } catch (const Orv::lexical_error &e) {
        // A symbol that names no Face value throws lexical_error with this text.
        EXPECT_STREQ(e.what(), "conversion of 'UP' to Face");
    }
}

TEST(ArgumentStore, SetRefusesSlotOfOtherKind)
{
    const StatementInfo info("k", "bis");
    ArgumentStore store(info);
    EXPECT_THROW(store.set(0, 1LL), std::logic_error);
    EXPECT_THROW(store.set(1, 1.0), std::logic_error);
    EXPECT_THROW(store.set(1, std::string("x")), std::logic_error);
    EXPECT_THROW(store.set(2, true), std::logic_error);
    EXPECT_THROW(store.set(3, true), std::logic_error);
    store.set(2, std::string("x"));
    EXPECT_EQ(store.get<std::string>(2), "x");
}

} // namespace
