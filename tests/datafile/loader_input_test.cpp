#include "datafile/loader.h"

#include "datafile/data_errors.h"
#include "datafile/parser.h"
#include "io/memory.h"

#include "binary_writer.h"
#include "parse_helpers.h"
#include "shape.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Orv::DataFile;
using DataFileTest::arg;
using DataFileTest::BinaryWriter;
using DataFileTest::error_text;
using DataFileTest::Parent;
using DataFileTest::Shape;
using DataFileTest::Source;
using DataFileTest::statement;

Shape load_shape(const std::string &data)
{
    Source source(data);
    Parser parser(source.stream, "shape");
    Shape shape;
    Shape::Loader loader(shape);
    loader.load(parser);
    return shape;
}

// The statements in the binary form, from its "__bin" on; with to_text,
// switched back to the text form after them.
std::string binary(const std::list<Statement> &statements, bool to_text = false)
{
    BinaryWriter writer;
    for (const Statement &st: statements)
        writer.write(st);
    if (to_text)
        writer.write(Statement("__text"));
    return writer.bytes;
}

TEST(LoaderInput, EveryFormLoadsTheSameObject)
{
    const Shape expected = DataFileTest::loaded_shape();
    const std::list<Statement> &statements = DataFileTest::shape_statements().sub;
    const std::string text = DataFileTest::shape_text;
    const std::size_t half = text.find("indices");
    const std::list<Statement> first_half(statements.begin(), std::next(statements.begin(), 6));
    const std::list<Statement> second_half(std::next(statements.begin(), 6), statements.end());

    EXPECT_EQ(load_shape(text), expected) << "text";
    EXPECT_EQ(load_shape(text.substr(0, half) + binary(second_half)), expected) << "text, then binary";
    EXPECT_EQ(load_shape(binary(statements)), expected) << "binary";
    EXPECT_EQ(load_shape(binary(first_half, true) + text.substr(half)), expected)
        << "binary, then text";
}

// Logs each statement it runs, and whether it came in a store.
class Logger: public Loader {
public:
    Logger()
    {
        add("a", &Logger::run);
        add("a", &Logger::run_with);
        add("ignore", &Logger::ignore);
        add("__kwd", &Logger::run);
    }

    void finish() override { log.push_back("finish"); }

    std::vector<std::string> log;

private:
    void run() { log.push_back(direct_hint()); }
    void run_with(int n) { log.push_back(direct_hint() + " " + std::to_string(n)); }
    void ignore() {}
    std::string direct_hint()
    {
        try {
            get_statement();
            return "statement";
        } catch (const std::logic_error &) {
            return "stored";
        }
    }
};

TEST(LoaderInput, FormsSwitchInFileOrder)
{
    BinaryWriter writer;
    writer.write(statement("a", {arg(2)}));
    writer.write(statement("ignore", {}, 0, {statement("a"), statement("a", {arg(9)})}));
    writer.write(statement("a"));
    writer.write(Statement("__text"));
    const std::string data = "a 1; __kwd; " + writer.bytes + "a; a 3; __end; a 4;";
    Source source(data);
    Parser parser(source.stream, "mixed");
    Logger loader;
    loader.load(parser);
    // Control statements are not dispatched, though "__kwd" has an action.
    EXPECT_EQ(loader.log,
              (std::vector<std::string>{"statement 1", "stored 2", "stored", "statement", "statement 3", "finish"}));
}

TEST(LoaderInput, ALoadEndsWithItsInput)
{
    const char *const inputs[] = {
        R"({"reset": [], "count": 7})",
        "{\"reset\": [], \"count\": 7}\n\n",
        "[]",
        "",
        "reset; count 7;",
        "reset; count 7; __end; reset;",
        // An empty keyword is the end of the text form's input.
        "reset; count 7; \\ reset;",
        "reset; count 7; \"\" ; reset;",
    };
    for (const char *input: inputs) {
        const Shape shape = load_shape(input);
        EXPECT_EQ(shape.finished, 1) << input;
        if (*input && std::string(input) != "[]") {
            EXPECT_EQ(shape.resets, 1) << input;
            EXPECT_EQ(shape.count, 7u) << input;
        }
    }
}

