/*
 * Tests Path, which parses any mix of "/" and "\\" into components, resolves "." and "..", and
 * prints the result with backslashes. A relative path always starts with "." or "..". An absolute
 * one starts with "\\" or a drive such as "C:". The other tests cover indexing from either end,
 * iteration both ways, joining, subpaths, case-insensitive comparison and value semantics. An
 * out-of-range index throws std::invalid_argument with the text "Path::operator[]", and the helper
 * functions here check for exactly that.
 */
#include "fs/path.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using Orv::FS::Path;

namespace {

std::vector<std::string> components(const Path &p)
{
    return std::vector<std::string>(p.begin(), p.end());
}

// Pre-decrements before each read, so the end position itself is never dereferenced.
std::vector<std::string> backwards(const Path &p)
{
    std::vector<std::string> out;
    for (Path::Iterator it = p.end(); it != p.begin();)
        out.push_back(*--it);
    return out;
}

// The auto parameter makes this a function template that accepts any callable.
void expect_bad_index(auto &&call)
{
    try {
        call();
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "Path::operator[]");
    }
}

TEST(Path, NormalForm)
{
    struct Case {
        const char *text;
        const char *normal;
        std::vector<std::string> components;
    };
    // Worked examples: in "a/../.." the first ".." cancels "a" and the second is kept, giving
    // "..". At a root, surplus ".." is dropped, as in "/..". A drive met mid-path, as in "x/C:/y",
    // discards everything before it. A doubled leading separator collapses to one root. "C:x" and
    // "1:" are plain names, and a drive keeps its letter case, as "z:" shows.
    const Case cases[] = {
        {"", "", {}},
        {"/", "\\", {"\\"}},
        {"//", "\\", {"\\"}},
        {"a", ".\\a", {".", "a"}},
        {"a/b/", ".\\a\\b", {".", "a", "b"}},
        {"./a//b", ".\\a\\b", {".", "a", "b"}},
        {"a/./b/.", ".\\a\\b", {".", "a", "b"}},
        {"a/../b", ".\\b", {".", "b"}},
        {"a/..", ".", {"."}},
        {"a/../..", "..", {".."}},
        {"../../a", "..\\..\\a", {"..", "..", "a"}},
        {"/a/b/../c", "\\a\\c", {"\\", "a", "c"}},
        {"/a/..", "\\", {"\\"}},
        {"/..", "\\", {"\\"}},
        {"C:/x/y", "C:\\x\\y", {"C:", "x", "y"}},
        {"C:\\", "C:", {"C:"}},
        {"C:/a/../..", "C:", {"C:"}},
        {"x/C:/y", "C:\\y", {"C:", "y"}},
        {"/x//y\\z", "\\x\\y\\z", {"\\", "x", "y", "z"}},
        {"\\\\server\\share", "\\server\\share", {"\\", "server", "share"}},
        // Beyond the plain table: names that only look special.
        {".", ".", {"."}},
        {"..", "..", {".."}},
        {"...", ".\\...", {".", "..."}},
        {"C:x", ".\\C:x", {".", "C:x"}},
        {"1:/x", ".\\1:\\x", {".", "1:", "x"}},
        {"z:", "z:", {"z:"}},
        {"../a/..", "..", {".."}},
        {"./..", "..", {".."}},
        {"/a/b/../../..", "\\", {"\\"}},
    };
    for (const Case &c: cases) {
        Path p(c.text);
        EXPECT_EQ(p.str(), c.normal) << c.text;
        EXPECT_STREQ(p.c_str(), c.normal) << c.text;
        EXPECT_EQ(p.empty(), c.components.empty()) << c.text;
        // size() returns int, so the component count is cast to match.
        EXPECT_EQ(p.size(), static_cast<int>(c.components.size())) << c.text;
        EXPECT_EQ(components(p), c.components) << c.text;
        std::vector<std::string> reversed(c.components.rbegin(), c.components.rend());
        EXPECT_EQ(backwards(p), reversed) << c.text;
        // The normal form is a fixed point.
        EXPECT_EQ(Path(p.str()).str(), p.str()) << c.text;
        // The std::string constructor must give the same normal form as the const char * one.
        EXPECT_EQ(Path(std::string(c.text)).str(), c.normal) << c.text;
    }
}

