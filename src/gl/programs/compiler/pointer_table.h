#pragma once
// A hash table keyed by node address, for passes that look up a node or
// declaration for nearly every node they visit: a probe is a multiply and
// one or two compares in one array, where an ordered set walks a dozen
// scattered tree nodes.
//
// Open addressing with linear probing; erasure shifts the following entries
// back, so there are no tombstones. Never null as a key. The order of
// entries is the hash order: nothing may depend on it.

#include "gl/programs/compiler/node_cache.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace Orv::GL::ProgramSyntax {

template<class K, class V>
class PointerMap {
public:
    PointerMap() = default;
    PointerMap(const PointerMap &) = default;
    PointerMap &operator=(const PointerMap &) = default;
    // Leaves the other one empty.
    PointerMap(PointerMap &&other) noexcept
        : slots(std::move(other.slots)),
          count(std::exchange(other.count, 0)),
          mask(std::exchange(other.mask, 0)),
          shift(std::exchange(other.shift, 64))
    {
    }
    PointerMap &operator=(PointerMap &&other) noexcept
    {
        slots = std::move(other.slots);
        other.slots.clear();
        count = std::exchange(other.count, 0);
        mask = std::exchange(other.mask, 0);
        shift = std::exchange(other.shift, 64);
        return *this;
    }

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }

    // The value of the key, or null when it has none.
    V *find(const K *key)
    {
        if (count == 0)
            return nullptr;
        for (std::size_t i = home(key);; i = (i + 1) & mask) {
            if (slots[i].key == key)
                return &slots[i].value;
            if (!slots[i].key)
                return nullptr;
        }
    }
    const V *find(const K *key) const { return const_cast<PointerMap *>(this)->find(key); }
    bool contains(const K *key) const { return find(key) != nullptr; }

    // The key's value, made value-initialised when the key had none.
    V &operator[](K *key)
    {
        if (2 * (count + 1) > slots.size())
            rehash(slots.empty() ? 16 : 2 * slots.size());
        std::size_t i = home(key);
        for (; slots[i].key; i = (i + 1) & mask) {
            if (slots[i].key == key)
                return slots[i].value;
        }
        slots[i].key = key;
        slots[i].value = V();
        ++count;
        return slots[i].value;
    }

    void insert(K *key) { (*this)[key]; }

    // Makes room for n keys in all.
    void reserve(std::size_t n)
    {
        std::size_t capacity = 16;
        while (capacity < 2 * n)
            capacity *= 2;
        if (capacity > slots.size())
            rehash(capacity);
    }

    void erase(const K *key)
    {
        if (count == 0)
            return;
        std::size_t i = home(key);
        for (; slots[i].key != key; i = (i + 1) & mask) {
            if (!slots[i].key)
                return;
        }
        // Moves back each later entry of the run that the gap would cut off
        // from its home slot.
        for (std::size_t j = (i + 1) & mask; slots[j].key; j = (j + 1) & mask) {
            const std::size_t h = home(slots[j].key);
            if (((j - h) & mask) >= ((j - i) & mask)) {
                slots[i] = slots[j];
                i = j;
            }
        }
        slots[i] = Slot();
        --count;
    }

    // Calls f(key, value) for each entry, in no particular order.
    template<class F>
    void for_each(F f) const
    {
        for (const Slot &slot: slots) {
            if (slot.key)
                f(slot.key, slot.value);
        }
    }

    void clear()
    {
        if (count == 0)
            return;
        for (Slot &slot: slots)
            slot = Slot();
        count = 0;
    }

    // What the table holds on to.
    std::size_t buffer_bytes() const { return slots.capacity() * sizeof(Slot); }

private:
    struct Slot {
        K *key = nullptr;
        V value = V();
    };

    std::size_t home(const K *key) const
    {
        // Fibonacci hashing: the high bits of the product mix all of the
        // address's bits, the low ones of which nodes share.
        const std::uint64_t h = reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h >> shift);
    }

    // capacity: a power of two.
    void rehash(std::size_t capacity)
    {
        CachedVector<Slot> old(capacity);
        old.swap(slots);
        mask = capacity - 1;
        shift = 64 - static_cast<unsigned>(std::countr_zero(capacity));
        count = 0;
        for (const Slot &slot: old) {
            if (slot.key)
                (*this)[slot.key] = slot.value;
        }
    }

    CachedVector<Slot> slots;
    std::size_t count = 0;
    std::size_t mask = 0;
    unsigned shift = 64;
};

