/*
 * Tests the JSON form of the parser. A document that begins with '[' or '{' becomes statements:
 * each object member is named by its key and each array element by its container's name plus "[]".
 * Nested containers become blocks and values become typed arguments. Results are compared as
 * dumps, where an error line follows the statements read before it. The tests also cover control
 * members, line numbers, the nesting limit, unescape on its own, and the public JSON test suite
 * with each known deviation listed.
 */
#include "datafile/data_errors.h"
#include "datafile/input.h"
#include "datafile/json_parser.h"
#include "datafile/parser.h"
#include "io/memory.h"
#include "stringcodec/codec_error.h"
#include "parse_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace {

using DataFileTest::parse_dump;
using Orv::DataFile::Statement;

// Top-level elements are named "[]", elements inside member a are named "a[]", and each further
// level adds one more "[]". Empty containers give statements without blocks, and null becomes the
// symbol null.
TEST(JsonParser, Documents)
{
    // Anything after the closing bracket is never read, and leading white space makes the input
    // text, which then fails at the '{'.
    const DataFileTest::DumpCase cases[] = {
        {"[]", ""},
        {"{}", ""},
        {"{}\n", ""},
        {"[1, \"a\", true]", "[]:i 1\n[]:s \"a\"\n[]:b true\n"},
        {"{\"a\": {}}", "a\n"},
        {"{\"a\": []}", "a\n"},
        {"{\"a\": {\"b\": 1}}", "a {b:i 1}\n"},
        {"{\"a\": [[1]]}", "a {a[] {a[][]:i 1}}\n"},
        {"{\"points\": [[0, 0.5], [1, 1]], \"name\": \"ground\", \"visible\": true, \"mode\": null}",
         "points {points[] {points[][]:i 0; points[][]:f 0.5}; points[] {points[][]:i 1; points[][]:i 1}}\n"
         "name:s \"ground\"\nvisible:b true\nmode:e null\n"},
        {"[[], {}, [{\"x\": false}]]", "[]\n[]\n[] {[][] {x:b false}}\n"},
        {"{\"\": 1, \"a b\": \"\"}", ":i 1\na b:s \"\"\n"},
        // Punctuation is a token of its own, never the text of a string.
        {"[\"]\", \",\", \"{\"]", "[]:s \"]\"\n[]:s \",\"\n[]:s \"{\"\n"},
        // Not JSON but text: JSON begins with its bracket.
        {"\n\t{ \"a\" :\r\n1 } ", "error: t:2: Orv::DataFile::syntax_error (at '{')"},
        {"{} trailing", ""},
        {"[1] ]]]", "[]:i 1\n"},
    };
    DataFileTest::check_dumps(cases);
}

// A leading zero reads the digits as octal, so 010 is 8 and 08 fails the base-8 conversion. A
// point or an exponent makes a float, so 1e3 is 1000; "+" is accepted and a hexadecimal prefix is
// refused.
TEST(JsonParser, Numbers)
{
    const DataFileTest::DumpCase cases[] = {
        {"{\"n\": 010}", "n:i 8\n"},
        {"{\"n\": 1e3}", "n:f 1000\n"},
        {"{\"n\": -.5}", "n:f -0.5\n"},
        {"[+1, 1., .5, -0, 2E-2, 1.5e+2, 0]", "[]:i 1\n[]:f 1\n[]:f 0.5\n[]:i 0\n[]:f 0.02\n[]:f 150\n[]:i 0\n"},
        {"{\"n\": 0x10}", "error: t:1: Orv::DataFile::parse_error (after '0x')"},
        {"{\"n\": 08}", "error: t:1: Orv::lexical_error (conversion of '08' to integer (base-8))"},
        {"[1e]", "error: t:1: Orv::DataFile::parse_error (after '1e]')"},
        {"[-]", "error: t:1: Orv::DataFile::parse_error (after '-]')"},
        {"[1a]", "error: t:1: Orv::DataFile::parse_error (after '1a')"},
        {"[a1]", "error: t:1: Orv::DataFile::parse_error (after 'a1')"},
    };
    DataFileTest::check_dumps(cases);
}

