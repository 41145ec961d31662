/*
 * Tests the data file parser over text held in memory: how the first byte of the input picks the
 * form, how control statements such as __src, __end and __z are hidden or, in raw mode, handed
 * out, how errors leave the parser unusable, and where the underlying stream is left. Each test
 * builds a Source or calls parse_dump, then calls parse() until it returns an invalid statement or
 * throws. Once a parse has thrown or __end has been read, the parser reports !good, and a further
 * parse() throws "Parser::parse() !good".
 */
#include "datafile/data_errors.h"
#include "datafile/parser.h"
#include "io/memory.h"
#include "binary_writer.h"
#include "parse_helpers.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using DataFileTest::error_text;
using DataFileTest::parse_dump;
using DataFileTest::Source;
using Orv::DataFile::Parser;
using Orv::DataFile::Statement;

// An empty stream leaves the parser good but false, since truth also needs more input; parse()
// then returns the invalid end statement and peek(0) has nothing to show.
TEST(Parser, EmptyStream)
{
    Source s("");
    Parser parser(s.stream, "t");
    EXPECT_TRUE(parser.good());
    EXPECT_FALSE(parser);
    EXPECT_FALSE(parser.parse().valid);
    EXPECT_EQ(parser.peek(0), nullptr);
}

TEST(Parser, FirstByteChoosesTheForm)
{
    // Only a '[' or '{' at the very first byte selects those forms; a leading space, a newline or
    // a byte-order mark falls back to text, where the same bytes are errors. After "__bin;" the
    // rest is read as binary, so "[1]" is taken as an undefined keyword id.
    const DataFileTest::DumpCase cases[] = {
        {"[1]", "[]:i 1\n"},
        {"{\"a\": 1}", "a:i 1\n"},
        {"a 1;", "a:i 1\n"},
        {" [1]", "error: t:1: Orv::DataFile::parse_error (after '[')"},
        {"\n{}", "error: t:2: Orv::DataFile::syntax_error (at '{')"},
        {"\xEF\xBB\xBF[1]", "error: t:1: Orv::DataFile::parse_error (after '\xEF')"},
        {"__bin;\n[1]", "error: t:2: Orv::DataFile::undefined_id (no keyword defined with id -37)"},
    };
    DataFileTest::check_dumps(cases);
}

TEST(Parser, TruthIsGoodAndMoreInput)
{
    Source s("a;");
    Parser parser(s.stream, "t");
    EXPECT_TRUE(parser);
    EXPECT_EQ(parser.parse().keyword, "a");
    // After the last statement the parser is false while good() stays true: nothing failed, there
    // is just no more input.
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
        // Every keyword listed starts with "__" or with no underscore at all, so a first byte of
        // '_' is enough here to pick out the control ones.
        EXPECT_EQ(st.control, keyword[0] == '_') << keyword;
        EXPECT_TRUE(st.valid);
    }
    // "__end" stops the parser before "c", so it is no longer good and a further parse throws.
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
    // Without raw mode, control statements are consumed silently; "_b" has a single underscore and
    // so is an ordinary statement. After __end the invalid statement comes back once, and only the
    // next call throws.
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
    // A nested statement takes the renamed source of its parent.
    EXPECT_EQ(second.parse().sub.front().source, "f[n]");
}

TEST(Parser, SourceNeedsAString)
{
    // __src needs a string as its first argument: an integer, or no argument, gives type_mismatch.
    // Arguments after the string are accepted, and __src itself never appears in the dump.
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
    // In the text form, the binary definitions (__kwd, __str, __flt) and unknown control
    // statements are read and skipped without effect.
    EXPECT_EQ(parse_dump("__kwd 1 \"k\" \"\"; __str 1 \"s\"; __flt 16; __other; a 1.5;"), "a:f 1.5\n");
}

