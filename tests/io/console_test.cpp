/*
 * Tests the three Console streams for descriptors 0, 1 and 2: their modes, events and handles, and
 * the errors for a call outside a stream's mode. Terminal queries are checked by whether the
 * descriptor is a terminal. A redirect of cerr into a file is undone at the end by saving and
 * restoring descriptor 2.
 */
#include "core/exceptions.h"
#include "io/console.h"
#include "io/exceptions.h"
#include "io/file.h"
#include "io/print.h"
#include "test_streams.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <stdexcept>
#include <string>

namespace {

using namespace Orv::IO;
using OrvTest::thrown_text;

TEST(Console, ThreeInstances)
{
    // instance(n) returns the same objects as cin, cout and cerr for 0, 1 and 2.
    EXPECT_EQ(&Console::instance(0), &cin);
    EXPECT_EQ(&Console::instance(1), &cout);
    EXPECT_EQ(&Console::instance(2), &cerr);
    EXPECT_EQ(cin.get_mode(), M_READ);
    EXPECT_EQ(cout.get_mode(), M_WRITE);
    EXPECT_EQ(cerr.get_mode(), M_WRITE);
    EXPECT_EQ(cin.get_events(), P_INPUT);
    EXPECT_EQ(cout.get_events(), PollEvent(0));
    EXPECT_EQ(cerr.get_handle(M_WRITE).get(), 2);
    EXPECT_EQ(cin.get_event_handle().get(), 0);
    // Any other index, such as 3 or -1, throws invalid_argument.
    for (int bad: {3, -1}) {
        EXPECT_EQ(thrown_text([&] { Console::instance(bad); }), "Console::instance");
        EXPECT_THROW(Console::instance(bad), std::invalid_argument);
    }
}

TEST(Console, AccessOutsideTheMode)
{
    EXPECT_EQ(thrown_text([] { cin.write("x", 1); }), "write");
    // Asking the read-only cin for a write handle fails with the same "write" text as a write.
    EXPECT_EQ(thrown_text([] { cin.get_handle(M_WRITE); }), "write");
    EXPECT_THROW(cin.put('x'), invalid_access);
    char c;
    EXPECT_EQ(thrown_text([&] { cout.read(&c, 1); }), "read");
    // Line buffering and echo are input settings, so the write-only cout refuses them. get_size is
    // an output query, so cin refuses it.
    EXPECT_EQ(thrown_text([] { cout.set_line_buffer(true); }), "read");
    EXPECT_EQ(thrown_text([] { cout.set_local_echo(true); }), "read");
    unsigned rows, columns;
    EXPECT_EQ(thrown_text([&] { cin.get_size(rows, columns); }), "write");
    // A zero-length read on cin returns 0 at once.
    EXPECT_EQ(cin.read(&c, 0), 0u);
}

TEST(Console, TerminalQueries)
{
    // Under a test runner the descriptors are rarely terminals; either way
    // the answer is a size or the named system error.
    unsigned rows = 0, columns = 0;
    if (isatty(1)) {
        cout.get_size(rows, columns);
        EXPECT_GT(columns, 0u);
    } else {
        // The message joins the name of the failed call with the system error text.
        EXPECT_EQ(thrown_text([&] { cout.get_size(rows, columns); }),
                  "GetConsoleScreenBufferInfo: Inappropriate ioctl for device");
    }
    if (!isatty(0)) {
        EXPECT_EQ(thrown_text([] { cin.set_line_buffer(false); }), "GetConsoleMode: Inappropriate ioctl for device");
        // Turning echo off on a non-terminal input does not throw, unlike set_line_buffer.
        EXPECT_NO_THROW(cin.set_local_echo(false));
    }
}

TEST(Console, BlockAndInheritStayInTheMode)
{
    // Both bits are set back afterwards, so later tests still see cerr as plain M_WRITE.
    cerr.set_block(false);
    cerr.set_inherit(true);
    EXPECT_EQ(cerr.get_mode(), M_WRITE | M_NONBLOCK | M_INHERIT);
    cerr.set_block(true);
    cerr.set_inherit(false);
    EXPECT_EQ(cerr.get_mode(), M_WRITE);
}

TEST(Console, RedirectToAFile)
{
    OrvTest::TempDir dir;
    // redirect replaces descriptor 2, so it is saved here and restored with dup2 after the file
    // closes.
    const int saved = dup(2);
    ASSERT_NE(saved, -1);
    {
        File f(dir / "err", M_WRITE);
        cerr.redirect(f);
        print(cerr, "to the file %d\n", 1);
        // cin cannot be written, so it cannot stand in for cout.
        EXPECT_EQ(thrown_text([&] { cout.redirect(cin); }), "write");
    }
    dup2(saved, 2);
    close(saved);
    EXPECT_EQ(OrvTest::slurp(dir / "err"), "to the file 1\n");
}

} // namespace