TEST(JsonParser, Strings)
{
    const DataFileTest::DumpCase cases[] = {
        {"{\"s\": \"\\u00e9\"}", "s:s \"\xC3\xA9\"\n"},
        {"{\"s\": \"\xF0\x9F\x98\x80\"}", "s:s \"\xF0\x9F\x98\x80\"\n"},
        {"{\"s\": \"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\\u0041\\u00Ff\"}", "s:s \"a\"b\\c/d\b\f\n\r\tA\xC3\xBF\"\n"},
        {"{\"s\": \"raw\ttab\nand line\"}", "s:s \"raw\ttab\nand line\"\n"},
        {"{\"\\u0061\": 1}", "a:i 1\n"},
        {"{\"s\": \"\\ud83d\\ude00\"}", "error: t:1: Orv::StringCodec::invalid_character (U+D83D (UTF-8))"},
        {"{\"s\": \"\\uFFFF\"}", "error: t:1: Orv::StringCodec::invalid_character (U+FFFF (UTF-8))"},
        {"{\"s\": \"a\\qb\"}", "error: t:1: std::invalid_argument (JsonParser::unescape)"},
        {"{\"s\": \"\\u12\"}", "error: t:1: std::invalid_argument (JsonParser::unescape)"},
        {"{\"s\": \"\\u12G4\"}", "error: t:1: std::invalid_argument (JsonParser::unescape)"},
        {"{\"s\": \"\\x\"}", "error: t:1: std::invalid_argument (JsonParser::unescape)"},
        {"{\"s\": \"\xC3\"}", "error: t:1: Orv::StringCodec::invalid_sequence (C3 (incomplete UTF-8 character))"},
        {"{\"s\": \"ab\"c}", "error: t:1: Orv::DataFile::parse_error (after '\"ab\"c')"},
    };
    DataFileTest::check_dumps(cases);
}

// Statements finished before the error are still dumped, but an error inside a container loses the
// statement that container would have formed: [1 2] keeps []:i 1, while [[1 2]] keeps nothing.
TEST(JsonParser, GrammarErrors)
{
    const DataFileTest::DumpCase cases[] = {
        {"{\"a\": 1,}", "a:i 1\nerror: t:1: Orv::DataFile::syntax_error (at '}')"},
        {"[1,]", "[]:i 1\nerror: t:1: Orv::DataFile::syntax_error (at ']')"},
        {"{\"a\" 1}", "error: t:1: Orv::DataFile::syntax_error (at '1')"},
        {"{\"a\": 1 \"b\": 2}", "a:i 1\nerror: t:1: Orv::DataFile::syntax_error (at 'b')"},
        {"{\"a\": }", "error: t:1: Orv::DataFile::syntax_error (at '}')"},
        {"{a: 1}", "error: t:1: Orv::DataFile::syntax_error (at 'a')"},
        {"{1: 1}", "error: t:1: Orv::DataFile::syntax_error (at '1')"},
        {"[1 2]", "[]:i 1\nerror: t:1: Orv::DataFile::syntax_error (at '2')"},
        {"[[1 2]]", "error: t:1: Orv::DataFile::syntax_error (at '2')"},
        {"[,1]", "error: t:1: Orv::DataFile::syntax_error (at ',')"},
        {"{\"a\": [1,]}", "error: t:1: Orv::DataFile::syntax_error (at ']')"},
        {"{\"a\": {\"b\": 1,}}", "error: t:1: Orv::DataFile::syntax_error (at '}')"},
        {"[:]", "error: t:1: Orv::DataFile::syntax_error (at ':')"},
        {"{\"a\":\n\n1,\n\"b\"}", "a:i 1\nerror: t:4: Orv::DataFile::syntax_error (at '}')"},
    };
    DataFileTest::check_dumps(cases);
}

