/*
 * Tests the binary form of data files, which a Parser switches to on a "__bin;" line. Keywords and
 * strings are defined by id within the stream. Each statement is a keyword id, its arguments and a
 * count of sub-statements; integers are variable-length, and the width of reals can be set.
 * BinaryWriter builds such streams, and its bytes start with the 7-character switch line.
 * parse_dump renders what a stream parses to as text, one statement per line, or as "error: "
 * followed by the error's place and type.
 */
#include "datafile/binary_parser.h"
#include "datafile/data_errors.h"
#include "datafile/float_bits.h"
#include "datafile/parser.h"
#include "io/memory.h"
#include "binary_writer.h"
#include "parse_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using DataFileTest::BinaryWriter;
using DataFileTest::bytes;
using DataFileTest::parse_dump;
using Orv::DataFile::FloatBits;
using Orv::DataFile::Statement;

// The worked example of the form, byte for byte.
const std::string example = bytes({
    0x5F, 0x5F, 0x62, 0x69, 0x6E, 0x3B, 0x0A,
    0x7F, 0x01, 0x06, 0x76, 0x65, 0x72, 0x74, 0x65, 0x78, 0x03, 0x66, 0x66, 0x66, 0x00,
    0x01, 0x3F, 0x80, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00,
    0x7E, 0x01, 0x06, 0x67, 0x72, 0x6F, 0x75, 0x6E, 0x64, 0x00,
    0x7F, 0x02, 0x04, 0x6E, 0x61, 0x6D, 0x65, 0x01, 0x73, 0x00,
    0x02, 0x7F, 0x00,
    0x7F, 0x03, 0x05, 0x62, 0x6C, 0x6F, 0x63, 0x6B, 0x00, 0x00,
    0x03, 0x02,
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x3F, 0x80, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00, 0x00,
    0x7D, 0x80, 0x40, 0x00,
});

TEST(BinaryParser, WorkedExample)
{
    // The dump shows keyword:signature and the arguments, with a statement's sub-statements in
    // braces separated by semicolons.
    EXPECT_EQ(parse_dump(example),
              "vertex:fff 1 0.5 -2\n"
              "name:s \"ground\"\n"
              "block {vertex:fff 0 0 0; vertex:fff 1 1 1}\n");

    Orv::IO::Memory stream(example.data(), static_cast<unsigned>(example.size()));
    // The second argument names the source, which every statement carries.
    Orv::DataFile::Parser parser(stream, "mesh.bin");
    for (const Statement &st: DataFileTest::parse_all(parser)) {
        EXPECT_EQ(st.source, "mesh.bin");
        EXPECT_EQ(st.line, 0);
        // None of these is a control statement.
        EXPECT_FALSE(st.control);
        for (const Statement &sub: st.sub) {
            EXPECT_EQ(sub.source, "mesh.bin");
            EXPECT_EQ(sub.line, 0);
        }
    }
}

// A stream defining keyword 1 with the given signature, then one such
// statement made of the given argument bytes and a count of 0.
std::string one_statement(const std::string &signature, const std::string &args)
{
    // Defines keyword id 1 as k with the given signature; the 1 byte after the definitions uses
    // it, and the trailing 0 is the sub-statement count.
    BinaryWriter w;
    w.kwd(1, "k", signature);
    return w.bytes + '\x01' + args + '\x00';
}

