/*
 * Exercises the Orv::GetOpt command-line parser from registration through parsing to error
 * reporting. Each test registers options by letter and long name, and positional arguments, each
 * with a store that receives the converted values. It then feeds the parser an argv built by parse
 * and checks the stored values, the seen counts or the usage_error raised. failure turns a
 * usage_error into its message and help text so both can be compared as strings. The help and
 * usage generators are compared with exact text, including column alignment and the built-in
 * --help entry.
 */
#include "core/getopt.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Orv::GetOpt;

// Runs the parser over a command line whose program name is "prog".
void parse(GetOpt &g, std::initializer_list<const char *> items)
{
    // The program name fills argv[0], so the items start at argv[1]; argv points into these
    // strings, so they must outlive the call.
    std::vector<std::string> text{"prog"};
    text.insert(text.end(), items.begin(), items.end());
    // argv is built only after text is complete, so no later growth of text can move the
    // characters its pointers refer to.
    std::vector<char *> argv;
    for (std::string &s: text)
        argv.push_back(s.data());
    // A null entry ends argv as in a real main, while the count passed to the parser leaves it
    // out.
    argv.push_back(nullptr);
    g(static_cast<unsigned>(text.size()), argv.data());
}

struct Failure {
    std::string what;
    std::string help;
};

Failure failure(GetOpt &g, std::initializer_list<const char *> items)
{
    try {
        parse(g, items);
    } catch (const Orv::usage_error &e) {
        // The message goes in what and the usage or help text in help; both are copied as strings
        // before e goes out of scope.
        return {e.what(), e.help()};
    }
    // Reaching here means parse returned normally; the test is marked failed and the empty Failure
    // makes the caller's comparisons fail too.
    ADD_FAILURE() << "no usage_error";
    return {};
}

// Records every call: the value, or "<none>" for a call without one.
class Recorder: public GetOpt::Store {
public:
    // Only a pointer to the vector is kept, so every copy made through clone appends to the same
    // vector the test reads.
    explicit Recorder(std::vector<std::string> &calls): calls(&calls) {}
    Store *clone() const override { return new Recorder(*this); }
    // false marks the store as taking one value per call, not a list.
    bool is_list() const override { return false; }
    // Called for an occurrence without a value, such as a flag or an optional value left out.
    void store() override { calls->push_back("<none>"); }
    void store(const std::string &value) override { calls->push_back(value); }

private:
    std::vector<std::string> *calls;
};

// alpha and beta take no value, gamma needs one, opt may have one.
// A parser is run once: each parse gets a new one.
struct GetOptParse: testing::Test {
    // alpha and float use SimpleStore, so their values land in the fixture's fields; beta, gamma
    // and opt record each call in order; rest is the one optional positional argument.
    std::unique_ptr<GetOpt> make()
    {
        auto p = std::make_unique<GetOpt>();
        p->add_option('a', "alpha", GetOpt::SimpleStore(alpha), GetOpt::NO_ARGUMENT);
        p->add_option('b', "beta", Recorder(beta), GetOpt::NO_ARGUMENT);
        p->add_option('c', "gamma", Recorder(gamma), GetOpt::REQUIRED_ARGUMENT);
        p->add_option('o', "opt", Recorder(opt), GetOpt::OPTIONAL_ARGUMENT);
        p->add_option('f', "float", GetOpt::SimpleStore(real), GetOpt::REQUIRED_ARGUMENT);
        p->add_argument("rest", GetOpt::SimpleStore(rest), GetOpt::OPTIONAL_ARGUMENT);
        return p;
    }

    std::unique_ptr<GetOpt> parser = make();
    GetOpt &g = *parser;
    bool alpha = false;
    float real = 0;
    std::vector<std::string> beta, gamma, opt;
    // The sentinel shows whether rest was ever stored.
    std::string rest = "<unset>";
};

// The built-in help, a flag and an option with a value named N.
struct WorkedExample: testing::Test {
    WorkedExample()
    {
        g.add_option('n', "no-music", GetOpt::SimpleStore(no_music), GetOpt::NO_ARGUMENT)
            .set_help("Plays without music");
        // The second set_help argument is the name shown for the value, N instead of the default
        // ARG.
        g.add_option('x', "scale", GetOpt::SimpleStore(scale), GetOpt::REQUIRED_ARGUMENT)
            .set_help("Scales the picture", "N");
    }

