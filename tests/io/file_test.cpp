/*
 * Tests File, the unbuffered stream on a path. The tests cover open failures and their exception
 * types and texts, the rejection of bad mode and create values, and how each create flag affects
 * an existing file. They also cover backslash paths, reading and seeking with the end flag and the
 * flush signal, append writes, close-on-exec of the handle, and the signals sent on destruction.
 */
#include "core/exceptions.h"
#include "io/exceptions.h"
#include "io/file.h"
#include "test_streams.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <stdexcept>
#include <string>

namespace {

using namespace Orv::IO;
using OrvTest::slurp;
using OrvTest::spit;
using OrvTest::thrown_text;

TEST(File, OpenFailures)
{
    OrvTest::TempDir dir;
    spit(dir / "here", "x");
    const std::string missing = dir / "missing";
    const std::string nodir = dir / "nodir/x";

    try {
        File f(missing);
        FAIL() << "no exception";
    } catch (const file_not_found &e) {
        // file_not_found carries the path as its text.
        EXPECT_EQ(e.what(), missing);
    }
    // Opening for writing without creating is no different.
    EXPECT_THROW(File(missing, M_WRITE, 0), file_not_found);
    EXPECT_THROW(File(missing, M_WRITE, File::C_TRUNCATE), file_not_found);
    try {
        // C_EXCLUSIVE together with C_CREATE fails on an existing file with file_already_exists.
        File f(dir / "here", M_WRITE, File::C_CREATE | File::C_EXCLUSIVE);
        FAIL() << "no exception";
    } catch (const file_already_exists &e) {
        EXPECT_EQ(e.what(), dir / "here");
    }
    // A missing parent directory is a system_error, not file_not_found. Its text has the call
    // name, the path and the system message.
    EXPECT_EQ(thrown_text([&] { File f(nodir); }),
              "CreateFile(" + nodir + "): No such file or directory");
    EXPECT_EQ(thrown_text([&] { File f(nodir, M_WRITE); }),
              "CreateFile(" + nodir + "): No such file or directory");
    EXPECT_THROW(File(nodir, M_WRITE), Orv::system_error);
    // Using a plain file as a directory reports "Not a directory".
    EXPECT_EQ(thrown_text([&] { File f(dir / "here/x"); }),
              "CreateFile(" + dir / "here/x" + "): Not a directory");
    EXPECT_EQ(thrown_text([&] { File f(dir.path()); }),
              "CreateFile(" + dir.path() + "): Is a directory");
    // None of the failed opens touched the existing file.
    EXPECT_EQ(slurp(dir / "here"), "x");
}

TEST(File, BadArguments)
{
    OrvTest::TempDir dir;
    spit(dir / "f", "x");
    EXPECT_EQ(thrown_text([&] { File f(dir / "f", Mode(0)); }), "File::File mode");
    // M_APPEND alone has neither read nor write access, so it is refused like Mode(0).
    EXPECT_EQ(thrown_text([&] { File f(dir / "f", M_APPEND); }), "File::File mode");
    EXPECT_THROW(File(dir / "f", Mode(0)), std::invalid_argument);
    for (unsigned create: {4u, 6u, 7u, 8u, 0x10u}) {
        EXPECT_EQ(thrown_text([&] { File f(dir / "f", M_WRITE, create); }), "File::File create") << create;
        // Checked also when the flags would not be used.
        EXPECT_EQ(thrown_text([&] { File f(dir / "f", M_READ, create); }), "File::File create") << create;
    }
    EXPECT_EQ(slurp(dir / "f"), "x");
}

TEST(File, CreateFlags)
{
    OrvTest::TempDir dir;
    const std::string name = dir / "f";
    {
        File f(name, M_WRITE, File::C_CREATE);
        f.write("hello", 5);
    }
    {
        // C_CREATE alone keeps the old bytes, so writing "J" at offset 0 over "hello" gives
        // "Jello".
        File f(name, M_WRITE, File::C_CREATE); // kept, written over from the start
        f.write("J", 1);
    }
    EXPECT_EQ(slurp(name), "Jello");
    {
        // A create value of 0 opens the existing file as is, and the seek to the end makes this
        // write an append.
        File f(name, M_WRITE, 0);
        f.seek(0, S_END);
        f.write("!", 1);
    }
    EXPECT_EQ(slurp(name), "Jello!");
    {
        // C_TRUNCATE empties the file even though nothing is written.
        File f(name, M_WRITE, File::C_TRUNCATE);
    }
    EXPECT_EQ(slurp(name), "");
    {
        File f(name, M_WRITE); // create and truncate
        f.write("ab", 2);
    }
    {
        File f(dir / "new", M_WRITE, File::C_CREATE | File::C_EXCLUSIVE);
        f.write("n", 1);
    }
    EXPECT_EQ(slurp(dir / "new"), "n");
    {
        // Without M_WRITE the flags do not matter: nothing is emptied.
        File f(name, M_READ, File::C_CREATE | File::C_TRUNCATE);
    }
    EXPECT_EQ(slurp(name), "ab");
}

TEST(File, BackslashNames)
{
    OrvTest::TempDir dir;
    spit(dir / "f", "data");
    std::string name = dir / "f";
    for (char &c: name)
        if (c == '/')
            c = '\\';
    // The backslashes are read as separators, so the file opens.
    File f(name);
    char buf[8];
    EXPECT_EQ(f.read(buf, 8), 4u);
    EXPECT_EQ(std::string(buf, 4), "data");
    // The error text keeps the name as the caller gave it, backslashes included.
    EXPECT_EQ(thrown_text([&] { File g(name + "x"); }), name + "x");
}

TEST(File, ReadAndSeek)
{
    OrvTest::TempDir dir;
    spit(dir / "f", "0123456789");
    // Before the file: its destructor signals a flush too.
    int flushes = 0;
    File f(dir / "f");
    char buf[16];
    // A read of zero bytes does not set the end flag, before or after the end.
    EXPECT_EQ(f.read(buf, 0), 0u);
    EXPECT_FALSE(f.eof());
    EXPECT_EQ(f.read(buf, 4), 4u);
    EXPECT_EQ(f.tell(), 4);
    EXPECT_EQ(f.get(), '4');
    // After '4', only the 5 bytes "56789" remain.
    EXPECT_EQ(f.read(buf, 16), 5u);
    EXPECT_FALSE(f.eof());
    EXPECT_EQ(f.read(buf, 16), 0u);
    EXPECT_TRUE(f.eof());
    EXPECT_EQ(f.read(buf, 0), 0u);
    EXPECT_TRUE(f.eof());

    f.signal_flush_required.connect([&] { ++flushes; });
    // 10 - 3 = 7. The seek clears the end flag and fires the flush signal once.
    EXPECT_EQ(f.seek(-3, S_END), 7);
    EXPECT_FALSE(f.eof());
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(f.seek(-2, S_CUR), 5);
    EXPECT_EQ(f.get(), '5');
    // get past the end returns -1.
    EXPECT_EQ(f.seek(20, S_SET), 20); // past the end is allowed
    EXPECT_EQ(f.get(), -1);
    // A negative absolute position is passed on to the system, which reports an invalid argument.
    EXPECT_EQ(thrown_text([&] { f.seek(-1, S_SET); }), "SetFilePointer: Invalid argument");
    EXPECT_EQ(thrown_text([&] { f.seek(0, SeekType(3)); }), "sys_seek_type");
    EXPECT_THROW(f.seek(0, SeekType(3)), std::invalid_argument);

    std::string line;
    f.seek(8, S_SET);
    // The last line has no newline, so it comes back as "89" and the next getline fails.
    EXPECT_TRUE(f.getline(line));
    EXPECT_EQ(line, "89");
    EXPECT_FALSE(f.getline(line));
}

TEST(File, AccessOutsideTheMode)
{
    OrvTest::TempDir dir;
    spit(dir / "f", "abc");
    File r(dir / "f");
    EXPECT_EQ(thrown_text([&] { r.write("x", 1); }), "write");
    EXPECT_EQ(thrown_text([&] { r.put('x'); }), "write");
    EXPECT_EQ(thrown_text([&] { r.get_handle(M_WRITE); }), "write");
    // Asking for M_RDWR on a read-only file passes, while M_WRITE alone throws.
    EXPECT_NO_THROW(r.get_handle(M_RDWR));
    File w(dir / "g", M_WRITE);
    char c;
    EXPECT_EQ(thrown_text([&] { w.read(&c, 1); }), "read");
    EXPECT_EQ(thrown_text([&] { w.get(); }), "read");
    EXPECT_EQ(slurp(dir / "f"), "abc");
}

TEST(File, Append)
{
    OrvTest::TempDir dir;
    const std::string name = dir / "f";
    spit(name, "start");
    {
        int flushes = 0;
        // The test seeks to 0 and reads 's', then writes "+1". The write still goes to the end, so
        // tell is 5 + 2 = 7.
        File f(name, M_RDWR | M_APPEND, File::C_CREATE);
        f.signal_flush_required.connect([&] { ++flushes; });
        f.seek(0, S_SET);
        EXPECT_EQ(f.get(), 's');
        EXPECT_EQ(f.write("+1", 2), 2u);
        EXPECT_EQ(f.tell(), 7);
        f.seek(0, S_SET);
        EXPECT_EQ(f.write("+2", 2), 2u);
        // There are two explicit seeks, and each append write seeks to the end once more, so 2 + 2
        // = 4.
        EXPECT_EQ(flushes, 4); // every seek, the append's own included
    }
    EXPECT_EQ(slurp(name), "start+1+2");
}

TEST(File, HandleIsNotInherited)
{
    OrvTest::TempDir dir;
    spit(dir / "f", "x");
    File plain(dir / "f");
    File inherit(dir / "f", M_READ | M_INHERIT);
    // Close-on-exec is set unless the file is opened with M_INHERIT.
    EXPECT_TRUE(fcntl(plain.get_handle(M_READ).get(), F_GETFD) & FD_CLOEXEC);
    EXPECT_FALSE(fcntl(inherit.get_handle(M_READ).get(), F_GETFD) & FD_CLOEXEC);
    // Changing the bits later is kept in the mode only.
    plain.set_inherit(true);
    plain.set_block(false);
    EXPECT_EQ(plain.get_mode(), M_READ | M_INHERIT | M_NONBLOCK);
    // set_inherit changes the mode bits, but the descriptor keeps FD_CLOEXEC.
    EXPECT_TRUE(fcntl(plain.get_handle(M_READ).get(), F_GETFD) & FD_CLOEXEC);
    plain.set_inherit(false);
    plain.set_block(true);
    EXPECT_EQ(plain.get_mode(), M_READ);
}

TEST(File, DestructorSignalsAndCloses)
{
    OrvTest::TempDir dir;
    int flushes = 0, deleted = 0, fd;
    {
        File f(dir / "f", M_WRITE);
        fd = f.get_handle(M_WRITE).get();
        f.signal_flush_required.connect([&] { ++flushes; });
        f.signal_deleted.connect([&] { ++deleted; });
        // sync fires no flush signal. The one flush counted comes from the destructor, which also
        // fires signal_deleted.
        f.sync();
    }
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(deleted, 1);
    // fcntl fails on the closed descriptor.
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

} // namespace
