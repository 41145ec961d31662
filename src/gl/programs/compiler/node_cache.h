#pragma once
// Syntax nodes and the passes' lists, sets and maps take their blocks from
// the per-thread BlockCache: a compile makes and drops tens of thousands of
// small blocks, and the C library's slow paths, made slower still by a
// driver's large blocks between two compiles, would cost more than the
// passes themselves.

#include "core/block_cache.h"

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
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
// length, and then no byte is compared. For maps whose order nothing
// depends on.
struct NameOrder {
    bool operator()(const std::string &a, const std::string &b) const noexcept
    {
        if (a.size() != b.size())
            return a.size() < b.size();
        return a.compare(b) < 0;
    }
};

template<class V>
using NameMap = std::map<std::string, V, NameOrder, BlockCacheAllocator<std::pair<const std::string, V>>>;

} // namespace Orv::GL::ProgramSyntax
