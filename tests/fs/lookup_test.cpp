/*
 * Tests two lookups against a real directory tree: repairing the letter case of a backslash path
 * component by component, and finding a program name in a list of directories or along "PATH".
 * Each test gets a fresh TempDir fixture. The fixture restores the working directory, which
 * several tests change so that relative paths resolve inside it. PathVariable changes "PATH" for
 * one scope and puts back the previous value, or its absence, when the scope ends.
 */
#include "core/exceptions.h"
#include "fs/file_system.h"
#include "fs/lookup.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <list>
#include <optional>
#include <string>

namespace FS = Orv::FS;
using FS::Path;

namespace {

// Sets "PATH" (or unsets it for nullopt) for one test and restores it.
class PathVariable {
public:
    explicit PathVariable(const std::optional<std::string> &value)
    {
        // The old value is copied into a std::string before setenv runs, because a later setenv
        // may invalidate the pointer that getenv returned.
        if (const char *old = std::getenv("PATH"))
            saved = old;
        if (value)
            setenv("PATH", value->c_str(), 1);
        else
            unsetenv("PATH");
    }
    ~PathVariable()
    {
        if (saved)
            setenv("PATH", saved->c_str(), 1);
        else
            unsetenv("PATH");
    }

private:
    // Empty when "PATH" was unset at construction, so the destructor unsets it again instead of
    // setting an empty value.
    std::optional<std::string> saved;
};

using Lookup = TempDir;

TEST_F(Lookup, FixCaseRelative)
{
    make_dir("data");
    write_file("data/mesh.obj");
    FS::chdir(path());

    struct Case {
        const char *in, *out;
    };
    // Components that exist take their on-disk case. Case fixing stops at the first missing
    // component: "MISSING" and everything after it stay as written, while "Data" is still fixed
    // ahead of the missing "Other.OBJ".
    const Case cases[] = {
        {".\\DATA\\Mesh.OBJ", ".\\data\\mesh.obj"},
        {".\\data\\mesh.obj", ".\\data\\mesh.obj"},
        {".\\MISSING\\Mesh.OBJ", ".\\MISSING\\Mesh.OBJ"},
        {".\\Data\\Other.OBJ", ".\\data\\Other.OBJ"},
        {".", "."},
        {"", ""},
    };
    for (const Case &c: cases)
        EXPECT_EQ(FS::fix_case(Path(c.in)).str(), c.out) << c.in;

    try {
        // "mesh.obj" is a file, so descending into it fails, and the failure surfaces as an
        // Orv::system_error carrying the opendir message.
        FS::fix_case(Path(".\\data\\MESH.obj\\x"));
        ADD_FAILURE() << "no exception";
    } catch (const Orv::system_error &e) {
        EXPECT_STREQ(e.what(), "opendir: Not a directory");
    }
}

TEST_F(Lookup, FixCaseAbsolute)
{
    make_dir("Assets/Mesh");
    write_file("Assets/Mesh/cube.obj");
    // The temp directory prefix already matches the disk, so only the three appended components
    // change case.
    Path written = path() / Path("assets\\MESH\\CUBE.OBJ");
    EXPECT_EQ(FS::fix_case(written).str(), path("Assets/Mesh/cube.obj").str());
}

TEST_F(Lookup, FixCaseTakesFirstOfEqualNames)
{
    make_dir("DATA");
    make_dir("data");
    FS::chdir(path());
    // Neither "DATA" nor "data" matches ".\\Data" exactly, and the result is expected to be
    // "DATA".
    EXPECT_EQ(FS::fix_case(Path(".\\Data")).str(), ".\\DATA");
}

TEST_F(Lookup, PathLookupInDirectories)
{
    make_dir("x");
    make_dir("y");
    make_dir("z");
    write_file("y/tool");
    write_file("z/tool");
    const std::list<Path> dirs{path("x"), path("y"), path("z")};
    // Directories are searched in list order: x lacks the file, so y wins over z.
    EXPECT_EQ(FS::path_lookup("tool", dirs).str(), path("y/tool").str());
    EXPECT_TRUE(FS::path_lookup("other", dirs).empty());
    EXPECT_TRUE(FS::path_lookup("tool", {}).empty());

    // A relative directory is made absolute; an absolute name is itself.
    FS::chdir(path());
    // The relative "z" resolves against the working directory set just above.
    EXPECT_EQ(FS::path_lookup("tool", {Path("z")}).str(), path("z/tool").str());
    EXPECT_EQ(FS::path_lookup(native("z/tool"), {Path("x")}).str(), path("z/tool").str());
}

TEST_F(Lookup, PathLookupAlongPathVariable)
{
    make_dir("x");
    make_dir("y");
    write_file("y/tool");
    {
        // The empty entries between and after the colons don't stop the search from reaching y.
        PathVariable env(native("x") + "::" + native("y") + ":");
        EXPECT_EQ(FS::path_lookup("tool").str(), path("y/tool").str());
        EXPECT_TRUE(FS::path_lookup("none").empty());
    }
    {
        // With "PATH" unset, and below with it empty, nothing is found.
        PathVariable env(std::nullopt);
        EXPECT_TRUE(FS::path_lookup("tool").empty());
    }
    {
        PathVariable env{std::string()};
        EXPECT_TRUE(FS::path_lookup("tool").empty());
    }
}

} // namespace