// Running out between tokens gives a syntax_error at end of input. Running out inside a number,
// string or word gives a parse_error after the partial token, so in "[1, 2" the 2 is never
// completed.
TEST(JsonParser, CutOff)
{
    const std::string end = "error: t:1: Orv::DataFile::syntax_error (at end of input)";
    const DataFileTest::DumpCase cases[] = {
        {"[", end.c_str()},
        {"[ ", end.c_str()},
        {"{\"a\": [", end.c_str()},
        {"{\"a\": [1, {", end.c_str()},
        {"{\"a\":", end.c_str()},
        {"{\"a\" ", end.c_str()},
        {"[1, [2]", "[]:i 1\nerror: t:1: Orv::DataFile::syntax_error (at end of input)"},
        {"[1, 2 ", "[]:i 1\n[]:i 2\nerror: t:1: Orv::DataFile::syntax_error (at end of input)"},
        {"{\"a\": {}", "error: t:1: Orv::DataFile::syntax_error (at end of input)"},
        {"[1, 2", "[]:i 1\nerror: t:1: Orv::DataFile::parse_error (after '2')"},
        {"{\"a\": \"x", "error: t:1: Orv::DataFile::parse_error (after '\"x')"},
        {"{\"a\": \"x\\", "error: t:1: Orv::DataFile::parse_error (after '\"x\\')"},
        {"{\"a\": \"x\"", "error: t:1: Orv::DataFile::parse_error (after '\"x\"')"},
        {"{\"a\": tru", "error: t:1: Orv::DataFile::parse_error (after 'tru')"},
    };
    DataFileTest::check_dumps(cases);
}

TEST(JsonParser, ControlMembersAndLines)
{
    const std::string text = "{\n \"a\": 1,\n \"__src\": \"g\",\n \"b\":\n  [2,\n   3],\n \"c\": {\"__end\": 0},\n"
                             " \"__end\": null,\n \"d\": 4}";
    Orv::IO::Memory stream(text.data(), static_cast<unsigned>(text.size()));
    Orv::DataFile::Parser parser(stream, "f.json");
    // __src renames the source of later statements to f.json[g]. A top-level __end stops the
    // document, so d is never read and the parser is no longer good; __end inside c is an ordinary
    // member.
    const auto all = DataFileTest::parse_all(parser);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].source, "f.json");
    // Each statement takes the line of its key, and the elements of b take the lines they stand
    // on.
    EXPECT_EQ(all[0].line, 2);
    EXPECT_EQ(all[1].source, "f.json[g]");
    EXPECT_EQ(all[1].line, 4);
    EXPECT_EQ(all[1].sub.front().line, 5);
    EXPECT_EQ(all[1].sub.back().line, 6);
    EXPECT_EQ(DataFileTest::dump(all[2]), "c {__end:i 0}");
    EXPECT_FALSE(all[2].sub.front().control);
    EXPECT_FALSE(parser.good());

    // As a string value, __end is ordinary data.
    EXPECT_EQ(parse_dump("[\"__end\", 1]"), "[]:s \"__end\"\n[]:i 1\n");
}

// A loader reads while the parser is good and input remains.
TEST(JsonParser, ReadingWhileInputRemainsEnds)
{
    for (const char *text: {"{}\n", "{\"a\": 1}\n\n", "[1] trailing", "[]"}) {
        Orv::IO::Memory stream(text, static_cast<unsigned>(std::strlen(text)));
        Orv::DataFile::Parser parser(stream, "t");
        int rounds = 0;
        // The cap of ten rounds turns an endless loop into a failure; each document here yields at
        // most one statement.
        while (parser && rounds < 10) {
            parser.parse(true);
            ++rounds;
        }
        EXPECT_LT(rounds, 10) << text;
        // The loop ends although the parser stays good.
        EXPECT_TRUE(parser.good()) << text;
    }
}

TEST(JsonParser, SameStatementsAsTheTextTwin)
{
    // Bare words such as LINEAR become symbols, typed e, as in the text form.
    const std::string json = parse_dump(
        "{\"mesh\": {\"name\": \"m\", \"size\": 2.5, \"mode\": LINEAR, \"parts\": {\"a\": 1, \"b\": false}}}");
    EXPECT_EQ(json, parse_dump("mesh { name \"m\"; size 2.5; mode LINEAR; parts { a 1; b false; }; };"));
    EXPECT_EQ(json, "mesh {name:s \"m\"; size:f 2.5; mode:e LINEAR; parts {a:i 1; b:b false}}\n");
}