TEST(BinaryParser, Varints)
{
    struct Case {
        std::string bytes;
        long long value;
    };
    const Case cases[] = {
        {bytes({0x00}), 0},
        {bytes({0x3F}), 63},
        {bytes({0x40}), -64},
        {bytes({0x7F}), -1},
        {bytes({0x80, 0x40}), 64},
        {bytes({0xFF, 0x3F}), -65},
        {bytes({0xFF, 0x7F}), -1},
        {bytes({0x80, 0xC0, 0x00}), 8192},
        {bytes({0x80, 0x80, 0x80, 0x05}), 5},
        {bytes({0xBF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), (1LL << 62) - 1},
        {bytes({0xC0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}), -(1LL << 62)},
        // Ten bytes and more keep the low 64 bits.
        {bytes({0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
         std::numeric_limits<long long>::max()},
        {bytes({0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}),
         std::numeric_limits<long long>::min()},
    };
    for (const Case &c: cases) {
        // Each case's bytes must read back as its value.
        EXPECT_EQ(parse_dump(one_statement("i", c.bytes)), "k:i " + std::to_string(c.value) + "\n")
            << c.value;
        // The writer's own encoding may be shorter than a case, so the parser also accepts longer
        // forms, such as four bytes for 5.
        EXPECT_EQ(BinaryWriter::varint(c.value).size() <= c.bytes.size(), true) << c.value;
    }
}

TEST(BinaryParser, RealWidths)
{
    // Each row is width, exponent bits and fraction bits, and the two counts add up to the width
    // minus the sign bit: 40 = 1 + 8 + 31.
    const unsigned layouts[][3] = {{8, 2, 5},   {16, 5, 10}, {24, 6, 17}, {32, 8, 23},
                                   {40, 8, 31}, {48, 9, 38}, {56, 10, 45}, {64, 11, 52}};
    for (const auto &l: layouts) {
        EXPECT_EQ(FloatBits::exponent_bits(l[0]), l[1]) << l[0];
        EXPECT_EQ(FloatBits::fraction_bits(l[0]), l[2]) << l[0];
    }

    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        int width;
        std::string bytes;
        double value;
    };
    const Case cases[] = {
        {32, bytes({0x3F, 0x80, 0x00, 0x00}), 1.0},
        {32, bytes({0xC0, 0x00, 0x00, 0x00}), -2.0},
        {32, bytes({0x7F, 0x80, 0x00, 0x00}), inf},
        {32, bytes({0xFF, 0xC0, 0x00, 0x01}), -inf}, // a NaN
        {32, bytes({0x00, 0x00, 0x00, 0x01}), 0.0},  // subnormal
        {32, bytes({0x3D, 0xCC, 0xCC, 0xCD}), double(0.1f)},
        // The IEEE widths at the edges of their normal exponents.
        {32, bytes({0x80, 0x00, 0x00, 0x01}), 0.0}, // negative subnormal
        {32, bytes({0x00, 0x80, 0x00, 0x00}), double(std::numeric_limits<float>::min())},
        {32, bytes({0xFF, 0x7F, 0xFF, 0xFF}), -double(std::numeric_limits<float>::max())},
        {64, bytes({0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}), 0.0},
        {64, bytes({0x7F, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}), inf}, // a NaN
        {16, bytes({0x3C, 0x00}), 1.0},
        {16, bytes({0x7C, 0x00}), inf},
        {16, bytes({0x7E, 0x00}), inf},
        {16, bytes({0x80, 0x00}), 0.0},
        {16, bytes({0xC5, 0x00}), -5.0},
        {8, bytes({0x20}), 1.0},
        {8, bytes({0x3F}), 1.96875},
        {8, bytes({0x5F}), 3.9375},
        {24, bytes({0x3E, 0x00, 0x00}), 1.0},
        // Bits above the layout are the sign.
        {12, bytes({0x80, 0x00}), 0.0},
        {12, bytes({0x13, 0x00}), -1.0},
        {64, bytes({0x3F, 0xB9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A}), 0.1},
        {64, bytes({0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}), std::numeric_limits<double>::min()},
        {64, bytes({0xFF, 0xEF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), -std::numeric_limits<double>::max()},
    };
    for (const Case &c: cases) {
        BinaryWriter w;
        // The flt definition comes before the keyword, so the f argument of the following
        // statement is read at that width.
        w.flt(c.width);
        w.kwd(1, "k", "f");
        const std::string data = w.bytes + '\x01' + c.bytes + '\x00';
        Orv::IO::Memory stream(data.data(), static_cast<unsigned>(data.size()));
        Orv::DataFile::Parser parser(stream, "t");
        const Statement st = parser.parse();
        ASSERT_EQ(st.get_signature(), "f") << c.width << " " << c.value;
        const double value = st.args[0].get<double>();
        EXPECT_EQ(value, c.value) << c.width << " " << c.value;
        // Every expected zero here is +0, so the sign check means even the case marked as a
        // negative subnormal reads back as positive zero; per the case notes, NaN patterns come
        // back as infinities of their sign.
        EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.width << " " << c.value;
        // The stream must hold exactly one statement.
        EXPECT_FALSE(parser.parse().valid);
    }
}

TEST(BinaryParser, StringsSymbolsAndDefinitions)
{
    BinaryWriter w;
    // Keyword ids and string ids are separate tables, so id 7 names both the string "seven" and
    // the keyword same_id.
    w.kwd(1, "k", "ssebi");
    w.str(1, "one");
    w.str(7, "seven");
    w.kwd(7, "same_id", "");
    // An empty string, table entry 1 by reference, a symbol of entry 7
    // (no negation), a bool of any non-zero byte, an integer.
    w.bytes += bytes({0x01, 0x00, 0x7F, 0x07, 0x02, 0x05});
    // Ends the first statement with no sub-statements, then uses keyword 7 on its own.
    w.bytes += bytes({0x00, 0x07, 0x00});
    // Redefinitions apply from the next statement on.
    w.kwd(1, "k", "s");
    w.str(1, "uno");
    // Keyword 1 now takes one s, and string 1 now reads "uno".
    w.bytes += bytes({0x01, 0x7F, 0x00});
    // Keyword 1 is redefined once more, now with a b argument, and a zero byte reads as false.
    w.bytes += bytes({0x7F, 0x01, 0x01, 'x', 0x01, 'b', 0x00, 0x01, 0x00, 0x00});
    EXPECT_EQ(parse_dump(w.bytes), "k:ssebi \"\" \"one\" seven true 5\n"
                                   "same_id\n"
                                   "k:s \"uno\"\n"
                                   "x:b false\n");
}

TEST(BinaryParser, NewlinesAfterTheSwitch)
{
    BinaryWriter w;
    w.kwd(1, "k", "");
    // substr(7) drops the writer's own switch line, so the test can supply its own text before the
    // body.
    const std::string body = w.bytes.substr(7) + bytes({0x01, 0x00});
    // Text statements may come before the switch, and any number of line feeds after it are
    // skipped; the next line shows none is needed at all.
    EXPECT_EQ(parse_dump("a;\n__bin;\n\n\n" + body), "a\nk\n");
    EXPECT_EQ(parse_dump("__bin;" + body), "k\n");
    // Only line feeds are skipped: a carriage return is data, here id 13.
    EXPECT_EQ(parse_dump("__bin;\r\n" + body), "error: t:1: Orv::DataFile::undefined_id (no keyword defined with id 13)");
}

TEST(BinaryParser, ParserControlStatements)
{
    BinaryWriter w;
    w.kwd(1, "__text", "");
    w.kwd(2, "__src", "s");
    w.kwd(3, "k", "");
    w.kwd(4, "__end", "");
    w.kwd(5, "__bin", "");
    // __src sets the source name, which appears in brackets after the file name in error places.
    w.bytes += bytes({0x02, 0x01, 'g', 0x00, 0x03, 0x00});
    // "__bin" starts afresh: keyword 3 is gone.
    w.bytes += bytes({0x05, 0x00, 0x03, 0x00});
    EXPECT_EQ(parse_dump(w.bytes, "p.ovp/s.scn"), "k\nerror: p.ovp/s.scn[g]:2: Orv::DataFile::undefined_id (no keyword defined with id 3)");

    BinaryWriter text;
    text.kwd(1, "__text", "");
    text.bytes += bytes({0x01, 0x00});
    // After __text the rest of the input is read as text.
    EXPECT_EQ(parse_dump(text.bytes + " a 1;\n"), "a:i 1\n");

    BinaryWriter end;
    end.kwd(4, "__end", "");
    end.kwd(3, "k", "");
    // Nothing after __end is read, so the bytes that follow it cause no error.
    end.bytes += bytes({0x03, 0x00, 0x04, 0x00, 0x09, 0x09});
    EXPECT_EQ(parse_dump(end.bytes), "k\n");
}

TEST(BinaryParser, TextReadsBackTheSame)
{
    // Every statement parsed from text is written back in binary, and both forms must dump the
    // same. The text covers nesting, large reals, negative and 64-bit integers, symbols, empty
    // statements and hex integers.
    const std::string text =
        "mesh \"ground\" { vertex 1.5 -2 0.25; vertex 0 0 1e300; index 0 1 2 -3 9223372036854775807; };\n"
        "flags true false; mode LINEAR \"LINEAR\"; empty; name \"\";\n"
        "deep { a { b { c \"x\" 1; }; }; d 0x7fff; };\n"
        "mesh \"other\" { vertex 1 2 3; };\n";
    Orv::IO::Memory stream(text.data(), static_cast<unsigned>(text.size()));
    Orv::DataFile::Parser parser(stream, "t");
    BinaryWriter w;
    std::string expected;
    for (const Statement &st: DataFileTest::parse_all(parser)) {
        w.write(st);
        expected += DataFileTest::dump(st) + "\n";
    }
    EXPECT_EQ(parse_dump(w.bytes), expected);
    EXPECT_EQ(parse_dump(text), expected);
}

TEST(BinaryParser, Errors)
{
    struct Case {
        std::string data;
        const char *error;
    };
    BinaryWriter kwd_x;
    // A control keyword such as __kwd can be given an id like any keyword; used with a signature
    // other than its own, it counts as a bad definition.
    kwd_x.kwd(5, "__kwd", "i");
    const Case cases[] = {
        {"__bin;\n" + bytes({0x09, 0x00}), "t:2: Orv::DataFile::undefined_id (no keyword defined with id 9)"},
        {one_statement("s", bytes({0x7B})), "t:2: Orv::DataFile::undefined_id (no string defined with id 5)"},
        {one_statement("e", bytes({0x05})), "t:2: Orv::DataFile::undefined_id (no string defined with id 5)"},
        {"__bin;\n" + bytes({0x7F, 0x00, 0x01, 'k', 0x00, 0x00}), "t:2: Orv::DataFile::bad_definition (__kwd)"},
        {"__bin;\n" + bytes({0x7F, 0x7F, 0x01, 'k', 0x00, 0x00}), "t:2: Orv::DataFile::bad_definition (__kwd)"},
        {"__bin;\n" + bytes({0x7F, 0x01, 0x01, 'k', 0x01, 'x', 0x00}), "t:2: Orv::DataFile::bad_definition (__kwd)"},
        {"__bin;\n" + bytes({0x7F, 0x01, 0x01, 'k', 0x01, '*', 0x00}), "t:2: Orv::DataFile::bad_definition (__kwd)"},
        {"__bin;\n" + bytes({0x7E, 0x00, 0x01, 'a', 0x00}), "t:2: Orv::DataFile::bad_definition (__str)"},
        {"__bin;\n" + bytes({0x7D, 0x04, 0x00}), "t:2: Orv::DataFile::bad_definition (__flt)"},
        {"__bin;\n" + bytes({0x7D, 0x80, 0x41, 0x00}), "t:2: Orv::DataFile::bad_definition (__flt)"},
        // A stream may give the control keywords other signatures.
        {kwd_x.bytes + bytes({0x05, 0x01, 0x00}), "t:2: Orv::DataFile::bad_definition (__kwd)"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(parse_dump(c.data), std::string("error: ") + c.error) << c.error;
}

TEST(BinaryParser, LengthsAndCountsAreNotTrusted)
{
    // Running out of input inside a statement gives this error.
    const std::string end = "error: t:2: Orv::DataFile::parse_error (at end of input)";
    BinaryWriter block;
    block.kwd(1, "k", "");
    const std::string k = block.bytes;
    struct Case {
        std::string data;
        std::string result;
    };
    // Declared lengths and counts far beyond the bytes present, such as 0x7FFFFFFF, end in the
    // same end-of-input error. A negative count, or a value outside 32 bits where a length, count
    // or id is read, gives std::out_of_range naming the reading function.
    const Case cases[] = {
        {one_statement("s", BinaryWriter::varint(100) + "ab"), end},
        {one_statement("s", BinaryWriter::varint(0x7FFFFFFF) + "ab"), end},
        {one_statement("i", bytes({0x80})), end},
        {one_statement("f", bytes({0x3F, 0x80})), end},
        {k + '\x01', end},
        {k + '\x01' + BinaryWriter::varint(0x7FFFFFFF), end},
        {k + '\x01' + BinaryWriter::varint(3) + bytes({0x01, 0x00, 0x01, 0x00}), end},
        {k + '\x01' + BinaryWriter::varint(-3), "error: t:2: std::out_of_range (BinaryParser::parse_count)"},
        {k + '\x01' + BinaryWriter::varint(1LL << 32) + bytes({0x01, 0x00}),
         "error: t:2: std::out_of_range (BinaryParser::parse_int32)"},
        {one_statement("s", BinaryWriter::varint(-(1LL << 40))),
         "error: t:2: std::out_of_range (BinaryParser::parse_int32)"},
        {k + BinaryWriter::varint(1LL << 32) + '\x00', "error: t:2: std::out_of_range (BinaryParser::parse_int32)"},
        // The end of the input before a statement is the end, cleanly.
        {k + bytes({0x01, 0x00}), "k\n"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(parse_dump(c.data), c.result) << c.result;
}

TEST(BinaryParser, NestingHasALimit)
{
    // One k with one sub-statement per level, repeated limit times, plus a closing k without
    // sub-statements, parses; one more level is refused with nesting_error.
    const unsigned limit = Orv::DataFile::ParserMode::max_depth;
    BinaryWriter w;
    w.kwd(1, "k", "");
    std::string chain;
    for (unsigned i = 0; i < limit; ++i)
        chain += bytes({0x01, 0x01});
    // Only the start of the long dump is checked.
    EXPECT_EQ(parse_dump(w.bytes + chain + bytes({0x01, 0x00})).substr(0, 6), "k {k {");
    EXPECT_EQ(parse_dump(w.bytes + chain + bytes({0x01, 0x01, 0x01, 0x00})),
              "error: t:2: Orv::DataFile::nesting_error (nesting deeper than 1000)");
}

} // namespace
