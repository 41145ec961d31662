#pragma once
// Syntax nodes and the passes' lists, sets and maps take their blocks from
// the per-thread BlockCache: a compile makes and drops tens of thousands of
// small blocks, and the C library's slow paths, made slower still by a
// driver's large blocks between two compiles, would cost more than the
// passes themselves.

#include "core/block_cache.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orv::GL::ProgramSyntax {

template<class T>
using CachedList = std::list<T, BlockCacheAllocator<T>>;

template<class T>
using CachedVector = std::vector<T, BlockCacheAllocator<T>>;

template<class T>
using CachedSet = std::set<T, std::less<T>, BlockCacheAllocator<T>>;

template<class K, class V>
using CachedMap = std::map<K, V, std::less<K>, BlockCacheAllocator<std::pair<const K, V>>>;

// Names ordered by length first: most names a lookup meets differ in
// length, and then no byte is compared. Names of one length are in byte
// order, compared eight bytes at a time: they are short, and a call of the
// C library's comparison costs more than comparing them. For maps whose
// order nothing depends on.
struct NameOrder {
    bool operator()(std::string_view a, std::string_view b) const noexcept
    {
        if (a.size() != b.size())
            return a.size() < b.size();
        const char *x = a.data();
        const char *y = b.data();
        std::size_t left = a.size();
        for (; left >= 8; left -= 8, x += 8, y += 8) {
            std::uint64_t u;
            std::uint64_t v;
            std::memcpy(&u, x, 8);
            std::memcpy(&v, y, 8);
            if (u != v) {
                if constexpr (std::endian::native == std::endian::little)
                    return __builtin_bswap64(u) < __builtin_bswap64(v);
                else
                    return u < v;
            }
        }
        for (; left > 0; --left, ++x, ++y) {
            if (*x != *y)
                return static_cast<unsigned char>(*x) < static_cast<unsigned char>(*y);
        }
        return false;
    }
};

template<class V>
using NameMap = std::map<std::string, V, NameOrder, BlockCacheAllocator<std::pair<const std::string, V>>>;

// map[key] = value for a key that is seldom there yet: one search, where
// operator[] searches and then checks the place it found again.
template<class Map, class K, class V>
void set_entry(Map &map, const K &key, V &&value)
{
    if (auto [i, inserted] = map.emplace(key, value); !inserted)
        i->second = std::forward<V>(value);
}

} // namespace Orv::GL::ProgramSyntax
