/*
 * Tests BufferedFile, a buffered stream over a file on disk. The tests check that tell, seek, get,
 * read, getline, write and put all report the caller's logical position, whatever the buffer has
 * read ahead or still holds unwritten. They also cover mode checks, open failures, the end-of-file
 * signal, and several Slice objects sharing one BufferedFile. Each test writes its input into a
 * fresh TempDir with spit and reads results back with slurp.
 */
#include "core/exceptions.h"
#include "io/buffered_file.h"
#include "io/exceptions.h"
#include "io/slice.h"
#include "test_streams.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Orv::IO;
using OrvTest::slurp;
using OrvTest::spit;
using OrvTest::thrown_text;

// Builds n lowercase letters, with letter i at ('a' + (i*7 + i/26) % 26). For example, i=0 gives
// 'a' and i=1 gives 'h'. The i/26 term shifts the sequence after each 26 bytes, so a read from a
// wrong offset is very unlikely to match by chance.
std::string pattern(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += static_cast<char>('a' + (i * 7 + i / 26) % 26);
    return s;
}

TEST(BufferedFile, KeepsTheCallersPosition)
{
    OrvTest::TempDir dir;
    const std::string data = pattern(20000);
    spit(dir / "f", data);
    BufferedFile f(dir / "f");
    char buf[10];
    EXPECT_EQ(f.read(buf, 10), 10u);
    EXPECT_EQ(f.tell(), 10);
    EXPECT_EQ(f.seek(5, S_CUR), 15);
    EXPECT_EQ(f.get(), data[15]);
    EXPECT_EQ(f.tell(), 16);
    // Seeking 4 bytes back from the end of 20000 bytes lands at 19996, so the read of 10 below
    // gets only the last 4.
    EXPECT_EQ(f.seek(-4, S_END), 19996);
    EXPECT_EQ(f.read(buf, 10), 4u);
    EXPECT_EQ(std::string(buf, 4), data.substr(19996));
    // A short read does not set the end flag. Only the get that finds nothing sets it.
    EXPECT_FALSE(f.eof());
    EXPECT_EQ(f.get(), -1);
    EXPECT_TRUE(f.eof());
    // An absolute seek clears the end flag set just above.
    EXPECT_EQ(f.seek(8190, S_SET), 8190);
    EXPECT_FALSE(f.eof());
    EXPECT_EQ(f.read(buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), data.substr(8190, 4));
    EXPECT_EQ(f.tell(), 8194);
}

TEST(BufferedFile, ReadsAWholeFileInPieces)
{
    OrvTest::TempDir dir;
    const std::string data = pattern(50000);
    spit(dir / "f", data);
    BufferedFile f(dir / "f");
    std::string got;
    char buf[10000];
    // The step runs through powers of three modulo 9973, so it is sometimes odd and sometimes
    // even. For example, 3^9 = 19683 becomes 9710. Odd steps take one byte with get, and even
    // steps read that many bytes. No step can exceed the 10000-byte buffer.
    for (unsigned step = 1; !f.eof(); step = step * 3 % 9973) {
        if (step % 2) {
            const int c = f.get();
            if (c != -1)
                got += static_cast<char>(c);
        } else {
            got.append(buf, f.read(buf, step));
        }
        // After every call, tell must equal the number of bytes handed out so far.
        ASSERT_EQ(f.tell(), static_cast<SeekOffset>(got.size()));
    }
    EXPECT_EQ(got, data);
}

TEST(BufferedFile, GetlineMovesByWhatItTook)
{
    OrvTest::TempDir dir;
    spit(dir / "f", "ab\ncd\r\n\nlast");
    BufferedFile f(dir / "f");
    std::string line;
    struct Step {
        const char *line;
        SeekOffset tell;
    };
    // Each tell counts the newline that getline consumed. "ab\n" ends at 3, and "cd\r\n" ends at 7
    // with the '\r' kept in the line. The empty line ends at 8, and "last" has no newline, so it
    // ends at 12.
    const Step steps[] = {{"ab", 3}, {"cd\r", 7}, {"", 8}, {"last", 12}};
    for (const Step &s: steps) {
        EXPECT_TRUE(f.getline(line));
        EXPECT_EQ(line, s.line);
        EXPECT_EQ(f.tell(), s.tell);
    }
    // At the end, getline returns false, sets the end flag and leaves the position at 12.
    EXPECT_FALSE(f.getline(line));
    EXPECT_TRUE(f.eof());
    EXPECT_EQ(f.tell(), 12);
    // After a seek back the lines come again.
    f.seek(3, S_SET);
    EXPECT_TRUE(f.getline(line));
    EXPECT_EQ(line, "cd\r");
    EXPECT_EQ(f.tell(), 7);
}

TEST(BufferedFile, WriteReopenRead)
{
    OrvTest::TempDir dir;
    const std::string name = dir / "f";
    const std::string big = pattern(10000);
    {
        // With M_WRITE and no create flags, the file is created or truncated.
        BufferedFile f(name, M_WRITE);
        EXPECT_EQ(f.write("head\n", 5), 5u);
        EXPECT_EQ(f.put('x'), 1);
        EXPECT_EQ(f.write(big.data(), 10000), 10000u);
        // 5 + 1 + 10000 bytes written gives 10006.
        EXPECT_EQ(f.tell(), 10006);
    }
    EXPECT_EQ(slurp(name), "head\nx" + big);
    {
        // C_CREATE keeps the existing contents, and M_APPEND sends the new bytes to the end.
        BufferedFile f(name, M_WRITE | M_APPEND, File::C_CREATE);
        f.write("tail", 4);
        f.put('!');
    }
    BufferedFile f(name);
    std::string line;
    EXPECT_TRUE(f.getline(line));
    EXPECT_EQ(line, "head");
    EXPECT_TRUE(f.getline(line));
    // "tail!" joins the second line because no newline was written after the big block.
    EXPECT_EQ(line, "x" + big + "tail!");
    EXPECT_FALSE(f.getline(line));
}

