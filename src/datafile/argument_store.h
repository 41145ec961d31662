#pragma once

#include "core/noncopyable.h"
#include "datafile/statement_info.h"
#include "datafile/symbol.h"

#include <cstring>
#include <new>
#include <string>
#include <type_traits>

namespace Orv::DataFile {

// The typed arguments of one binary-form statement loaded directly into an
// action, without building a Statement: one flat buffer laid out by a
// StatementInfo, which must stay unchanged for the store's whole life.
//
// Owns the buffer and the strings of its 's' and 'e' slots, which exist
// from construction (empty) to destruction; the other slots hold nothing
// until set.
class ArgumentStore: NonCopyable {
public:
    explicit ArgumentStore(const StatementInfo &info);
    ~ArgumentStore();

    const StatementInfo &get_info() const { return *info; }

    // Stores argument i, which must be a slot of T's kind: bool for 'b',
    // long long for 'i', double for 'f', std::string for 's' and 'e'.
    // std::logic_error "ArgumentStore::set" otherwise.
    template<class T>
    void set(unsigned i, T value)
    {
        static_assert(std::is_same_v<T, bool> || std::is_same_v<T, long long> ||
                          std::is_same_v<T, double> || std::is_same_v<T, std::string>,
                      "an argument slot holds bool, long long, double or std::string");
        check_slot<T>(i);
        if constexpr (std::is_same_v<T, std::string>)
            string_slot(i) = std::move(value);
        else
            std::memcpy(slot(i), &value, sizeof value);
    }

    // Argument i as a T, read by its slot's letter without a check of kinds
    // (the loader chose the action by signature): a floating-point T takes
    // the long long slot when the letter is 'i', else the double slot; an
    // integer T the long long slot, keeping its low bits; bool the byte,
    // non-zero meaning true; std::string and Symbol the string slot; any
    // other T (an enumeration) the string slot read as a Symbol.
    template<class T>
    T get(unsigned i) const
    {
        if constexpr (std::is_floating_point_v<T>) {
            using Wide = std::conditional_t<std::is_same_v<T, float>, double, T>;
            if (info->key.signature[i] == 'i')
                return static_cast<T>(static_cast<Wide>(read<long long>(i)));
            return static_cast<T>(read<double>(i));
        } else if constexpr (std::is_same_v<T, bool>) {
            return read<unsigned char>(i) != 0;
        } else if constexpr (std::is_integral_v<T>) {
            return static_cast<T>(read<long long>(i));
        } else if constexpr (std::is_same_v<T, std::string>) {
            return string_slot(i);
        } else if constexpr (std::is_same_v<T, Symbol>) {
            return Symbol(string_slot(i));
        } else {
            return Symbol(string_slot(i)).get<T>();
        }
    }

private:
    template<class T>
    void check_slot(unsigned i) const
    {
        const std::string &signature = info->key.signature;
        const char letter = i < signature.size() ? signature[i] : 0;
        bool fits;
        if constexpr (std::is_same_v<T, bool>)
            fits = letter == 'b';
        else if constexpr (std::is_same_v<T, long long>)
            fits = letter == 'i';
        else if constexpr (std::is_same_v<T, double>)
            fits = letter == 'f';
        else
            fits = letter == 's' || letter == 'e';
        if (!fits)
            wrong_slot();
    }

    // std::logic_error "ArgumentStore::set".
    [[noreturn]] static void wrong_slot();

    char *slot(unsigned i) const { return store + info->arg_offsets[i]; }

    std::string &string_slot(unsigned i) const
    {
        return *std::launder(reinterpret_cast<std::string *>(slot(i)));
    }

    // Number slots may be misaligned: they are copied out byte-wise.
    template<class T>
    T read(unsigned i) const
    {
        T value;
        std::memcpy(&value, slot(i), sizeof value);
        return value;
    }

    const StatementInfo *info;
    char *store;
    // The usual few arguments fit here, saving an allocation per statement.
    alignas(std::string) char inline_store[64];
};

} // namespace Orv::DataFile
