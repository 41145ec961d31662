/*
 * Tests the data file Loader: how it scores a statement's argument signature against each
 * registered action's signature, runs the best match, and wraps errors with the source and line.
 * It also covers nested blocks loaded through sub-loaders, auxiliary and derived loaders, and
 * argument conversion on both the statement path and the argument-store path. Probe appends to a
 * log shared with its test, so a test can see which action ran and how. with_letters builds a
 * statement of any signature. run_stored replays a statement through an ArgumentStore, as the
 * direct path does, for comparison with load_statement.
 */
#include "datafile/loader.h"

#include "datafile/argument_store.h"
#include "datafile/data_errors.h"
#include "datafile/derived_object_loader.h"
#include "datafile/object_loader.h"
#include "datafile/statement_info.h"

#include "face.h"
#include "shape.h"
#include "statements.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Orv::DataFile;
using DataFileTest::arg;
using DataFileTest::block;
using DataFileTest::Face;
using DataFileTest::Parent;
using DataFileTest::Shape;
using DataFileTest::statement;
using DataFileTest::word;

// An action that records its signature when it runs, and its deletion.
class Probe: public LoaderAction {
public:
    // log is held by reference, so the vector must outlive the probe. deleted is an optional
    // counter that the destructor increments, so a test can count how many actions the loader
    // frees and when.
    Probe(std::string signature, std::vector<std::string> &log, int *deleted = nullptr)
        : signature(std::move(signature)), log(log), deleted(deleted)
    {
    }
    ~Probe() override
    {
        if (deleted)
            ++*deleted;
    }

    // The two overloads log different text ("i" against "i stored"), so a test can tell which path
    // ran the action.
    void execute(Loader &, const Statement &) const override { log.push_back(signature); }
    void execute(Loader &, const ArgumentStore &) const override { log.push_back(signature + " stored"); }
    // The loader matches statements against this value, so one probe class can stand for an action
    // of any signature.
    std::string get_signature() const override { return signature; }

private:
    std::string signature;
    std::vector<std::string> &log;
    int *deleted;
};

// A statement "k" whose arguments have the given letters.
Statement with_letters(const std::string &letters, const std::string &keyword = "k")
{
    std::vector<Value> args;
    for (char letter: letters) {
        // Each letter maps to one argument: i is integer 1, f is double 1.0, s is string "s", b is
        // true. Any other letter, such as e, becomes the word W. So "ife" gives k 1 1.0 W.
        switch (letter) {
        case 'i': args.push_back(arg(1)); break;
        case 'f': args.push_back(arg(1.0)); break;
        case 's': args.push_back(arg("s")); break;
        case 'b': args.push_back(arg(true)); break;
        default: args.push_back(word("W")); break;
        }
    }
    return statement(keyword, args);
}

// Runs the statement as the binary form's direct path does: its arguments
// read into a store laid out by its own signature.
void run_stored(Loader &loader, const Statement &st)
{
    // The info takes its signature from the statement's own arguments, so the store is laid out
    // for exactly those types and the action must still convert them.
    const StatementInfo info(st.keyword, st.get_signature());
    ArgumentStore store(info);
    for (unsigned i = 0; i < st.args.size(); ++i) {
        const Value &v = st.args[i];
        // v.type is the argument's signature letter. Any letter other than i, f, b or s is read as
        // a Symbol and stored by its name as a string.
        switch (v.type) {
        case 'i': store.set(i, v.get<long long>()); break;
        case 'f': store.set(i, v.get<double>()); break;
        case 'b': store.set(i, v.get<bool>()); break;
        case 's': store.set(i, v.get<std::string>()); break;
        default: store.set(i, v.get<Symbol>().name); break;
        }
    }
    // find_action throws for an unknown keyword or an unmatched signature just as loading does.
    // Errors raised here are not wrapped with source and line, as the bad_cast test shows.
    loader.find_action(info.key).execute(loader, store);
}

// Returns the data_error's text, which carries the "source:line: " prefix, or "no error" when the
// load succeeds. Any other exception escapes to the test.
std::string load_error(Loader &loader, const Statement &st)
{
    try {
        loader.load_statement(st);
    } catch (const data_error &e) {
        return e.what();
    }
    return "no error";
}