TEST(JsonParser, NestingHasALimit)
{
    const unsigned limit = Orv::DataFile::ParserMode::max_depth;
    const std::string deepest = std::string(limit + 1, '[') + std::string(limit + 1, ']');
    Orv::IO::Memory stream(deepest.data(), static_cast<unsigned>(deepest.size()));
    Orv::DataFile::Parser parser(stream, "t");
    const Statement *st = nullptr;
    // With limit + 1 brackets the outer one is the document, so statements nest limit deep, a
    // chain of limit - 1 sub steps. The innermost name holds limit pairs of "[]", which is 2 *
    // limit characters.
    Statement top = parser.parse();
    unsigned depth = 0;
    for (st = &top; !st->sub.empty(); st = &st->sub.front())
        ++depth;
    EXPECT_EQ(depth, limit - 1);
    EXPECT_EQ(st->keyword.size(), 2 * limit);
    // All the closing brackets are consumed, so nothing is left.
    EXPECT_FALSE(parser.parse().valid);
    const std::string too_deep = std::string(limit + 2, '[') + std::string(limit + 2, ']');
    EXPECT_EQ(parse_dump(too_deep), "error: t:1: Orv::DataFile::nesting_error (nesting deeper than 1000)");
    // A hundred thousand open brackets fail on depth, before the end of input is reached.
    EXPECT_EQ(parse_dump(std::string(100000, '[')), "error: t:1: Orv::DataFile::nesting_error (nesting deeper than 1000)");
}

TEST(JsonParser, Unescape)
{
    // A JsonParser built over empty input is enough to call unescape directly.
    Orv::IO::Memory stream("", 0u);
    Orv::DataFile::Input in(stream);
    const std::string src = "t";
    Orv::DataFile::JsonParser json(in, src);
    EXPECT_EQ(json.unescape("plain \xE2\x82\xAC"), "plain \xE2\x82\xAC");
    EXPECT_EQ(json.unescape("\\u0000"), std::string(1, '\0'));
    EXPECT_EQ(json.unescape("\\u20ac\\u20AC"), "\xE2\x82\xAC\xE2\x82\xAC");
    for (const char *bad: {"\\", "\\u", "\\u123", "a\\U0041", "\\'"})
        EXPECT_EQ(DataFileTest::error_text([&] { json.unescape(bad); }), "JsonParser::unescape") << bad;
    for (const char *bad: {"\\ud800", "\\uDFFF", "\\ufffe"})
        EXPECT_THROW(json.unescape(bad), Orv::StringCodec::invalid_character) << bad;
    // A byte that cannot start UTF-8 fails in the decoder rather than in unescape.
    EXPECT_THROW(json.unescape("\xFF"), Orv::StringCodec::invalid_sequence);
}