    GetOpt g;
    bool no_music = false;
    float scale = 1;
    // Letterless options are padded by six spaces where "-n, " would stand; descriptions start two
    // spaces after the longest option text, so with --no-music at 10 characters they start at
    // column 2 + 4 + 10 + 2 = 18.
    const std::string page = "Options:\n"
                             "      --help      Displays this help\n"
                             "  -n, --no-music  Plays without music\n"
                             "  -x, --scale=N   Scales the picture\n";
};

TEST_F(WorkedExample, Texts)
{
    EXPECT_EQ(g.generate_help(), page);
    // Unshortened, each option appears bracketed with its letter and name; shortened, all options
    // collapse into [options].
    EXPECT_EQ(g.generate_usage("demo", false), "demo [--help] [-n|--no-music] [-x|--scale=N]");
    EXPECT_EQ(g.generate_usage("demo", true), "demo [options]");
}

TEST_F(WorkedExample, Help)
{
    // -x at the end lacks its required value, yet no error is reported, because --help comes
    // before it.
    Failure f = failure(g, {"-n", "--help", "-x"});
    EXPECT_EQ(f.what, "Help for prog:");
    // Help text opens with the shortened usage, then the full option page.
    EXPECT_EQ(f.help, "\nUsage:\n  prog [options]\n\n" + page);
}

TEST_F(WorkedExample, Error)
{
    // --scale without "=" and with no further item has no value to take.
    Failure f = failure(g, {"--scale"});
    EXPECT_EQ(f.what, "--scale requires an argument");
    EXPECT_EQ(f.help, "Usage: prog [--help] [-n|--no-music] [-x|--scale=N]");
}

TEST_F(WorkedExample, Values)
{
    parse(g, {"-n", "--scale=2.5"});
    EXPECT_TRUE(no_music);
    // The text after "=" is converted, so 2.5 reaches the float exactly.
    EXPECT_EQ(scale, 2.5f);
}

TEST_F(GetOptParse, Messages)
{
    struct Case {
        std::initializer_list<const char *> items;
        const char *what;
    };
    // Short clusters are read letter by letter, so -az accepts a before z fails. Anything after
    // "=", even nothing, counts as a value, so --beta= is refused. -f1,5 shows a comma is not
    // accepted in a float.
    const Case cases[] = {
        {{"-z"}, "Unknown option -z"},
        {{"-az"}, "Unknown option -z"},
        {{"--zeta"}, "Unknown option --zeta"},
        {{"--zeta=1"}, "Unknown option --zeta"},
        {{"--gamma"}, "--gamma requires an argument"},
        {{"-c"}, "-c requires an argument"},
        {{"-abc"}, "-c requires an argument"},
        {{"--alpha=1"}, "--alpha takes no argument"},
        {{"--beta="}, "--beta takes no argument"},
        {{"--float=x"}, "Invalid argument for --float (conversion of 'x' to floating-point)"},
        {{"-f1,5"}, "Invalid argument for --float (conversion of '1,5' to floating-point)"},
        {{"--alpha", "--help=1"}, "--help takes no argument"},
    };
    // Each case gets a fresh parser; the temporary from make() lives until failure returns, and
    // the first item labels a failing case.
    for (const Case &c: cases)
        EXPECT_EQ(failure(*make(), c.items).what, c.what) << *c.items.begin();
    // An error carries the full usage line; the store's exception names
    // itself inside the parentheses.
    EXPECT_EQ(failure(g, {"-z"}).help,
              "Usage: prog [--help] [-a|--alpha] [-b|--beta] [-c|--gamma=ARG] "
              "[-o|--opt[=ARG]] [-f|--float=ARG] [<rest>]");
}

TEST_F(GetOptParse, ValuesAndPositions)
{
    // -abc sets a and b, then c takes v, as its item is used up; the lone - is skipped; --gamma
    // takes --alpha; --gamma= gives ""; -cw gives w; -bo records b, then o without a value; --opt
    // records none and leaves x for rest.
    parse(g, {"-abc", "v", "-", "--gamma", "--alpha", "--gamma=", "-cw", "-bo", "--opt", "x"});
    EXPECT_TRUE(alpha);
    EXPECT_EQ(beta, (std::vector<std::string>{"<none>", "<none>"}));
    // A required value is the next item even when it looks like an option.
    EXPECT_EQ(gamma, (std::vector<std::string>{"v", "--alpha", "", "w"}));
    // An optional value is taken only through "=" or the rest of an item.
    EXPECT_EQ(opt, (std::vector<std::string>{"<none>", "<none>"}));
    EXPECT_EQ(rest, "x");
}

