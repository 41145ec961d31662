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
struct CachedAllocator {
    using value_type = T;

    CachedAllocator() noexcept = default;
    template<class U>
    CachedAllocator(const CachedAllocator<U> &) noexcept
    {
    }

    T *allocate(std::size_t n) { return static_cast<T *>(BlockCache::allocate(n * sizeof(T))); }
    void deallocate(T *block, std::size_t n) noexcept { BlockCache::release(block, n * sizeof(T)); }

    friend bool operator==(const CachedAllocator &, const CachedAllocator &) noexcept { return true; }
};

template<class T>
using CachedList = std::list<T, CachedAllocator<T>>;

template<class T>
using CachedVector = std::vector<T, CachedAllocator<T>>;

template<class T>
using CachedSet = std::set<T, std::less<T>, CachedAllocator<T>>;

template<class K, class V>
using CachedMap = std::map<K, V, std::less<K>, CachedAllocator<std::pair<const K, V>>>;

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
using NameMap = std::map<std::string, V, NameOrder, CachedAllocator<std::pair<const std::string, V>>>;

} // namespace Orv::GL::ProgramSyntax