// The cases show that an exact match scores 4 and a starred letter that matches every argument
// scores 3 ("" against "f*" scores 3, since the star takes zero arguments). Integers widened to
// floats at fixed length score 2, and integers widened into "f*" score 1. Everything else scores
// 0: a wrong count, one stray type ("sis" against "s*"), a word against a string, or a starred
// statement signature.
TEST(Loader, SignatureScores)
{
    struct Case {
        const char *statement, *action;
        int score;
    };
    const Case cases[] = {
        {"", "", 4},       {"", "f*", 3},      {"", "i", 0},       {"i", "", 0},
        {"iii", "iii", 4}, {"iii", "fff", 2},  {"ifi", "fff", 2},  {"fff", "iii", 0},
        {"iii", "ffff", 0}, {"iii", "i*", 3},  {"iii", "f*", 1},   {"fff", "f*", 3},
        {"if", "f*", 1},   {"if", "i*", 0},    {"sss", "s*", 3},   {"sis", "s*", 0},
        {"ii", "fi", 2},   {"ii", "if", 2},    {"sb", "sb", 4},    {"b", "e", 0},
        {"e", "s", 0},     {"i*", "i*", 0},    {"f", "ff", 0},
    };
    for (const Case &c: cases)
        EXPECT_EQ(Loader::signature_match(c.statement, c.action), c.score) << c.statement << " / " << c.action;
}

// Each case registers its actions under k in order, then checks which single signature ran. An
// exact score beats a star: "" wins over "f*" in either order. Registration order does not settle
// ties: for "ii", {"if","fi"} picks the later "fi", while {"ff","fi","if"} picks the first "ff".
TEST(Loader, BestScoringActionRuns)
{
    struct Case {
        std::vector<std::string> registered;
        const char *statement;
        // A null here means no registered action matches, so loading must throw invalid_signature
        // and run nothing.
        const char *chosen; // null: invalid_signature
    };
    const Case cases[] = {
        {{"", "f*"}, "", ""},
        {{"f*", ""}, "", ""},
        {{"f*"}, "", "f*"},
        {{"fff", "ffff"}, "iii", "fff"},
        {{"fff", "ffff"}, "ffff", "ffff"},
        {{"i*", "f*"}, "iii", "i*"},
        {{"f*"}, "if", "f*"},
        {{"i*"}, "if", nullptr},
        {{"if", "fi"}, "ii", "fi"},
        {{"ff", "fi", "if"}, "ii", "ff"},
        {{"ff", "fi", "ii"}, "ii", "ii"},
        {{"s"}, "e", nullptr},
        {{"s", "ss"}, "ss", "ss"},
    };
    for (const Case &c: cases) {
        std::vector<std::string> log;
        Loader loader;
        for (const std::string &signature: c.registered)
            loader.add("k", new Probe(signature, log));
        const Statement st = with_letters(c.statement);
        // has_action is asked with the same keyword and signature, so its answer must agree with
        // what load_statement does.
        const StatementKey key{"k", c.statement};
        if (c.chosen) {
            EXPECT_TRUE(loader.has_action(key)) << c.statement;
            loader.load_statement(st);
            EXPECT_EQ(log, std::vector<std::string>{c.chosen}) << c.statement;
        } else {
            EXPECT_FALSE(loader.has_action(key)) << c.statement;
            // The message is the source, the line, the exception type and then the keyword with
            // the statement's signature.
            EXPECT_EQ(load_error(loader, st),
                      std::string("src:1: Orv::DataFile::invalid_signature (k ") + c.statement + ")");
            EXPECT_TRUE(log.empty());
        }
    }
}

// Adding a null action makes k known without giving it anything to run. has_action reports true
// even for "ii", but loading "ii" still fails. find_action throws invalid_signature for a known
// keyword with no match, and unknown_keyword for any other keyword, the empty one included.
TEST(Loader, KeywordWithoutActionIsKnownButTakesNothing)
{
    std::vector<std::string> log;
    Loader loader;
    loader.add("k", nullptr);
    loader.add("k", new Probe("s", log));
    EXPECT_TRUE(loader.has_action({"k", "ii"}));
    EXPECT_EQ(load_error(loader, with_letters("ii")), "src:1: Orv::DataFile::invalid_signature (k ii)");
    loader.load_statement(with_letters("s"));
    EXPECT_EQ(log, std::vector<std::string>{"s"});
    EXPECT_THROW(loader.find_action({"k", ""}), invalid_signature);
    EXPECT_THROW(loader.find_action({"kk", ""}), unknown_keyword);
    EXPECT_THROW(loader.find_action({"", ""}), unknown_keyword);
}