TEST(Path, Indexing)
{
    // Negative indices count from the end, so valid indices run from -size() to size()-1; here
    // that is -3 to 2.
    Path p(".\\a\\b");
    EXPECT_EQ(p[0], ".");
    EXPECT_EQ(p[1], "a");
    EXPECT_EQ(p[2], "b");
    EXPECT_EQ(p[-1], "b");
    EXPECT_EQ(p[-3], ".");
    expect_bad_index([&] { return p[3]; });
    expect_bad_index([&] { return p[-4]; });

    EXPECT_EQ(Path("\\")[0], "\\");
    EXPECT_EQ(Path("\\")[-1], "\\");
    expect_bad_index([] { return Path("\\")[1]; });
    expect_bad_index([] { return Path("\\")[-2]; });
    EXPECT_EQ(Path("C:")[-1], "C:");
    EXPECT_EQ(Path("\\a\\b")[1], "a");
    expect_bad_index([] { return Path()[0]; });
    expect_bad_index([] { return Path()[-1]; });
}

TEST(Path, Size)
{
    EXPECT_EQ(Path().size(), 0);
    EXPECT_EQ(Path("\\").size(), 1);
    EXPECT_EQ(Path("C:").size(), 1);
    EXPECT_EQ(Path(".\\a").size(), 2);
    EXPECT_EQ(Path("\\a").size(), 2);
}

TEST(Path, IsAbsolute)
{
    EXPECT_TRUE(Path("\\x").is_absolute());
    EXPECT_TRUE(Path("C:").is_absolute());
    EXPECT_TRUE(Path("c:/x").is_absolute());
    EXPECT_TRUE(Path("\\").is_absolute());
    EXPECT_FALSE(Path(".\\x").is_absolute());
    EXPECT_FALSE(Path("..").is_absolute());
    // is_absolute on an empty Path throws the same indexing error as p[0].
    expect_bad_index([] { return Path().is_absolute(); });
}

TEST(Path, Iterators)
{
    EXPECT_EQ(components(Path("\\")), std::vector<std::string>{"\\"});
    EXPECT_EQ(components(Path("C:")), std::vector<std::string>{"C:"});
    EXPECT_TRUE(Path().begin() == Path().end());

    Path p(".\\a\\b");
    Path::Iterator it = p.end();
    EXPECT_EQ(*--it, "b");
    EXPECT_EQ(*--it, "a");
    EXPECT_EQ(*--it, ".");
    // Decrementing an iterator that is already at begin leaves it there.
    EXPECT_EQ(*--it, ".");
    EXPECT_TRUE(it == p.begin());
    EXPECT_EQ(*it++, ".");
    EXPECT_EQ(*it, "a");
    EXPECT_EQ(it->size(), 1u);
    ++it;
    ++it;
    EXPECT_TRUE(it == p.end());
    // Dereferencing end yields an empty string rather than failing.
    EXPECT_EQ(*it, "");

    // Stepping back from the end of the bare root reaches its one component.
    Path root("\\");
    Path::Iterator r = root.end();
    --r;
    EXPECT_TRUE(r == root.begin());
    EXPECT_EQ(*r, "\\");
}

