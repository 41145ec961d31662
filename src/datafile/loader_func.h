#pragma once

#include "datafile/argument_type.h"
#include "datafile/loader_action.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Orv::DataFile {

// An action that calls a member function of loader class L (declared in L
// or inherited, from any base) with the statement's arguments converted to
// its parameter types; const and reference are stripped to find a
// parameter's argument type, and a reference parameter receives a
// temporary that lives until the function returns.
//
// The loader is cast to L first (std::bad_cast when it is no L); the
// arguments are then converted first to last, and the function is called
// only when all of them are.
template<class L, class... A>
class LoaderFunc: public LoaderAction {
public:
    using Function = void (L::*)(A...);

    explicit LoaderFunc(Function func): func(func) {}

    void execute(Loader &loader, const Statement &statement) const override
    {
        run(loader, StatementArguments(statement));
    }

    void execute(Loader &loader, const ArgumentStore &arguments) const override
    {
        run(loader, StoredArguments(arguments));
    }

    std::string get_signature() const override { return signature_of<std::remove_cvref_t<A>...>(); }

private:
    template<class Arguments>
    void run(Loader &loader, const Arguments &args) const
    {
        L &target = dynamic_cast<L &>(loader);
        check_argument_count<std::remove_cvref_t<A>...>(args);
        call(target, args, std::index_sequence_for<A...>());
    }

    template<class Arguments, std::size_t... I>
    void call(L &target, [[maybe_unused]] const Arguments &args, std::index_sequence<I...>) const
    {
        // A braced list converts in order, first to last.
        [[maybe_unused]] std::tuple<std::remove_cvref_t<A>...> values{
            ArgumentType<std::remove_cvref_t<A>>::read(args, I, target)...};
        (target.*func)(static_cast<A &&>(std::get<I>(values))...);
    }

    Function func;
};

template<class L>
using LoaderFunc0 = LoaderFunc<L>;
template<class L, class A0>
using LoaderFunc1 = LoaderFunc<L, A0>;
template<class L, class A0, class A1>
using LoaderFunc2 = LoaderFunc<L, A0, A1>;
template<class L, class A0, class A1, class A2>
using LoaderFunc3 = LoaderFunc<L, A0, A1, A2>;
template<class L, class A0, class A1, class A2, class A3>
using LoaderFunc4 = LoaderFunc<L, A0, A1, A2, A3>;
template<class L, class A0, class A1, class A2, class A3, class A4>
using LoaderFunc5 = LoaderFunc<L, A0, A1, A2, A3, A4>;

} // namespace Orv::DataFile
