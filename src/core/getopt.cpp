/*
 * Parses a command line against registered options and positional arguments. operator() walks argv
 * and sends "--" items to process_long and other "-" items to process_short. Both look up an
 * OptionImpl and pass values through its cloned store. Plain items collect in args_raw, and
 * process_args shares them out among the ArgumentImpl entries after the walk. Every error becomes
 * usage_error. The help flag, set through the built-in option's store, turns the result into a
 * usage_error that carries the help page.
 */
#include "core/getopt.h"

#include "strings/format.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace Orv {

namespace {

// Errors made here carry an empty help text; operator() throws them again with the usage line.
usage_error usage(const std::string &message)
{
    return usage_error(message, "");
}

// The value part of an option's switch, as the usage line and the help
// page show it.
std::string value_form(const GetOpt::OptionImpl &o)
{
    switch (o.get_type()) {
    case GetOpt::OPTIONAL_ARGUMENT:
        // With the default metavar this gives "[=ARG]".
        return format("[=%s]", o.get_metavar());
    case GetOpt::REQUIRED_ARGUMENT:
        return format("=%s", o.get_metavar());
    default:
        return "";
    }
}

// "-x<joint>--name<value>", or "<indent>--name<value>" without a letter.
std::string switch_text(const GetOpt::OptionImpl &o, const char *joint, const char *indent)
{
    // E.g. 'v' with "verbose" and joint "|" gives "-v|--verbose"; without a letter, indent takes
    // the place of "-v|".
    std::string s = o.get_short_name() ? format("-%c%s", o.get_short_name(), joint) : indent;
    return s + format("--%s", o.get_long_name()) + value_form(o);
}

} // namespace

// The option owns a clone, so the caller's store object may go away after add_option; the variable
// it points to may not.
GetOpt::OptionImpl::OptionImpl(char short_name, const std::string &long_name, const Store &store,
                               ArgumentType arg_type)
    : short_name(short_name), long_name(long_name), arg_type(arg_type), store(store.clone())
{
}

GetOpt::Option &GetOpt::OptionImpl::set_help(const std::string &help)
{
    this->help = help;
    return *this;
}

GetOpt::Option &GetOpt::OptionImpl::set_help(const std::string &help, const std::string &metavar)
{
    this->help = help;
    this->metavar = metavar;
    return *this;
}

GetOpt::Option &GetOpt::OptionImpl::bind_seen_count(unsigned &counter)
{
    // Only the address is kept, so counter must outlive the parsing.
    ext_seen_count = &counter;
    return *this;
}

void GetOpt::OptionImpl::count()
{
    ++seen_count;
    // The counter is overwritten with the total rather than incremented, so it matches seen_count
    // whatever it held before.
    if (ext_seen_count)
        *ext_seen_count = seen_count;
}

void GetOpt::OptionImpl::process()
{
    // This check comes before counting, so a use missing its value is not counted; a store failure
    // below comes after the count.
    if (arg_type == REQUIRED_ARGUMENT)
        throw usage(format("--%s requires an argument", long_name));
    count();
    try {
        store->store();
    } catch (const std::exception &e) {
        throw usage(format("Invalid argument for --%s (%s)", long_name, e.what()));
    }
}

void GetOpt::OptionImpl::process(const std::string &value)
{
    // E.g. "--verbose=1" for a NO_ARGUMENT option fails here, before anything is stored.
    if (arg_type == NO_ARGUMENT)
        throw usage(format("--%s takes no argument", long_name));
    count();
    try {
        store->store(value);
    } catch (const std::exception &e) {
        throw usage(format("Invalid argument for --%s (%s)", long_name, e.what()));
    }
}

GetOpt::ArgumentImpl::ArgumentImpl(const std::string &name, const Store &store, ArgumentType type)
    : name(name), type(type), store(store.clone())
{
}

GetOpt::Argument &GetOpt::ArgumentImpl::set_help(const std::string &help)
{
    this->help = help;
    return *this;
}

void GetOpt::ArgumentImpl::process(const std::string &value)
{
    try {
        store->store(value);
    } catch (const std::exception &e) {
        throw usage(format("Invalid %s (%s)", name, e.what()));
    }
}

GetOpt::GetOpt()
{
    // The store writes the member help, which operator() tests after parsing; a later add_option
    // with long name "help" replaces this option.
    add_option(0, "help", SimpleStore<bool>(help), NO_ARGUMENT).set_help("Displays this help");
}

GetOpt::~GetOpt() = default;

