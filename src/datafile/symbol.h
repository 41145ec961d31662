#pragma once

#include "strings/lexical.h"

#include <string>
#include <utility>

namespace Orv::DataFile {

// A bare word of the data language: an enumeration value or a name.
struct Symbol {
    std::string name;

    Symbol() = default;
    explicit Symbol(const std::string &name): name(name) {}
    explicit Symbol(std::string &&name) noexcept: name(std::move(name)) {}

    // The word read by T's own lexical reader under the default conversion; this
    // is how words reach enumerations. The reader's lexical_error passes on.
    template<class T>
    T get() const
    {
        return lexical_cast<T>(name);
    }

    bool operator==(const Symbol &) const = default;
};

} // namespace Orv::DataFile
