/*
 * Drives the text parser through Parser, Input and TextParser on in-memory streams and checks what
 * it builds or throws. Most cases go through check_dumps, which pairs an input with a dump: each
 * top-level statement on its own line as "keyword:letters args", the letters being the Value kinds
 * i, f, b, s and e, sub-statements in braces, and a thrown error as "error: " followed by its
 * text. Other tests read statements one at a time to check their lines and sources, read single
 * tokens through TextParser::parse_token, and probe the nesting limit set by ParserMode.
 */
#include "datafile/data_errors.h"
#include "datafile/input.h"
#include "datafile/parser.h"
#include "datafile/text_parser.h"
#include "io/memory.h"
#include "parse_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using DataFileTest::parse_dump;
using Orv::DataFile::Statement;
using Orv::DataFile::Token;

TEST(TextParser, Statements)
{
    // Only lowercase true and false are booleans, so True and yes stay words. A backslash before
    // true still gives a boolean, while a backslash alone gives the empty word, seen as the
    // trailing space in its dump. Integers take hex and octal prefixes, so 0x1F is 31 and 017 is
    // 15, and a lone "." reads as the real 0. An empty block dumps like no block at all, and an
    // empty or blank input yields no statements.
    const DataFileTest::DumpCase cases[] = {
        {"color 1.0 0.5 0.0 1;", "color:fffi 1 0.5 0 1\n"},
        {"file \"mesh.mesh\" { slice 1024 380; object \"ground\" \"mesh\"; };",
         "file:s \"mesh.mesh\" {slice:ii 1024 380; object:ss \"ground\" \"mesh\"}\n"},
        {"a { b { c; }; d; }; e;", "a {b {c}; d}\ne\n"},
        {"foo {};", "foo\n"},
        {"k true false True yes;", "k:bbee true false True yes\n"},
        {"k x-1 a_b-2 _x9 \\true \\;", "k:eeebe x-1 a_b-2 _x9 true \n"},
        {"x-1; a_b;", "x-1\na_b\n"},
        {"k 12 +3 -7 0x1F 017 0 -0;", "k:iiiiiii 12 3 -7 31 15 0 0\n"},
        {"k 1.5 1. .5 -.5 2e10 1.5E-3 1e+2 .;", "k:ffffffff 1.5 1 0.5 -0.5 2e+10 0.0015 100 0\n"},
        {"k \"a\\tb\" \"\" \"x;y\";", "k:sss \"a\tb\" \"\" \"x;y\"\n"},
        // Punctuation is a token of its own, never the text of a string.
        {"k \"{\" \"}\" \";\";", "k:sss \"{\" \"}\" \";\"\n"},
        {"a{b;};c;", "a {b}\nc\n"},
        {"", ""},
        {"  \n\t ", ""},
    };
    DataFileTest::check_dumps(cases);
}

TEST(TextParser, Comments)
{
    const DataFileTest::DumpCase cases[] = {
        {"a /* x */ 1;", "a:i 1\n"},
        {"a // x\n1;", "a:i 1\n"},
        {"/*/ b 2;", "b:i 2\n"},
        {"a/*x*/1;", "a:i 1\n"},
        {"a; /* x\n y */ b;", "a\nb\n"},
        {"a; /**/ b; /***/ c;", "a\nb\nc\n"},
        {"a; // comment\n", "a\n"},
        {"a; // comment", "a\nerror: t:1: Orv::DataFile::parse_error (at end of input)"},
        {"a; /* open", "a\nerror: t:1: Orv::DataFile::parse_error (at end of input)"},
        {"a; /*/", "a\n"},
    };
    DataFileTest::check_dumps(cases);
}

