/*
 * Checks the texts the data file errors build. A data_error puts "source:line: " before its
 * message and leaves out the line when it is 0. For a wrapped exception it gives the type name
 * with the message in parentheses. parse_error and syntax_error say "at end of input" when their
 * text is empty.
 */
#include "datafile/data_errors.h"

#include <gtest/gtest.h>

#include <string>

namespace Orv::GL {
// An empty type in a nested namespace, so that no_collection shows a fully qualified name.
class Mesh {};
} // namespace Orv::GL

namespace {

using namespace Orv::DataFile;

struct Case {
    std::string text;
    const char *expected;
};

TEST(DataErrors, Texts)
{
    const std::invalid_argument bad_escape("c_unescape");
    const Case cases[] = {
        {data_error("a.tech", 3, bad_escape).what(), "a.tech:3: std::invalid_argument (c_unescape)"},
        {data_error("a.tech", 0, bad_escape).what(), "a.tech: std::invalid_argument (c_unescape)"},
        {data_error("m.mesh", 12, "bad").what(), "m.mesh:12: bad"},
        {data_error("", -1, "bad").what(), ":-1: bad"},
        {data_error("p.ovp/x", 2, parse_error("1e ")).what(),
         "p.ovp/x:2: Orv::DataFile::parse_error (after '1e ')"},
        {parse_error("").what(), "at end of input"},
        {parse_error("1e ").what(), "after '1e '"},
        {syntax_error("}").what(), "at '}'"},
        {syntax_error("").what(), "at end of input"},
        {bad_definition("__kwd").what(), "__kwd"},
        {nesting_error("bad level").what(), "bad level"},
        {unknown_keyword("vertex").what(), "vertex"},
        {invalid_signature("vertex", "ss").what(), "vertex ss"},
        {invalid_signature("block", "").what(), "block "},
        {no_collection(typeid(Orv::GL::Mesh)).what(), "Orv::GL::Mesh"},
        {no_collection(typeid(int)).what(), "int"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(c.text, c.expected);
}

TEST(DataErrors, DataErrorKeepsPlaceAndNamesDynamicType)
{
    const data_error e("a.tech", 3, std::string("x"));
    EXPECT_EQ(e.source, "a.tech");
    EXPECT_EQ(e.line, 3);
    // Bound through a std::exception reference, yet the text names std::out_of_range, so the
    // dynamic type is what gets reported.
    const std::exception &base = std::out_of_range("at");
    EXPECT_STREQ(data_error("s", 1, base).what(), "s:1: std::out_of_range (at)");

    // These static checks pin the bases that callers may catch these errors by.
    static_assert(std::is_base_of_v<std::runtime_error, data_error>);
    static_assert(std::is_base_of_v<std::logic_error, nesting_error>);
    static_assert(std::is_base_of_v<std::runtime_error, no_collection>);
}

} // namespace
