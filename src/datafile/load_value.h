#pragma once
// Actions that store arguments straight into data members of the object
// being loaded.
//
// Each member is reached through the loader cast to C::Loader (std::bad_cast
// when it is not one), whose get_object gives the object: so a member of a
// base class, bound by a derived class's loader built on the base's loader,
// lands in the derived object.

#include "datafile/argument_type.h"
#include "datafile/loader_action.h"

#include <utility>

namespace Orv::DataFile {

namespace Detail {

template<class C, class T, class Arguments>
void load_member(Loader &loader, const Arguments &args, unsigned i, T C::*member)
{
    auto &target = dynamic_cast<typename C::Loader &>(loader);
    T value = ArgumentType<T>::read(args, i, target);
    target.get_object().*member = std::move(value);
}

} // namespace Detail

// Stores the one argument into a member of type T.
template<class C, class T>
class LoadValue1: public LoaderAction {
public:
    using Member = T C::*;

    explicit LoadValue1(Member member1): member1(member1) {}

    void execute(Loader &loader, const Statement &statement) const override
    {
        run(loader, StatementArguments(statement));
    }

    void execute(Loader &loader, const ArgumentStore &arguments) const override
    {
        run(loader, StoredArguments(arguments));
    }

    std::string get_signature() const override { return signature_of<T>(); }

private:
    template<class Arguments>
    void run(Loader &loader, const Arguments &args) const
    {
        check_argument_count<T>(args);
        Detail::load_member(loader, args, 0, member1);
    }

    Member member1;
};

// Stores two arguments into two members, the first before the second is
// converted: when the second fails, the first keeps its new value.
template<class C, class T0, class T1>
class LoadValue2: public LoaderAction {
public:
    using Member1 = T0 C::*;
    using Member2 = T1 C::*;

    LoadValue2(Member1 member1, Member2 member2): member1(member1), member2(member2) {}

    void execute(Loader &loader, const Statement &statement) const override
    {
        run(loader, StatementArguments(statement));
    }

    void execute(Loader &loader, const ArgumentStore &arguments) const override
    {
        run(loader, StoredArguments(arguments));
    }

    std::string get_signature() const override { return signature_of<T0, T1>(); }

private:
    template<class Arguments>
    void run(Loader &loader, const Arguments &args) const
    {
        check_argument_count<T0, T1>(args);
        Detail::load_member(loader, args, 0, member1);
        Detail::load_member(loader, args, 1, member2);
    }

    Member1 member1;
    Member2 member2;
};

} // namespace Orv::DataFile