TEST(TextParser, EndOfInput)
{
    const DataFileTest::DumpCase cases[] = {
        // The input ends cleanly only between statements: a file cut short
        // must not load as if it were whole, wherever the cut falls.
        {"foo { a 1; }", "error: t:1: Orv::DataFile::syntax_error (at end of input)"},
        {"foo { a 1; }\n", "error: t:2: Orv::DataFile::syntax_error (at end of input)"},
        {"foo { a 1;", "error: t:1: Orv::DataFile::syntax_error (at end of input)"},
        {"foo { a", "error: t:1: Orv::DataFile::syntax_error (at end of input)"},
        {"foo {", "error: t:1: Orv::DataFile::syntax_error (at end of input)"},
        {"foo { a;\n", "error: t:2: Orv::DataFile::syntax_error (at end of input)"},
        {"foo { a { b; }; }", "error: t:1: Orv::DataFile::syntax_error (at end of input)"},
        // A token cut off by the end of the input is dropped, and the
        // statement it belonged to is cut off with it.
        {"a 1 ", "error: t:1: Orv::DataFile::syntax_error (at end of input)"},
        {"a 1", "error: t:1: Orv::DataFile::syntax_error (at end of input)"},
        {"a \"open", "error: t:1: Orv::DataFile::syntax_error (at end of input)"},
        {"b; a", "b\nerror: t:1: Orv::DataFile::syntax_error (at end of input)"},
        {"b; a ", "b\nerror: t:1: Orv::DataFile::syntax_error (at end of input)"},
        {"foo { a 1; };", "foo {a:i 1}\n"},
        // An empty word is no cut: it ends the input.
        {"b; \\ c;", "b\n"},
    };
    DataFileTest::check_dumps(cases);
}

TEST(TextParser, Errors)
{
    // Token errors are parse_error and quote the text read up to and including the character that
    // could not go on, such as "0X" or "1e;". Statement errors are syntax_error and quote the
    // token met. "08" passes as an integer token and fails only when converted, as lexical_error,
    // while "018" already fails in the tokenizer. A bad string escape surfaces as the
    // std::invalid_argument of c_unescape. After a closing brace only ";" may follow.
    const DataFileTest::DumpCase cases[] = {
        {"k -x;", "error: t:1: Orv::DataFile::parse_error (after '-x')"},
        {"k 1a;", "error: t:1: Orv::DataFile::parse_error (after '1a')"},
        {"k 12a;", "error: t:1: Orv::DataFile::parse_error (after '12a')"},
        {"k \"ab\"c;", "error: t:1: Orv::DataFile::parse_error (after '\"ab\"c')"},
        {"k 0X1F;", "error: t:1: Orv::DataFile::parse_error (after '0X')"},
        {"k 018;", "error: t:1: Orv::DataFile::parse_error (after '018')"},
        {"k 0e5;", "error: t:1: Orv::DataFile::parse_error (after '0e')"},
        {"k 01.5;", "error: t:1: Orv::DataFile::parse_error (after '01.')"},
        {"k 1e;", "error: t:1: Orv::DataFile::parse_error (after '1e;')"},
        {"k 1e ;", "error: t:1: Orv::DataFile::parse_error (after '1e ')"},
        {"k 0x1g;", "error: t:1: Orv::DataFile::parse_error (after '0x1g')"},
        // "/" ends a word, and begins no token but a comment.
        {"k a/b;", "error: t:1: Orv::DataFile::parse_error (after '/')"},
        {"k #;", "error: t:1: Orv::DataFile::parse_error (after '#')"},
        {"k \xC3\xA9;", "error: t:1: Orv::DataFile::parse_error (after '\xC3')"},
        {"k 08;", "error: t:1: Orv::lexical_error (conversion of '08' to integer (base-8))"},
        {"k \"a\\qb\";", "error: t:1: std::invalid_argument (c_unescape)"},
        {"foo { } 1;", "error: t:1: Orv::DataFile::syntax_error (at '1')"},
        {"foo };", "error: t:1: Orv::DataFile::syntax_error (at '}')"},
        {"foo { ; };", "error: t:1: Orv::DataFile::syntax_error (at ';')"},
        {"1 a;", "error: t:1: Orv::DataFile::syntax_error (at '1')"},
        {"\"s\" a;", "error: t:1: Orv::DataFile::syntax_error (at 's')"},
        {"a;;", "a\nerror: t:1: Orv::DataFile::syntax_error (at ';')"},
        {"a {} b;", "error: t:1: Orv::DataFile::syntax_error (at 'b')"},
        {"a\n{\n}\nb;", "error: t:4: Orv::DataFile::syntax_error (at 'b')"},
        {"a 1 }", "error: t:1: Orv::DataFile::syntax_error (at '}')"},
    };
    DataFileTest::check_dumps(cases);
}

