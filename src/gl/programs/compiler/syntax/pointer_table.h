#pragma once
// A hash table keyed by node address, for passes that look up a node or
// declaration for nearly every node they visit: a probe is a multiply and
// one or two compares in one array, where an ordered set walks a dozen
// scattered tree nodes.
//
// Open addressing with linear probing; erasure shifts the following entries
// back, so there are no tombstones. Never null as a key. The order of
// entries is the hash order: nothing may depend on it.

#include "gl/programs/compiler/syntax/node_cache.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Orv::GL::ProgramSyntax {

// The table of both: Slot is K * for a set, or a key with its value for a
// map; a slot without a key is free.
template<class K, class Slot>
class PointerTable {
public:
    PointerTable() = default;
    PointerTable(const PointerTable &) = default;
    PointerTable &operator=(const PointerTable &) = default;
    // Leave the other one empty.
    PointerTable(PointerTable &&other) noexcept
        : slots(std::move(other.slots)),
          count(std::exchange(other.count, 0)),
          mask(std::exchange(other.mask, 0)),
          shift(std::exchange(other.shift, 64))
    {
    }
    PointerTable &operator=(PointerTable &&other) noexcept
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
        std::size_t i = place(key);
        if (!key_of(slots[i]))
            return;
        i = close_probe_gap(
            slots.data(), mask, i, [](const Slot &slot) { return !key_of(slot); },
            [this](const Slot &slot) { return home(key_of(slot)); });
        slots[i] = Slot();
        --count;
    }

    // Keeps the table's size.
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

protected:
    static K *key_of(const Slot &slot)
    {
        if constexpr (std::is_pointer_v<Slot>)
            return slot;
        else
            return slot.key;
    }

    // The key's slot, or the free one where it would go. The table has
    // slots.
    std::size_t place(const K *key) const
    {
        std::size_t i = home(key);
        while (key_of(slots[i]) && key_of(slots[i]) != key)
            i = (i + 1) & mask;
        return i;
    }

    // Room for one more key, at most half the slots taken.
    void make_room()
    {
        if (2 * (count + 1) > slots.size())
            rehash(slots.empty() ? 16 : 2 * slots.size());
    }

    CachedVector<Slot> slots;
    std::size_t count = 0;

private:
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
        for (const Slot &slot: old) {
            if (key_of(slot))
                slots[place(key_of(slot))] = slot;
        }
    }

    std::size_t mask = 0;
    unsigned shift = 64;
};

template<class K, class V>
struct PointerMapSlot {
    K *key = nullptr;
    V value = V();
};

template<class K, class V>
class PointerMap: public PointerTable<K, PointerMapSlot<K, V>> {
public:
    // The value of the key, or null when it has none.
    V *find(const K *key)
    {
        if (this->count == 0)
            return nullptr;
        auto &slot = this->slots[this->place(key)];
        return slot.key ? &slot.value : nullptr;
    }
    const V *find(const K *key) const { return const_cast<PointerMap *>(this)->find(key); }
    bool contains(const K *key) const { return find(key) != nullptr; }

    // The key's value, made value-initialised when the key had none.
    V &operator[](K *key)
    {
        this->make_room();
        auto &slot = this->slots[this->place(key)];
        if (!slot.key) {
            slot = {key, V()};
            ++this->count;
        }
        return slot.value;
    }

    void insert(K *key) { (*this)[key]; }

    // Calls f(key, value) for each entry, in no particular order.
    template<class F>
    void for_each(F f) const
    {
        for (const auto &slot: this->slots) {
            if (slot.key)
                f(slot.key, slot.value);
        }
    }
};

// A set of node addresses: the same table with keys alone, so that a slot
// is one pointer and the table half the cache lines.
template<class K>
class PointerSet: public PointerTable<K, K *> {
public:
    PointerSet() = default;
    template<class Range>
    explicit PointerSet(const Range &keys)
    {
        this->reserve(keys.size());
        for (K *key: keys)
            insert(key);
    }

    bool contains(const K *key) const { return this->count != 0 && this->slots[this->place(key)]; }

    void insert(K *key) { add(key); }
    // Whether the key was new.
    bool add(K *key)
    {
        this->make_room();
        K *&slot = this->slots[this->place(key)];
        if (slot)
            return false;
        slot = key;
        ++this->count;
        return true;
    }

    // Calls f(key) for each key, in no particular order.
    template<class F>
    void for_each(F f) const
    {
        for (K *key: this->slots) {
            if (key)
                f(key);
        }
    }
};

} // namespace Orv::GL::ProgramSyntax
