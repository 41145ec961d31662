#pragma once
// Syntax nodes and the passes' lists, sets and maps take their blocks from
// the per-thread BlockCache: a compile makes and drops tens of thousands of
// small blocks, and the C library's slow paths, made slower still by a
// driver's large blocks between two compiles, would cost more than the
// passes themselves.

#include "core/block_cache.h"
#include "gl/programs/compiler/syntax/word.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <stdexcept>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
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

// The map calls both name maps below make of their own find, end and
// emplace.
template<class Map, class V>
class NameMapCalls {
public:
    template<class K>
    bool contains(const K &key) const
    {
        return self().find(key) != self().end();
    }
    template<class K>
    std::size_t count(const K &key) const
    {
        return contains(key) ? 1 : 0;
    }
    template<class K>
    V &at(const K &key)
    {
        return const_cast<V &>(std::as_const(*this).at(key));
    }
    template<class K>
    const V &at(const K &key) const
    {
        const auto i = self().find(key);
        if (i == self().end())
            throw std::out_of_range("name map: no such name");
        return i->second;
    }
    V &operator[](const ProgramSyntax::Word &key) { return static_cast<Map &>(*this).emplace(key, V()).first->second; }

private:
    const Map &self() const noexcept { return static_cast<const Map &>(*this); }
};

// Erasure for open addressing with linear probing, shared by the name
// maps below and the pointer tables (pointer_table.h): empties slot i of
// slots[0..mask] by moving back each later entry of its run that the gap
// would cut off from its home slot, so that no probe needs a tombstone.
// Returns the slot left to free.
template<class Slot, class IsFree, class HomeOf>
std::size_t close_probe_gap(Slot *slots, std::size_t mask, std::size_t i, IsFree is_free, HomeOf home_of)
{
    for (std::size_t j = (i + 1) & mask; !is_free(slots[j]); j = (j + 1) & mask) {
        const std::size_t h = home_of(slots[j]);
        if (((j - h) & mask) >= ((j - i) & mask)) {
            slots[i] = slots[j];
            i = j;
        }
    }
    return i;
}

// A map by name, hashed by the address of the name's text: equal names
// share one text (see Word), so a probe compares addresses and reads no
// byte of a name. Takes one pointer until something is put in it: most of
// the Blocks that embed two of them never hold an entry, and a copy of the
// tree reads and writes every byte of each. The entries lie in one block
// from the BlockCache, by open addressing with linear probing; their order
// is the hash order, which nothing may depend on. Behaves as a map for what
// the passes call; an empty one's iterators are value-initialised ones.
template<class V>
class NameMap: public NameMapCalls<NameMap<V>, V> {
public:
    // The values are pointers and the like: entries move as bytes.
    static_assert(std::is_trivially_copyable_v<V>);

    struct value_type {
        ProgramSyntax::Word first;
        V second;
    };
    using key_type = ProgramSyntax::Word;
    using mapped_type = V;
    using size_type = std::size_t;

    template<class Entry>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::remove_const_t<Entry>;
        using difference_type = std::ptrdiff_t;
        using pointer = Entry *;
        using reference = Entry &;

        Iterator() noexcept = default;
        // From an iterator to the same entries that may change them.
        template<class Other>
            requires(std::is_const_v<Entry> && std::is_same_v<const Other, Entry>)
        Iterator(const Iterator<Other> &other) noexcept: at(other.at), stop(other.stop)
        {
        }

        Entry &operator*() const noexcept { return *at; }
        Entry *operator->() const noexcept { return at; }
        Iterator &operator++() noexcept
        {
            ++at;
            skip_free();
            return *this;
        }
        Iterator operator++(int) noexcept
        {
            Iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const Iterator &a, const Iterator &b) noexcept { return a.at == b.at; }

    private:
        friend class NameMap;
        template<class>
        friend class Iterator;

        Iterator(Entry *at, Entry *stop) noexcept: at(at), stop(stop) {}
        void skip_free() noexcept
        {
            while (at != stop && is_free(*at))
                ++at;
        }

