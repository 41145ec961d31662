/*
 * Tests Version parsing, ordering and emptiness, along with the driver-text helpers. Those helpers
 * pull a version out of a driver string, split extension name lists and decide whether a renderer
 * workaround applies. Version built from text takes the first two dot-separated fields and prints
 * the minor as it was parsed, so "1.30" stays "1.30". text_of renders a value for comparison, and
 * malformed text throws lexical_error with the text in its message.
 */
#include "gl_testing.h"

#include "gl/driver_text.h"
#include "gl/version.h"

#include "strings/lexical.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Orv::GL::Version;
using Orv::Testing::text_of;


// Fields after the second are dropped ("4.6.0" gives 4.6), runs of dots count as one separator,
// and 65535 is the largest field accepted.
TEST(Version, ParsesTheFirstTwoFields)
{
    struct Case { const char *text; const char *version; };
    const Case cases[] = {
        {"3.2", "3.2"},
        {"4.6.0", "4.6"},
        {"1.30", "1.30"},
        {"4.60", "4.60"},
        {"..2...1..", "2.1"},
        {"65535.65535", "65535.65535"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(text_of(Version(std::string(c.text))), c.version) << c.text;
}

TEST(Version, MalformedTextsThrowLexicalError)
{
    // A valid text needs two numeric fields from 0 to 65535 and nothing else: "65536.0" is out of
    // range, "-1.0" has a sign, and "3.2 core" has trailing text.
    for (const char *text: {"", "3", ".", "3.", "a.1", "1.b", "65536.0", "-1.0", "3.2 core"})
        EXPECT_THROW(Version(std::string(text)), Orv::lexical_error) << '"' << text << '"';
    EXPECT_EQ(Orv::Testing::thrown_text<Orv::lexical_error>([] { Version(std::string("3")); }),
              "conversion of '3' to version");
}

TEST(Version, OrdersMajorFirst)
{
    // at_least is the expected result of a >= b.
    struct Case { Version a, b; bool at_least; };
    const Case cases[] = {
        {{3, 2}, {3, 2}, true},
        {{3, 3}, {3, 2}, true},
        {{3, 1}, {3, 2}, false},
        {{4, 0}, {3, 9}, true},
        {{2, 9}, {3, 0}, false},
        {{1, 3}, {1, 10}, false}, // a shading-language minor written with one digit
        {{0, 0}, {0, 0}, true},
        {{1, 0}, {0, 0}, true},
    };
    // Majors are compared first and minors only on a tie, as numbers, so 3.9 is below 4.0 and 1.3
    // is below 1.10.
    for (const Case &c: cases)
        EXPECT_EQ(c.a >= c.b, c.at_least) << text_of(c.a) << " >= " << text_of(c.b);
    // A default Version is none; a single set field, even a minor of 1 on major 0, makes it not
    // none.
    EXPECT_TRUE(Version().is_none());
    EXPECT_FALSE(Version(0, 1).is_none());
}

// parse_driver_version strips the prefix only when the text starts with it, then reads the leading
// version and ignores what follows, such as vendor text.
TEST(DriverText, VersionTexts)
{
    struct Case { const char *text; const char *prefix; const char *version; };
    const Case cases[] = {
        {"4.6.0 NVIDIA 441.22", "OpenGL ES ", "4.6"},
        {"3.3 (Core Profile) Mesa 18.0.5", "OpenGL ES ", "3.3"},
        {"OpenGL ES 3.2 V@415.0 (GIT@a1b2c3)", "OpenGL ES ", "3.2"},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", "OpenGL ES ", "4.5"},
        {"4.60 NVIDIA", "OpenGL ES GLSL ES ", "4.60"},
        {"OpenGL ES GLSL ES 3.20", "OpenGL ES GLSL ES ", "3.20"},
        {"1.50", "OpenGL ES GLSL ES ", "1.50"},
        // The prefix counts only at the start and with its blank.
        {"2.1 OpenGL ES 3.0", "OpenGL ES ", "2.1"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(text_of(Orv::GL::parse_driver_version(c.text, c.prefix)), c.version) << c.text;
    // Without the blank after "ES" the prefix does not match, so parsing starts at "OpenGL" and
    // fails; a leading blank fails the same way.
    EXPECT_THROW(Orv::GL::parse_driver_version("OpenGL ES3.2", "OpenGL ES "), Orv::lexical_error);
    EXPECT_THROW(Orv::GL::parse_driver_version(" 3.2", "OpenGL ES "), Orv::lexical_error);
}

TEST(DriverText, NameListsSplitAtBlanksTabsAndLineEnds)
{
    // Runs of separators and separators at either end produce no empty names.
    EXPECT_EQ(Orv::GL::split_name_list(" GL_A\tGL_B\r\nGL_C  \n"),
              (std::vector<std::string>{"GL_A", "GL_B", "GL_C"}));
    EXPECT_TRUE(Orv::GL::split_name_list("").empty());
    EXPECT_TRUE(Orv::GL::split_name_list(" \t\r\n").empty());
}

// Matching is case-sensitive: lowercase and all-caps spellings do not count, and a null renderer
// gives false.
TEST(DriverText, PrimitiveRestartWorkaroundNeedsTheExactWords)
{
    struct Case { const char *renderer; bool applies; };
    const Case cases[] = {
        {"AMD Radeon RX 580 Series", true},
        {"Radeon HD 2600", true},
        {"ATI Technologies AMD", true},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", false},
        {"amd radeon rx 580", false},
        {"RADEON AMd", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case &c: cases)
        EXPECT_EQ(Orv::GL::has_broken_primitive_restart(c.renderer), c.applies)
            << (c.renderer ? c.renderer : "(null)");
}

} // namespace
