#include "datafile/data_errors.h"
#include "datafile/parser.h"
#include "io/memory.h"
#include "parse_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using DataFileTest::error_text;
using DataFileTest::parse_dump;
using Orv::DataFile::Parser;
using Orv::DataFile::Statement;

struct Source {
    explicit Source(const std::string &text): text(text) {}
    std::string text;
    Orv::IO::Memory stream{text.data(), static_cast<unsigned>(text.size())};
};

TEST(Parser, EmptyStream)
{
    Source s("");
    Parser parser(s.stream, "t");
    EXPECT_TRUE(parser.good());
    EXPECT_FALSE(parser);
    EXPECT_FALSE(parser.parse().valid);
    EXPECT_EQ(parser.peek(0), nullptr);
}

TEST(Parser, TruthIsGoodAndMoreInput)
{
    Source s("a;");
    Parser parser(s.stream, "t");
    EXPECT_TRUE(parser);
    EXPECT_EQ(parser.parse().keyword, "a");
    EXPECT_FALSE(parser);
    EXPECT_TRUE(parser.good());
}

TEST(Parser, ControlStatementsInRawMode)
{
    Source s("__src \"x\"; a; __foo 1; b; __end; c;");
    Parser parser(s.stream, "t");
    const char *keywords[] = {"__src", "a", "__foo", "b", "__end"};
    for (const char *keyword: keywords) {
        const Statement st = parser.parse(true);
        EXPECT_EQ(st.keyword, keyword);
        EXPECT_EQ(st.control, keyword[0] == '_') << keyword;
        EXPECT_TRUE(st.valid);
    }
    EXPECT_FALSE(parser.good());
    EXPECT_FALSE(parser);
    EXPECT_EQ(error_text([&] { parser.parse(true); }), "Parser::parse() !good");
}

TEST(Parser, ControlStatementsSkipped)
{
    Source s("__src \"x\"; a; __foo 1; _b; __end; c;");
    Parser parser(s.stream, "t");
    EXPECT_EQ(parser.parse().keyword, "a");
    EXPECT_EQ(parser.parse().keyword, "_b");
    EXPECT_FALSE(parser.parse().valid);
    EXPECT_EQ(error_text([&] { parser.parse(); }), "Parser::parse() !good");
}

TEST(Parser, SourceRenames)
{
    Source s("a;\n__src \"ground\";\nb { c; };\n__src \"\";\nd;\n__src \"sky\";\ne }");
    Parser parser(s.stream, "pack.ovp/scene.scn");
    const char *sources[] = {"pack.ovp/scene.scn", "pack.ovp/scene.scn[ground]", "pack.ovp/scene.scn"};
    for (const char *source: sources)
        EXPECT_EQ(parser.parse().source, source);
    EXPECT_EQ(error_text([&] { parser.parse(); }),
              "pack.ovp/scene.scn[sky]:7: Orv::DataFile::syntax_error (at '}')");

    Source nested("__src \"n\"; b { c; };");
    Parser second(nested.stream, "f");
    EXPECT_EQ(second.parse().sub.front().source, "f[n]");
}

TEST(Parser, SourceNeedsAString)
{
    EXPECT_EQ(parse_dump("a;\n__src 1;"),
              "a\nerror: t:2: Orv::type_mismatch (expected: std::__cxx11::basic_string<char, "
              "std::char_traits<char>, std::allocator<char> >\nactual: long long)");
    const std::string missing = parse_dump("__src;");
    EXPECT_TRUE(missing.starts_with("error: t:1: Orv::type_mismatch (expected: std::")) << missing;
    EXPECT_TRUE(missing.ends_with("\nactual: void)")) << missing;
    EXPECT_EQ(parse_dump("__src \"a\" 2 x; b;", "s"), "b\n");
}

TEST(Parser, TextIgnoresBinaryDefinitions)
{
    EXPECT_EQ(parse_dump("__kwd 1 \"k\" \"\"; __str 1 \"s\"; __flt 16; __other; a 1.5;"), "a:f 1.5\n");
}

TEST(Parser, ErrorsLeaveItNotGood)
{
    Source s("a 1a;\nb;");
    Parser parser(s.stream, "t");
    EXPECT_THROW(parser.parse(), Orv::DataFile::data_error);
    EXPECT_FALSE(parser.good());
    EXPECT_FALSE(parser);
    EXPECT_EQ(parser.peek(0), nullptr);
    EXPECT_EQ(error_text([&] { parser.parse(); }), "Parser::parse() !good");
}

} // namespace
