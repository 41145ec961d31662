/*
 * Tests loading binary streams directly. peek(level) gives the key of the next statement at an
 * open level without reading it, and parse_and_load reads that statement into an ArgumentStore and
 * hands it to a LoaderAction. A block's contents are loaded only when the action itself loads the
 * next level while it runs; otherwise the parser skips them. load_level drives this recursively
 * and logs each store through describe. Every test first reads the leading "__bin;" with
 * enter_binary, then compares the log against the nesting written by BinaryWriter.
 */
#include "datafile/argument_store.h"
#include "datafile/data_errors.h"
#include "datafile/loader_action.h"
#include "datafile/parser.h"
#include "io/memory.h"
#include "binary_writer.h"
#include "parse_helpers.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <set>
#include <sstream>
#include <string>

namespace {

using DataFileTest::BinaryWriter;
using DataFileTest::bytes;
using DataFileTest::Source;
using Orv::DataFile::ArgumentStore;
using Orv::DataFile::Loader;
using Orv::DataFile::Parser;
using Orv::DataFile::Statement;
using Orv::DataFile::StatementKey;

// The actions here never touch their loader; the parser only hands it on.
Loader &no_loader()
{
    // Static storage aligned for any type gives a reference to hand on; no Loader is ever
    // constructed in it.
    alignas(std::max_align_t) static char space[64];
    return *reinterpret_cast<Loader *>(space);
}

// Only the ArgumentStore overload does any work; reaching the Statement overload fails the test,
// so each case proves the direct path was taken.
class Action: public Orv::DataFile::LoaderAction {
public:
    explicit Action(std::function<void(const ArgumentStore &)> run): run(std::move(run)) {}

