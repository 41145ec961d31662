/*
 * Tests the free path helpers: the last component and the parent, the split of a name at its last
 * dot, the path from a base to a target, the common ancestor, and the depth of one path below
 * another. Mismatched roots throw std::invalid_argument naming the helper. An empty Path argument
 * instead surfaces Path's own indexing error.
 */
#include "fs/path_utils.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Orv::FS;

namespace {

// Checks both the exception type and its exact what() text.
template<class Call>
void expect_invalid(Call call, const char *text)
{
    try {
        call();
        ADD_FAILURE() << "no exception, expected " << text;
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), text);
    }
}

TEST(PathUtils, Basename)
{
    EXPECT_EQ(basename(Path(".\\a\\b.txt")), "b.txt");
    EXPECT_EQ(basename(Path("\\")), "\\");
    EXPECT_EQ(basename(Path("C:")), "C:");
    EXPECT_EQ(basename(Path("..")), "..");
    // An empty Path has no last component, and the result is an empty string rather than an
    // exception.
    EXPECT_EQ(basename(Path()), "");
}

TEST(PathUtils, Dirname)
{
    struct Case {
        const char *path, *dir;
    };
    // A single-component path is its own parent ("\\", "C:", "."), except ".", whose parent is
    // also "." even though dirname of ".." gives "." too.
    const Case cases[] = {
        {".\\a\\b", ".\\a"}, {".\\a", "."},    {"..", "."},       {".", "."},
        {"\\a", "\\"},       {"\\", "\\"},     {"C:", "C:"},      {"C:\\x", "C:"},
        {"..\\..\\a", "..\\.."}, {"", ""},
    };
    for (const Case &c: cases)
        EXPECT_EQ(dirname(Path(c.path)).str(), c.dir) << c.path;
}

TEST(PathUtils, NameParts)
{
    struct Case {
        const char *name, *base, *ext;
    };
    // The split is at the last dot, and the dot belongs to the extension, so ".hidden" has an
    // empty base and "trailing." has the extension ".".
    const Case cases[] = {
        {"archive.tar.gz", "archive.tar", ".gz"},
        {"README", "README", ""},
        {".hidden", "", ".hidden"},
        {"mesh.obj", "mesh", ".obj"},
        {"a.b.c", "a.b", ".c"},
        {"trailing.", "trailing", "."},
        {"", "", ""},
    };
    for (const Case &c: cases) {
        EXPECT_EQ(basepart(c.name), c.base) << c.name;
        EXPECT_EQ(extpart(c.name), c.ext) << c.name;
    }
}

TEST(PathUtils, Relative)
{
    struct Case {
        const char *p, *base, *result;
    };
    // The result climbs with ".." from the base up to the shared prefix, then descends. "\\a" from
    // "\\a\\b\\c" climbs two levels. Identical paths give an empty Path. Components are compared
    // case-sensitively here, unlike Path's ==, so "\\A\\b" from "\\a\\b" climbs all the way to the
    // root.
    const Case cases[] = {
        {"\\a\\b\\c", "\\a\\d", "..\\b\\c"},
        {".\\a", ".\\a\\b", ".."},
        {"\\a\\b", "\\a\\b", ""},
        {"\\a\\b", "\\a", ".\\b"},
        {"\\a", "\\a\\b\\c", "..\\.."},
        {"\\A\\b", "\\a\\b", "..\\..\\A\\b"},
        {"C:\\x", "C:\\y", "..\\x"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(relative(Path(c.p), Path(c.base)).str(), c.result) << c.p << " from " << c.base;

    // Only a relative path against a relative base, or an absolute path against an absolute base,
    // is accepted.
    expect_invalid([] { relative(Path("\\a"), Path(".\\a")); }, "FS::relative");
    expect_invalid([] { relative(Path(".\\a"), Path("C:")); }, "FS::relative");
    expect_invalid([] { relative(Path(), Path(".\\a")); }, "Path::operator[]");
    expect_invalid([] { relative(Path(".\\a"), Path()); }, "Path::operator[]");
}

TEST(PathUtils, CommonAncestor)
{
    struct Case {
        const char *a, *b, *result;
    };
    // Different roots, or a relative path paired with an absolute one, share nothing and give an
    // empty Path. The case-sensitive comparison leaves "\\A" and "\\a" only the root in common.
    const Case cases[] = {
        {"\\a\\b", "\\a\\c", "\\a"},
        {"C:\\x", "D:\\x", ""},
        {"\\a\\b", "\\a\\b", "\\a\\b"},
        {".\\a\\b", ".\\a", ".\\a"},
        {"\\A", "\\a", "\\"},
        {".\\a", "\\a", ""},
        {"", "\\a", ""},
    };
    for (const Case &c: cases)
        EXPECT_EQ(common_ancestor(Path(c.a), Path(c.b)).str(), c.result) << c.a << " & " << c.b;
}

TEST(PathUtils, DescendantDepth)
{
    struct Case {
        const char *p, *ancestor;
        int depth;
    };
    // The depth is the number of components below the ancestor, and -1 means not below it. "..\\a"
    // is not below "." because its first component differs.
    const Case cases[] = {
        {"\\a\\b\\c", "\\a", 2},
        {"\\a\\b", "\\a\\b", 0},
        {"\\a", "\\a\\b", -1},
        {"\\A\\b", "\\a", -1},
        {"\\x", "\\", 1},
        {".\\a\\b", ".", 2},
        {"..\\a", ".", -1},
    };
    for (const Case &c: cases)
        EXPECT_EQ(descendant_depth(Path(c.p), Path(c.ancestor)), c.depth) << c.p << " below " << c.ancestor;

    expect_invalid([] { descendant_depth(Path("\\a"), Path(".\\a")); }, "FS::descendant_depth");
    expect_invalid([] { descendant_depth(Path(), Path("\\")); }, "Path::operator[]");
}

} // namespace