TEST(LoaderInput, NestedBlocksOfTheBinaryFormLoadDirectly)
{
    const std::list<Statement> statements = {
        statement("group", {}, 0, {statement("count", {arg(3)}), statement("reset")}),
        statement("ignore", {}, 0, {statement("reset"), statement("group", {}, 0, {statement("reset")})}),
        statement("same", {}, 0, {statement("reset"), statement("same", {}, 0, {statement("reset")})}),
        statement("group", {}, 0, {statement("tint", {arg(1), arg(2), arg(3), arg(4)})}),
        statement("reset"),
    };
    for (const std::string &data: {binary(statements), std::string("group { count 3; reset; }; ignore { reset; group "
                                                                       "{ reset; }; }; same { reset; same { reset; "
                                                                       "}; }; group { tint 1 2 3 4; }; reset;")}) {
        Source source(data);
        Parser parser(source.stream, "nested");
        Shape shape;
        Parent loader(shape);
        loader.load(parser);
        EXPECT_EQ(shape.resets, 3);
        EXPECT_EQ(loader.child.count, 3u);
        EXPECT_EQ(loader.child.resets, 1);
        EXPECT_EQ(loader.child.a, 4.0f);
        EXPECT_EQ(loader.child.finished, 2);
    }
}

TEST(LoaderInput, ErrorsOfEachPath)
{
    struct Case {
        std::string data;
        const char *text;
    };
    const Case cases[] = {
        {"reset;\ngroup {\n  count 1;\n  count \"x\";\n};", "in:4: Orv::DataFile::invalid_signature (count s)"},
        {"reset;\ngroup {\n  count 1;\n};\nfoo;", "in:5: Orv::DataFile::unknown_keyword (foo)"},
        {"reset;\n}", "in:2: Orv::DataFile::syntax_error (at '}')"},
        {"group { face x; };", "in:1: Orv::lexical_error (conversion of 'x' to Face)"},
        // The direct path adds no place.
        {binary({statement("group", {}, 0, {statement("count", {arg("x")})})}), "count s"},
        {binary({statement("foo")}), "foo"},
        {binary({statement("group", {}, 0, {statement("face", {DataFileTest::word("x")})})}),
         "conversion of 'x' to Face"},
    };
    for (const Case &c: cases) {
        Source source(c.data);
        Parser parser(source.stream, "in");
        Shape shape;
        Parent loader(shape);
        EXPECT_EQ(error_text([&] { loader.load(parser); }), c.text) << c.data;
        EXPECT_EQ(shape.finished, 0);
        // Nothing of the failed load stays current.
        EXPECT_EQ(error_text([&] { loader.load_sub_with(loader); }), "no current statement");
    }
}

// Text blocks are read as their actions load them: a block's statements run
// before the rest of it is read, and a block left unread is read past.
TEST(LoaderInput, TextBlocksStreamIntoTheirActions)
{
    struct Case {
        const char *data;
        bool strict;
        const char *text; // null: no error
        int resets;
        unsigned child_count;
    };
    const Case cases[] = {
        {"ignore { reset; group { reset; }; };\nreset;", false, nullptr, 1, 0},
        {"ignore { };\nreset;", true, nullptr, 1, 0},
        {"reset;\nignore {\n  reset;\n};", true, "in:2: std::logic_error (substatements ignored)", 1, 0},
        {"ignore {\n  reset;\n  1;\n};\nreset;", false, "in:3: Orv::DataFile::syntax_error (at '1')", 0, 0},
        {"group {\n  count 1;\n  count 2 2;\n  count 3;\n};", false,
         "in:3: Orv::DataFile::invalid_signature (count ii)", 0, 1},
        {"same { same { reset; }; reset; };\nreset;", true, nullptr, 3, 0},
        // Input cut short, wherever the cut falls, fails at its end.
        {"group {\n  count 1;\n}", false, "in:3: Orv::DataFile::syntax_error (at end of input)", 0, 1},
        {"group {\n  count 1;", false, "in:2: Orv::DataFile::syntax_error (at end of input)", 0, 1},
        {"reset;\ngroup { count", false, "in:2: Orv::DataFile::syntax_error (at end of input)", 1, 0},
        {"ignore {\n  reset;\n", false, "in:3: Orv::DataFile::syntax_error (at end of input)", 0, 0},
        {"ignore { reset; }", false, "in:1: Orv::DataFile::syntax_error (at end of input)", 0, 0},
        {"reset;\ncount 7", false, "in:2: Orv::DataFile::syntax_error (at end of input)", 1, 0},
        {"reset;\nres", false, "in:2: Orv::DataFile::syntax_error (at end of input)", 1, 0},
    };
    for (const Case &c: cases) {
        Source source(c.data);
        Parser parser(source.stream, "in");
        Shape shape;
        Parent loader(shape);
        loader.check_sub_loads = c.strict;
        EXPECT_EQ(error_text([&] { loader.load(parser); }), c.text ? c.text : Orv::Testing::nothing_thrown)
            << c.data;
        EXPECT_EQ(shape.resets, c.resets) << c.data;
        EXPECT_EQ(loader.child.count, c.child_count) << c.data;
    }
}

} // namespace

