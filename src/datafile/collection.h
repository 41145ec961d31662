#pragma once

#include "core/noncopyable.h"
#include "core/variant.h"
#include "datafile/loader.h"

#include <list>
#include <memory>
#include <map>
#include <string>
#include <vector>

namespace Orv::IO {
class Seekable;
} // namespace Orv::IO

namespace Orv::DataFile {

class CollectionItemTypeBase;
template<class T>
class CollectionItemType;
class CollectionSource;
class Parser;

// Named items of registered item types, each made on its first request (by
// its type's creator, else by the first source that holds it, else by the
// fallback collection) and kept under its name until the collection is
// destroyed; the same name always yields the same item.
//
// Owns its item types and its items (each held by a RefPtr of its class in
// a Variant); not its sources or its fallback, which must outlive it. Types
// and sources are registered before the first request, as a rule in the
// constructor of a subclass. Not locked: one thread at a time.
class Collection: NonCopyable {
public:
    // Reads collection files (".ovc"): one statement per item, the item
    // type's keyword with the item's name, whose block is the item's body.
    class Loader;
    // The loader of an item of class T: T::Loader, given the collection when
    // it takes one (with_collection).
    template<class T, bool with_collection>
    class ItemLoader;

    Collection();
    virtual ~Collection();

    // Registers a new item type for class T: no keyword, suffix, creator or
    // extractor yet, to be set on the result.
    template<class T>
    CollectionItemType<T> &add_type();
    // The first registered type for class T, to be changed;
    // std::logic_error "type not found in collection" when there is none.
    template<class T>
    CollectionItemType<T> &require_type();
    // Another name of require_type.
    template<class T>
    CollectionItemType<T> &modify_type()
    {
        return require_type<T>();
    }

    // Adds an item made with new under the name. The item belongs to the
    // collection from the call on, whatever happens: the caller gives up its
    // own pointer first, and an item refused for a name in use (key_error)
    // is deleted here. A null item throws std::invalid_argument
    // "Collection::add(item)".
    template<class T>
    void add(const std::string &name, T *item);

    // Sources are asked in the order added.
    void add_source(CollectionSource &source);

    // The item of the name, whatever its type, made on the way when it does
    // not exist yet and a type is given: by the type's creator, else by the
    // sources in order, else by the fallback; key_error with the name when
    // none makes it. A failure to make it adds nothing: a later request
    // tries again.
    const Variant &get_var(const std::string &name, const CollectionItemTypeBase *type);

    // The item of the name as a T, made on first request with the type that
    // get_type chooses; never null. type_mismatch when the item exists as
    // something that is no T.
    template<class T>
    T *get(const std::string &name)
    {
        return extract<T>(get_var(name, get_type<T>(name)));
    }

    // The item as a T: held as a RefPtr<T>, or through the first extractor
    // for T of its item type; type_mismatch (expected RefPtr<T>) otherwise.
    // Never null.
    template<class T>
    T *extract(const Variant &item) const;

    // The type that serves a request for a T under the name: the first
    // registered for class T; else, among the types with an extractor for
    // T, the first whose suffixes match the name, else the last of them;
    // null when no type serves T.
    template<class T>
    CollectionItemTypeBase *get_type(const std::string &name) const;

    // The data of the name from the first source that holds it, owned by
    // the caller; null when none does.
    IO::Seekable *open_raw(const std::string &name) const;

    // 1 the item exists as the type, 0 it exists as another, 2 a source can
    // load it; else the fallback's answer for its equivalent type, else 0.
    int get_status(const std::string &name, const CollectionItemTypeBase &type) const;
    // The first item type that holds the item; null when none does.
    CollectionItemTypeBase *get_type_for_item(const Variant &item) const;
    // The first own item type for the same class as the given one, or null.
    CollectionItemTypeBase *find_matching_type(const CollectionItemTypeBase &type) const;
    // Asked for what neither a creator nor a source makes; not owned.
    void set_fallback(Collection *collection);

