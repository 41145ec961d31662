/*
 * Tests Memory, a stream over a caller's byte range. The tests cover seeking within the range and
 * the error text for each kind of bad seek, as well as reading, getline and the end flag on empty
 * and short ranges. They also cover writes cut off at the end of the range and the errors for
 * access outside the mode or for unsupported operations.
 */
#include "io/exceptions.h"
#include "io/memory.h"
#include "test_streams.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace Orv::IO;
using OrvTest::thrown_text;

TEST(Memory, SeekWithinAndPastTheEnd)
{
    Memory m("abc", 3);
    // Seeking exactly to the end is allowed. get then returns -1 and sets the end flag, which the
    // next seek clears.
    EXPECT_EQ(m.seek(3, S_SET), 3);
    EXPECT_EQ(m.get(), -1);
    EXPECT_TRUE(m.eof());
    EXPECT_EQ(m.seek(-1, S_CUR), 2);
    EXPECT_FALSE(m.eof());
    EXPECT_EQ(m.get(), 'c');
    EXPECT_EQ(m.tell(), 3);

    // The exception text spells the bad target: a bare number for S_SET, and "CUR" or "END" with a
    // signed offset for the others.
    EXPECT_EQ(thrown_text([&] { m.seek(4, S_SET); }), "4");
    EXPECT_EQ(thrown_text([&] { m.seek(-1, S_SET); }), "-1");
    EXPECT_EQ(thrown_text([&] { m.seek(1, S_END); }), "END+1");
    EXPECT_EQ(thrown_text([&] { m.seek(-4, S_CUR); }), "CUR-4");
    // A huge offset is rejected rather than wrapping round to a valid position.
    EXPECT_EQ(thrown_text([&] { m.seek(1LL << 62, S_CUR); }), "CUR+4611686018427387904");
    EXPECT_EQ(thrown_text([&] { m.seek(0, SeekType(3)); }), "Memory::seek");
    EXPECT_THROW(m.seek(0, SeekType(3)), std::invalid_argument);
    // A failed seek changes nothing.
    EXPECT_EQ(m.tell(), 3);
    EXPECT_EQ(m.seek(-3, S_END), 0);
    EXPECT_EQ(m.seek(2, S_CUR), 2);
}

TEST(Memory, EmptyRange)
{
    // An empty range reads nothing and is at its end after the first get.
    Memory m("", 0u);
    EXPECT_EQ(m.get(), -1);
    EXPECT_TRUE(m.eof());
    std::string line = "x";
    EXPECT_FALSE(m.getline(line));
    // A failed getline also leaves the line empty.
    EXPECT_EQ(line, "");
    char buf[4];
    EXPECT_EQ(m.read(buf, 4), 0u);
}

TEST(Memory, Read)
{
    Memory m("hello", 5);
    char buf[8];
    EXPECT_EQ(m.read(buf, 0), 0u);
    EXPECT_FALSE(m.eof());
    EXPECT_EQ(m.read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "hel");
    // After "hel", only "lo" is left, and the end flag waits for the read that returns 0.
    EXPECT_EQ(m.read(buf, 8), 2u);
    EXPECT_EQ(std::string(buf, 2), "lo");
    EXPECT_FALSE(m.eof());
    EXPECT_EQ(m.read(buf, 8), 0u);
    EXPECT_TRUE(m.eof());
}

TEST(Memory, Getline)
{
    Memory m("ab\nc", 4);
    std::string line;
    EXPECT_TRUE(m.getline(line));
    EXPECT_EQ(line, "ab");
    EXPECT_TRUE(m.getline(line));
    EXPECT_EQ(line, "c");
    EXPECT_FALSE(m.eof());
    // The last line "c" was found without a newline. The end flag is set only when getline finds
    // nothing.
    EXPECT_FALSE(m.getline(line));
    EXPECT_TRUE(m.eof());

    // "\r\n\n" gives the line "\r" and then one empty line.
    Memory n("\r\n\n", 3);
    EXPECT_TRUE(n.getline(line));
    EXPECT_EQ(line, "\r");
    EXPECT_TRUE(n.getline(line));
    EXPECT_EQ(line, "");
    EXPECT_FALSE(n.getline(line));
}

TEST(Memory, WriteWhatFits)
{
    char store[4] = {};
    Memory m(store, 4, M_RDWR);
    EXPECT_EQ(m.write("ab", 2), 2u);
    EXPECT_EQ(m.put('c'), 1);
    // Three of the four bytes are used, so only 'd' fits.
    EXPECT_EQ(m.write("def", 3), 1u);
    EXPECT_EQ(m.write("g", 1), 0u);
    // A full range makes put return 0 rather than throw.
    EXPECT_EQ(m.put('h'), 0);
    EXPECT_EQ(std::string(store, 4), "abcd");
    m.seek(1, S_SET);
    EXPECT_EQ(m.get(), 'b');
}

TEST(Memory, AccessOutsideTheMode)
{
    char store[2] = {'x', 'y'};
    Memory ro("ab", 2);
    // This constructor takes begin and end pointers instead of a length.
    Memory wo(store, store + 2, M_WRITE);
    EXPECT_EQ(ro.get_mode(), M_READ);
    std::string line;
    char c;
    EXPECT_EQ(thrown_text([&] { ro.put('a'); }), "write");
    EXPECT_EQ(thrown_text([&] { ro.write("a", 1); }), "write");
    EXPECT_EQ(thrown_text([&] { wo.get(); }), "read");
    EXPECT_EQ(thrown_text([&] { wo.read(&c, 1); }), "read");
    EXPECT_EQ(thrown_text([&] { wo.getline(line); }), "read");
    EXPECT_THROW(wo.get(), invalid_access);
    // The refused calls left the store unchanged.
    EXPECT_EQ(std::string(store, 2), "xy");
}

TEST(Memory, UnsupportedOperations)
{
    Memory m("a", 1);
    EXPECT_EQ(thrown_text([&] { m.set_block(true); }), "Memory::set_block");
    EXPECT_EQ(thrown_text([&] { m.set_inherit(true); }), "Memory::set_inherit");
    EXPECT_EQ(thrown_text([&] { m.get_handle(M_READ); }), "Memory::get_handle");
    // Unsupported operations throw logic_error.
    EXPECT_THROW(m.set_block(false), std::logic_error);
}

} // namespace