TEST(TextParser, ErrorsNameSourceAndLine)
{
    std::string scene;
    for (int i = 1; i < 14; ++i)
        scene += "a;\n";
    scene += "b };\n";
    Orv::IO::Memory stream(scene.data(), static_cast<unsigned>(scene.size()));
    Orv::DataFile::Parser parser(stream, "scene.scn");
    // Each good statement reports its own line before the failing one is reached.
    for (int i = 1; i < 14; ++i)
        EXPECT_EQ(parser.parse().line, i);
    try {
        parser.parse();
        FAIL() << "no error";
    } catch (const Orv::DataFile::data_error &e) {
        EXPECT_STREQ(e.what(), "scene.scn:14: Orv::DataFile::syntax_error (at '}')");
        EXPECT_EQ(e.source, "scene.scn");
        EXPECT_EQ(e.line, 14);
    }
    // Once a parse has failed the parser stays not good, and every later parse() throws instead of
    // resuming.
    EXPECT_FALSE(parser.good());
    EXPECT_EQ(DataFileTest::error_text([&] { parser.parse(); }), "Parser::parse() !good");
}

TEST(TextParser, LinesAreThoseOfKeywords)
{
    const std::string text = "a;\n\nb {\n  c 1;\n  d \"x\ny\";\n  e;\n};\n// end\nf\n;";
    Orv::IO::Memory stream(text.data(), static_cast<unsigned>(text.size()));
    Orv::DataFile::Parser parser(stream, "t");
    const auto all = DataFileTest::parse_all(parser);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].line, 1);
    EXPECT_EQ(all[1].line, 3);
    ASSERT_EQ(all[1].sub.size(), 3u);
    auto sub = all[1].sub.begin();
    EXPECT_EQ(sub->line, 4);
    EXPECT_EQ((++sub)->line, 5);
    EXPECT_EQ(sub->args[0].get<std::string>(), "x\ny");
    EXPECT_EQ((++sub)->line, 7);
    EXPECT_EQ(all[2].line, 10);
    for (const Statement &st: all) {
        EXPECT_EQ(st.source, "t");
        EXPECT_TRUE(st.valid);
        EXPECT_FALSE(st.control);
    }
}

TEST(TextParser, Tokens)
{
    struct TokenCase {
        const char *input;
        Token::Type type;
        const char *text;
    };
    // Each case reads the first token of a fresh input. A token ends only at a following
    // character, so "12" at the very end yields the SPECIAL token with empty text, the same token
    // an input holding only a comment yields; "08" is still an INTEGER token at this stage.
    const TokenCase cases[] = {
        {"  abc ", Token::IDENTIFIER, "abc"},
        {"\\ ", Token::IDENTIFIER, ""},
        {"\"a\\n\" ", Token::STRING, "a\n"},
        {"0x1f;", Token::INTEGER, "0x1f"},
        {"-7}", Token::INTEGER, "-7"},
        {"08{", Token::INTEGER, "08"},
        {"1.5/", Token::REAL, "1.5"},
        {". ", Token::REAL, "."},
        {"{", Token::SPECIAL, "{"},
        {"// only a comment\n", Token::SPECIAL, ""},
        {"12", Token::SPECIAL, ""},
    };
    for (const TokenCase &c: cases) {
        const std::string data = c.input;
        Orv::IO::Memory stream(data.data(), static_cast<unsigned>(data.size()));
        Orv::DataFile::Input in(stream);
        const std::string src = "t";
        Orv::DataFile::TextParser text(in, src);
        const Token t = text.parse_token();
        EXPECT_EQ(t.type, c.type) << c.input;
        EXPECT_EQ(t.str, c.text) << c.input;
    }
}

TEST(TextParser, NestingHasALimit)
{
    // deepest nests limit statements, and its innermost "a{};" dumps as a bare "a", so the
    // expected dump wraps limit - 1 braces around it. too_deep opens one more block and is left
    // unclosed, so the nesting error is raised before the end of the input is reached.
    const unsigned limit = Orv::DataFile::ParserMode::max_depth;
    std::string deepest;
    for (unsigned i = 0; i < limit; ++i)
        deepest += "a{";
    std::string too_deep = deepest + "a{";
    for (unsigned i = 0; i < limit; ++i)
        deepest += "};";
    std::string expected = "a";
    for (unsigned i = 1; i < limit; ++i)
        expected = "a {" + expected + "}";
    EXPECT_EQ(parse_dump(deepest), expected + "\n");
    EXPECT_EQ(parse_dump(too_deep), "error: t:1: Orv::DataFile::nesting_error (nesting deeper than 1000)");
}

} // namespace