        Entry *at = nullptr;
        Entry *stop = nullptr;
    };
    using iterator = Iterator<value_type>;
    using const_iterator = Iterator<const value_type>;

    NameMap() noexcept = default;
    NameMap(const NameMap &other): table(other.table && other.table->count != 0 ? copy(*other.table) : nullptr) {}
    NameMap(NameMap &&other) noexcept: table(std::exchange(other.table, nullptr)) {}
    NameMap &operator=(const NameMap &other)
    {
        if (this != &other) {
            NameMap copy(other);
            std::swap(table, copy.table);
        }
        return *this;
    }
    NameMap &operator=(NameMap &&other) noexcept
    {
        std::swap(table, other.table);
        return *this;
    }
    ~NameMap() { drop(table); }

    bool empty() const noexcept { return !table || table->count == 0; }
    size_type size() const noexcept { return table ? table->count : 0; }

    iterator begin() noexcept { return table ? first(table->entries(), table->capacity()) : iterator(); }
    iterator end() noexcept { return table ? at_end(table->entries(), table->capacity()) : iterator(); }
    const_iterator begin() const noexcept { return const_cast<NameMap *>(this)->begin(); }
    const_iterator end() const noexcept { return const_cast<NameMap *>(this)->end(); }

    iterator find(const ProgramSyntax::Word &key) noexcept
    {
        if (empty())
            return end();
        value_type *entry = place(*table, key);
        return is_free(*entry) ? end() : iterator(entry, table->entries() + table->capacity());
    }
    const_iterator find(const ProgramSyntax::Word &key) const noexcept { return const_cast<NameMap *>(this)->find(key); }
    // The key's value, or V() (null for a pointer) when the key is not in.
    V lookup(const ProgramSyntax::Word &key) const noexcept
    {
        const const_iterator i = find(key);
        return i == end() ? V() : i->second;
    }

    // Puts the key in with the value unless it is there.
    std::pair<iterator, bool> emplace(const ProgramSyntax::Word &key, const V &value)
    {
        if (!table || 4 * (table->count + 1) > 3 * table->capacity())
            grow();
        value_type *entry = place(*table, key);
        const bool fresh = is_free(*entry);
        if (fresh) {
            *entry = value_type{key, value};
            ++table->count;
        }
        return {iterator(entry, table->entries() + table->capacity()), fresh};
    }
    std::pair<iterator, bool> try_emplace(const ProgramSyntax::Word &key, const V &value) { return emplace(key, value); }
    std::pair<iterator, bool> insert(const value_type &entry) { return emplace(entry.first, entry.second); }

    // Room for n entries in all without growing.
    void reserve(size_type n)
    {
        std::size_t capacity = first_capacity;
        while (4 * n > 3 * capacity)
            capacity *= 2;
        if (!table || capacity > table->capacity())
            rehash(capacity);
    }

    void erase(const_iterator i) noexcept { remove(const_cast<value_type *>(i.at)); }
    size_type erase(const ProgramSyntax::Word &key) noexcept
    {
        if (empty())
            return 0;
        value_type *entry = place(*table, key);
        if (is_free(*entry))
            return 0;
        remove(entry);
        return 1;
    }
    // Keeps the block: a cleared scope is usually filled again.
    void clear() noexcept
    {
        if (table && table->count != 0) {
            std::fill_n(table->entries(), table->capacity(), free_entry());
            table->count = 0;
        }
    }

private:
    // The block: this header, then the entries.
    struct Table {
        std::uint32_t count;
        std::uint32_t mask;

        std::size_t capacity() const noexcept { return std::size_t(mask) + 1; }
        value_type *entries() noexcept { return reinterpret_cast<value_type *>(this + 1); }
    };
    static_assert(sizeof(Table) % alignof(value_type) == 0);

    static constexpr std::size_t first_capacity = 4;

    // A free entry's key is a word no name can be: an empty name is a key
    // like any other.
    static constexpr value_type free_entry() noexcept { return {ProgramSyntax::Word::fixed("["), V()}; }
    static bool is_free(const value_type &entry) noexcept { return entry.first == free_entry().first; }
    static iterator first(value_type *entries, std::size_t capacity) noexcept
    {
        iterator i(entries, entries + capacity);
        i.skip_free();
        return i;
    }
    static iterator at_end(value_type *entries, std::size_t capacity) noexcept
    {
        return iterator(entries + capacity, entries + capacity);
    }

    static std::size_t home(const ProgramSyntax::Word &key, std::uint32_t mask) noexcept
    {
        // Fibonacci hashing: the product's high bits mix all of the
        // address's bits, the low ones of which the texts share.
        const std::uint64_t h = reinterpret_cast<std::uintptr_t>(&key.str()) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h >> 32) & mask;
    }
    // The key's entry, or the free one where it would go.
    static value_type *place(Table &table, const ProgramSyntax::Word &key) noexcept
    {
        value_type *entries = table.entries();
        std::size_t i = home(key, table.mask);
        while (!is_free(entries[i]) && !(entries[i].first == key))
            i = (i + 1) & table.mask;
        return &entries[i];
    }

    void remove(value_type *entry) noexcept
    {
        value_type *entries = table->entries();
        const std::uint32_t mask = table->mask;
        const std::size_t i = close_probe_gap(
            entries, mask, static_cast<std::size_t>(entry - entries), is_free,
            [mask](const value_type &moved) { return home(moved.first, mask); });
        entries[i] = free_entry();
        --table->count;
    }

    static std::size_t bytes(std::size_t capacity) noexcept { return sizeof(Table) + capacity * sizeof(value_type); }
    static Table *make(std::size_t capacity)
    {
        Table *made = ::new (BlockCache::allocate(bytes(capacity))) Table{0, static_cast<std::uint32_t>(capacity - 1)};
        std::uninitialized_fill_n(made->entries(), capacity, free_entry());
        return made;
    }
    static Table *copy(Table &from)
    {
        Table *made = make(from.capacity());
        std::copy_n(from.entries(), from.capacity(), made->entries());
        made->count = from.count;
        return made;
    }
    static void drop(Table *table) noexcept
    {
        if (table)
            BlockCache::release(table, bytes(table->capacity()));
    }
    void grow() { rehash(table ? 2 * table->capacity() : first_capacity); }
    // capacity: a power of two that the entries fit in.
    void rehash(std::size_t capacity)
    {
        Table *old = table;
        table = make(capacity);
        if (old) {
            for (value_type *entry = old->entries(), *stop = entry + old->capacity(); entry != stop; ++entry) {
                if (!is_free(*entry)) {
                    *place(*table, entry->first) = *entry;
                    ++table->count;
                }
            }
            drop(old);
        }
    }

    Table *table = nullptr;
};