    void execute(Loader &, const Statement &) const override { ADD_FAILURE() << "statement path"; }
    void execute(Loader &, const ArgumentStore &args) const override { run(args); }
    std::string get_signature() const override { return "*"; }

private:
    std::function<void(const ArgumentStore &)> run;
};

// Renders the keyword, then ":" and the signature if there is one, then each argument read by its
// signature letter: 'i' as long long, 'f' as double, 'b' as true or false, and any other letter as
// a string. For example, keyword v with signature i and argument 1 gives "v:i 1".
std::string describe(const ArgumentStore &args)
{
    const StatementKey &key = args.get_info().key;
    std::ostringstream out;
    out << key.keyword;
    if (!key.signature.empty())
        out << ':' << key.signature;
    for (unsigned i = 0; i < key.signature.size(); ++i) {
        out << ' ';
        switch (key.signature[i]) {
        case 'i':
            out << args.get<long long>(i);
            break;
        case 'f':
            out << args.get<double>(i);
            break;
        case 'b':
            out << (args.get<bool>(i) ? "true" : "false");
            break;
        default:
            out << args.get<std::string>(i);
            break;
        }
    }
    return out.str();
}

// Loads one level directly, as a loader does, describing each statement;
// the blocks of the keywords in open are loaded at the next level, the
// others left for the parser to skip.
std::string load_level(Parser &parser, unsigned level, const std::set<std::string> &open)
{
    std::string log;
    // peek returns null once the level has no further statement, which ends the loop.
    while (const StatementKey *key = parser.peek(level)) {
        const bool load_block = open.count(key->keyword) > 0;
        const Action action([&](const ArgumentStore &args) {
            log += describe(args);
            // The next level is loaded from inside the action, while this statement is still being
            // loaded; only then does the block's body reach the log, marked by braces.
            if (load_block)
                log += " {" + load_level(parser, level + 1, open) + "}";
            log += ";";
        });
        // False means no direct load took place, so the test fails and the loop stops.
        if (!parser.parse_and_load(level, no_loader(), action)) {
            ADD_FAILURE() << "not loaded";
            break;
        }
    }
    return log;
}

// Reads the text "__bin;" that starts every binary stream.
void enter_binary(Parser &parser)
{
    // Each binary stream opens with this control statement, and direct loading works only after
    // it.
    const Statement st = parser.parse(true);
    EXPECT_EQ(st.keyword, "__bin");
    EXPECT_TRUE(st.control);
}

// Keyword 1 "v" with an integer, keyword 2 "block" without arguments.
BinaryWriter blocks()
{
    BinaryWriter w;
    w.kwd(1, "v", "i");
    w.kwd(2, "block", "");
    return w;
}

TEST(DirectLoad, LevelsAreLoadedOrSkipped)
{
    BinaryWriter w = blocks();
    // v 1; block { v 2; block { v 3; }; v 4; }; v 5;
    w.bytes += bytes({0x01, 0x01, 0x00, 0x02, 0x03, 0x01, 0x02, 0x00, 0x02, 0x01,
                      0x01, 0x03, 0x00, 0x01, 0x04, 0x00, 0x01, 0x05, 0x00});
    // With block open, both nested blocks are logged in braces. With nothing open, block is logged
    // bare, its body is skipped, and v 5 still follows.
    const struct {
        std::set<std::string> open;
        const char *log;
    } cases[] = {
        {{"block"}, "v:i 1;block {v:i 2;block {v:i 3;};v:i 4;};v:i 5;"},
        {{}, "v:i 1;block;v:i 5;"},
    };
    for (const auto &c: cases) {
        Source s(w.bytes);
        Parser parser(s.stream, "t");
        enter_binary(parser);
        EXPECT_EQ(load_level(parser, 0, c.open), c.log);
        // Afterwards nothing is left, either at level 0 or for a plain parse.
        EXPECT_EQ(parser.peek(0), nullptr);
        EXPECT_FALSE(parser.parse().valid);
    }
}

TEST(DirectLoad, InnerLevelLeftEarly)
{
    BinaryWriter w = blocks();
    // block { v 1; v 2; v 3; }; v 4;
    w.bytes += bytes({0x02, 0x03, 0x01, 0x01, 0x00, 0x01, 0x02, 0x00, 0x01, 0x03, 0x00, 0x01, 0x04, 0x00});
    Source s(w.bytes);
    Parser parser(s.stream, "t");
    enter_binary(parser);
    std::string log;
    const Action first([&](const ArgumentStore &args) { log += describe(args) + ";"; });
    // Loads just the first of the block's three statements and returns.
    const Action block([&](const ArgumentStore &) {
        ASSERT_NE(parser.peek(1), nullptr);
        ASSERT_TRUE(parser.parse_and_load(1, no_loader(), first));
        // Peeked but not loaded: dropped with the rest of the block.
        ASSERT_NE(parser.peek(1), nullptr);
    });
    ASSERT_TRUE(parser.parse_and_load(0, no_loader(), block));
    // The two statements left in the block were dropped, so level 0 goes on with v 4.
    EXPECT_EQ(parser.peek(0)->keyword, "v");
    ASSERT_TRUE(parser.parse_and_load(0, no_loader(), first));
    EXPECT_EQ(log, "v:i 1;v:i 4;");
}

TEST(DirectLoad, Levels)
{
    BinaryWriter w = blocks();
    w.bytes += bytes({0x01, 0x01, 0x00, 0x01, 0x02, 0x00});
    Source s(w.bytes);
    Parser parser(s.stream, "t");
    enter_binary(parser);
    // Before any block is entered only level 0 is open, so a deeper peek throws nesting_error with
    // the text "bad level".
    EXPECT_THROW(parser.peek(1), Orv::DataFile::nesting_error);
    EXPECT_EQ(DataFileTest::error_text([&] { parser.peek(2); }), "bad level");
    const Action check([&](const ArgumentStore &) {
        // Inside the action, level 1 is open but holds nothing, while level 2 stays closed.
        EXPECT_EQ(parser.peek(1), nullptr);
        EXPECT_EQ(DataFileTest::error_text([&] { parser.peek(2); }), "bad level");
    });
    ASSERT_TRUE(parser.parse_and_load(0, no_loader(), check));
    EXPECT_EQ(parser.peek(1), nullptr);
    EXPECT_EQ(parser.peek(0)->keyword, "v");
    // Once a level is closed it is gone.
    EXPECT_THROW(parser.peek(1), Orv::DataFile::nesting_error);
}

// Inside the outer block, parse() reads the inner block whole, with its three statements. That
// counts as one statement of the outer block, so load_level at level 1 then meets only v 4.
TEST(DirectLoad, StatementReadWholeCountsOnce)
{
    BinaryWriter w = blocks();
    // block { block { v 1; v 2; v 3; }; v 4; }; v 5;
    w.bytes += bytes({0x02, 0x02, 0x02, 0x03, 0x01, 0x01, 0x00, 0x01, 0x02, 0x00, 0x01, 0x03, 0x00,
                      0x01, 0x04, 0x00, 0x01, 0x05, 0x00});
    Source s(w.bytes);
    Parser parser(s.stream, "t");
    enter_binary(parser);
    std::string log;
    const Action outer([&](const ArgumentStore &) {
        log += DataFileTest::dump(parser.parse()) + ";";
        log += load_level(parser, 1, {});
    });
    ASSERT_TRUE(parser.parse_and_load(0, no_loader(), outer));
    log += load_level(parser, 0, {});
    EXPECT_EQ(log, "block {v:i 1; v:i 2; v:i 3};v:i 4;v:i 5;");
}

TEST(DirectLoad, ControlStatementsOnlyAtTheLevelRead)
{
    BinaryWriter w = blocks();
    // block { __kwd 5 "x" ""; }; then x
    const std::string body = bytes({0x02, 0x01, 0x7F, 0x05, 0x01, 'x', 0x00, 0x00, 0x05, 0x00});
    struct {
        std::set<std::string> open;
        const char *log;
    } loaded{{"block"}, "block {};x;"};
    Source s(w.bytes + body);
    Parser parser(s.stream, "t");
    enter_binary(parser);
    // When the block is loaded, the parser takes the __kwd inside it and never passes it to the
    // action. The block therefore logs empty, and id 5 is known as x afterwards.
    EXPECT_EQ(load_level(parser, 0, loaded.open), loaded.log);

    // Skipped, or read whole, the block defines nothing.
    Source skipped(w.bytes + body);
    Parser second(skipped.stream, "t");
    enter_binary(second);
    EXPECT_EQ(DataFileTest::error_text([&] { load_level(second, 0, {}); }),
              "t:2: Orv::DataFile::undefined_id (no keyword defined with id 5)");
    // A plain parse hands __kwd back inside the block's statement instead of applying it.
    EXPECT_EQ(DataFileTest::parse_dump(w.bytes + body), "block {__kwd:iss 5 \"x\" \"\"}\nerror: t:2: Orv::DataFile::undefined_id (no keyword defined with id 5)");
}

TEST(DirectLoad, BlockRedefinesItsOwnKeyword)
{
    BinaryWriter w;
    w.kwd(3, "block", "s");
    const std::string text(100, 'x'); // not a short string: its storage is freed
    // block "xxx..." { __kwd 3 "block" "is"; block 7 "y"; }; block 8 "z";
    w.bytes += '\x03' + BinaryWriter::string(text) + '\x02';
    w.bytes += bytes({0x7F, 0x03, 0x05}) + "block" + bytes({0x02}) + "is" + '\x00';
    w.bytes += bytes({0x03, 0x07, 0x01, 'y', 0x00, 0x03, 0x08, 0x01, 'z', 0x00});
    Source s(w.bytes);
    Parser parser(s.stream, "t");
    enter_binary(parser);
    // The outer block's argument, read under signature s, still reads back after __kwd replaces
    // that keyword inside the block. Every later block, inner or outer, takes the new signature
    // is.
    EXPECT_EQ(load_level(parser, 0, {"block"}), "block:s " + text + " {block:is 7 y {};};block:is 8 z {};");
}

TEST(DirectLoad, BlockSwitchesTheForm)
{
    BinaryWriter w = blocks();
    w.kwd(4, "__bin", "");
    w.kwd(5, "__text", "");
    // block { __bin; v 1; };
    const std::string bin = w.bytes + bytes({0x02, 0x02, 0x04, 0x00, 0x01, 0x01, 0x00});
    Source s(bin);
    Parser parser(s.stream, "t");
    enter_binary(parser);
    // The new form has no open level: the block cannot go on.
    EXPECT_EQ(DataFileTest::error_text([&] { load_level(parser, 0, {"block"}); }), "bad level");

    // block { __text; } a;
    const std::string text = w.bytes + bytes({0x02, 0x01, 0x05, 0x00}) + "a;";
    Source t(text);
    Parser second(t.stream, "t");
    enter_binary(second);
    // __text ends the block where it stands, and the "a;" that follows is read as text by a plain
    // parse.
    EXPECT_EQ(load_level(second, 0, {"block"}), "block {};");
    EXPECT_EQ(second.parse().keyword, "a");
}

TEST(DirectLoad, BlocksCutShort)
{
    BinaryWriter w = blocks();
    // block with a count of 5 and one statement; then one of 2^31 - 1.
    const std::string five = w.bytes + bytes({0x02, 0x05, 0x01, 0x01, 0x00});
    const std::string huge = w.bytes + bytes({0x02}) + BinaryWriter::varint(0x7FFFFFFF) + bytes({0x01, 0x01, 0x00});
    // A block count larger than the statements that follow ends in the same located parse_error,
    // whether the block is loaded or skipped.
    for (const std::string &data: {five, huge}) {
        for (const std::set<std::string> &open: {std::set<std::string>{"block"}, std::set<std::string>{}}) {
            Source s(data);
            Parser parser(s.stream, "t");
            enter_binary(parser);
            EXPECT_EQ(DataFileTest::error_text([&] { load_level(parser, 0, open); }),
                      "t:2: Orv::DataFile::parse_error (at end of input)");
        }
    }
}

TEST(DirectLoad, OtherFormsCannot)
{
    for (const char *text: {"a 1;", ""}) {
        Source s(text);
        Parser parser(s.stream, "t");
        const Action never([](const ArgumentStore &) { ADD_FAILURE(); });
        // Outside the binary form nothing can be peeked, and parse_and_load returns false without
        // running the action. The statement stays for a plain parse, which finds none in empty
        // input.
        EXPECT_EQ(parser.peek(0), nullptr);
        EXPECT_FALSE(parser.parse_and_load(0, no_loader(), never));
        EXPECT_EQ(parser.parse().valid, text[0] != 0);
    }
}

TEST(DirectLoad, EndMetOnTheWay)
{
    BinaryWriter w = blocks();
    w.kwd(6, "__end", "");
    w.bytes += bytes({0x01, 0x01, 0x00, 0x06, 0x00, 0x01, 0x02, 0x00});
    Source s(w.bytes);
    Parser parser(s.stream, "t");
    enter_binary(parser);
    // __end stops the level after v 1. Nothing more loads and the parser is no longer good, so v 2
    // is never read.
    EXPECT_EQ(load_level(parser, 0, {}), "v:i 1;");
    const Action never([](const ArgumentStore &) { ADD_FAILURE(); });
    EXPECT_FALSE(parser.parse_and_load(0, no_loader(), never));
    EXPECT_FALSE(parser.good());
}

TEST(DirectLoad, TextThenBinaryInFileOrder)
{
    BinaryWriter w = blocks();
    const std::string data = "a 1;\nb;\n" + w.bytes + bytes({0x01, 0x02, 0x00, 0x02, 0x00});
    Source s(data);
    Parser parser(s.stream, "t");
    std::string log;
    // The loader's main loop.
    while (parser) {
        if (parser.peek(0)) {
            log += load_level(parser, 0, {});
            continue;
        }
        // Peeking can reach the end of input, so the parser is checked again before a plain parse.
        if (!parser)
            break;
        const Statement st = parser.parse(true);
        // The __bin switch comes back as a control statement and stays out of the log.
        if (st.valid && !st.control)
            log += DataFileTest::dump(st) + ";";
    }
    EXPECT_EQ(log, "a:i 1;b;v:i 2;block;");
}

} // namespace