GetOpt::Option &GetOpt::add_option(char short_name, const std::string &long_name,
                                   const Store &store, ArgumentType arg_type)
{
    // A list store does nothing on a use without a value, so a list option must be
    // REQUIRED_ARGUMENT, which always brings one.
    if (long_name.empty() || (store.is_list() && arg_type != REQUIRED_ARGUMENT))
        throw std::invalid_argument("GetOpt::add_option");
    // The new registration wins, and it can remove two older options at once: one matching the
    // letter and one matching the name. Short name 0 is never compared, so options without a
    // letter never clash by letter.
    options.remove_if([&](const std::unique_ptr<OptionImpl> &o) {
        return (short_name && o->get_short_name() == short_name) || o->get_long_name() == long_name;
    });
    options.push_back(std::make_unique<OptionImpl>(short_name, long_name, store, arg_type));
    return *options.back();
}

GetOpt::Argument &GetOpt::add_argument(const std::string &name, const Store &store,
                                       ArgumentType type)
{
    // Scans all earlier arguments; e.g. after an optional "out", a required "in" is refused, and
    // after a list "files", another list or an optional is refused.
    bool after_list = false;
    bool after_optional = false;
    for (const auto &a: arguments) {
        if (a->is_list())
            after_list = true;
        else if (a->get_type() == OPTIONAL_ARGUMENT)
            after_optional = true;
    }
    const bool list = store.is_list();
    const bool optional = type == OPTIONAL_ARGUMENT;
    if (type == NO_ARGUMENT || (after_optional && (list || !optional))
        || (after_list && (list || optional)))
        throw std::invalid_argument("GetOpt::add_argument");
    arguments.push_back(std::make_unique<ArgumentImpl>(name, store, type));
    return *arguments.back();
}

GetOpt::OptionImpl &GetOpt::get_option(char short_name)
{
    // Short name 0 never matches, so looking up letter 0 always throws.
    for (const auto &o: options)
        if (short_name && o->get_short_name() == short_name)
            return *o;
    throw usage(format("Unknown option -%c", short_name));
}

GetOpt::OptionImpl &GetOpt::get_option(const std::string &long_name)
{
    for (const auto &o: options)
        if (o->get_long_name() == long_name)
            return *o;
    throw usage(format("Unknown option --%s", long_name));
}

// The vector's items end at argc or at the first null, whichever comes
// first.
unsigned GetOpt::process_long(unsigned argc, char **argv, unsigned i)
{
    // Skips the leading "--"; the name runs up to the first '=', so "--out=a=b" gives option "out"
    // with value "a=b".
    const std::string body = argv[i] + 2;
    const std::size_t eq = body.find('=');
    // With no '=', substr(0, npos) takes the whole body as the name.
    OptionImpl &opt = get_option(body.substr(0, eq));
    if (eq != std::string::npos) {
        opt.process(body.substr(eq + 1));
        return 1;
    }
    // A required value is the next item, whatever it looks like.
    if (opt.get_type() == REQUIRED_ARGUMENT && i + 1 < argc && argv[i + 1]) {
        opt.process(argv[i + 1]);
        return 2;
    }
    // An optional option without a value is counted and stores nothing; a required one with no
    // next item is rejected by process().
    opt.process();
    return 1;
}

unsigned GetOpt::process_short(unsigned argc, char **argv, unsigned i)
{
    // A cluster is read letter by letter: "-vo" processes v, then o.
    for (const char *p = argv[i] + 1; *p; ++p) {
        OptionImpl &opt = get_option(*p);
        // For a letter that can take a value, the rest of the item is its value: "-vofile", with o
        // taking one, gives v, then o with "file"; an OPTIONAL_ARGUMENT letter takes the rest too.
        if (p[1]) {
            if (opt.get_type() != NO_ARGUMENT) {
                opt.process(p + 1);
                return 1;
            }
        } else if (opt.get_type() == REQUIRED_ARGUMENT) {
            // The short form reports a missing value itself, naming the letter rather than the
            // long name.
            if (i + 1 >= argc || !argv[i + 1])
                throw usage(format("-%c requires an argument", *p));
            opt.process(argv[i + 1]);
            return 2;
        }
        // Reached for NO_ARGUMENT letters, and for an optional letter that ends the item.
        opt.process();
    }
    return 1;
}

