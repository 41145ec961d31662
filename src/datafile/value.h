#pragma once

#include "core/variant.h"
#include "datafile/symbol.h"

#include <string>
#include <type_traits>
#include <utility>

namespace Orv::DataFile {

// One statement argument: its kind letter and its value. The parsers keep
// the two in agreement: 'i' long long, 'f' double, 's' std::string,
// 'b' bool, 'e' Symbol.
struct Value {
    char type = 0;
    Variant value;

    Value() = default;
    Value(char type, const Variant &value): type(type), value(value) {}
    // Takes over the store: the parsers make one per argument, not two.
    Value(char type, Variant &&value) noexcept: type(type), value(std::move(value)) {}

    // The argument as a T, the typed reading that loader actions use:
    // - a floating-point T takes an integer ('i') or a real; a float goes
    //   through double first, as every reader of a real argument does;
    // - an integer T of any width takes the long long, keeping its low bits;
    // - bool, std::string and Symbol take the value held;
    // - any other T (an enumeration) reads the held Symbol with T's reader.
    // type_mismatch when the value is not of the kind named; the reader's
    // lexical_error passes on.
    template<class T>
    T get() const
    {
        if constexpr (std::is_floating_point_v<T>) {
            using Wide = std::conditional_t<std::is_same_v<T, float>, double, T>;
            if (type == 'i')
                return static_cast<T>(static_cast<Wide>(value.value<long long>()));
            return static_cast<T>(value.value<double>());
        } else if constexpr (std::is_same_v<T, bool>) {
            return value.value<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            return static_cast<T>(value.value<long long>());
        } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, Symbol>) {
            return value.value<T>();
        } else {
            return value.value<Symbol>().get<T>();
        }
    }
};

} // namespace Orv::DataFile
