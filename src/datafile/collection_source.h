#pragma once

#include "core/noncopyable.h"

#include <list>
#include <string>

namespace Orv::IO {
class Seekable;
} // namespace Orv::IO

namespace Orv::DataFile {

class Collection;
class CollectionItemTypeBase;

// Where a collection finds the data of its items: built-in data, a
// directory, a pack file. A collection asks its sources in the order added
// and does not own them.
class CollectionSource: NonCopyable {
public:
    virtual ~CollectionSource() = default;

    // Whether this source can load an item of the name for the type.
    virtual bool is_loadable(const CollectionItemTypeBase &type, const std::string &name) const = 0;
    // The names this source offers for the type, in the source's order.
    virtual std::list<std::string> get_names(const CollectionItemTypeBase &type) const = 0;
    // When this source holds the name: reads its data with a Parser and has
    // the item made and added under exactly that name (as a rule with the
    // type's load_item; it may add further items, as a collection file
    // does), or leaves the collection unchanged when that fails. A name it
    // does not hold: nothing, no error.
    virtual void load(Collection &collection, const CollectionItemTypeBase &type, const std::string &name) = 0;
    // A new stream over the data of the name, owned by the caller; null
    // (never an error) when this source does not hold the name.
    virtual IO::Seekable *open(const std::string &name) = 0;
    // Where this source looks, to name in the error for an item no source
    // holds: its files or directories; empty for data built in.
    virtual std::string get_location() const { return std::string(); }
};

// Adds a place to a list of places as get_location gives them: ", "
// between them, an empty one left out.
inline void append_location(std::string &list, const std::string &place)
{
    if (!place.empty())
        list += (list.empty() ? "" : ", ") + place;
}

} // namespace Orv::DataFile
