#pragma once

#include "core/exceptions.h"
#include "core/block_cache.h"

#include <concepts>
#include <cstddef>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Orv {

// A value of any copyable type, read back by naming its exact type.
//
// Owns one heap store holding a copy of the value; small stores are recycled
// per thread (BlockCache). Copying a Variant clones the store (a held
// RefPtr takes one more share, a held plain pointer copies only the
// address, so a Variant never owns what it points to). Not locked.
class Variant {
public:
    class StoreBase {
    public:
        virtual ~StoreBase() = default;
        virtual const std::type_info &type_id() const = 0;
        virtual StoreBase *clone() const = 0;
    };

    template<class T>
    class Store: public StoreBase {
    public:
        explicit Store(const T &value): data(value) {}
        const std::type_info &type_id() const override { return typeid(T); }
        StoreBase *clone() const override { return new Store(data); }

        // Small stores (numbers, strings, pointers) come from a per-thread
        // cache: statements make and drop one per argument.
        static void *operator new(std::size_t size)
        {
            if constexpr (is_small())
                return BlockCache::allocate(sizeof(Store));
            else
                return ::operator new(size);
        }

        static void operator delete(void *block) noexcept
        {
            if constexpr (is_small())
                BlockCache::release(block, sizeof(Store));
            else
                ::operator delete(block);
        }

        T data;

    private:
        static constexpr bool is_small()
        {
            return sizeof(Store) <= BlockCache::max_size &&
                   alignof(Store) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__;
        }
    };

    Variant() noexcept = default;

    // A copy of the value. Arrays are refused: a string literal would be
    // kept as a char array, not as the text it reads as.
    template<class T>
        requires(!std::same_as<std::remove_cvref_t<T>, Variant> && !std::is_array_v<T>)
    Variant(const T &value): store(new Store<T>(value))
    {
    }

    Variant(const Variant &other): store(other.store ? other.store->clone() : nullptr) {}
    Variant(Variant &&other) noexcept: store(std::exchange(other.store, nullptr)) {}
    ~Variant() { delete store; }

    Variant &operator=(const Variant &other)
    {
        if (this != &other) {
            StoreBase *copy = other.store ? other.store->clone() : nullptr;
            delete store;
            store = copy;
        }
        return *this;
    }

    Variant &operator=(Variant &&other) noexcept
    {
        if (this != &other) {
            delete store;
            store = std::exchange(other.store, nullptr);
        }
        return *this;
    }

    // The held T; type_mismatch (expected T, actual the held type or void)
    // unless the Variant holds exactly a T.
    template<class T>
    T &value()
    {
        return typed<T>()->data;
    }

    template<class T>
    const T &value() const
    {
        return typed<T>()->data;
    }

    // Whether the Variant holds exactly a T; never throws.
    template<class T>
    bool check_type() const noexcept
    {
        return dynamic_cast<const Store<T> *>(store) != nullptr;
    }

    // The held type, void for an empty Variant.
    const std::type_info &type_id() const noexcept
    {
        return store ? store->type_id() : typeid(void);
    }

private:
    template<class T>
    Store<T> *typed() const
    {
        if (!store)
            throw type_mismatch(typeid(T), typeid(void));
        auto *typed = dynamic_cast<Store<T> *>(store);
        if (!typed)
            throw type_mismatch(typeid(T), store->type_id());
        return typed;
    }

    StoreBase *store = nullptr;
};

} // namespace Orv
