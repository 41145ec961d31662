#pragma once
// How loader actions take their arguments: the signature of each parameter
// type and its reading from a parsed statement or from a binary statement's
// typed store. The set of types is closed: numbers, bool, std::string,
// enumerations (read from a word by their own text reader), const pointers
// to collection items (named by a string) and vectors of these, a vector
// taking every argument.

#include "datafile/argument_store.h"
#include "datafile/data_errors.h"
#include "datafile/statement.h"

#include <string>
#include <type_traits>
#include <vector>

namespace Orv::DataFile {

// The arguments of a parsed statement. Reading one of the wrong kind throws
// type_mismatch (an integer is taken for a real).
class StatementArguments {
public:
    explicit StatementArguments(const Statement &statement): statement(statement) {}

    unsigned size() const { return statement.args.size(); }
    template<class T>
    T get(unsigned i) const
    {
        return statement.args[i].get<T>();
    }
    const std::string &keyword() const { return statement.keyword; }
    std::string signature() const { return statement.get_signature(); }

private:
    const Statement &statement;
};

// The arguments of a binary-form statement in its store, read by their
// letters without a check of kinds.
class StoredArguments {
public:
    explicit StoredArguments(const ArgumentStore &store): store(store) {}

    unsigned size() const { return store.get_info().key.signature.size(); }
    template<class T>
    T get(unsigned i) const
    {
        return store.get<T>(i);
    }
    const std::string &keyword() const { return store.get_info().key.keyword; }
    std::string signature() const { return store.get_info().key.signature; }

private:
    const ArgumentStore &store;
};

template<class T>
struct ArgumentType {
    static_assert(sizeof(T) == 0, "not an argument type of the data language");
};

template<class T>
concept ScalarArgument = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string>;

// One argument, converted as Value::get and ArgumentStore::get do: a real
// parameter takes an integer too, integers keep the low bits of the 64-bit
// value.
template<ScalarArgument T>
struct ArgumentType<T> {
    static constexpr bool sequence = false;

    static std::string signature()
    {
        if constexpr (std::is_same_v<T, bool>)
            return "b";
        else if constexpr (std::is_floating_point_v<T>)
            return "f";
        else if constexpr (std::is_integral_v<T>)
            return "i";
        else if constexpr (std::is_same_v<T, std::string>)
            return "s";
        else
            return "e";
    }

    template<class Arguments, class L>
    static T read(const Arguments &args, unsigned i, L &)
    {
        return args.template get<T>(i);
    }
};

// An item of the loader's collection, named by a string argument: the
// loader needs get_collection (no_collection when it has none), and the
// collection's get<T> creates or loads the item on first request. The
// collection keeps the item; the pointer shares no ownership.
template<class T>
    requires std::is_class_v<T>
struct ArgumentType<const T *> {
    static constexpr bool sequence = false;

    static std::string signature() { return "s"; }

    template<class Arguments, class L>
    static const T *read(const Arguments &args, unsigned i, L &loader)
    {
        const std::string name = args.template get<std::string>(i);
        return loader.get_collection().template get<T>(name);
    }
};

// Every argument from the i-th on (an action's only parameter: i is 0),
// each converted as an element; none gives an empty vector.
template<class E>
struct ArgumentType<std::vector<E>> {
    static_assert(!ArgumentType<E>::sequence, "a sequence of sequences is not an argument type");

    static constexpr bool sequence = true;

    static std::string signature() { return ArgumentType<E>::signature() + "*"; }

    template<class Arguments, class L>
    static std::vector<E> read(const Arguments &args, unsigned i, L &loader)
    {
        std::vector<E> values;
        values.reserve(args.size() > i ? args.size() - i : 0);
        for (unsigned n = i; n < args.size(); ++n)
            values.push_back(ArgumentType<E>::read(args, n, loader));
        return values;
    }
};

// The signature of an action taking parameters of types T...
template<class... T>
std::string signature_of()
{
    return (std::string() + ... + ArgumentType<T>::signature());
}

// A loader runs an action only for arguments its signature matched; an
// action called with another count of arguments than its parameters (a
// sequence takes any) refuses them with invalid_signature instead of
// reading past their end.
template<class... T, class Arguments>
void check_argument_count(const Arguments &args)
{
    if constexpr (!(ArgumentType<T>::sequence || ...)) {
        if (args.size() != sizeof...(T))
            throw invalid_signature(args.keyword(), args.signature());
    }
}

} // namespace Orv::DataFile