// A few entries by name kept in the names' text order, which what iterates
// them follows, and found by scanning them: a Word compares addresses and
// any other text its bytes, without interning it. One array from the
// BlockCache; an insertion or erasure moves the entries after it.
template<class V>
class OrderedNameMap: public NameMapCalls<OrderedNameMap<V>, V> {
public:
    struct value_type {
        ProgramSyntax::Word first;
        V second;

        friend bool operator==(const value_type &, const value_type &) = default;
    };
    using key_type = ProgramSyntax::Word;
    using mapped_type = V;
    using size_type = std::size_t;
    using iterator = typename CachedVector<value_type>::iterator;
    using const_iterator = typename CachedVector<value_type>::const_iterator;

    OrderedNameMap() = default;
    OrderedNameMap(std::initializer_list<value_type> entries)
    {
        for (const value_type &entry: entries)
            emplace(entry.first, entry.second);
    }

    bool empty() const noexcept { return entries.empty(); }
    size_type size() const noexcept { return entries.size(); }
    iterator begin() noexcept { return entries.begin(); }
    iterator end() noexcept { return entries.end(); }
    const_iterator begin() const noexcept { return entries.begin(); }
    const_iterator end() const noexcept { return entries.end(); }

    iterator find(const ProgramSyntax::Word &key) noexcept
    {
        return std::find_if(entries.begin(), entries.end(), [&key](const value_type &e) { return e.first == key; });
    }
    const_iterator find(const ProgramSyntax::Word &key) const noexcept { return const_cast<OrderedNameMap *>(this)->find(key); }
    iterator find(std::string_view text) noexcept
    {
        return std::find_if(entries.begin(), entries.end(),
                            [text](const value_type &e) { return std::string_view(e.first) == text; });
    }
    const_iterator find(std::string_view text) const noexcept { return const_cast<OrderedNameMap *>(this)->find(text); }
    iterator find(const std::string &text) noexcept { return find(std::string_view(text)); }
    const_iterator find(const std::string &text) const noexcept { return find(std::string_view(text)); }
    iterator find(const char *text) noexcept { return find(std::string_view(text)); }
    const_iterator find(const char *text) const noexcept { return find(std::string_view(text)); }

    template<class T>
    std::pair<iterator, bool> emplace(const ProgramSyntax::Word &key, T &&value)
    {
        // Equal texts are one Word: the place in the order tells both.
        const iterator place = std::lower_bound(
            entries.begin(), entries.end(), std::string_view(key),
            [](const value_type &e, std::string_view text) { return std::string_view(e.first) < text; });
        if (place != entries.end() && place->first == key)
            return {place, false};
        return {entries.insert(place, value_type{key, std::forward<T>(value)}), true};
    }

    iterator erase(const_iterator i) { return entries.erase(i); }
    size_type erase(const ProgramSyntax::Word &key)
    {
        const iterator i = find(key);
        if (i == end())
            return 0;
        entries.erase(i);
        return 1;
    }
    void clear() noexcept { entries.clear(); }

    friend bool operator==(const OrderedNameMap &a, const OrderedNameMap &b) { return a.entries == b.entries; }

private:
    CachedVector<value_type> entries;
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
