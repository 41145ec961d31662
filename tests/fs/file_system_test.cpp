/*
 * Tests a file-system layer that takes backslash paths and reports errors with Windows API names
 * such as CreateFile and RemoveDirectory, while running on a POSIX host. Each test uses the
 * TempDir fixture, named FileSystem here. The fixture's path, native, write_file, make_dir and
 * present helpers set up and inspect files. Setup also uses POSIX calls directly (symlink, chown,
 * utimensat). The FS result and the exact text of any thrown error are then checked through
 * expect_text.
 */
#include "core/exceptions.h"
#include "fs/file_system.h"
#include "fs/stat.h"
#include "strings/bad_regex.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <list>
#include <stdexcept>
#include <string>

namespace FS = Orv::FS;
using FS::Path;

namespace {

// Fails the test if the call returns normally, and compares what() exactly when an E is caught. An
// exception of any other type escapes, and gtest reports it as an error for the whole test.
template<class E, class Call>
void expect_text(Call call, const std::string &text)
{
    try {
        call();
        ADD_FAILURE() << "no exception, expected " << text;
    } catch (const E &e) {
        EXPECT_EQ(e.what(), text);
    }
}

// The buffer is zero-filled and gethostname may write at most 255 bytes, so the last byte stays a
// terminating null even if the name is truncated. Owner and group names are expected as
// "name/host".
std::string host()
{
    char buffer[256] = {};
    gethostname(buffer, sizeof buffer - 1);
    return buffer;
}

using FileSystem = TempDir;

// Only a missing last component comes back as a Stat with exists false. A missing or non-directory
// component earlier in the path throws instead.
TEST_F(FileSystem, StatOfMissingFileAndMissingDirectory)
{
    FS::Stat st = FS::stat(path("missing"));
    EXPECT_FALSE(st.exists);
    EXPECT_EQ(st.type, FS::FILE_NONE);
    EXPECT_EQ(st.get_owner(), "");
    EXPECT_FALSE(FS::lstat(path("missing")).exists);

    Path deep = path("nodir/file");
    expect_text<Orv::system_error>([&] { FS::stat(deep); },
                                   "CreateFile(" + deep.str() + "): No such file or directory");
    // Repeats the call to check the errno-style code field, which expect_text cannot reach.
    try {
        FS::stat(deep);
    } catch (const Orv::system_error &e) {
        EXPECT_EQ(e.code, ENOENT);
    }

    // A file on the way is no directory either.
    write_file("plain");
    Path below = path("plain/x");
    expect_text<Orv::system_error>([&] { FS::stat(below); },
                                   "CreateFile(" + below.str() + "): Not a directory");
}

TEST_F(FileSystem, StatSizesAndTypes)
{
    struct Case {
        std::size_t bytes;
        std::uint64_t alloc;
    };
    // The allocated size is the byte count rounded up to a multiple of 512: 513 gives 1024, 1025
    // gives 1536, and an empty file allocates nothing.
    const Case cases[] = {{0, 0}, {1, 512}, {511, 512}, {512, 512}, {513, 1024}, {1025, 1536}};
    for (const Case &c: cases) {
        std::string name = "f" + std::to_string(c.bytes);
        write_file(name, c.bytes);
        FS::Stat st = FS::stat(path(name));
        EXPECT_TRUE(st.exists) << c.bytes;
        EXPECT_EQ(st.type, FS::FILE_REGULAR) << c.bytes;
        EXPECT_EQ(st.size, c.bytes);
        EXPECT_EQ(st.alloc_size, c.alloc) << c.bytes;
    }
    make_dir("sub");
    EXPECT_EQ(FS::stat(path("sub")).type, FS::FILE_DIRECTORY);
    // Both a bare backslash and a drive letter with no path stat as directories.
    EXPECT_EQ(FS::stat(Path("\\")).type, FS::FILE_DIRECTORY);
    EXPECT_EQ(FS::stat(Path("C:")).type, FS::FILE_DIRECTORY);
}

TEST_F(FileSystem, StatTimeAndCopies)
{
    write_file("timed", 700);
    // The access time is 1e9 s and the modification time is 1e9 s plus 123456789 ns. mtime.raw()
    // counts microseconds, so 1e9 × 1e6 + 123456 is expected and the last 789 ns are dropped.
    const timespec times[2] = {{1000000000, 0}, {1000000000, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, native("timed").c_str(), times, 0), 0);
    FS::Stat st = FS::stat(path("timed"));
    EXPECT_EQ(st.mtime.raw(), 1000000000123456);

    // Copy construction and assignment keep the size, the 1024 allocation of a 700-byte file,
    // mtime and what get_owner resolves.
    FS::Stat copy = st;
    EXPECT_EQ(copy.size, 700u);
    EXPECT_EQ(copy.alloc_size, 1024u);
    EXPECT_EQ(copy.mtime, st.mtime);
    FS::Stat assigned;
    assigned = copy;
    EXPECT_EQ(assigned.size, 700u);
    EXPECT_EQ(assigned.get_owner(), st.get_owner());
}

TEST_F(FileSystem, OwnerAndGroup)
{
    write_file("owned");
    ASSERT_EQ(chown(native("owned").c_str(), getuid(), getgid()), 0);
    FS::Stat st = FS::stat(path("owned"));
    // Right after stat, the owner field is still empty while the group field is already filled.
    // get_owner does its own lookup, and a default Stat yields empty strings from both getters.
    EXPECT_EQ(st.owner, "");
    EXPECT_EQ(st.get_owner(), std::string(getpwuid(getuid())->pw_name) + "/" + host());
    EXPECT_EQ(st.group, std::string(getgrgid(getgid())->gr_name) + "/" + host());
    EXPECT_EQ(st.get_group(), st.group);

    FS::Stat none;
    EXPECT_EQ(none.get_owner(), "");
    EXPECT_EQ(none.get_group(), "");
}

TEST_F(FileSystem, OwnerWithoutAccountThrows)
{
    // Skipped when id 54321 has a user or group account, or when chown is refused for lack of
    // privileges. Both getters report the same lookup failure.
    const unsigned id = 54321;
    if (getpwuid(id) || getgrgid(id))
        GTEST_SKIP() << "id 54321 has an account here";
    write_file("orphan");
    if (chown(native("orphan").c_str(), id, id) != 0)
        GTEST_SKIP() << "cannot give a file away without privileges";
    FS::Stat st = FS::stat(path("orphan"));
    expect_text<Orv::system_error>([&] { st.get_owner(); }, "LookupAccountSid: no account for id 54321");
    expect_text<Orv::system_error>([&] { st.get_group(); }, "LookupAccountSid: no account for id 54321");
}

TEST_F(FileSystem, SymbolicLinksAndExistence)
{
    make_dir("target");
    ASSERT_EQ(::symlink(native("target").c_str(), native("link").c_str()), 0);
    ASSERT_EQ(::symlink(native("gone").c_str(), native("dangling").c_str()), 0);

    EXPECT_EQ(FS::stat(path("link")).type, FS::FILE_DIRECTORY);
    // lstat reports the link itself as a regular file, while stat follows it to the directory.
    EXPECT_EQ(FS::lstat(path("link")).type, FS::FILE_REGULAR);
    EXPECT_FALSE(FS::stat(path("dangling")).exists);
    EXPECT_TRUE(FS::lstat(path("dangling")).exists);

    struct Case {
        const char *name;
        bool exists;
    };
    const Case cases[] = {
        {"target", true}, {"link", true}, {"dangling", false}, {"missing", false}, {"nodir/missing", false},
    };
    // exists follows links, so a dangling link counts as absent. Unlike stat, it answers false
    // rather than throwing when a parent directory is missing.
    for (const Case &c: cases)
        EXPECT_EQ(FS::exists(path(c.name)), c.exists) << c.name;
    EXPECT_TRUE(FS::exists(path()));
}

TEST_F(FileSystem, ListFiles)
{
    for (const char *name: {"b", "A", "C", ".config", "a", "_x"})
        write_file(name);
    make_dir("dir");
    // Folded to lower case, so "_" sorts before the letters.
    const std::list<std::string> expected{".config", "_x", "A", "a", "b", "C", "dir"};
    // Hidden names are listed, "." and ".." are not, and a directory appears like a file. "A" and
    // "a" fold equal and come out in the order shown.
    EXPECT_EQ(FS::list_files(path()), expected);

    make_dir("empty");
    EXPECT_TRUE(FS::list_files(path("empty")).empty());

    // A missing directory and a regular file both fail, with messages naming opendir.
    expect_text<Orv::system_error>([&] { FS::list_files(path("missing")); },
                                   "opendir: No such file or directory");
    expect_text<Orv::system_error>([&] { FS::list_files(path("b")); }, "opendir: Not a directory");
}

TEST_F(FileSystem, ListFiltered)
{
    for (const char *name: {"notes.txt", "a.txt.bak", "B.TXT", "txt", ".txt", "x.txt"})
        write_file(name);
    make_dir("dir.txt");

    struct Case {
        const char *filter;
        std::list<std::string> names;
    };
    const Case cases[] = {
        {"\\.txt$", {".txt", "dir.txt", "notes.txt", "x.txt"}},
        {"^[a-z]", {"a.txt.bak", "dir.txt", "notes.txt", "txt", "x.txt"}},
        {"TXT", {"B.TXT"}},
        {"^\\.", {".txt"}},
        {"", {".txt", "a.txt.bak", "B.TXT", "dir.txt", "notes.txt", "txt", "x.txt"}},
        {"^nothing$", {}},
    };
    // The pattern is searched within each name, case-sensitively, and directories are filtered
    // too. "\\.txt$" takes dir.txt but not a.txt.bak or B.TXT, and the empty pattern keeps every
    // name.
    for (const Case &c: cases)
        EXPECT_EQ(FS::list_filtered(path(), c.filter), c.names) << c.filter;

    // The pattern is compiled before the directory is opened.
    for (const char *bad: {"(a", "a)", "[abc", "*"})
        EXPECT_THROW(FS::list_filtered(path("missing"), bad), Orv::bad_regex) << bad;
    EXPECT_THROW(FS::list_filtered(path("missing"), "a"), Orv::system_error);
}

TEST_F(FileSystem, MakeAndRemoveDirectories)
{
    FS::mkdir(path("one"), 0755);
    EXPECT_EQ(FS::stat(path("one")).type, FS::FILE_DIRECTORY);
    expect_text<Orv::system_error>([&] { FS::mkdir(path("one"), 0755); }, "CreateDirectory: File exists");
    expect_text<Orv::system_error>([&] { FS::mkdir(path("no/two"), 0755); },
                                   "CreateDirectory: No such file or directory");

    write_file("one/file");
    expect_text<Orv::system_error>([&] { FS::rmdir(path("one")); }, "RemoveDirectory: Directory not empty");
    // The file is removed with std::filesystem, so the only removal under test is FS::rmdir.
    std::filesystem::remove(native("one/file"));
    FS::rmdir(path("one"));
    EXPECT_FALSE(present("one"));
    expect_text<Orv::system_error>([&] { FS::rmdir(path("one")); },
                                   "RemoveDirectory: No such file or directory");
}

TEST_F(FileSystem, MakePath)
{
    FS::mkpath(path("x/y/z"), 0755);
    EXPECT_EQ(FS::stat(path("x/y/z")).type, FS::FILE_DIRECTORY);
    // Everything there already: nothing to do.
    FS::mkpath(path("x/y/z"), 0755);
    FS::mkpath(path(), 0755);

    // Changes into the fixture root so that the relative paths below resolve there.
    FS::chdir(path());
    write_file("a");
    // The error text is the path as given, cut at the component that is a file: ".\\a" here, and
    // the full absolute path to "file" below.
    expect_text<FS::not_a_directory>([] { FS::mkpath(Path(".\\a\\b"), 0755); }, ".\\a");
    FS::mkpath(Path("p/q"), 0755);
    EXPECT_EQ(FS::stat(path("p/q")).type, FS::FILE_DIRECTORY);

    write_file("x/y/file");
    expect_text<FS::not_a_directory>([&] { FS::mkpath(path("x/y/file/deeper"), 0755); },
                                     path("x/y/file").str());
    EXPECT_FALSE(present("x/y/file/deeper"));
}

TEST_F(FileSystem, RemovePath)
{
    make_dir("tree/a/b/c");
    make_dir("tree/empty");
    write_file("tree/top", 3);
    write_file("tree/a/mid", 3);
    write_file("tree/a/b/c/deep", 3);
    FS::rmpath(path("tree"));
    EXPECT_FALSE(present("tree"));

    // On a missing tree the failure names opendir, so rmpath opens the directory before removing
    // anything.
    expect_text<Orv::system_error>([&] { FS::rmpath(path("tree")); }, "opendir: No such file or directory");
}

TEST_F(FileSystem, RemovePathNeverFollowsSymbolicLinks)
{
    make_dir("outside/keep");
    write_file("outside/keep/precious", 5);
    write_file("outside/file", 5);
    make_dir("tree/sub");
    ASSERT_EQ(::symlink(native("outside").c_str(), native("tree/to_dir").c_str()), 0);
    ASSERT_EQ(::symlink(native("outside/file").c_str(), native("tree/sub/to_file").c_str()), 0);
    ASSERT_EQ(::symlink(native("nowhere").c_str(), native("tree/dangling").c_str()), 0);

    // Links inside the tree, dangling ones included, are removed as links, and their targets
    // survive.
    FS::rmpath(path("tree"));
    EXPECT_FALSE(present("tree"));
    EXPECT_TRUE(present("outside/keep/precious"));
    EXPECT_TRUE(present("outside/file"));

    // A tree given as a symbolic link: only the link goes.
    ASSERT_EQ(::symlink(native("outside").c_str(), native("alias").c_str()), 0);
    FS::rmpath(path("alias"));
    EXPECT_FALSE(present("alias"));
    EXPECT_TRUE(present("outside/keep/precious"));
}

TEST_F(FileSystem, RemovePathStaysInsideForOddNames)
{
    // "..\victim" is one name here, but as a Path it climbs out of the tree.
    write_file("victim", 1);
    make_dir("tree");
    write_file("tree/..\\victim", 1);
    write_file("tree/ok", 1);
    // The backslash name cannot be removed, so the last RemoveDirectory fails. "ok" is already
    // gone by then, so a failed rmpath can leave the tree partly emptied.
    expect_text<Orv::system_error>([&] { FS::rmpath(path("tree")); }, "RemoveDirectory: Directory not empty");
    EXPECT_TRUE(present("victim"));
    EXPECT_TRUE(present("tree/..\\victim"));
    EXPECT_FALSE(present("tree/ok"));
}

TEST_F(FileSystem, CurrentDirectory)
{
    FS::chdir(path());
    // getcwd returns the backslash form, starting with a backslash and with no forward slash.
    EXPECT_EQ(FS::getcwd().str(), path().str());
    EXPECT_EQ(FS::getcwd().str().find('/'), std::string::npos);
    EXPECT_EQ(FS::getcwd().str().substr(0, 1), "\\");

    make_dir("inner");
    FS::chdir(Path(".\\inner"));
    EXPECT_EQ(std::filesystem::current_path(), root / "inner");
    FS::chdir(Path(".."));
    EXPECT_EQ(std::filesystem::current_path(), root);

    expect_text<Orv::system_error>([] { FS::chdir(Path(".\\missing")); },
                                   "SetCurrentDirectory: No such file or directory");
}

TEST_F(FileSystem, RealPath)
{
    FS::chdir(path());
    EXPECT_EQ(FS::realpath(Path(".\\x")).str(), path("x").str());
    // A relative path is joined to the current directory without resolving "..". A rooted path or
    // a drive path comes back unchanged.
    EXPECT_EQ(FS::realpath(Path("..\\x")).str(), (path() / Path("..\\x")).str());
    EXPECT_EQ(FS::realpath(Path("\\x")).str(), "\\x");
    EXPECT_EQ(FS::realpath(Path("C:\\x")).str(), "C:\\x");
    // An empty path throws invalid_argument from Path::operator[].
    expect_text<std::invalid_argument>([] { FS::realpath(Path()); }, "Path::operator[]");
}

TEST_F(FileSystem, RenameAndUnlink)
{
    write_file("from", 3);
    write_file("to", 10);
    // The rename replaces an existing target: "to" ends up with the 3 bytes of "from", not its own
    // 10.
    FS::rename(path("from"), path("to"));
    EXPECT_FALSE(present("from"));
    EXPECT_EQ(FS::stat(path("to")).size, 3u);

    make_dir("dir");
    FS::rename(path("to"), path("dir/moved"));
    EXPECT_EQ(FS::stat(path("dir/moved")).size, 3u);

    expect_text<Orv::system_error>([&] { FS::rename(path("from"), path("x")); },
                                   "MoveFileEx: No such file or directory");

    FS::unlink(path("dir/moved"));
    EXPECT_FALSE(FS::exists(path("dir/moved")));
    expect_text<Orv::system_error>([&] { FS::unlink(path("dir/moved")); },
                                   "DeleteFile: No such file or directory");
    // unlink refuses a directory, with the message "Is a directory".
    expect_text<Orv::system_error>([&] { FS::unlink(path("dir")); }, "DeleteFile: Is a directory");
}

TEST_F(FileSystem, SymlinkIsRefused)
{
    // symlink always throws logic_error and creates nothing at the target path.
    expect_text<std::logic_error>([&] { FS::symlink(path("a"), path("b")); }, "no symbolic links on win32");
    EXPECT_FALSE(present("b"));
}

} // namespace
