#pragma once

#include "datafile/loader.h"

namespace Orv::DataFile {

// A loader of one object of class O, which must outlive it. Loader is a
// virtual base, so a loader that combines several loader bases has one
// action table.
template<class O>
class ObjectLoader: public virtual Loader {
public:
    explicit ObjectLoader(O &object): obj(&object) {}

    O &get_object() const { return *obj; }

protected:
    O *obj;
};

} // namespace Orv::DataFile