TEST_F(GetOptParse, ShortValueTakesRestOfItem)
{
    // o and c take the rest of their item, so the letters after them are values: -cab sets neither
    // a nor b.
    parse(g, {"-aoxyz", "-cab"});
    EXPECT_TRUE(alpha);
    EXPECT_EQ(opt, std::vector<std::string>{"xyz"});
    EXPECT_EQ(gamma, std::vector<std::string>{"ab"});
    EXPECT_TRUE(beta.empty());
}

TEST_F(GetOptParse, DoubleDashEndsOptions)
{
    // After --, -a is a positional item, not the flag.
    parse(g, {"--", "-a"});
    EXPECT_FALSE(alpha);
    EXPECT_EQ(rest, "-a");

    // A lone "-" is neither an option nor a positional item.
    GetOpt h;
    std::string first = "<unset>";
    h.add_argument("first", GetOpt::SimpleStore(first), GetOpt::OPTIONAL_ARGUMENT);
    // The lone - is skipped, the first -- ends options, the second -- becomes first's value, and x
    // has no argument left and is dropped without error.
    parse(h, {"-", "--", "--", "x"});
    EXPECT_EQ(first, "--");
}

TEST_F(GetOptParse, SeenCounts)
{
    unsigned bound = 99;
    // The bound variable ends at 4 from a start of 99, so it is overwritten with the count, not
    // added to.
    g.get_option('b').bind_seen_count(bound);
    // -bb counts twice, giving four in all; rest takes surplus, and the item after it is ignored
    // without error.
    parse(g, {"-b", "--beta", "-bb", "surplus", "ignored"});
    EXPECT_EQ(g.get_option("beta").get_seen_count(), 4u);
    EXPECT_EQ(bound, 4u);
    EXPECT_EQ(beta.size(), 4u);
    EXPECT_EQ(g.get_option('a').get_seen_count(), 0u);
    EXPECT_EQ(rest, "surplus");
}

TEST_F(GetOptParse, ValuesBeforeAnErrorAreStored)
{
    // Stores run as each item is parsed: a and c's value are stored before --zeta fails, while -b
    // after it never runs.
    EXPECT_EQ(failure(g, {"-a", "-c", "v", "--zeta", "-b"}).what, "Unknown option --zeta");
    EXPECT_TRUE(alpha);
    EXPECT_EQ(gamma, std::vector<std::string>{"v"});
    EXPECT_TRUE(beta.empty());
}

TEST_F(GetOptParse, HelpPrecedence)
{
    // Whichever of --help and an error comes first on the line is the one reported.
    EXPECT_EQ(failure(g, {"--help", "--zeta"}).what, "Help for prog:");
    EXPECT_EQ(failure(*make(), {"--zeta", "--help"}).what, "Unknown option --zeta");

    // Missing arguments are found before help, and dropped for it.
    std::string in;
    auto with_input = [&] {
        auto p = std::make_unique<GetOpt>();
        p->add_argument("in", GetOpt::SimpleStore(in), GetOpt::REQUIRED_ARGUMENT);
        return p;
    };
    EXPECT_EQ(failure(*with_input(), {}).what, "in is required");
    EXPECT_EQ(failure(*with_input(), {"--help"}).what, "Help for prog:");
}

TEST(GetOpt, ForeignExceptionsPassThrough)
{
    // clone is overridden again so that copies stay Throwers and keep the throwing store.
    struct Thrower: Recorder {
        using Recorder::Recorder;
        Store *clone() const override { return new Thrower(*this); }
        void store(const std::string &) override { throw 42; }
    };
    GetOpt g;
    std::vector<std::string> calls;
    g.add_option('t', "throw", Thrower(calls), GetOpt::REQUIRED_ARGUMENT);
    // The int thrown by the store reaches the caller unchanged, not turned into a usage_error.
    EXPECT_THROW(parse(g, {"-t1"}), int);
}

