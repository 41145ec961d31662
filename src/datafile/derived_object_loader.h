#pragma once

#include <utility>

namespace Orv::DataFile {

// The loader of class O built on B, the loader of one of O's base classes:
// B's keywords are bound first, then the derived loader's constructor adds
// its own to the same table, and get_object gives the object as an O. Takes
// the constructor arguments of B (the object, optionally a collection).
template<class O, class B>
class DerivedObjectLoader: public B {
public:
    template<class... Args>
    explicit DerivedObjectLoader(O &object, Args &&...args): B(object, std::forward<Args>(args)...)
    {
    }

    O &get_object() const { return static_cast<O &>(B::get_object()); }
};

} // namespace Orv::DataFile
