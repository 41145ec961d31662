#pragma once

#include "datafile/collection.h"

#include <list>
#include <map>
#include <string>

namespace Orv::DataFile {

// The names of a source's entries, in byte order, that end with one of the
// type's suffixes (and are longer than it).
template<class V, class Order>
std::list<std::string> offered_names(const std::map<std::string, V, Order> &entries, const CollectionItemTypeBase &type)
{
    std::list<std::string> names;
    for (const auto &entry: entries)
        if (type.match_name(entry.first))
            names.push_back(entry.first);
    return names;
}

} // namespace Orv::DataFile