// A set of node addresses: the same table with keys alone, so that a slot
// is one pointer and the table half the cache lines.
template<class K>
class PointerSet {
public:
    PointerSet() = default;
    PointerSet(const PointerSet &) = default;
    PointerSet &operator=(const PointerSet &) = default;
    // Leave the other one empty.
    PointerSet(PointerSet &&other) noexcept
        : slots(std::move(other.slots)),
          count(std::exchange(other.count, 0)),
          mask(std::exchange(other.mask, 0)),
          shift(std::exchange(other.shift, 64))
    {
    }
    PointerSet &operator=(PointerSet &&other) noexcept
    {
        slots = std::move(other.slots);
        other.slots.clear();
        count = std::exchange(other.count, 0);
        mask = std::exchange(other.mask, 0);
        shift = std::exchange(other.shift, 64);
        return *this;
    }
    template<class Range>
    explicit PointerSet(const Range &keys)
    {
        reserve(keys.size());
        for (K *key: keys)
            insert(key);
    }

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }

    bool contains(const K *key) const
    {
        if (count == 0)
            return false;
        for (std::size_t i = home(key);; i = (i + 1) & mask) {
            if (slots[i] == key)
                return true;
            if (!slots[i])
                return false;
        }
    }

    void insert(K *key) { add(key); }
    // Whether the key was new.
    bool add(K *key)
    {
        if (2 * (count + 1) > slots.size())
            rehash(slots.empty() ? 16 : 2 * slots.size());
        std::size_t i = home(key);
        for (; slots[i]; i = (i + 1) & mask) {
            if (slots[i] == key)
                return false;
        }
        slots[i] = key;
        ++count;
        return true;
    }

    // Makes room for n keys in all.
    void reserve(std::size_t n)
    {
        std::size_t capacity = 16;
        while (capacity < 2 * n)
            capacity *= 2;
        if (capacity > slots.size())
            rehash(capacity);
    }

    void erase(const K *key)
    {
        if (count == 0)
            return;
        std::size_t i = home(key);
        for (; slots[i] != key; i = (i + 1) & mask) {
            if (!slots[i])
                return;
        }
        // Moves back each later key of the run that the gap would cut off
        // from its home slot.
        for (std::size_t j = (i + 1) & mask; slots[j]; j = (j + 1) & mask) {
            const std::size_t h = home(slots[j]);
            if (((j - h) & mask) >= ((j - i) & mask)) {
                slots[i] = slots[j];
                i = j;
            }
        }
        slots[i] = nullptr;
        --count;
    }

    // Keeps the table's size.
    void clear()
    {
        if (count == 0)
            return;
        for (K *&slot: slots)
            slot = nullptr;
        count = 0;
    }

    // What the table holds on to.
    std::size_t buffer_bytes() const { return slots.capacity() * sizeof(K *); }

    // Calls f(key) for each key, in no particular order.
    template<class F>
    void for_each(F f) const
    {
        for (K *key: slots) {
            if (key)
                f(key);
        }
    }

private:
    std::size_t home(const K *key) const
    {
        const std::uint64_t h = reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h >> shift);
    }

    // capacity: a power of two.
    void rehash(std::size_t capacity)
    {
        CachedVector<K *> old(capacity, nullptr);
        old.swap(slots);
        mask = capacity - 1;
        shift = 64 - static_cast<unsigned>(std::countr_zero(capacity));
        count = 0;
        for (K *key: old) {
            if (key)
                add(key);
        }
    }

    CachedVector<K *> slots;
    std::size_t count = 0;
    std::size_t mask = 0;
    unsigned shift = 64;
};

} // namespace Orv::GL::ProgramSyntax
