#include "io/buffered.h"
#include "io/file.h"
#include "test_streams.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Orv::IO;
using OrvTest::StringFile;
using OrvTest::thrown_text;
using Writes = std::vector<std::string>;

TEST(Buffered, SmallWritesWaitForAFullBuffer)
{
    StringFile below;
    Buffered b(below, 8);
    EXPECT_EQ(b.get_mode(), M_RDWR);
    EXPECT_EQ(b.write("abc", 3), 3u);
    EXPECT_EQ(b.write("def", 3), 3u);
    EXPECT_EQ(below.writes, Writes{});
    EXPECT_EQ(b.get_current_size(), 6u);
    // 6 + 3 reaches 8: the pending bytes go first, the new ones wait.
    EXPECT_EQ(b.write("ghi", 3), 3u);
    EXPECT_EQ(below.writes, Writes{"abcdef"});
    // A whole buffer goes straight below, after what was pending.
    EXPECT_EQ(b.write("12345678", 8), 8u);
    EXPECT_EQ(below.writes, (Writes{"abcdef", "ghi", "12345678"}));
    EXPECT_EQ(b.write("xy", 2), 2u);
    b.flush();
    b.flush();
    EXPECT_EQ(below.writes, (Writes{"abcdef", "ghi", "12345678", "xy"}));
    EXPECT_EQ(below.data, "abcdefghi12345678xy");
}

TEST(Buffered, PutFillsTheBufferToItsLastByte)
{
    StringFile below;
    Buffered b(below, 4);
    for (char c: std::string("abcde"))
        EXPECT_EQ(b.put(c), 1);
    EXPECT_EQ(below.writes, Writes{"abcd"});
    EXPECT_EQ(b.get_current_size(), 1u);
}

TEST(Buffered, ShortWriteBelow)
{
    StringFile below;
    below.write_limit = 2;
    Buffered b(below, 8);
    b.write("abcde", 5);
    EXPECT_EQ(thrown_text([&] { b.flush(); }), "Couldn't flush all data");
    EXPECT_EQ(b.get_current_size(), 0u);
    EXPECT_EQ(below.data, "ab");
    b.flush(); // the rest was dropped
    EXPECT_EQ(below.writes, Writes{"ab"});
}

TEST(Buffered, DestructorWritesOut)
{
    StringFile below;
    {
        Buffered b(below, 8);
        b.write("abc", 3);
    }
    EXPECT_EQ(below.data, "abc");
    below.write_limit = 1;
    {
        Buffered b(below, 8);
        b.write("xyz", 3); // its failure is lost
    }
    EXPECT_EQ(below.data, "abcx");
}

TEST(Buffered, ReadAfterWriteHandsPendingOutputBelow)
{
    StringFile below("0123456789");
    Buffered b(below, 8);
    b.write("ab", 2);
    EXPECT_EQ(b.get(), '2');
    EXPECT_EQ(below.data, "ab23456789");
    // Writing drops the read-ahead without telling the stream below.
    b.write("Z", 1);
    b.flush();
    EXPECT_EQ(below.data, "ab23456789Z");
}

TEST(Buffered, ReadsAheadOneBuffer)
{
    StringFile below("0123456789abcdefghij");
    Buffered b(below, 8);
    EXPECT_EQ(b.get(), '0');
    EXPECT_EQ(below.reads, std::vector<unsigned>{8});
    char buf[32];
    EXPECT_EQ(b.read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "123");
    // 4 left ahead, 6 wanted: a new buffer for the other 2.
    EXPECT_EQ(b.read(buf, 6), 6u);
    EXPECT_EQ(std::string(buf, 6), "456789");
    EXPECT_EQ(below.reads, (std::vector<unsigned>{8, 8}));
    // 6 left ahead, 14 wanted: the other 8 straight from below.
    EXPECT_EQ(b.read(buf, 14), 10u);
    EXPECT_EQ(std::string(buf, 10), "abcdefghij");
    EXPECT_EQ(below.reads, (std::vector<unsigned>{8, 8, 8}));
    EXPECT_FALSE(b.eof());
    EXPECT_EQ(b.get(), -1);
    EXPECT_TRUE(b.eof());
}

TEST(Buffered, ReadAtTheEndSetsTheFlag)
{
    StringFile below("01234567");
    Buffered b(below, 8);
    char buf[16];
    EXPECT_EQ(b.read(buf, 4), 4u);
    EXPECT_FALSE(b.eof());
    // 4 bytes ahead, and the stream below has nothing more.
    EXPECT_EQ(b.read(buf, 10), 4u);
    EXPECT_EQ(std::string(buf, 4), "4567");
    EXPECT_TRUE(b.eof());
    int signals = 0;
    b.signal_end_of_file.connect([&] { ++signals; });
    // The flag goes back when the stream below moves.
    below.seek(4, S_SET);
    EXPECT_FALSE(b.eof());
    EXPECT_EQ(b.read(buf, 2), 2u);
    EXPECT_EQ(std::string(buf, 2), "45");
    EXPECT_EQ(signals, 0);
}

TEST(Buffered, Getline)
{
    StringFile below("one\ntwo\r\nthree-is-long\nlast");
    Buffered b(below, 8);
    std::string line;
    const char *expected[] = {"one", "two\r", "three-is-long", "last"};
    for (const char *e: expected) {
        EXPECT_TRUE(b.getline(line));
        EXPECT_EQ(line, e);
    }
    EXPECT_FALSE(b.getline(line));
    // Seeking below forgets the end: the lines can be read again.
    below.seek(0, S_SET);
    EXPECT_TRUE(b.getline(line));
    EXPECT_EQ(line, "one");
}

TEST(Buffered, SeekBelowDropsTheReadAheadAndWritesOut)
{
    StringFile below("0123456789");
    Buffered b(below, 8);
    EXPECT_EQ(b.get(), '0');
    below.seek(5, S_SET);
    EXPECT_EQ(b.get(), '5');
    b.write("ab", 2);
    below.seek(0, S_END); // pending output written before the move
    EXPECT_EQ(below.data, "0123456789ab");
}

TEST(Buffered, OverAnAppendingFile)
{
    OrvTest::TempDir dir;
    OrvTest::spit(dir / "f", "x");
    {
        File f(dir / "f", M_WRITE | M_APPEND, File::C_CREATE);
        Buffered b(f, 4);
        b.write("ab", 2);
        b.write("cd", 2); // flushes: the file's seek signals while writing
        b.write("0123456789", 10);
        b.put('!');
    }
    EXPECT_EQ(OrvTest::slurp(dir / "f"), "xabcd0123456789!");
}

TEST(Buffered, NoChecksOfItsOwnAndUnsupportedOperations)
{
    StringFile ro("abc", M_READ);
    Buffered b(ro, 8);
    EXPECT_EQ(b.write("x", 1), 1u); // the stream below refuses it later
    EXPECT_EQ(thrown_text([&] { b.flush(); }), "write");
    EXPECT_EQ(thrown_text([&] { b.set_block(true); }), "Buffered::set_block");
    EXPECT_EQ(thrown_text([&] { b.set_inherit(true); }), "Buffered::set_inherit");
    EXPECT_EQ(thrown_text([&] { b.get_handle(M_READ); }), "Buffered::get_handle");
}

TEST(Buffered, ForgetsTheStreamBelowWhenDestroyed)
{
    StringFile below("abc");
    auto b = std::make_unique<Buffered>(below, 8);
    b.reset();
    EXPECT_TRUE(below.signal_flush_required.empty());
}

} // namespace