// The duplicate "i" frees the first "i" probe as soon as it is added, so deleted is 1 before any
// load. Leaving the scope destroys the loader, which frees the two actions left, so deleted ends
// at 3.
TEST(Loader, AddingTheSameSignatureReplacesAtOnce)
{
    std::vector<std::string> log;
    int deleted = 0;
    {
        Loader loader;
        loader.add("k", new Probe("i", log, &deleted));
        loader.add("k", new Probe("f", log, &deleted));
        loader.add("k", new Probe("i", log, &deleted));
        EXPECT_EQ(deleted, 1);
        loader.load_statement(with_letters("i"));
        loader.load_statement(with_letters("f"));
        EXPECT_EQ(log, (std::vector<std::string>{"i", "f"}));
        // The replacement is the later action: only one runs per statement.
        EXPECT_EQ(log.size(), 2u);
    }
    EXPECT_EQ(deleted, 3);
}

// Every error gets a "source:line: " prefix. A line of 0 drops the line number, as in "bin: ...".
// The lexical_error from converting the word x to Face is wrapped the same way. Afterwards shape
// equals a default Shape, because no case applied anything.
TEST(Loader, StatementErrorsNameSourceAndLine)
{
    Shape shape;
    Shape::Loader loader(shape);
    struct Case {
        Statement st;
        const char *text;
    };
    const Case cases[] = {
        {statement("foo", {}, 1), "src:1: Orv::DataFile::unknown_keyword (foo)"},
        {statement("at", {arg("x")}, 7, {}, "a.shape"), "a.shape:7: Orv::DataFile::invalid_signature (at s)"},
        {statement("face", {word("x")}, 2), "src:2: Orv::lexical_error (conversion of 'x' to Face)"},
        {statement("at", {}, 0, {}, "bin"), "bin: Orv::DataFile::invalid_signature (at )"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(load_error(loader, c.st), c.text);
    EXPECT_EQ(shape, Shape());
}

TEST(Loader, NestedBlocksLoadThroughSubLoaders)
{
    Shape shape;
    Parent loader(shape);
    loader.load(block({
        statement("group", {}, 1, {statement("count", {arg(3)}, 2), statement("name", {arg("n")}, 3)}),
        statement("group_of", {arg("g")}, 4, {statement("reset", {}, 5)}),
        statement("same", {}, 6, {statement("reset", {}, 7), statement("same", {}, 8, {statement("reset", {}, 9)})}),
        statement("group", {}, 10),
    }));
    EXPECT_EQ(loader.child.count, 3u);
    EXPECT_EQ(loader.child.name, "n");
    EXPECT_EQ(loader.child.label, "g");
    EXPECT_EQ(loader.child.resets, 1);
    EXPECT_EQ(loader.child.finished, 3); // once per load_sub_with
    EXPECT_EQ(shape.resets, 2);

    // The first count succeeds and the second fails. The error carries the inner statement's
    // source and line rather than the outer group's, and child keeps the count of 1 that was
    // applied before the failure.
    const Statement failing = statement(
        "group", {}, 1, {statement("count", {arg(1)}, 2), statement("count", {arg("x")}, 3, {}, "inner")});
    EXPECT_EQ(load_error(loader, failing), "inner:3: Orv::DataFile::invalid_signature (count s)");
    EXPECT_EQ(loader.child.count, 1u);
    // The failed statement is no longer current.
    EXPECT_THROW(loader.get_statement(), std::logic_error);
}

TEST(Loader, CurrentStatementOnlyInsideAnAction)
{
    Shape shape;
    Parent loader(shape);
    Shape other;
    Shape::Loader sub_loader(other);
    // The unary plus turns each captureless lambda into a plain function pointer, so both share
    // one type in the braced list. Both calls need a current statement, so outside an action both
    // throw logic_error.
    for (auto call: {+[](Parent &l, Loader &s) { l.load_sub_with(s); }, +[](Parent &l, Loader &) { l.get_source(); }}) {
        try {
            call(loader, sub_loader);
            ADD_FAILURE() << "no error";
        } catch (const std::logic_error &e) {
            EXPECT_STREQ(e.what(), "no current statement");
        }
    }
}

TEST(Loader, StrictModeRefusesAnIgnoredBlock)
{
    Shape shape;
    Parent loader(shape);
    const Statement ignored = statement("ignore", {}, 4, {statement("reset")});
    loader.load_statement(ignored);
    loader.load_statement(statement("ignore"));
    loader.check_sub_loads = true;
    EXPECT_EQ(load_error(loader, ignored), "src:4: std::logic_error (substatements ignored)");
    loader.load_statement(statement("ignore"));
    loader.load_statement(statement("group", {}, 1, {statement("reset")}));
    EXPECT_EQ(shape.resets, 0);
}

// finish runs once at the end of each load, even for an empty block. A failing statement ends the
// load early: the reset before it still counts, making 3, but finish is skipped.
TEST(Loader, FinishRunsOncePerLoad)
{
    Shape shape;
    Shape::Loader loader(shape);
    loader.load(block({statement("reset"), statement("reset")}));
    EXPECT_EQ(shape.resets, 2);
    EXPECT_EQ(shape.finished, 1);
    loader.load(block({}));
    EXPECT_EQ(shape.finished, 2);
    // An error ends the load without finish.
    EXPECT_THROW(loader.load(block({statement("reset"), statement("nope")})), data_error);
    EXPECT_EQ(shape.resets, 3);
    EXPECT_EQ(shape.finished, 2);
}

// The loader tries its own actions first, then its auxiliary loaders in the order they were added.
// "a i" runs in main. "b s" does not fit first's "i" and falls to second. "b i" runs in first and
// "c" in second. "a s" does not fit main's "i" and reaches second. A keyword known nowhere gives
// unknown_keyword, while "a f", which no loader's a accepts, gives invalid_signature.
TEST(Loader, AuxiliaryLoadersTakeWhatTheLoaderCannot)
{
    std::vector<std::string> main_log, first_log, second_log;
    Loader loader, first, second;
    loader.add("a", new Probe("i", main_log));
    first.add("b", new Probe("i", first_log));
    second.add("b", new Probe("s", second_log));
    second.add("c", new Probe("", second_log));
    second.add("a", new Probe("s", second_log));
    loader.add_auxiliary_loader(first);
    loader.add_auxiliary_loader(second);

    loader.load_statement(with_letters("i", "a"));
    loader.load_statement(with_letters("s", "b"));
    loader.load_statement(with_letters("i", "b"));
    loader.load_statement(with_letters("", "c"));
    loader.load_statement(with_letters("s", "a"));
    EXPECT_EQ(main_log, std::vector<std::string>{"i"});
    EXPECT_EQ(first_log, std::vector<std::string>{"i"});
    EXPECT_EQ(second_log, (std::vector<std::string>{"s", "", "s"}));

    EXPECT_EQ(load_error(loader, with_letters("", "d")), "src:1: Orv::DataFile::unknown_keyword (d)");
    EXPECT_EQ(load_error(loader, with_letters("f", "a")), "src:1: Orv::DataFile::invalid_signature (a f)");
}

// The same statements are applied once by load and once one by one through run_stored. The stored
// path never calls finish, so the expected finished count is set to 0 for the comparison.
TEST(Loader, ActionsOfEveryArityAndStores)
{
    const Statement input = DataFileTest::shape_statements();
    Shape expected = DataFileTest::loaded_shape();

    Shape loaded;
    Shape::Loader loader(loaded);
    loader.load(input);
    EXPECT_EQ(loaded, expected);

    Shape stored;
    Shape::Loader stored_loader(stored);
    for (const Statement &st: input.sub)
        run_stored(stored_loader, st);
    expected.finished = 0;
    EXPECT_EQ(stored, expected);
}

TEST(Loader, ArgumentConversions)
{
    Shape shape;
    Shape::Loader loader(shape);
    // Each check runs twice on a fresh Shape: once through load_statement and once through
    // run_stored, so both paths must convert arguments alike.
    auto both = [&](const Statement &st, auto check) {
        for (int path = 0; path < 2; ++path) {
            shape = Shape();
            if (path == 0)
                loader.load_statement(st);
            else
                run_stored(loader, st);
            check();
        }
    };
    // A float cannot hold 16777217 exactly, so both values round to a magnitude of 16777216.
    // Further down, 1e300 overflows float to infinity, while 0.1 must equal the float nearest 0.1.
    both(statement("at", {arg(16777217), arg(-16777217LL)}), [&] {
        EXPECT_EQ(shape.x, 16777216.0f);
        EXPECT_EQ(shape.y, -16777216.0f);
    });
    both(statement("at", {arg(1e300), arg(0.1)}), [&] {
        EXPECT_EQ(shape.x, std::numeric_limits<float>::infinity());
        EXPECT_EQ(shape.y, 0.1f);
    });
    // Integers narrowed to unsigned wrap modulo 2^32: -1 becomes 4294967295 and 4294967296 becomes
    // 0. For the int offset, 2147483648 becomes the smallest int. Each element of indices is
    // narrowed the same way, so 4294967297 becomes 1.
    both(statement("count", {arg(-1)}), [&] { EXPECT_EQ(shape.count, 4294967295u); });
    both(statement("count", {arg(4294967296LL)}), [&] { EXPECT_EQ(shape.count, 0u); });
    both(statement("offset", {arg(2147483648LL)}), [&] { EXPECT_EQ(shape.offset, -2147483647 - 1); });
    both(statement("indices", {arg(-1), arg(4294967297LL)}), [&] {
        EXPECT_EQ(shape.indices, (std::vector<unsigned>{4294967295u, 1}));
    });
    // A statement with no arguments still calls the sequence action once, with an empty vector.
    both(statement("indices"), [&] {
        EXPECT_TRUE(shape.indices.empty());
        EXPECT_EQ(shape.sequence_calls, 1);
    });
    // The word x cannot convert to Face, so lexical_error is thrown before the sequence action
    // runs and sequence_calls stays 0. Calling find_action and execute directly on path 0 leaves
    // the error unwrapped.
    for (int path = 0; path < 2; ++path) {
        const Statement st = statement("faces", {word("LEFT"), word("x")});
        shape = Shape();
        try {
            if (path == 0)
                loader.find_action({"faces", "ee"}).execute(loader, st);
            else
                run_stored(loader, st);
            ADD_FAILURE() << "no error";
        } catch (const Orv::lexical_error &e) {
            EXPECT_STREQ(e.what(), "conversion of 'x' to Face");
        }
        EXPECT_EQ(shape.sequence_calls, 0);
    }
}

TEST(Loader, ArgumentsOfTheWrongKindAreRefused)
{
    Shape shape;
    Shape::Loader loader(shape);
    shape.width = 9;
    shape.height = 9;
    // The loader's match keeps these away; run straight, the action refuses.
    const LoaderAction &size = loader.find_action({"size", "ff"});
    try {
        size.execute(loader, statement("size", {arg(2), arg("x")}));
        ADD_FAILURE() << "no error";
    } catch (const Orv::type_mismatch &e) {
        // The message names the expected type and the actual type, each by its demangled name.
        EXPECT_STREQ(e.what(), "expected: double\nactual: std::__cxx11::basic_string<char, std::char_traits<char>, "
                               "std::allocator<char> >");
    }
    EXPECT_EQ(shape.width, 2.0f);
    EXPECT_EQ(shape.height, 9.0f);

    const LoaderAction &count = loader.find_action({"count", "i"});
    EXPECT_THROW(count.execute(loader, statement("count", {arg(1.5)})), Orv::type_mismatch);
    EXPECT_THROW(count.execute(loader, statement("count", {word("x")})), Orv::type_mismatch);
    // A wrong count of arguments is never read past its end.
    EXPECT_THROW(count.execute(loader, statement("count")), invalid_signature);
    EXPECT_THROW(size.execute(loader, statement("size", {arg(1.0)})), invalid_signature);
    const StatementInfo info("count", "ii");
    ArgumentStore store(info);
    store.set(0, 1LL);
    store.set(1, 2LL);
    EXPECT_THROW(count.execute(loader, store), invalid_signature);
    EXPECT_EQ(shape.count, 0u);
}

// A Loader subclass unrelated to the loader that its action is added to.
class Unrelated: public Loader {
public:
    void touch() { touched = true; }
    bool touched = false;
};

TEST(Loader, ActionsOnALoaderOfAnotherClassThrowBadCast)
{
    Shape shape;
    Loader plain;
    plain.add("touch", &Unrelated::touch);
    plain.add("name", &Shape::name);
    plain.add("size", &Shape::width, &Shape::height);
    EXPECT_EQ(load_error(plain, statement("touch", {}, 3)), "src:3: std::bad_cast (std::bad_cast)");
    EXPECT_EQ(load_error(plain, statement("name", {arg("n")})), "src:1: std::bad_cast (std::bad_cast)");
    EXPECT_EQ(load_error(plain, statement("size", {arg(1), arg(2)})), "src:1: std::bad_cast (std::bad_cast)");
    // Unwrapped on the direct path.
    EXPECT_THROW(run_stored(plain, statement("touch")), std::bad_cast);
    EXPECT_THROW(run_stored(plain, statement("name", {arg("n")})), std::bad_cast);
}

// Extends Shape with depth. Its Loader builds on Shape::Loader through DerivedObjectLoader, so
// every Shape keyword stays available and get_object returns the Box.
struct Box: Shape {
    float depth = 0;
    class Loader;
};

class Box::Loader: public DerivedObjectLoader<Box, Shape::Loader> {
public:
    explicit Loader(Box &box): DerivedObjectLoader(box)
    {
        add("depth", &Box::depth);
        add("deeper", &Loader::deeper);
        // This two-argument count sits alongside the base loader's one-argument count. The test
        // shows both still work: count 4 gives 4, and count 4 5 gives 9.
        add("count", &Loader::count_twice);
    }

private:
    void deeper(float d) { get_object().depth += d; }
    void count_twice(unsigned a, unsigned b) { get_object().count = a + b; }
};

TEST(Loader, DerivedLoaderTakesTheBaseKeywords)
{
    Box box;
    Box::Loader loader(box);
    EXPECT_EQ(&loader.get_object(), &box);
    // depth 3, then deeper 0.5, then the stored deeper 1 give a depth of 4.5. The integer 1 is
    // widened for the float parameter. finished is 1 because run_stored does not call finish.
    loader.load(block({
        statement("name", {arg("crate")}),
        statement("size", {arg(1), arg(2)}),
        statement("count", {arg(4)}),
        statement("depth", {arg(3)}),
        statement("deeper", {arg(0.5)}),
    }));
    run_stored(loader, statement("deeper", {arg(1)}));
    EXPECT_EQ(box.name, "crate");
    EXPECT_EQ(box.width, 1.0f);
    EXPECT_EQ(box.count, 4u);
    EXPECT_EQ(box.depth, 4.5f);
    EXPECT_EQ(box.finished, 1);
    loader.load_statement(statement("count", {arg(4), arg(5)}));
    EXPECT_EQ(box.count, 9u);
}

// The signature letters come from the parameter types: integer types of any width give i, float
// and double give f, bool b, string s and Face e. A vector gives a starred letter, and a const
// reference reads like its value. Null function pointers suffice because only the signature is
// read, and each action is deleted afterwards.
TEST(Loader, SignaturesOfActions)
{
    struct Case {
        LoaderAction *action;
        const char *signature;
    };
    const Case cases[] = {
        {new LoaderFunc0<Shape::Loader>(nullptr), ""},
        {new LoaderFunc1<Loader, const std::vector<unsigned> &>(nullptr), "i*"},
        {new LoaderFunc1<Loader, std::vector<Face>>(nullptr), "e*"},
        {new LoaderFunc3<Loader, float, float, unsigned>(nullptr), "ffi"},
        {new LoaderFunc3<Loader, const std::string &, float, float>(nullptr), "sff"},
        {new LoaderFunc3<Loader, Face, unsigned int, unsigned int>(nullptr), "eii"},
        {new LoaderFunc5<Loader, bool, double, long long, int, short>(nullptr), "bfiii"},
        {new LoadValue1<Shape, std::string>(&Shape::name), "s"},
        {new LoadValue2<Shape, long long, long long>(nullptr, nullptr), "ii"},
        {new LoadValue2<Shape, Face, bool>(nullptr, nullptr), "eb"},
    };
    for (const Case &c: cases) {
        EXPECT_EQ(c.action->get_signature(), c.signature);
        delete c.action;
    }
}

} // namespace
