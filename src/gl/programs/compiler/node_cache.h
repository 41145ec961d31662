#pragma once
// Syntax nodes and the passes' lists, sets and maps take their blocks from
// the per-thread BlockCache: a compile makes and drops tens of thousands of
// small blocks, and the C library's slow paths, made slower still by a
// driver's large blocks between two compiles, would cost more than the
// passes themselves.

#include "core/block_cache.h"
#include "gl/programs/compiler/word.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <map>
#include <stdexcept>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orv::GL::ProgramSyntax {

// Memory for a long-lived tree that is only read and copied (the cache of
// parsed modules). Made by copying a tree while a Scope is active, its
// nodes and the blocks of their lists and arrays lie side by side in the
// order in which a copy reads them again, so that copying it touches few
// cache lines.
//
// While a Scope is active on a thread, the nodes, list elements and arrays
// that thread makes come from the arena, and freeing one of them frees
// nothing: the arena frees its memory at once when it is destroyed. So a
// tree in an arena is destroyed within a Scope of it, before the arena; none
// of its nodes may be shared by another tree. Texts are allocated as usual.
class NodeArena {
public:
    NodeArena() = default;
    NodeArena(const NodeArena &) = delete;
    NodeArena &operator=(const NodeArena &) = delete;
    ~NodeArena();

    // Makes the arena the thread's active one for its life; null makes
    // none active.
    class Scope {
    public:
        explicit Scope(NodeArena *arena) noexcept: previous(std::exchange(active, arena)) {}
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
        ~Scope() { active = previous; }

    private:
        NodeArena *previous;
    };

    // From the active arena if there is one, else from the BlockCache.
    static void *allocate(std::size_t size)
    {
        if (NodeArena *arena = active) [[unlikely]]
            return arena->take(size);
        return BlockCache::allocate(size);
    }
    static void release(void *block, std::size_t size) noexcept
    {
        if (const NodeArena *arena = active; arena && arena->owns(block)) [[unlikely]]
            return;
        BlockCache::release(block, size);
    }

private:
    static constexpr std::size_t first_chunk_size = 2048;
    static constexpr std::size_t chunk_size = 32768;

    struct Chunk {
        char *begin;
        char *end;
    };

    void *take(std::size_t size);
    bool owns(const void *block) const noexcept;

    static inline constinit thread_local NodeArena *active = nullptr;

    std::vector<Chunk> chunks;
    char *next = nullptr;
    char *end = nullptr;
};

// A standard allocator over NodeArena::allocate, for the nodes' lists and
// arrays.
template<class T>
struct NodeAllocator {
    using value_type = T;

    NodeAllocator() noexcept = default;
    template<class U>
    NodeAllocator(const NodeAllocator<U> &) noexcept
    {
    }

    T *allocate(std::size_t n) { return static_cast<T *>(NodeArena::allocate(n * sizeof(T))); }
    void deallocate(T *block, std::size_t n) noexcept { NodeArena::release(block, n * sizeof(T)); }

    friend bool operator==(const NodeAllocator &, const NodeAllocator &) noexcept { return true; }
};

// The lists and arrays of nodes.
template<class T>
using ArenaList = std::list<T, NodeAllocator<T>>;

template<class T>
using ArenaVector = std::vector<T, NodeAllocator<T>>;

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
    using is_transparent = void;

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

// A map by name that takes one pointer until something is put in it: most
// of the Blocks that embed two of them never hold an entry, and a copy of
// the tree reads and writes every byte of each. Behaves as the map it
// holds for what the passes call; an empty one's iterators are
// value-initialised ones.
template<class V>
class NameMap {
public:
    // Keys are the names' Words: an entry copies a pointer, never text.
    using Map = std::map<ProgramSyntax::Word, V, NameOrder, BlockCacheAllocator<std::pair<const ProgramSyntax::Word, V>>>;
    using key_type = ProgramSyntax::Word;
    using mapped_type = V;
    using value_type = typename Map::value_type;
    using size_type = std::size_t;
    using iterator = typename Map::iterator;
    using const_iterator = typename Map::const_iterator;