TEST(Path, Join)
{
    struct Case {
        const char *left, *right, *joined;
    };
    // An absolute right side replaces the left entirely, whether it is "\\y" or a drive. Surplus
    // ".." piles up on a relative left side, as in "a" / "../../b" giving "..\\b", but is dropped
    // at a root, as in "\\a" / "../../b" giving "\\b".
    const Case cases[] = {
        {"C:/x", "y", "C:\\x\\y"},
        {"C:/x", "/y", "\\y"},
        {"C:/x", "D:", "D:"},
        {"", "a", ".\\a"},
        {"a", "../b", ".\\b"},
        {"a", "../../b", "..\\b"},
        {"\\a", "../../b", "\\b"},
        {"C:\\a", "..", "C:"},
        {"..", "..", "..\\.."},
        {".", ".", "."},
        {"\\", "a/b", "\\a\\b"},
        {"", ".", "."},
    };
    for (const Case &c: cases) {
        EXPECT_EQ((Path(c.left) / Path(c.right)).str(), c.joined) << c.left << " / " << c.right;
        Path p(c.left);
        Path &same = (p /= c.right);
        EXPECT_EQ(&same, &p);
        EXPECT_EQ(p.str(), c.joined) << c.left << " /= " << c.right;
        // The component count after /= must equal that of the re-parsed result.
        EXPECT_EQ(p.size(), Path(c.joined).size()) << c.left << " /= " << c.right;
    }
    // Text on either side goes through the text constructors.
    EXPECT_EQ(("a" / Path("b")).str(), ".\\a\\b");
    EXPECT_EQ((Path("a") / std::string("b")).str(), ".\\a\\b");

    Path self("a/b");
    const Path &same = self;
    // Joining a path with itself through an alias must read the right side before the left
    // changes.
    self /= same;
    EXPECT_EQ(self.str(), ".\\a\\b\\a\\b");

    expect_bad_index([] { return Path("a") / Path(); });
    Path empty_right("a");
    expect_bad_index([&] { return empty_right /= Path(); });
    EXPECT_EQ(empty_right.str(), ".\\a");
}

TEST(Path, Subpath)
{
    struct Case {
        const char *path;
        int start, count;
        const char *result;
    };
    // A count of -1 means up to the end, and a count past the end is clamped. A start at or past
    // size(), or a count of 0, gives an empty Path. A relative subpath that starts past a root
    // gets "." prepended, as "\\a\\b" from 1 becomes ".\\a\\b".
    const Case cases[] = {
        {".\\a\\b\\c", 1, 2, ".\\a\\b"},
        {".\\a\\b\\c", 0, 1, "."},
        {"\\a\\b", 0, 1, "\\"},
        {"\\a\\b", 1, -1, ".\\a\\b"},
        {"\\a\\b", 0, -1, "\\a\\b"},
        {"C:\\a\\b", 0, 2, "C:\\a"},
        {"..\\..\\a", 0, 2, "..\\.."},
        {".\\a\\b", 2, 5, ".\\b"},
        {".\\a\\b", 3, 1, ""},
        {".\\a\\b", 9, -1, ""},
        {".\\a\\b", 1, 0, ""},
        {"", 0, -1, ""},
    };
    for (const Case &c: cases)
        EXPECT_EQ(Path(c.path).subpath(c.start, c.count).str(), c.result)
            << c.path << " " << c.start << " " << c.count;
}

TEST(Path, Comparison)
{
    // Equality ignores letter case, and ordering compares case-folded text, so "a" < "B" holds
    // while "a" and "A" are neither less nor greater than each other.
    EXPECT_TRUE(Path("C:\\Data") == Path("c:/data"));
    EXPECT_FALSE(Path("C:\\Data") != Path("c:/data"));
    EXPECT_TRUE(Path("a") < Path("B"));
    EXPECT_TRUE(Path("B") > Path("a"));
    EXPECT_FALSE(Path("a") < Path("A"));
    EXPECT_FALSE(Path("a") > Path("A"));
    EXPECT_TRUE(Path("a") != Path("b"));
    EXPECT_TRUE(Path() == Path(""));
    // The empty Path orders before any non-empty one.
    EXPECT_TRUE(Path() < Path("a"));
}

TEST(Path, CopiesAreIndependent)
{
    Path a("\\x\\y");
    Path b = a;
    b /= "z";
    EXPECT_EQ(a.str(), "\\x\\y");
    // The copy b was extended, yet a keeps its own three components.
    EXPECT_EQ(a.size(), 3);
    EXPECT_EQ(b.str(), "\\x\\y\\z");
    a = b;
    EXPECT_EQ(a[-1], "z");
}

} // namespace
