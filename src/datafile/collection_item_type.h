#pragma once

#include "core/exceptions.h"
#include "core/keyed_lookup.h"
#include "core/ref_ptr.h"
#include "datafile/collection.h"

#include <memory>
#include <stdexcept>
#include <type_traits>

namespace Orv::DataFile {

// The item type of class T: items stored as RefPtr<T>, made by an optional
// creator (owned) or loaded with T::Loader, and handed out as base classes
// through extractors.
//
// T must be default-constructible and have a nested Loader made from a T (an
// ObjectLoader) or from a T and a collection (a CollectionObjectLoader).
template<class T>
class CollectionItemType: public CollectionItemTypeBase {
public:
    // Makes a new item of a name, or returns null when it does not make
    // that name.
    class CreatorBase {
    public:
        virtual ~CreatorBase() = default;
        virtual T *create(Collection &collection, const std::string &name) const = 0;
    };

    // Calls a member function of the collection class C; std::bad_cast when
    // the collection is no C.
    template<class C>
    class Creator: public CreatorBase {
    public:
        using Function = T *(C::*)(const std::string &);

        explicit Creator(Function func): func(func) {}

        T *create(Collection &collection, const std::string &name) const override
        {
            return (dynamic_cast<C &>(collection).*func)(name);
        }

    private:
        Function func;
    };

    // An item of this type as a B; type_mismatch (expected RefPtr<T>) for a
    // value that holds something else.
    template<class B>
    class Extractor: public CollectionItemTypeBase::Extractor<B> {
    public:
        B *extract(const Variant &item) const override { return item.value<RefPtr<T>>().get(); }
    };

    CollectionItemType() = default;

    bool is_same_type(const CollectionItemTypeBase &other) const override
    {
        return dynamic_cast<const CollectionItemType *>(&other) != nullptr;
    }

    bool check_item_type(const Variant &item) const override { return item.check_type<RefPtr<T>>(); }

    void add_to_loader(Collection::Loader &loader) const override
    {
        loader.add(keyword, &Collection::Loader::template item<T>);
    }

    bool can_create() const override { return creator != nullptr; }

    // std::runtime_error "no creator" without a creator. A null item from
    // the creator adds nothing and is no error.
    void create_item(Collection &collection, const std::string &name) const override
    {
        if (!creator)
            throw std::runtime_error("no creator");
        if (T *item = creator->create(collection, name))
            collection.add(name, item);
    }

    // On any error the new item is deleted and nothing is added.
    void load_item(Collection &collection, Parser &parser, const std::string &name) const override
    {
        auto item = std::make_unique<T>();
        {
            Collection::ItemLoader<T, loader_takes_collection<T>> loader(*item, collection);
            loader.load(parser);
        }
        collection.add(name, item.release());
    }

    CollectionItemType &set_keyword(const std::string &keyword)
    {
        CollectionItemTypeBase::set_keyword(keyword);
        return *this;
    }

    CollectionItemType &add_suffix(const std::string &suffix)
    {
        CollectionItemTypeBase::add_suffix(suffix);
        return *this;
    }

    // Replaces (and deletes) the creator.
    template<class C>
    CollectionItemType &set_creator(T *(C::*func)(const std::string &))
    {
        creator = std::make_unique<Creator<C>>(func);
        return *this;
    }

    template<class B>
    CollectionItemType &add_extractor()
    {
        static_assert(std::is_base_of_v<B, T>, "an extractor hands an item out as one of its bases");
        extractors.push_back(std::make_unique<Extractor<B>>());
        return *this;
    }

private:
    std::unique_ptr<CreatorBase> creator;
};

template<class T>
CollectionItemType<T> &Collection::add_type()
{
    auto type = std::make_unique<CollectionItemType<T>>();
    CollectionItemType<T> &added = *type;
    types.push_back(std::move(type));
    return added;
}

template<class T>
CollectionItemType<T> &Collection::require_type()
{
    for (const auto &type: types)
        if (auto *typed = dynamic_cast<CollectionItemType<T> *>(type.get()))
            return *typed;
    throw std::logic_error("type not found in collection");
}

template<class T>
void Collection::add(const std::string &name, T *item)
{
    if (!item)
        throw std::invalid_argument("Collection::add(item)");
    // The temporary owner deletes the item when the name is in use.
    insert_unique(items, name, Variant(RefPtr<T>(item)));
}

template<class T>
T *Collection::extract(const Variant &item) const
{
    if (item.check_type<RefPtr<T>>())
        return item.value<RefPtr<T>>().get();
    if (const CollectionItemTypeBase *type = get_type_for_item(item)) {
        if (const auto *extractor = type->find_extractor<T>()) {
            if (T *extracted = extractor->extract(item))
                return extracted;
        }
    }
    throw type_mismatch(typeid(RefPtr<T>), item.type_id());
}

template<class T>
CollectionItemTypeBase *Collection::get_type(const std::string &name) const
{
    for (const auto &type: types)
        if (dynamic_cast<CollectionItemType<T> *>(type.get()))
            return type.get();
    CollectionItemTypeBase *candidate = nullptr;
    for (const auto &type: types) {
        if (!type->template find_extractor<T>())
            continue;
        if (!name.empty() && type->match_name(name))
            return type.get();
        candidate = type.get();
    }
    return candidate;
}

template<class T>
void Collection::Loader::item(const std::string &name)
{
    auto item = std::make_unique<T>();
    {
        ItemLoader<T, loader_takes_collection<T>> loader(*item, *collection);
        load_sub_with(loader);
    }
    collection->add(name, item.release());
}

} // namespace Orv::DataFile
