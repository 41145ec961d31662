/*
 * Looks up named items and makes them on demand. get_var tries the existing items, then the type's
 * creator, then each source in order, then the fallback collection with its matching type. After
 * every step it checks for the item again, because creators and sources add items to the
 * collection rather than returning them. get_status answers the same question without making
 * anything, and get_var uses it to decide whether a fallback is worth entering. Item types carry
 * the keyword and suffixes that load_all and the name matching use.
 */
#include "datafile/collection.h"

#include "core/exceptions.h"
#include "datafile/collection_source.h"
#include "datafile/data_errors.h"

#include <algorithm>

namespace Orv::DataFile {

Collection::Collection() = default;

Collection::~Collection()
{
    // The item types go first; the items are released after them.
    types.clear();
}

void Collection::add_source(CollectionSource &source)
{
    sources.push_back(&source);
}

const Variant *Collection::find_item(const std::string &name) const
{
    auto it = items.find(name);
    return it == items.end() ? nullptr : &it->second;
}

const Variant &Collection::get_var(const std::string &name, const CollectionItemTypeBase *type)
{
    Collection *collection = this;
    // Each pass works on one collection of the fallback chain, with type replaced by that
    // collection's equivalent type.
    for (;;) {
        if (const Variant *item = collection->find_item(name))
            return *item;
        if (!type)
            break;
        if (type->can_create()) {
            type->create_item(*collection, name);
            // A creator may decline a name, so the item is looked up again before the sources are
            // asked.
            if (const Variant *item = collection->find_item(name))
                return *item;
        }
        for (CollectionSource *source: collection->sources) {
            source->load(*collection, *type, name);
            if (const Variant *item = collection->find_item(name))
                return *item;
        }
        Collection *fallback = collection->fallback;
        if (!fallback)
            break;
        const CollectionItemTypeBase *equivalent = fallback->find_matching_type(*type);
        // The walk stops when the fallback has no equivalent type, or when its status is 0: the
        // item exists there as another type, or nothing there or further down can make it.
        if (!equivalent || fallback->get_status(name, *equivalent) == 0)
            break;
        collection = fallback;
        type = equivalent;
    }
    if (const Variant *item = collection->find_item(name))
        return *item;
    // The error lists the location of each source of the last collection tried; with no location
    // it is a plain key_error.
    std::string where;
    for (const CollectionSource *source: collection->sources)
        append_location(where, source->get_location());
    if (!where.empty())
        throw missing_item(where, name);
    throw key_error(name);
}

IO::Seekable *Collection::open_raw(const std::string &name) const
{
    for (CollectionSource *source: sources)
        if (IO::Seekable *stream = source->open(name))
            return stream;
    return nullptr;
}

int Collection::get_status(const std::string &name, const CollectionItemTypeBase &type) const
{
    // An item of another type gives 0 at once, without asking the sources or the fallback.
    if (const Variant *item = find_item(name))
        return type.check_item_type(*item) ? 1 : 0;
    for (CollectionSource *source: sources)
        if (source->is_loadable(type, name))
            return 2;
    // The fallback is consulted only when no own source can load the name.
    if (fallback)
        if (const CollectionItemTypeBase *equivalent = fallback->find_matching_type(type))
            return fallback->get_status(name, *equivalent);
    return 0;
}

CollectionItemTypeBase *Collection::get_type_for_item(const Variant &item) const
{
    for (const auto &type: types)
        if (type->check_item_type(item))
            return type.get();
    return nullptr;
}

CollectionItemTypeBase *Collection::find_matching_type(const CollectionItemTypeBase &type) const
{
    for (const auto &own: types)
        if (own->is_same_type(type))
            return own.get();
    return nullptr;
}

void Collection::set_fallback(Collection *collection)
{
    fallback = collection;
}

void Collection::load_all(const CollectionItemTypeBase &type)
{
    for (CollectionSource *source: sources) {
        for (const std::string &name: source->get_names(type)) {
            // As in get_var, existing items are skipped and the creator is tried before the source
            // that offered the name.
            if (find_item(name))
                continue;
            if (type.can_create()) {
                type.create_item(*this, name);
                if (find_item(name))
                    continue;
            }
            source->load(*this, type, name);
        }
    }
}

void Collection::collect_items(std::list<const Variant *> *values, std::list<std::string> *names,
                               const CollectionItemTypeBase &type, bool with_sources) const
{
    for (const auto &[name, item]: items) {
        if (!type.check_item_type(item))
            continue;
        if (values)
            values->push_back(&item);
        if (names)
            names->push_back(name);
    }
    if (with_sources && names)
        collect_source_names(*names, type);
}

void Collection::collect_source_names(std::list<std::string> &names, const CollectionItemTypeBase &type) const
{
    std::vector<std::string> offered;
    for (CollectionSource *source: sources)
        for (std::string &name: source->get_names(type))
            if (!find_item(name))
                offered.push_back(std::move(name));
    // Sorting, then dropping adjacent duplicates, lists a name offered by two sources only once.
    std::sort(offered.begin(), offered.end());
    offered.erase(std::unique(offered.begin(), offered.end()), offered.end());
    names.insert(names.end(), offered.begin(), offered.end());
}

CollectionItemTypeBase::~CollectionItemTypeBase() = default;

CollectionItemTypeBase &CollectionItemTypeBase::set_keyword(const std::string &keyword)
{
    this->keyword = keyword;
    // Only the first keyword on a type without suffixes adds the default suffix:
    // set_keyword("mesh") adds ".mesh", and a later set_keyword("model") keeps ".mesh" only.
    if (suffixes.empty())
        suffixes.push_back("." + keyword);
    return *this;
}

CollectionItemTypeBase &CollectionItemTypeBase::add_suffix(const std::string &suffix)
{
    suffixes.push_back(suffix);
    return *this;
}

bool CollectionItemTypeBase::match_name(const std::string &name) const
{
    return std::any_of(suffixes.begin(), suffixes.end(), [&](const std::string &suffix) {
        // The strict length check keeps a bare suffix from matching: ".mesh" does not match
        // ".mesh", but "a.mesh" does.
        return suffix.size() < name.size() && name.ends_with(suffix);
    });
}

Collection::Loader::Loader(Collection &collection): collection(&collection)
{
    for (const auto &type: collection.types)
        type->add_to_loader(*this);
}

} // namespace Orv::DataFile