namespace {

// "rep n" loads its block n times into itself, "a n" logs n with its line
// ("direct" for a statement loaded directly, which has none).
class Repeater: public Loader {
public:
    Repeater()
    {
        add("a", &Repeater::a);
        add("rep", &Repeater::rep);
    }

    std::vector<std::string> log;

private:
    void a(int n)
    {
        std::string line = "direct";
        try {
            line = std::to_string(get_statement().line);
        } catch (const std::logic_error &) {
        }
        log.push_back(std::to_string(n) + "@" + line);
    }
    void rep(int count)
    {
        const Statement whole = get_whole_statement();
        for (int i = 0; i < count; ++i)
            for (const Statement &sub: whole.sub)
                load_statement(sub);
    }
};

// A whole statement takes a streamed block to its end, nested blocks
// included, so that the action can load it again and again; what follows
// the block is read as usual.
TEST(LoaderInput, WholeStatementForBlocksLoadedMoreThanOnce)
{
    const char *const text = "rep 2 {\n a 1;\n rep 2 { a 2; };\n};\na 3;\nrep 0 { a 4; };\nrep 1 { };\na 5;";
    const std::vector<std::string> expected = {"1@2", "2@3", "2@3", "1@2", "2@3", "2@3", "3@5", "5@8"};
    {
        Source source(text);
        Parser parser(source.stream, "in");
        Repeater loader;
        loader.load(parser);
        EXPECT_EQ(loader.log, expected) << "streamed";
    }
    {
        // Statements given whole: the copy is the statement.
        Repeater loader;
        loader.load(statement("", {}, 1,
                              {statement("rep", {arg(3)}, 1, {statement("a", {arg(7)}, 2)}),
                               statement("a", {arg(8)}, 3)}));
        EXPECT_EQ(loader.log, (std::vector<std::string>{"7@2", "7@2", "7@2", "8@3"}));
    }
    {
        // The binary twin: a block is read into statements once (binary
        // statements have no lines), and what follows it loads directly.
        BinaryWriter writer;
        {
            Source source(text);
            Parser parser(source.stream, "in");
            for (Statement st = parser.parse(); st.valid; st = parser.parse())
                writer.write(st);
        }
        Source source(writer.bytes);
        Parser parser(source.stream, "bin");
        Repeater loader;
        loader.load(parser);
        EXPECT_EQ(loader.log, (std::vector<std::string>{"1@0", "2@0", "2@0", "1@0", "2@0", "2@0", "3@direct", "5@direct"}))
            << "binary";
    }
    {
        // A definition in the block, at the block's level, is made once as
        // the direct load would make it; the statements after it use it.
        BinaryWriter writer;
        writer.write(statement("a", {arg(0)}, 0));
        writer.write(statement("rep", {arg(3)}, 0));
        // The "rep" just written had an empty block: reopen it with two
        // statements, a redefinition of "a" under a new id and its use.
        writer.bytes.pop_back();
        writer.bytes += BinaryWriter::varint(2);
        writer.kwd(7, "a", "i");
        writer.bytes += BinaryWriter::varint(7) + BinaryWriter::varint(9) + BinaryWriter::varint(0);
        Source source(writer.bytes);
        Parser parser(source.stream, "bin");
        Repeater loader;
        loader.load(parser);
        EXPECT_EQ(loader.log, (std::vector<std::string>{"0@direct", "9@0", "9@0", "9@0"})) << "binary definition";
    }
    Repeater idle;
    EXPECT_EQ(error_text([&] { idle.get_whole_statement(); }), "no current statement");
}

} // namespace