// The engine's JSON is its own dialect (and a document must begin with its
// bracket to be JSON at all), so some files of the public suite end the
// other way; every file ends, with statements or a located error.
TEST(JsonParser, PublicSuite)
{
    // Files that must parse but are refused, and why.
    const char *const cut = "no bracket first: text, where a value alone is a statement cut off by the end";
    // Valid files that this dialect refuses, each mapped to its reason; each y file listed here
    // must end in an error, and every other y file must parse.
    const std::map<std::string, const char *> refused = {
        {"y_string_space.json", cut},
        {"y_structure_lonely_false.json", cut},
        {"y_structure_lonely_int.json", cut},
        {"y_structure_lonely_negative_real.json", cut},
        {"y_structure_lonely_null.json", cut},
        {"y_structure_lonely_string.json", cut},
        {"y_structure_lonely_true.json", cut},
        {"y_structure_string_empty.json", cut},
        {"y_array_with_leading_space.json", "white space first: text"},
        {"y_structure_whitespace_array.json", "white space first: text"},
        {"y_string_accepted_surrogate_pair.json", "escaped surrogates"},
        {"y_string_accepted_surrogate_pairs.json", "escaped surrogates"},
        {"y_string_last_surrogates_1_and_2.json", "escaped surrogates"},
        {"y_string_surrogates_U+1D11E_MUSICAL_SYMBOL_G_CLEF.json", "escaped surrogates"},
        {"y_string_unicode_U+10FFFE_nonchar.json", "escaped surrogates"},
        {"y_string_unicode_U+1FFFE_nonchar.json", "escaped surrogates"},
        {"y_string_escaped_noncharacter.json", "escaped U+FFFF"},
        {"y_string_unicode_U+FFFE_nonchar.json", "escaped U+FFFE"},
        {"y_string_nonCharacterInUTF-8_U+10FFFF.json", "the UTF-8 decoder refuses noncharacters"},
        {"y_string_nonCharacterInUTF-8_U+FFFF.json", "the UTF-8 decoder refuses noncharacters"},
    };
    // Files that must fail but are read, and why.
    const char *const trailing = "what follows the document is not read";
    const char *const words = "bare words are symbols";
    const char *const numbers = "numbers take a '+', leading zeros, no digits around the point";
    const char *const text = "no bracket first: text, in which nothing at all is no error";
    // Invalid files that this dialect reads without error, each mapped to its reason; each n file
    // listed here must not end in an error.
    const std::map<std::string, const char *> accepted = {
        {"n_array_comma_after_close.json", trailing},
        {"n_array_extra_close.json", trailing},
        {"n_object_trailing_comment.json", trailing},
        {"n_object_trailing_comment_open.json", trailing},
        {"n_object_trailing_comment_slash_open.json", trailing},
        {"n_object_trailing_comment_slash_open_incomplete.json", trailing},
        {"n_object_with_trailing_garbage.json", trailing},
        {"n_structure_array_trailing_garbage.json", trailing},
        {"n_structure_array_with_extra_array_close.json", trailing},
        {"n_structure_double_array.json", trailing},
        {"n_structure_object_followed_by_closing_object.json", trailing},
        {"n_structure_object_with_trailing_garbage.json", trailing},
        {"n_structure_trailing_#.json", trailing},
        {"n_incomplete_false.json", words},
        {"n_incomplete_null.json", words},
        {"n_incomplete_true.json", words},
        {"n_number_Inf.json", words},
        {"n_number_NaN.json", words},
        {"n_number_infinity.json", words},
        {"n_object_bad_value.json", words},
        {"n_structure_capitalized_True.json", words},
        {"n_number_+1.json", numbers},
        {"n_number_-01.json", numbers},
        {"n_number_-2..json", numbers},
        {"n_number_.2e-3.json", numbers},
        {"n_number_0.e1.json", numbers},
        {"n_number_2.e+3.json", numbers},
        {"n_number_2.e-3.json", numbers},
        {"n_number_2.e3.json", numbers},
        {"n_number_neg_int_starting_with_zero.json", numbers},
        {"n_number_neg_real_without_int_part.json", numbers},
        {"n_number_real_without_fractional_part.json", numbers},
        {"n_number_starting_with_dot.json", numbers},
        {"n_number_with_leading_zero.json", numbers},
        {"n_string_unescaped_ctrl_char.json", "strings take raw control bytes"},
        {"n_string_unescaped_newline.json", "strings take raw control bytes"},
        {"n_string_unescaped_tab.json", "strings take raw control bytes"},
        {"n_structure_whitespace_formfeed.json", "form feed is white space"},
        {"n_single_space.json", text},
        {"n_structure_no_data.json", text},
    };

    const std::filesystem::path dir = std::filesystem::path(ORV_TESTDATA_DIR) / "json-test-suite" / "test_parsing";
    // A set keeps the files sorted, so failures are reported in a stable order.
    const std::set<std::filesystem::path> files(std::filesystem::directory_iterator(dir), {});
    // The size check keeps a missing or empty suite directory from passing unnoticed.
    ASSERT_GT(files.size(), 300u);
    for (const auto &file: files) {
        const std::string name = file.filename().string();
        std::ifstream in(file, std::ios::binary);
        // Read as bytes, so the files' encodings reach the parser unchanged.
        const std::string data((std::istreambuf_iterator<char>(in)), {});
        const std::string result = parse_dump(data, name);
        const auto error = result.find("error: ");
        if (error != std::string::npos) {
            // Any error must be located in the file, with the file named as its source.
            EXPECT_TRUE(result.substr(error).starts_with("error: " + name + ":")) << result;
        }
        // Names starting with y must parse and names starting with n must fail, unless the maps
        // above list them; any other file is only run.
        if (name[0] == 'y') {
            EXPECT_EQ(error == std::string::npos, !refused.count(name)) << name << ": " << result;
        } else if (name[0] == 'n') {
            EXPECT_EQ(error != std::string::npos, !accepted.count(name)) << name << ": " << result;
        }
    }
}

} // namespace