    // Makes every item of the type that the sources offer.
    void load_all(const CollectionItemTypeBase &type);
    // Appends, in name order, each existing item of the type (its value and
    // its name, to the lists given), then with_sources the names the sources
    // offer for it.
    void collect_items(std::list<const Variant *> *values, std::list<std::string> *names,
                       const CollectionItemTypeBase &type, bool with_sources) const;
    // Appends the names the sources offer for the type that are no items
    // yet, in byte order, each once.
    void collect_source_names(std::list<std::string> &names, const CollectionItemTypeBase &type) const;

private:
    const Variant *find_item(const std::string &name) const;

    std::vector<std::unique_ptr<CollectionItemTypeBase>> types;
    std::map<std::string, Variant> items;
    std::vector<CollectionSource *> sources;
    Collection *fallback = nullptr;
};

// What a collection knows of one class of items: the keyword of its items
// in collection files, the suffixes that mark their names, and the
// extractors that hand them out as base classes (owned). The operations are
// those of CollectionItemType<T>.
class CollectionItemTypeBase: NonCopyable {
public:
    class ExtractorBase {
    public:
        virtual ~ExtractorBase() = default;
    };

    // Hands an item out as a B.
    template<class B>
    class Extractor: public ExtractorBase {
    public:
        virtual B *extract(const Variant &item) const = 0;
    };

    virtual ~CollectionItemTypeBase();

    // Whether the other type is for the same class of items.
    virtual bool is_same_type(const CollectionItemTypeBase &other) const = 0;
    // Whether the value holds an item of this type.
    virtual bool check_item_type(const Variant &item) const = 0;
    // Binds the keyword, with the item's name as its one argument, to make
    // an item of this type from the statement's block.
    virtual void add_to_loader(Collection::Loader &loader) const = 0;
    virtual bool can_create() const = 0;
    // Asks the creator for the item and adds it when it makes one.
    virtual void create_item(Collection &collection, const std::string &name) const = 0;
    // Makes an empty item, loads it from the whole input and adds it.
    virtual void load_item(Collection &collection, Parser &parser, const std::string &name) const = 0;

    // Sets the keyword; a type without suffix also gets "." and the keyword
    // as its suffix.
    CollectionItemTypeBase &set_keyword(const std::string &keyword);
    CollectionItemTypeBase &add_suffix(const std::string &suffix);
    // Whether the name ends with a suffix and is longer than it.
    bool match_name(const std::string &name) const;

    const std::string &get_keyword() const { return keyword; }
    const std::vector<std::string> &get_suffixes() const { return suffixes; }

    // The first extractor for B, or null.
    template<class B>
    const Extractor<B> *find_extractor() const
    {
        for (const auto &extractor: extractors)
            if (auto *typed = dynamic_cast<const Extractor<B> *>(extractor.get()))
                return typed;
        return nullptr;
    }

protected:
    CollectionItemTypeBase() = default;

    std::string keyword;
    std::vector<std::string> suffixes;
    std::vector<std::unique_ptr<ExtractorBase>> extractors;
};

class Collection::Loader: public DataFile::Loader {
public:
    // Binds the keyword of every item type of the collection, in order of
    // registration (a later type of the same keyword wins).
    explicit Loader(Collection &collection);

    // Makes an item of class T from the block of the statement being run and
    // adds it under the name; a failure adds nothing.
    template<class T>
    void item(const std::string &name);

private:
    Collection *collection;
};

// Whether T's loader takes a collection (is a CollectionObjectLoader).
template<class T>
inline constexpr bool loader_takes_collection = requires { typename T::Loader::CollectionClass; };

template<class T, bool with_collection>
class Collection::ItemLoader: public T::Loader {
public:
    // A loader that wants a subclass of Collection gets the collection cast
    // to it (std::bad_cast when it is not one).
    ItemLoader(T &item, Collection &collection)
        requires(with_collection)
        : T::Loader(item, dynamic_cast<typename T::Loader::CollectionClass &>(collection))
    {
    }

    ItemLoader(T &item, Collection &)
        requires(!with_collection)
        : T::Loader(item)
    {
    }
};

} // namespace Orv::DataFile

// The typed member templates.
#include "datafile/collection_item_type.h"