TEST(GetOpt, ReplacingOptions)
{
    GetOpt g;
    std::vector<std::string> calls;
    g.add_option('n', "no-music", Recorder(calls), GetOpt::NO_ARGUMENT).set_help("old");
    g.add_option('x', "extra", Recorder(calls), GetOpt::NO_ARGUMENT).set_help("x");
    // Reusing the name no-music replaces the old option even with a different letter, here none;
    // the replacement is listed last, after extra.
    g.add_option(0, "no-music", Recorder(calls), GetOpt::NO_ARGUMENT).set_help("new");
    EXPECT_EQ(g.generate_help(), "Options:\n"
                                 "      --help      Displays this help\n"
                                 "  -x, --extra     x\n"
                                 "      --no-music  new\n");
    // One new option can replace two old ones: one by letter, one by name.
    g.add_option('x', "no-music", Recorder(calls), GetOpt::NO_ARGUMENT).set_help("both");
    // Both old entries are gone and the new option appears once.
    EXPECT_EQ(g.generate_help(), "Options:\n"
                                 "      --help      Displays this help\n"
                                 "  -x, --no-music  both\n");
    // The name extra left along with the replaced option.
    EXPECT_EQ(failure(g, {"--extra"}).what, "Unknown option --extra");

    // Without any letter there is no indent; the built-in help can be
    // replaced like any other option.
    GetOpt h;
    h.add_option(0, "help", Recorder(calls), GetOpt::NO_ARGUMENT).set_help("mine");
    EXPECT_EQ(h.generate_help(), "Options:\n  --help  mine\n");
    // The replacement's store runs in place of the built-in help, and parse returns without a
    // usage_error.
    parse(h, {"--help"});
    EXPECT_EQ(calls, std::vector<std::string>{"<none>"});
}

