/*
 * Tests native_path's conversion of backslashes and drive letters to slash form, and
 * parent_directory_exists on present and missing parents.
 */
#include "platform/file.h"
#include "platform/native_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NativePath, Forms)
{
    struct Case {
        const char *path;
        const char *native;
    };
    // A drive prefix is dropped only for a single letter followed by ':' and then a separator or
    // nothing; "C:x", "1:\x" and "ab:\x" keep their prefix and only have their backslashes turned
    // to slashes.
    const Case cases[] = {
        {"", ""},
        {"\\", "/"},
        {"\\a\\b", "/a/b"},
        {".\\x.txt", "./x.txt"},
        {"..\\..\\y", "../../y"},
        {"a/b\\c", "a/b/c"},
        {"C:\\x", "/x"},
        {"c:\\x\\y", "/x/y"},
        {"C:/x", "/x"},
        {"C:\\", "/"},
        {"C:", "/"},
        {"C:x", "C:x"},
        {"1:\\x", "1:/x"},
        {"ab:\\x", "ab:/x"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(Orv::Platform::native_path(c.path), c.native) << c.path;
}

TEST(NativePath, ParentDirectoryExists)
{
    using Orv::Platform::parent_directory_exists;
    // A bare name counts as being in an existing directory; backslash forms are judged like their
    // slash forms, and "/etc/passwd/x" fails because its parent is a file, not a directory.
    EXPECT_TRUE(parent_directory_exists("/no-such-file"));
    EXPECT_TRUE(parent_directory_exists("\\no-such-file"));
    EXPECT_TRUE(parent_directory_exists("no-such-file"));
    EXPECT_TRUE(parent_directory_exists("/tmp/no-such-file"));
    EXPECT_TRUE(parent_directory_exists("/tmp/"));
    EXPECT_FALSE(parent_directory_exists("/no-such-dir/x"));
    EXPECT_FALSE(parent_directory_exists("\\no-such-dir\\x"));
    EXPECT_FALSE(parent_directory_exists("/etc/passwd/x"));
}

} // namespace