void GetOpt::process_args()
{
    // E.g. required arguments in, files (a list) and out, with raw items a b c d: in takes a;
    // files sees remaining 3 and following 1, so it takes b and c; out takes d.
    std::size_t next = 0;
    std::size_t following = arguments.size();
    for (const auto &a: arguments) {
        --following;
        const std::size_t remaining = args_raw.size() - next;
        const bool required = a->get_type() == REQUIRED_ARGUMENT;
        if (a->is_list()) {
            // Leaves one item for each argument after it; with too few
            // items a following required argument reports.
            if (remaining < following)
                continue;
            std::size_t n = remaining - following;
            if (n == 0 && required)
                throw usage(format("%s is required", a->get_name()));
            for (; n > 0; --n)
                a->process(args_raw[next++]);
        } else if (remaining > 0) {
            a->process(args_raw[next++]);
        } else if (required) {
            throw usage(format("%s is required", a->get_name()));
        }
    }
}

void GetOpt::operator()(unsigned argc, char **argv)
{
    // argv[0] may be missing or null; the program name in the usage texts is then empty.
    const std::string progname = argc > 0 && argv[0] ? argv[0] : "";
    try {
        unsigned i = 1;
        while (i < argc && argv[i]) {
            const std::string_view item = argv[i];
            // Every item after "--", even "-x", is positional.
            if (item == "--") {
                for (++i; i < argc && argv[i]; ++i)
                    args_raw.emplace_back(argv[i]);
                break;
            }
            // A lone "-" goes to process_short, which finds no letters in it and moves past it; i
            // advances by the count of items each call consumed.
            if (item.starts_with("--"))
                i += process_long(argc, argv, i);
            else if (item.starts_with("-"))
                i += process_short(argc, argv, i);
            else {
                args_raw.emplace_back(item);
                ++i;
            }
        }
        // Positional values are assigned only after the whole walk; raw items beyond those the
        // arguments take are not used.
        process_args();
    } catch (const usage_error &e) {
        // A help request seen before the error wins over it.
        if (!help)
            throw usage_error(e.what(), "Usage: " + generate_usage(progname, false));
    }
    // Reached with help set whether or not an error was caught; the help page uses the compact
    // usage line.
    if (help)
        throw usage_error(format("Help for %s:", progname),
                          "\nUsage:\n  " + generate_usage(progname, true) + "\n\n"
                              + generate_help());
}

std::string GetOpt::generate_usage(const std::string &progname, bool compact) const
{
    std::string s = progname;
    // Non-compact, each option appears as e.g. " [-v|--verbose]".
    if (compact)
        s += " [options]";
    else
        for (const auto &o: options)
            s += format(" [%s]", switch_text(*o, "|", ""));
    for (const auto &a: arguments) {
        const bool optional = a->get_type() == OPTIONAL_ARGUMENT;
        // E.g. an optional list "files" shows " [<files> ...]" and a required "in" shows " <in>".
        s += format(" %s<%s>%s%s", optional ? "[" : "", a->get_name(), a->is_list() ? " ..." : "",
                    optional ? "]" : "");
    }
    return s;
}

std::string GetOpt::generate_help() const
{
    bool any_short = false;
    // Options without a letter get a four-space indent only when some option has one, so that
    // "--name" lines up after "-x, ", which is four characters.
    for (const auto &o: options)
        any_short = any_short || o->get_short_name();

    struct Line {
        std::string switch_text;
        // A reference into the option or argument, so the lines must not outlive them.
        const std::string &help;
    };
    std::vector<Line> option_lines;
    std::vector<Line> argument_lines;
    for (const auto &o: options)
        option_lines.push_back({switch_text(*o, ", ", any_short ? "    " : ""), o->get_help()});
    for (const auto &a: arguments)
        argument_lines.push_back({format("<%s>", a->get_name()), a->get_help()});

    // One width serves both tables, so all help texts start in one column; e.g. with widest "-l,
    // --level=ARG" (15), "<in>" gets 15 + 2 - 4 = 13 spaces.
    std::size_t width = 0;
    for (const auto *lines: {&option_lines, &argument_lines})
        for (const Line &l: *lines)
            width = std::max(width, l.switch_text.size());

    auto add_lines = [&](std::string &s, const std::vector<Line> &lines) {
        for (const Line &l: lines)
            s += format("  %s%s%s\n", l.switch_text,
                        std::string(width + 2 - l.switch_text.size(), ' '), l.help);
    };
    std::string s = "Options:\n";
    add_lines(s, option_lines);
    if (!argument_lines.empty()) {
        s += "\nArguments:\n";
        add_lines(s, argument_lines);
    }
    return s;
}

} // namespace Orv
