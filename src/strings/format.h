#pragma once
// printf-like composition of a std::string from a format text and typed
// arguments. Every message of the engine is built with Orv::format.
//
// Grammar of one conversion: '%', flags «#0-+», width, '.' precision, one
// letter of «duxXobieEfFgGpPcs». «%%» is a literal '%'. There are no length
// modifiers, positional arguments or '*' widths.

#include "strings/fmt.h"
#include "strings/lexical.h"

#include <cstddef>
#include <string>

namespace Orv {

// Walks a format text: one conversion per call of operator(), literal text in
// between. Throws format_error for malformed texts and argument counts.
class Formatter {
public:
    explicit Formatter(const std::string &fmt);

    template<class T>
    Formatter &operator()(const T &arg)
    {
        LexicalConverter c(get_conversion());
        c << arg;
        result += c.get();
        advance();
        return *this;
    }

    // Throws format_error "Too few arguments for format" while conversions
    // remain.
    const std::string &str() const;

private:
    Fmt get_conversion();
    void advance();

    std::string fmt;
    std::size_t pos = 0; // at the end, or just behind the '%' of a conversion
    std::string result;
};

template<class... Args>
std::string format(const std::string &fmt, const Args &...args)
{
    Formatter f(fmt);
    (f(args), ...);
    return f.str();
}

} // namespace Orv
