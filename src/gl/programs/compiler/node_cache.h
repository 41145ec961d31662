#pragma once
// Blocks for syntax nodes and for the passes' lists, sets and maps, kept
// for reuse per thread in free lists by size (node_cache.cpp). A compile
// makes and drops tens of thousands of small blocks; the C library's own
// per-thread cache keeps a few of each size, and its slow paths, made
// slower still by a driver's large blocks between two compiles, then cost
// more than the passes themselves.

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Orv::GL::ProgramSyntax {

void *cache_allocate(std::size_t size);
void cache_release(void *block, std::size_t size) noexcept;

template<class T>
struct CachedAllocator {
    using value_type = T;

    CachedAllocator() noexcept = default;
    template<class U>
    CachedAllocator(const CachedAllocator<U> &) noexcept
    {
    }

    T *allocate(std::size_t n) { return static_cast<T *>(cache_allocate(n * sizeof(T))); }
    void deallocate(T *block, std::size_t n) noexcept { cache_release(block, n * sizeof(T)); }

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
