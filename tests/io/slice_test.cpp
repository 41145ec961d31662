/*
 * Tests Slice, a window of a given start and length over a parent stream. Positions are relative
 * to the window and bounded by it. A slice moves the parent to its own place before each access,
 * so several slices, even on different threads or stacked on another slice, can share one parent.
 * The tests also cover the end flag, writes cut off at the window end, the mode taken from the
 * parent, and a parent seek that falls short.
 */
#include "core/thread.h"
#include "io/exceptions.h"
#include "io/memory.h"
#include "io/slice.h"
#include "test_streams.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace Orv::IO;
using OrvTest::thrown_text;
using OrvTest::StringFile;

// Byte i holds the value i, so a slice read shows the parent offset it came from.
std::string bytes(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += static_cast<char>(i);
    return s;
}

TEST(Slice, SeeksWithinItsWindow)
{
    StringFile f(bytes(200));
    Slice s(f, 100, 10);
    // Seeking to the window length, 10, is allowed. One more is refused, and the text names the
    // target.
    EXPECT_EQ(s.seek(10, S_SET), 10);
    EXPECT_EQ(thrown_text([&] { s.seek(11, S_SET); }), "11");
    EXPECT_EQ(thrown_text([&] { s.seek(-1, S_SET); }), "-1");
    EXPECT_EQ(thrown_text([&] { s.seek(1, S_CUR); }), "CUR+1");
    EXPECT_EQ(thrown_text([&] { s.seek(-11, S_END); }), "END-11");
    EXPECT_EQ(thrown_text([&] { s.seek(0, SeekType(5)); }), "Slice::seek");
    // A huge negative offset is rejected without wrapping round.
    EXPECT_EQ(thrown_text([&] { s.seek(-(1LL << 62), S_END); }), "END-4611686018427387904");
    EXPECT_EQ(s.tell(), 10);
    EXPECT_EQ(s.seek(-1, S_END), 9);
    // Window position 9 is parent byte 100 + 9 = 109.
    EXPECT_EQ(s.get(), 109);
    EXPECT_EQ(s.get(), -1);
    EXPECT_TRUE(s.eof());
    // Seeking back clears the end flag.
    EXPECT_EQ(s.seek(-2, S_CUR), 8);
    EXPECT_FALSE(s.eof());
    EXPECT_EQ(s.get(), 108);
}

TEST(Slice, ReadsOnlyItsWindow)
{
    StringFile f(bytes(200));
    Slice s(f, 100, 10);
    char buf[32];
    EXPECT_EQ(s.read(buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), bytes(104).substr(100));
    EXPECT_EQ(s.read(buf, 32), 6u);
    EXPECT_EQ(std::string(buf, 6), bytes(110).substr(104));
    EXPECT_FALSE(s.eof());
    EXPECT_EQ(s.read(buf, 32), 0u);
    EXPECT_TRUE(s.eof());
    EXPECT_EQ(s.tell(), 10);
}

TEST(Slice, EmptyWindow)
{
    StringFile f("abc");
    Slice s(f, 1, 0);
    char c;
    EXPECT_EQ(s.read(&c, 1), 0u);
    EXPECT_TRUE(s.eof());
    EXPECT_EQ(s.get(), -1);
    std::string line;
    EXPECT_FALSE(s.getline(line));
}

TEST(Slice, ReadOfNothingLeavesTheFlag)
{
    StringFile f("abc");
    Slice s(f, 0, 3);
    char c;
    // A zero-length read leaves the end flag clear.
    EXPECT_EQ(s.read(&c, 0), 0u);
    EXPECT_FALSE(s.eof());
    EXPECT_EQ(s.get(), 'a');
}

TEST(Slice, ParentEndsBeforeTheWindow)
{
    StringFile f("abcdef");
    // The window reaches past the parent's 6 bytes, so only "ef" is read. The flag is set only by
    // the read that gets nothing.
    Slice s(f, 4, 10);
    char buf[16];
    EXPECT_EQ(s.read(buf, 16), 2u);
    EXPECT_FALSE(s.eof());
    EXPECT_EQ(s.read(buf, 16), 0u);
    EXPECT_TRUE(s.eof());
    EXPECT_EQ(s.tell(), 2);

    Slice t(f, 5, 10);
    EXPECT_EQ(t.get(), 'f');
    EXPECT_EQ(t.get(), -1);
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.tell(), 1);
}

TEST(Slice, Getline)
{
    StringFile f("xxab\r\ncd\nyy");
    // The window is parent bytes 2 to 8, "ab\r\ncd\n", so "yy" is never seen.
    Slice s(f, 2, 7);
    std::string line;
    EXPECT_TRUE(s.getline(line));
    EXPECT_EQ(line, "ab\r");
    EXPECT_TRUE(s.getline(line));
    EXPECT_EQ(line, "cd");
    EXPECT_FALSE(s.getline(line));
}