TEST(GetOpt, Arguments)
{
    std::vector<std::string> files;
    std::string out = "<unset>";
    int count = 0;
    auto make = [&] {
        auto p = std::make_unique<GetOpt>();
        p->add_option('v', "verbose", GetOpt::SimpleStore(count), GetOpt::OPTIONAL_ARGUMENT)
            .set_help("", "LEVEL");
        // A list store with REQUIRED_ARGUMENT needs at least one item.
        p->add_argument("files", GetOpt::SimpleStore(files), GetOpt::REQUIRED_ARGUMENT)
            .set_help("Inputs");
        p->add_argument("out", GetOpt::SimpleStore(out), GetOpt::REQUIRED_ARGUMENT);
        return p;
    };
    auto parser = make();
    GetOpt &g = *parser;

    // Required arguments appear without brackets, and a list is followed by "...".
    EXPECT_EQ(g.generate_usage("p", false), "p [--help] [-v|--verbose[=LEVEL]] <files> ... <out>");
    EXPECT_EQ(g.generate_usage("p", true), "p [options] <files> ... <out>");
    // An empty description leaves the fill spaces.
    EXPECT_EQ(g.generate_help(), "Options:\n"
                                 "      --help             Displays this help\n"
                                 "  -v, --verbose[=LEVEL]  \n"
                                 "\n"
                                 "Arguments:\n"
                                 "  <files>                Inputs\n"
                                 "  <out>                  \n");

    // Options may sit between positional items. The list takes every item except those the
    // following out needs: a and b go to files, c to out.
    parse(g, {"a", "-v7", "b", "c"});
    EXPECT_EQ(files, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(out, "c");
    EXPECT_EQ(count, 7);

    files.clear();
    // With one item, out claims it and files is left empty, so files is named.
    EXPECT_EQ(failure(*make(), {"a"}).what, "files is required");
    // With no items at all, the error names out, not files.
    EXPECT_EQ(failure(*make(), {}).what, "out is required");
    // None of the failed parses stored anything in files.
    EXPECT_TRUE(files.empty());
    // A failed integer conversion is reported with the option's name and the store's own text in
    // parentheses.
    EXPECT_EQ(failure(*make(), {"--verbose=x", "a", "b"}).what,
              "Invalid argument for --verbose (conversion of 'x' to integer (base-10))");
}

TEST(GetOpt, OptionalArgumentsAndStoreErrors)
{
    int width = -1;
    std::string name = "<unset>";
    std::vector<std::string> more;
    auto make = [&] {
        auto p = std::make_unique<GetOpt>();
        p->add_argument("width", GetOpt::SimpleStore(width), GetOpt::OPTIONAL_ARGUMENT);
        p->add_argument("name", GetOpt::SimpleStore(name), GetOpt::OPTIONAL_ARGUMENT);
        return p;
    };
    EXPECT_EQ(make()->generate_usage("p", false), "p [--help] [<width>] [<name>]");
    // Optional arguments fill in order, so a single item goes to width, and name keeps its
    // sentinel.
    parse(*make(), {"12"});
    EXPECT_EQ(width, 12);
    EXPECT_EQ(name, "<unset>");
    // A positional store error reads "Invalid" plus the argument name, unlike the option form.
    EXPECT_EQ(failure(*make(), {"wide"}).what,
              "Invalid width (conversion of 'wide' to integer (base-10))");

    // An optional list takes everything when nothing follows it.
    auto make_list = [&] {
        auto p = std::make_unique<GetOpt>();
        p->add_argument("more", GetOpt::SimpleStore(more), GetOpt::OPTIONAL_ARGUMENT);
        return p;
    };
    EXPECT_EQ(make_list()->generate_usage("p", false), "p [--help] [<more> ...]");
    parse(*make_list(), {});
    EXPECT_TRUE(more.empty());
    parse(*make_list(), {"x", "y"});
    EXPECT_EQ(more, (std::vector<std::string>{"x", "y"}));
}

TEST(GetOpt, RegistrationErrors)
{
    GetOpt g;
    std::string s;
    std::vector<std::string> list;
    // True only when add_option throws invalid_argument whose message is GetOpt::add_option;
    // accepted registrations stay in g.
    auto option_refused = [&](char letter, const std::string &name, const GetOpt::Store &store,
                              GetOpt::ArgumentType type) {
        try {
            g.add_option(letter, name, store, type);
        } catch (const std::invalid_argument &e) {
            return std::string(e.what()) == "GetOpt::add_option";
        }
        return false;
    };
    // An empty long name is refused, even with a letter.
    EXPECT_TRUE(option_refused('s', "", GetOpt::SimpleStore(s), GetOpt::REQUIRED_ARGUMENT));
    // A list store is accepted only with REQUIRED_ARGUMENT.
    EXPECT_TRUE(option_refused('l', "list", GetOpt::SimpleStore(list), GetOpt::NO_ARGUMENT));
    EXPECT_TRUE(option_refused('l', "list", GetOpt::SimpleStore(list), GetOpt::OPTIONAL_ARGUMENT));
    EXPECT_FALSE(option_refused('l', "list", GetOpt::SimpleStore(list), GetOpt::REQUIRED_ARGUMENT));

    // Which kinds of argument may follow which: required (R), optional (O),
    // required list (L), optional list (M).
    struct Case {
        const char *before;
        char next;
        bool accepted;
    };
    // In these cases only optionals may follow an optional, at most one list is allowed, and after
    // a list only a single required argument may follow.
    const Case cases[] = {
        {"", 'R', true},   {"", 'O', true},   {"", 'L', true},   {"", 'M', true},
        {"O", 'O', true},  {"O", 'R', false}, {"O", 'L', false}, {"O", 'M', false},
        {"L", 'R', true},  {"L", 'O', false}, {"L", 'L', false}, {"LR", 'M', false},
        {"M", 'R', true},  {"R", 'L', true},  {"RO", 'O', true}, {"RL", 'R', true},
    };
    auto add = [&](GetOpt &h, char kind) {
        const bool is_list = kind == 'L' || kind == 'M';
        // R and L are required, O and M optional; L and M use the list store.
        const auto type = kind == 'R' || kind == 'L' ? GetOpt::REQUIRED_ARGUMENT
                                                     : GetOpt::OPTIONAL_ARGUMENT;
        if (is_list)
            h.add_argument("a", GetOpt::SimpleStore(list), type);
        else
            h.add_argument("a", GetOpt::SimpleStore(s), type);
    };
    for (const Case &c: cases) {
        // A fresh parser per case, so earlier cases leave no arguments behind.
        GetOpt h;
        for (const char *k = c.before; *k; ++k)
            add(h, *k);
        bool accepted = true;
        try {
            add(h, c.next);
        } catch (const std::invalid_argument &e) {
            EXPECT_STREQ(e.what(), "GetOpt::add_argument");
            accepted = false;
        }
        EXPECT_EQ(accepted, c.accepted) << c.before << " then " << c.next;
    }
    // A positional argument cannot be registered with NO_ARGUMENT.
    EXPECT_THROW(g.add_argument("n", GetOpt::SimpleStore(s), GetOpt::NO_ARGUMENT),
                 std::invalid_argument);
}

} // namespace
