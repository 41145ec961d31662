#pragma once
// Command-line options and positional arguments.
//
// The caller registers options (short form "-x", long form "--name") and
// positional arguments, each with a store that writes the parsed value into
// one of the caller's variables, then runs the parser once over the argument
// vector. Command-line errors and the built-in "help" option are reported as
// usage_error whose help text is the usage line or the whole help page.

#include "core/exceptions.h"
#include "strings/lexical.h"

#include <list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Orv {

class GetOpt {
public:
    enum ArgumentType { NO_ARGUMENT = 0, OPTIONAL_ARGUMENT = 1, REQUIRED_ARGUMENT = 2 };

    // Moves a parsed value into the caller's variable. The parser keeps
    // clones, never the caller's object.
    class Store {
    public:
        virtual ~Store() = default;
        virtual Store *clone() const = 0;
        // A list store takes any number of values; every other store one.
        virtual bool is_list() const = 0;
        // The option was given without a value.
        virtual void store() = 0;
        virtual void store(const std::string &value) = 0;

    protected:
        // A text is taken as it is; anything else is read strictly.
        template<class T>
        static T convert(const std::string &text)
        {
            if constexpr (std::is_same_v<T, std::string>)
                return text;
            else
                return lexical_cast<T>(text);
        }
    };

    // One variable of type T, converted from text with lexical_cast. The
    // variable must outlive the parsing. Given without a value, a bool
    // becomes true and any other variable stays as it is.
    template<class T>
    class SimpleStore: public Store {
    public:
        explicit SimpleStore(T &var): var(&var) {}
        Store *clone() const override { return new SimpleStore(*this); }
        bool is_list() const override { return false; }
        void store() override
        {
            if constexpr (std::is_same_v<T, bool>)
                *var = true;
        }
        void store(const std::string &value) override { *var = convert<T>(value); }

    private:
        T *var;
    };

    // Every value given is converted and appended.
    template<class T>
    class SimpleStore<std::vector<T>>: public Store {
    public:
        explicit SimpleStore(std::vector<T> &var): var(&var) {}
        Store *clone() const override { return new SimpleStore(*this); }
        bool is_list() const override { return true; }
        void store() override {}
        void store(const std::string &value) override { var->push_back(convert<T>(value)); }

    private:
        std::vector<T> *var;
    };

    // A registered option; the setters return it so that calls chain after
    // add_option.
    class Option {
    public:
        virtual ~Option() = default;
        virtual Option &set_help(const std::string &help) = 0;
        // metavar names the value in the usage line and the help page.
        virtual Option &set_help(const std::string &help, const std::string &metavar) = 0;
        // counter follows the seen count from now on.
        virtual Option &bind_seen_count(unsigned &counter) = 0;
        virtual unsigned get_seen_count() const = 0;
    };

    class Argument {
    public:
        virtual ~Argument() = default;
        virtual Argument &set_help(const std::string &help) = 0;
    };

    class OptionImpl: public Option {
    public:
        OptionImpl(char short_name, const std::string &long_name, const Store &store,
                   ArgumentType arg_type);

        Option &set_help(const std::string &help) override;
        Option &set_help(const std::string &help, const std::string &metavar) override;
        Option &bind_seen_count(unsigned &counter) override;
        unsigned get_seen_count() const override { return seen_count; }

        // Counts the option and stores; usage_error when the value does not
        // suit the option's kind or the store rejects it.
        void process();
        void process(const std::string &value);

        char get_short_name() const { return short_name; }
        const std::string &get_long_name() const { return long_name; }
        ArgumentType get_type() const { return arg_type; }
        const std::string &get_help() const { return help; }
        const std::string &get_metavar() const { return metavar; }

    private:
        void count();

        char short_name;
        std::string long_name;
        ArgumentType arg_type;
        unsigned seen_count = 0;
        unsigned *ext_seen_count = nullptr;
        std::string help;
        std::string metavar = "ARG";
        std::unique_ptr<Store> store;
    };

    class ArgumentImpl: public Argument {
    public:
        ArgumentImpl(const std::string &name, const Store &store, ArgumentType type);

        Argument &set_help(const std::string &help) override;

        // usage_error when the store rejects the value.
        void process(const std::string &value);

        const std::string &get_name() const { return name; }
        ArgumentType get_type() const { return type; }
        const std::string &get_help() const { return help; }
        bool is_list() const { return store->is_list(); }

    private:
        std::string name;
        ArgumentType type;
        std::string help;
        std::unique_ptr<Store> store;
    };

    // Holds the built-in option "help".
    GetOpt();
    ~GetOpt();
    GetOpt(const GetOpt &) = delete;
    GetOpt &operator=(const GetOpt &) = delete;

    // Replaces every option with the same nonzero short name or the same
    // long name. std::invalid_argument for an empty long name, and for a
    // list store with a kind other than REQUIRED_ARGUMENT.
    Option &add_option(char short_name, const std::string &long_name, const Store &store,
                       ArgumentType arg_type);
    // Optional arguments come last; after a list only required ones may
    // follow. std::invalid_argument otherwise, and for NO_ARGUMENT.
    Argument &add_argument(const std::string &name, const Store &store, ArgumentType type);

    // Parses argv (argv[0] is the program name, argv[argc] is null) into the
    // stores. Throws usage_error for an error (help text: the usage line)
    // and for the help request (help text: the help page).
    void operator()(unsigned argc, char **argv);

    // usage_error "Unknown option ..." when there is none.
    OptionImpl &get_option(char short_name);
    OptionImpl &get_option(const std::string &long_name);

    // The program name and either " [options]" (compact) or every option,
    // followed by the arguments.
    std::string generate_usage(const std::string &progname, bool compact) const;
    std::string generate_help() const;

private:
    unsigned process_long(unsigned argc, char **argv, unsigned i);
    unsigned process_short(unsigned argc, char **argv, unsigned i);
    void process_args();

    bool help = false;
    std::list<std::unique_ptr<OptionImpl>> options;
    std::list<std::unique_ptr<ArgumentImpl>> arguments;
    std::vector<std::string> args_raw;
};

} // namespace Orv