TEST(Slice, TakesTurnsOnOneParent)
{
    StringFile f(bytes(100));
    // Each get has to put the parent back at that slice's own place.
    Slice a(f, 10, 5), b(f, 50, 5);
    std::string ra, rb;
    for (int i = 0; i < 5; ++i) {
        ra += static_cast<char>(a.get());
        rb += static_cast<char>(b.get());
    }
    EXPECT_EQ(ra, bytes(15).substr(10));
    EXPECT_EQ(rb, bytes(55).substr(50));
    EXPECT_EQ(a.get(), -1);
    EXPECT_EQ(b.get(), -1);

    // Used alone, a slice puts the parent in place only once.
    StringFile g(bytes(100));
    Slice c(g, 20, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(c.get(), 20 + i);
    // Read alone, the slice seeks the parent only before its first byte.
    EXPECT_EQ(g.seeks, 1);
}

TEST(Slice, WritesOnlyItsWindow)
{
    StringFile f("0123456789");
    Slice s(f, 2, 3);
    EXPECT_EQ(s.write("ab", 2), 2u);
    // The window holds 3 bytes and 2 are used, so only 'c' of "cdef" is written.
    EXPECT_EQ(s.write("cdef", 4), 1u);
    EXPECT_EQ(s.write("x", 1), 0u);
    EXPECT_EQ(s.put('y'), 0);
    // Running out of room for writes does not set the end flag.
    EXPECT_FALSE(s.eof());
    EXPECT_EQ(f.data, "01abc56789");
    s.seek(0, S_SET);
    EXPECT_EQ(s.put('Z'), 1);
    EXPECT_EQ(f.data, "01Zbc56789");
    EXPECT_EQ(s.tell(), 1);
}

TEST(Slice, ModeComesFromTheParent)
{
    StringFile ro("abc", M_READ | M_APPEND);
    Slice s(ro, 0, 3);
    // The mode comes from the parent, but M_APPEND is not passed on.
    EXPECT_EQ(s.get_mode(), M_READ);
    EXPECT_EQ(thrown_text([&] { s.put('x'); }), "write");
    EXPECT_EQ(thrown_text([&] { s.write("x", 1); }), "write");

    char store[3] = {};
    Memory wo(store, 3, M_WRITE);
    Slice w(wo, 0, 3);
    char c;
    EXPECT_EQ(thrown_text([&] { w.get(); }), "read");
    EXPECT_EQ(thrown_text([&] { w.read(&c, 1); }), "read");
}

TEST(Slice, BadWindowAndUnsupportedOperations)
{
    StringFile f("abc");
    // A negative start or length is refused at construction.
    EXPECT_EQ(thrown_text([&] { Slice(f, -1, 2); }), "Slice");
    EXPECT_EQ(thrown_text([&] { Slice(f, 0, -2); }), "Slice");
    EXPECT_THROW(Slice(f, -1, 0), std::invalid_argument);
    Slice s(f, 0, 3);
    EXPECT_EQ(thrown_text([&] { s.set_block(true); }), "Slice::set_block");
    EXPECT_EQ(thrown_text([&] { s.set_inherit(true); }), "Slice::set_inherit");
    EXPECT_EQ(thrown_text([&] { s.get_handle(M_READ); }), "Slice::get_handle");
}

// A parent that cannot reach some positions.
class ShortSeeker: public StringFile {
public:
    using StringFile::StringFile;
    // Any seek offset above this is clamped, so targets past it land short.
    SeekOffset limit = 1 << 30;

    SeekOffset seek(SeekOffset offset, SeekType type) override
    {
        return StringFile::seek(std::min(offset, limit), type);
    }
};

TEST(Slice, FailedRestoreRetries)
{
    ShortSeeker f("abcdef");
    f.limit = 2;
    // The window starts at 4 but the parent can only reach 2, so each get fails to place the
    // parent.
    Slice s(f, 4, 2);
    EXPECT_EQ(thrown_text([&] { s.get(); }), "failed to restore position");
    EXPECT_THROW(s.get(), std::runtime_error);
    f.limit = 100;
    // Once the parent can reach 4, the retry reads 'e'. The failed gets did not move the slice.
    EXPECT_EQ(s.get(), 'e');
}

TEST(Slice, ForgetsItsParentWhenDestroyed)
{
    StringFile f("abcdef");
    auto s = std::make_unique<Slice>(f, 1, 2);
    EXPECT_EQ(s->get(), 'b');
    s.reset();
    // The parent's signal reaches no destroyed slice.
    f.seek(0, S_SET);
    // The destroyed slice has disconnected from the parent's signal.
    EXPECT_TRUE(f.signal_flush_required.empty());
}

// Reads a whole slice byte by byte on its own thread.
class SliceReader: public Orv::Thread {
public:
    explicit SliceReader(Slice &s): s(s) {}
    // Joining in the destructor keeps the thread from using the slice or got after they are gone.
    ~SliceReader() override { join(); }
    std::string got;

protected:
    void main() override
    {
        for (int c; (c = s.get()) != -1;)
            got += static_cast<char>(c);
    }

private:
    Slice &s;
};

TEST(Slice, ThreadsShareOneParent)
{
    std::string data;
    for (int i = 0; i < 4000; ++i)
        data += static_cast<char>('a' + i % 26);
    StringFile f(data);
    // Two threads read alternately through one parent, and each must still get exactly its own
    // half.
    Slice a(f, 0, 2000), b(f, 2000, 2000);
    SliceReader ra(a), rb(b);
    ra.launch();
    rb.launch();
    ra.join();
    rb.join();
    EXPECT_EQ(ra.got, data.substr(0, 2000));
    EXPECT_EQ(rb.got, data.substr(2000));
}

TEST(Slice, StacksOnASlice)
{
    StringFile f(bytes(100));
    Slice outer(f, 10, 50);
    // The inner window starts 5 into outer, which is parent offset 15.
    Slice inner(outer, 5, 10);
    Slice other(f, 90, 10);
    EXPECT_EQ(inner.get(), 15);
    EXPECT_EQ(other.get(), 90);
    EXPECT_EQ(inner.get(), 16);
    // 10 - 1 = 9, which is parent offset 10 + 5 + 9 = 24.
    EXPECT_EQ(inner.seek(-1, S_END), 9);
    EXPECT_EQ(inner.get(), 24);
    // other picks up at 91 even though inner moved the parent in between.
    EXPECT_EQ(other.get(), 91);
}

} // namespace