    NameMap() noexcept = default;
    NameMap(const NameMap &other): map(other.map && !other.map->empty() ? make(*other.map) : nullptr) {}
    NameMap(NameMap &&other) noexcept: map(std::exchange(other.map, nullptr)) {}
    NameMap &operator=(const NameMap &other)
    {
        if (this != &other) {
            NameMap copy(other);
            std::swap(map, copy.map);
        }
        return *this;
    }
    NameMap &operator=(NameMap &&other) noexcept
    {
        std::swap(map, other.map);
        return *this;
    }
    ~NameMap() { drop(map); }

    bool empty() const noexcept { return !map || map->empty(); }
    size_type size() const noexcept { return map ? map->size() : 0; }

    iterator begin() noexcept { return map ? map->begin() : iterator(); }
    iterator end() noexcept { return map ? map->end() : iterator(); }
    const_iterator begin() const noexcept { return map ? const_iterator(map->begin()) : const_iterator(); }
    const_iterator end() const noexcept { return map ? const_iterator(map->end()) : const_iterator(); }

    iterator find(std::string_view key) { return map ? map->find(key) : iterator(); }
    const_iterator find(std::string_view key) const { return map ? const_iterator(map->find(key)) : const_iterator(); }
    bool contains(std::string_view key) const { return map && map->find(key) != map->end(); }
    size_type count(std::string_view key) const { return contains(key) ? 1 : 0; }
    V &at(std::string_view key) { return const_cast<V &>(std::as_const(*this).at(key)); }
    const V &at(std::string_view key) const
    {
        if (map) {
            if (auto i = map->find(key); i != map->end())
                return i->second;
        }
        throw std::out_of_range("NameMap::at");
    }

    V &operator[](ProgramSyntax::Word key) { return get()[key]; }
    template<class... Arguments>
    std::pair<iterator, bool> emplace(Arguments &&...arguments)
    {
        return get().emplace(std::forward<Arguments>(arguments)...);
    }
    template<class... Arguments>
    std::pair<iterator, bool> try_emplace(ProgramSyntax::Word key, Arguments &&...arguments)
    {
        return get().try_emplace(key, std::forward<Arguments>(arguments)...);
    }
    std::pair<iterator, bool> insert(const value_type &value) { return get().insert(value); }

    iterator erase(iterator i) { return map->erase(i); }
    iterator erase(const_iterator i) { return map->erase(i); }
    size_type erase(std::string_view key)
    {
        if (!map)
            return 0;
        auto i = map->find(key);
        if (i == map->end())
            return 0;
        map->erase(i);
        return 1;
    }
    // Keeps the map's own block: a cleared scope is usually filled again.
    void clear() noexcept
    {
        if (map)
            map->clear();
    }

private:
    static Map *make(const Map &from)
    {
        void *block = BlockCache::allocate(sizeof(Map));
        try {
            return ::new (block) Map(from);
        } catch (...) {
            BlockCache::release(block, sizeof(Map));
            throw;
        }
    }
    static void drop(Map *map) noexcept
    {
        if (map) {
            map->~Map();
            BlockCache::release(map, sizeof(Map));
        }
    }
    Map &get()
    {
        if (!map)
            map = ::new (BlockCache::allocate(sizeof(Map))) Map();
        return *map;
    }

    Map *map = nullptr;
};

// map[key] = value for a key that is seldom there yet: one search, where
// operator[] searches and then checks the place it found again.
template<class Map, class K, class V>
void set_entry(Map &map, const K &key, V &&value)
{
    if (auto [i, inserted] = map.emplace(key, value); !inserted)
        i->second = std::forward<V>(value);
}

} // namespace Orv::GL::ProgramSyntax
