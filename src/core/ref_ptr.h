#pragma once

#include "core/block_cache.h"

#include <concepts>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace Orv {

// A type that holds its own count word (see RefPtr): ref_count_word()
// returns it. Spares a second allocation per object for types made by the
// ten thousand.
template<class T>
concept HoldsRefCount = requires(T &object) {
    { object.ref_count_word() } noexcept -> std::same_as<std::uint32_t *>;
};

// Shared owner of one heap object.
//
// Every RefPtr to the same object shares one 32-bit count word: bits 0 to 30
// count the sharers, bit 31 is the keep flag. The word is allocated
// separately, or is the object's own where T satisfies HoldsRefCount (then
// it lives and dies with the object, and adopting sets it to 1). The last
// sharer deletes the object (through its virtual destructor where T has
// one) and frees a separate word; with the keep flag set only the word is
// freed, so kept RefPtrs can point at an object owned elsewhere, which must
// outlive them. A null object never gets a word. The count is not atomic:
// all RefPtrs sharing a word must be used by one thread at a time.
//
// Where the word is the object's own, a RefPtr is the object pointer alone
// (trees hold their children by the ten thousand) and finds the word
// through it. The form is settled where RefPtr<T> is first instantiated in
// a translation unit, which may be a member of a class that only declares
// T: an incomplete T gets a separate word. The calls that need T complete
// check that T did not turn out to hold its own, so that a type with its
// own word is complete wherever a RefPtr to it is made or dropped.
template<class T>
class RefPtr {
    static constexpr bool word_in_object = [] {
        if constexpr (requires { sizeof(T); })
            return HoldsRefCount<T>;
        else
            return false;
    }();

    static constexpr void check_form() noexcept
    {
        static_assert(word_in_object == HoldsRefCount<T>,
                      "RefPtr<T> was instantiated while T was incomplete, but T holds its own count word");
    }

    // The second pointer where the object has no word of its own. Takes a
    // word and drops it, so that both forms are written alike.
    struct NoWord {
        NoWord() noexcept = default;
        NoWord(std::uint32_t *) noexcept {}
    };
    using WordField = std::conditional_t<word_in_object, NoWord, std::uint32_t *>;

public:
    static constexpr std::uint32_t keep_flag = 0x80000000u;

    RefPtr() noexcept = default;

    // Adopts the object. Should the count word fail to allocate, the object
    // is deleted and std::bad_alloc passes on.
    explicit RefPtr(T *object): data(object), counts(new_count(object)) {}

    RefPtr(const RefPtr &other) noexcept: data(other.data), counts(other.counts) { add_share(); }

    template<class U>
        requires std::convertible_to<U *, T *>
    RefPtr(const RefPtr<U> &other) noexcept: data(other.data), counts(other.word())
    {
        static_assert(RefPtr<U>::word_in_object == word_in_object, "one kind of count word per object");
        add_share();
    }

    RefPtr(RefPtr &&other) noexcept
        : data(std::exchange(other.data, nullptr)), counts(std::exchange(other.counts, nullptr))
    {
    }

    ~RefPtr() { drop_share(); }

    RefPtr &operator=(const RefPtr &other) noexcept
    {
        share(other.data, other.word());
        return *this;
    }

    template<class U>
        requires std::convertible_to<U *, T *>
    RefPtr &operator=(const RefPtr<U> &other) noexcept
    {
        static_assert(RefPtr<U>::word_in_object == word_in_object, "one kind of count word per object");
        share(other.data, other.word());
        return *this;
    }

    RefPtr &operator=(RefPtr &&other) noexcept
    {
        if (this != &other) {
            T *object = std::exchange(other.data, nullptr);
            WordField word = std::exchange(other.counts, nullptr);
            drop_share();
            data = object;
            counts = word;
        }
        return *this;
    }

    // Releases the current share and adopts the object. Assigning the object
    // this RefPtr already holds keeps it and its count as they are.
    RefPtr &operator=(T *object)
    {
        if (object != data) {
            std::uint32_t *word = new_count(object);
            drop_share();
            data = object;
            counts = word;
        }
        return *this;
    }

    // Sets the keep flag: no sharer, now or later, deletes the object. Does
    // nothing on an empty RefPtr.
    void keep() noexcept
    {
        if (std::uint32_t *word = this->word())
            *word |= keep_flag;
    }

    // Gives the object up without deleting it and leaves this RefPtr empty;
    // other sharers keep their share. Returns the object.
    T *release() noexcept
    {
        std::uint32_t *word = this->word();
        T *object = std::exchange(data, nullptr);
        counts = nullptr;
        if (word && (--*word & ~keep_flag) == 0)
            release_word(word);
        return object;
    }

    T *get() const noexcept { return data; }
    T *operator->() const noexcept { return data; }
    T &operator*() const noexcept { return *data; }
    explicit operator bool() const noexcept { return data != nullptr; }

    // The raw count word, for checks; 0 for an empty RefPtr.
    std::uint32_t count_word() const noexcept
    {
        const std::uint32_t *word = this->word();
        return word ? *word : 0;
    }

private:
    template<class U>
    friend class RefPtr;

    // The shared word, null exactly when the object is.
    std::uint32_t *word() const noexcept
    {
        if constexpr (word_in_object)
            return data ? data->ref_count_word() : nullptr;
        else
            return counts;
    }

    static std::uint32_t *new_count(T *object)
    {
        check_form();
        if (!object)
            return nullptr;
        if constexpr (word_in_object) {
            std::uint32_t *word = object->ref_count_word();
            *word = 1;
            return word;
        } else {
            try {
                return new (BlockCache::allocate(sizeof(std::uint32_t))) std::uint32_t(1);
            } catch (...) {
                delete object;
                throw;
            }
        }
    }

    // Words are made and dropped by the thousand: kept for reuse per
    // thread.
    static void release_word(std::uint32_t *word) noexcept
    {
        if constexpr (!word_in_object)
            BlockCache::release(word, sizeof(std::uint32_t));
        else
            (void)word;
    }

    void add_share() noexcept
    {
        if (std::uint32_t *word = this->word())
            ++*word;
    }

    // Takes the other share before dropping the own one, so that assigning
    // a RefPtr to itself, or one that lives inside the object released, is
    // safe.
    void share(T *object, std::uint32_t *word) noexcept
    {
        if (word)
            ++*word;
        drop_share();
        data = object;
        counts = word;
    }

    // Both fields are cleared before the object is deleted, so that its
    // destructor never meets this RefPtr half released.
    void drop_share() noexcept
    {
        check_form();
        std::uint32_t *word = this->word();
        if (!word)
            return;
        T *object = std::exchange(data, nullptr);
        counts = nullptr;
        std::uint32_t left = --*word;
        if (left == 0) {
            delete object;
            release_word(word);
        } else if (left == keep_flag) {
            release_word(word);
        }
    }

    T *data = nullptr;
    [[no_unique_address]] WordField counts = nullptr;
};

} // namespace Orv
