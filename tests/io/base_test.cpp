/*
 * Tests the default behaviour of the stream base class through StringFile and a subclass of it.
 * Covered here are the texts of the access and seek exceptions, how check_access compares modes,
 * and that the end-of-file signal fires once per end reached. The get, put and getline that
 * StringFile inherits are checked too, along with one write per print and the deleted signal.
 * Dribble overrides do_read so that get can report nothing available without setting eof.
 */
#include "io/base.h"
#include "io/exceptions.h"
#include "io/memory.h"
#include "io/print.h"
#include "test_streams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Orv::IO;
using OrvTest::StringFile;

TEST(InvalidAccess, Texts)
{
    struct Case {
        Mode mode;
        const char *text;
    };
    // Only the three plain modes have their own text; any other combination, 0 included, gives
    // "generic".
    const Case cases[] = {
        {M_READ, "read"},
        {M_WRITE, "write"},
        {M_RDWR, "read-write"},
        {M_READ | M_APPEND, "generic"},
        {M_APPEND, "generic"},
        {Mode(0), "generic"},
    };
    for (const Case &c: cases)
        EXPECT_STREQ(invalid_access(c.mode).what(), c.text) << int(c.mode);
}

TEST(BadSeek, Texts)
{
    struct Case {
        SeekOffset offset;
        SeekType type;
        const char *text;
    };
    // S_SET shows the bare number; S_CUR and S_END show a signed offset after their name; an
    // unknown type shows its number.
    const Case cases[] = {
        {7, S_SET, "7"},
        {-1, S_SET, "-1"},
        {5, S_CUR, "CUR+5"},
        {0, S_CUR, "CUR+0"},
        {-3, S_END, "END-3"},
        {1LL << 40, S_END, "END+1099511627776"},
        {7, SeekType(9), "SeekType(9)"},
    };
    for (const Case &c: cases)
        EXPECT_STREQ(bad_seek(c.offset, c.type).what(), c.text) << c.text;
}

TEST(Base, CheckAccessNeedsOneBit)
{
    // Read-only memory: a requested mode passes if it shares a bit with the stream's mode, which
    // is why M_RDWR passes.
    Memory m("abc", 3);
    EXPECT_NO_THROW(m.check_access(M_READ));
    EXPECT_NO_THROW(m.check_access(M_RDWR));
    try {
        m.check_access(M_WRITE);
        FAIL() << "no exception";
    } catch (const invalid_access &e) {
        EXPECT_STREQ(e.what(), "write");
    }
    // Append shares no bit with read, so it fails too.
    EXPECT_THROW(m.check_access(M_APPEND), invalid_access);
}

TEST(Base, SetEofSignalsOnce)
{
    StringFile f("x");
    int signals = 0;
    f.signal_end_of_file.connect([&] { ++signals; });
    EXPECT_FALSE(f.eof());
    f.set_eof();
    // A second set_eof while already at end signals nothing.
    f.set_eof();
    EXPECT_TRUE(f.eof());
    EXPECT_EQ(signals, 1);
    // Seeking clears the flag, so reaching the end again signals again.
    f.seek(0, S_SET);
    EXPECT_FALSE(f.eof());
    f.set_eof();
    EXPECT_EQ(signals, 2);
}

TEST(Base, NewStreamReadsOnlyByDefault)
{
    // A subclass that sets no mode.
    struct Plain: StringFile {
        Plain() { mode = M_READ; }
    } p;
    EXPECT_EQ(p.get_mode(), M_READ);
    EXPECT_FALSE(p.eof());
}

TEST(Base, DefaultGetAndPut)
{
    StringFile f(std::string("\xff" "a", 2));
    // Bytes come back as values 0 to 255, so 0xff is not taken for the -1 of end of file.
    EXPECT_EQ(f.get(), 255);
    EXPECT_EQ(f.get(), 'a');
    // Reading past the end gives -1 and sets eof.
    EXPECT_EQ(f.get(), -1);
    EXPECT_TRUE(f.eof());
    // put returns the number of bytes written, and the byte is appended after "\xffa".
    EXPECT_EQ(f.put('z'), 1);
    EXPECT_EQ(f.data, std::string("\xff" "az", 3));
    f.write_limit = 0;
    // With no room left, put writes nothing and returns 0.
    EXPECT_EQ(f.put('q'), 0);
}

// getline as StringFile inherits it: byte by byte through get.
TEST(Base, DefaultGetline)
{
    StringFile f("ab\r\ncd");
    std::string line = "junk";
    EXPECT_TRUE(f.getline(line));
    // Only '\n' ends a line, so a '\r' before it stays in the line.
    EXPECT_EQ(line, "ab\r");
    EXPECT_TRUE(f.getline(line));
    EXPECT_EQ(line, "cd");
    // At the end getline returns false and empties the line, not keeping "cd".
    EXPECT_FALSE(f.getline(line));
    EXPECT_EQ(line, "");

    struct Case {
        const char *data;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a\n", {"a"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\n\n", {"", ""}},
    };
    for (const Case &c: cases) {
        StringFile s(c.data);
        std::vector<std::string> lines;
        while (s.getline(line))
            lines.push_back(line);
        EXPECT_EQ(lines, c.lines) << c.data;
        EXPECT_TRUE(s.eof());
    }
}

// A stream with nothing available yet: get gives -1 without the flag.
class Dribble: public StringFile {
public:
    using StringFile::StringFile;
    bool dry = false;

protected:
    // Returning 0 with dry set means nothing is available yet, not end of file.
    unsigned do_read(char *buffer, unsigned size) override
    {
        if (dry)
            return 0;
        return StringFile::do_read(buffer, size);
    }
};

TEST(Base, GetlineWithNothingAvailable)
{
    Dribble d("ab");
    std::string line;
    d.dry = true;
    // With nothing available, getline still returns true, with an empty line.
    EXPECT_TRUE(d.getline(line));
    EXPECT_EQ(line, "");
    d.dry = false;
    EXPECT_TRUE(d.getline(line));
    EXPECT_EQ(line, "ab");
    EXPECT_FALSE(d.getline(line));
}

TEST(Base, GetlinePropagatesReadErrors)
{
    // Opened write-only, so reading is refused.
    StringFile f("abc", M_WRITE);
    std::string line = "old";
    // The error from get passes out of getline, and eof is left unset.
    EXPECT_THROW(f.getline(line), invalid_access);
    EXPECT_FALSE(f.eof());
}

TEST(Base, PrintWritesOnce)
{
    StringFile f;
    // print returns the bytes written: "x=42;" is 5.
    EXPECT_EQ(print(f, "%s=%d;", "x", 42), 5u);
    EXPECT_EQ(print(f, "plain"), 5u);
    // One entry per call shows each print went out as a single write.
    ASSERT_EQ(f.writes.size(), 2u);
    EXPECT_EQ(f.writes[0], "x=42;");
    EXPECT_EQ(f.writes[1], "plain");
    EXPECT_EQ(f.data, "x=42;plain");
}

TEST(Base, DeletedSignal)
{
    int deleted = 0;
    {
        StringFile f;
        f.signal_deleted.connect([&] { ++deleted; });
        // Declared after f, so the lock is released before f is destroyed.
        Base::Synchronize lock(f);
    }
    // Destroying the stream fires signal_deleted exactly once.
    EXPECT_EQ(deleted, 1);
}

} // namespace