TEST(BufferedFile, WritesNeedTheWriteMode)
{
    OrvTest::TempDir dir;
    spit(dir / "f", "abc");
    {
        BufferedFile f(dir / "f");
        // The exception text names the missing access. The failed write leaves the position and
        // the file unchanged.
        EXPECT_EQ(thrown_text([&] { f.write("x", 1); }), "write");
        EXPECT_EQ(thrown_text([&] { f.put('x'); }), "write");
        EXPECT_EQ(f.tell(), 0);
        EXPECT_EQ(f.get(), 'a');
    }
    EXPECT_EQ(slurp(dir / "f"), "abc");
    BufferedFile w(dir / "g", M_WRITE);
    char c;
    EXPECT_EQ(thrown_text([&] { w.read(&c, 1); }), "read");
}

TEST(BufferedFile, WriteAfterReadLandsAtTheCallersPosition)
{
    OrvTest::TempDir dir;
    spit(dir / "f", "0123456789");
    {
        // A create value of 0 opens the existing file without creating or emptying it.
        BufferedFile f(dir / "f", M_RDWR, 0);
        char buf[2];
        f.read(buf, 2);
        // The bytes land at offset 2, where the caller stands, not after whatever the read pulled
        // into the buffer.
        f.write("ab", 2);
        EXPECT_EQ(f.tell(), 4);
        // After the write, reading resumes at 4, and the put below overwrites offset 5.
        EXPECT_EQ(f.get(), '4');
        f.put('X');
        EXPECT_EQ(f.seek(0, S_SET), 0);
        std::string line;
        EXPECT_TRUE(f.getline(line));
        EXPECT_EQ(line, "01ab4X6789");
    }
    EXPECT_EQ(slurp(dir / "f"), "01ab4X6789");
}

TEST(BufferedFile, OpenFailuresAndUnsupportedOperations)
{
    OrvTest::TempDir dir;
    // The exception text for a missing file is its path.
    EXPECT_EQ(thrown_text([&] { BufferedFile f(dir / "missing"); }), dir / "missing");
    EXPECT_THROW(BufferedFile(dir / "missing"), file_not_found);
    // The mode check comes from File, so its message names File::File.
    EXPECT_EQ(thrown_text([&] { BufferedFile f(dir / "f", Mode(0)); }), "File::File mode");
    spit(dir / "f", "x");
    BufferedFile f(dir / "f");
    EXPECT_EQ(thrown_text([&] { f.set_inherit(true); }), "BufferedFile::set_inherit");
    EXPECT_EQ(thrown_text([&] { f.get_handle(M_READ); }), "BufferedFile::get_handle");
    // set_block is accepted, while inheritance and the raw handle are refused.
    EXPECT_NO_THROW(f.set_block(false));
    EXPECT_EQ(f.get_mode(), M_READ);
}

TEST(BufferedFile, SignalsEndOfFileOnceAReadFindsNothing)
{
    OrvTest::TempDir dir;
    spit(dir / "f", "abc");
    BufferedFile f(dir / "f");
    int signals = 0;
    f.signal_end_of_file.connect([&] { ++signals; });
    char buf[8];
    // This short read of 3 does not signal. Only the next read, which finds nothing, does.
    EXPECT_EQ(f.read(buf, 8), 3u);
    EXPECT_EQ(signals, 0);
    EXPECT_EQ(f.read(buf, 8), 0u);
    EXPECT_EQ(signals, 1);
    // After a seek back, the signal can fire again, so the count reaches 2.
    f.seek(0, S_SET);
    EXPECT_EQ(f.read(buf, 8), 3u);
    EXPECT_EQ(f.read(buf, 8), 0u);
    EXPECT_EQ(signals, 2);
}

TEST(BufferedFile, SlicesTakeTurns)
{
    OrvTest::TempDir dir;
    const std::string data = pattern(30000);
    spit(dir / "f", data);
    BufferedFile f(dir / "f");
    // Three windows in different parts of the file are read in turn, one byte each. The 60 rounds
    // exceed every window length, so each slice runs out.
    Slice a(f, 100, 50), b(f, 20000, 50), c(f, 8180, 30);
    std::string ra, rb, rc;
    for (int i = 0; i < 60; ++i) {
        if (int x = a.get(); x != -1)
            ra += static_cast<char>(x);
        if (int x = b.get(); x != -1)
            rb += static_cast<char>(x);
        if (int x = c.get(); x != -1)
            rc += static_cast<char>(x);
    }
    EXPECT_EQ(ra, data.substr(100, 50));
    EXPECT_EQ(rb, data.substr(20000, 50));
    EXPECT_EQ(rc, data.substr(8180, 30));
    // A slice's end flag is its own: the file below is not at its end.
    EXPECT_TRUE(a.eof());
    EXPECT_FALSE(f.eof());
}

} // namespace
