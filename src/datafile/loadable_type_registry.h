#pragma once

#include "core/exceptions.h"
#include "core/noncopyable.h"
#include "datafile/loader.h"
#include "datafile/loader_func.h"

#include <map>
#include <memory>
#include <string>

namespace Orv::DataFile {

// An open set of keywords for loaders of class L: each class registered
// under a keyword becomes one keyword of every L built afterwards (loaders
// built before keep the keywords they had).
//
// F, an adder nested in L, names the member of L that handles the keyword
// of a class T, taking no arguments (the statement's block is the object's
// body); nested, it reaches L's private members:
//
//     struct AddEffect {
//         template<class T>
//         static constexpr auto func()
//         {
//             return &EffectLoader::add_effect<T>;
//         }
//     };
//
// Owns its entries; only grows. Not locked: registrations and loader
// construction happen on one thread.
template<class L, class F>
class LoadableTypeRegistry: NonCopyable {
public:
    class TypeBase {
    public:
        explicit TypeBase(const std::string &keyword): keyword(keyword) {}
        virtual ~TypeBase() = default;

        virtual void add_to_loader(L &loader) const = 0;

        const std::string keyword;
    };

    template<class T>
    class RegisteredType: public TypeBase {
    public:
        using TypeBase::TypeBase;

        // Binds the keyword, without arguments, to F's member for T.
        void add_to_loader(L &loader) const override
        {
            static_cast<Loader &>(loader).add(this->keyword, new LoaderFunc0<L>(F::template func<T>()));
        }
    };

    LoadableTypeRegistry() = default;

    // key_error with the keyword when it is registered already; the first
    // registration stays.
    template<class T>
    void register_type(const std::string &keyword)
    {
        if (types.count(keyword))
            throw key_error(keyword);
        types.emplace(keyword, std::make_unique<RegisteredType<T>>(keyword));
    }

    // Adds the keyword of every registered class, to be called from the
    // constructor of L.
    void add_to_loader(L &loader) const
    {
        for (const auto &entry: types)
            entry.second->add_to_loader(loader);
    }

private:
    std::map<std::string, std::unique_ptr<TypeBase>> types;
};

} // namespace Orv::DataFile
