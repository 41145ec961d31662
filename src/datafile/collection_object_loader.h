#pragma once

#include "datafile/collection.h"
#include "datafile/data_errors.h"
#include "datafile/object_loader.h"

#include <typeinfo>

namespace Orv::DataFile {

// An object loader that also reaches a collection of named items (of class
// C), for arguments that name items. Built without a collection, it fails
// only on the statements that need one.
template<class O, class C = Collection>
class CollectionObjectLoader: public ObjectLoader<O> {
public:
    using CollectionClass = C;

    explicit CollectionObjectLoader(O &object): ObjectLoader<O>(object) {}
    CollectionObjectLoader(O &object, C &collection): ObjectLoader<O>(object), coll(&collection) {}

    // no_collection naming O when the loader was built without one.
    C &get_collection() const
    {
        if (!coll)
            throw no_collection(typeid(O));
        return *coll;
    }

protected:
    C *coll = nullptr;
};

} // namespace Orv::DataFile