TEST(Parser, ErrorsLeaveItNotGood)
{
    // "1a" is not a number, so the first parse throws and "b" is never reached.
    Source s("a 1a;\nb;");
    Parser parser(s.stream, "t");
    EXPECT_THROW(parser.parse(), Orv::DataFile::data_error);
    EXPECT_FALSE(parser.good());
    EXPECT_FALSE(parser);
    EXPECT_EQ(parser.peek(0), nullptr);
    EXPECT_EQ(error_text([&] { parser.parse(); }), "Parser::parse() !good");
}

std::string zlib(const std::string &data)
{
    // compressBound gives the largest possible output, and compress2 writes the real size back
    // into size, which the resize then keeps.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                        reinterpret_cast<const Bytef *>(data.data()), static_cast<uLong>(data.size()), 9),
              Z_OK);
    out.resize(size);
    return out;
}

// The input reads a memory stream through its buffer; whoever uses the
// stream afterwards finds it where byte-wise reading leaves it: past the
// byte looked ahead after each statement, or past what "__end" let through.
TEST(Parser, LeavesTheStreamWhereItStopped)
{
    struct Case {
        const char *text;
        int statements;
        long position;
    };
    // For example, "a 1;" is four bytes and the newline after it is looked ahead, giving 5; with
    // no statement parsed, choosing the form has still read one byte, giving 1. "__end;" is six
    // bytes plus one looked ahead, giving 7, and the JSON-like form stops past the ',' at 8.
    const Case cases[] = {
        {"a 1;\nb 2;", 1, 5},
        {"a 1;\nb 2;", 0, 1},
        {"a 1;", 1, 4},
        {"__end; rest", 1, 7},
        {"{\"a\": 1, \"b\": 2}", 1, 8},
    };
    for (const Case &c: cases) {
        Source s(c.text);
        {
            // The inner scope destroys the parser before tell(), so the position checked is the
            // one left after destruction.
            Parser parser(s.stream, "t");
            for (int i = 0; i < c.statements; ++i)
                parser.parse();
        }
        EXPECT_EQ(s.stream.tell(), c.position) << c.text;
    }
}

TEST(Parser, CompressedRest)
{
    // One byte after the ";" is looked ahead: a newline goes there.
    const std::string text = "a 1;\n__z;\n" + zlib("b 2;\nc { d; };\n__z;\n" + zlib("e;\n")) + "never read";
    // "__z" switches to the decompressed rest and may nest; the bytes after the outer compressed
    // data are not parsed.
    EXPECT_EQ(parse_dump(text), "a:i 1\nb:i 2\nc {d}\ne\n");

    // In the binary form the data starts right after the statement, and the
    // definitions hold on in it.
    DataFileTest::BinaryWriter w;
    // Keyword id 1 is defined as "__z", and id 2 as "k" with signature "s"; the compressed bytes
    // hold one "k" statement with "x".
    w.kwd(1, "__z", "");
    w.kwd(2, "k", "s");
    w.bytes += std::string("\x01\x00", 2) + zlib(std::string("\x02\x01x\x00", 4));
    EXPECT_EQ(parse_dump(w.bytes), "k:s \"x\"\n");

    // Lines go on counting in the decompressed text.
    EXPECT_EQ(parse_dump("a;\n__z;\n" + zlib("b;\nc };")), "a\nb\nerror: t:4: Orv::DataFile::syntax_error (at '}')");

    const std::string whole = zlib("b;\nc;\nd;\n");
    // Cutting six bytes off the end leaves the compressed data incomplete; the statements decoded
    // before the cut still come out ahead of the error.
    const std::string cut = parse_dump("a;\n__z;\n" + whole.substr(0, whole.size() - 6));
    // Data cut short is an error, wherever the cut falls.
    EXPECT_TRUE(cut.starts_with("a\nb\n")) << cut;
    EXPECT_TRUE(cut.ends_with(": Orv::IO::zlib_error (inflate: buffer error)")) << cut;
}

} // namespace
