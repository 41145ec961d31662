#pragma once
// Values by a 64-bit key (a code point, or a pair of them) in one flat
// table: open addressing with linear probing, never more than half full, so
// a lookup is a multiply and usually one probe. No removal; a growth moves
// the values, so pointers from find last until the next insertion.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Orv::GL {

template<class V>
class CodeTable {
public:
    static std::uint64_t pair_key(unsigned first, unsigned second)
    {
        return std::uint64_t(first) << 32 | second;
    }

    bool empty() const { return count == 0; }

    const V *find(std::uint64_t key) const
    {
        if (!count)
            return nullptr;
        for (std::size_t i = slot_of(key);; i = (i + 1) & mask) {
            const Slot &s = slots[i];
            if (!s.used)
                return nullptr;
            if (s.key == key)
                return &s.value;
        }
    }

    // The value under key, and whether it was added now; a present value
    // stays.
    std::pair<V *, bool> emplace(std::uint64_t key, const V &value)
    {
        if (2 * (count + 1) > slots.size())
            rehash(slots.empty() ? 16 : 2 * slots.size());
        std::size_t i = slot_of(key);
        for (; slots[i].used; i = (i + 1) & mask)
            if (slots[i].key == key)
                return {&slots[i].value, false};
        slots[i] = {key, true, value};
        ++count;
        return {&slots[i].value, true};
    }

    void insert_or_assign(std::uint64_t key, const V &value)
    {
        auto [at, added] = emplace(key, value);
        if (!added)
            *at = value;
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        bool used = false;
        V value{};
    };

    std::size_t slot_of(std::uint64_t key) const
    {
        // Fibonacci hashing: the product's top bits, spread over the table.
        return std::size_t((key * 0x9E3779B97F4A7C15u) >> shift);
    }

    void rehash(std::size_t size)
    {
        std::vector<Slot> old(size);
        old.swap(slots);
        mask = size - 1;
        shift = 64;
        for (std::size_t s = size; s > 1; s >>= 1)
            --shift;
        count = 0;
        for (const Slot &s: old)
            if (s.used)
                emplace(s.key, s.value);
    }

    std::vector<Slot> slots;
    std::size_t mask = 0;
    unsigned shift = 64;
    std::size_t count = 0;
};

} // namespace Orv::GL
