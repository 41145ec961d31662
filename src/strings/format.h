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
#include <string_view>
#include <type_traits>
#include <utility>

namespace Orv {

// Walks a format text: one conversion per call of operator(), literal text in
// between. Throws format_error for malformed texts and argument counts.
class Formatter {
public:
    explicit Formatter(const std::string &fmt);
    Formatter(const Formatter &other);
    Formatter &operator=(const Formatter &other);

    template<class T>
    Formatter &operator()(const T &arg)
    {
        // The built-in integers and texts write straight into the result;
        // a character array is written as the C string it decays to.
        if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>) {
            return (*this)(static_cast<const char *>(arg));
        } else if constexpr (AppendsDirectly<T>) {
            const Fmt spec = get_conversion();
            append_text(result, spec, arg);
        } else {
            LexicalConverter c(get_conversion());
            c << arg;
            make_room(c.get().size());
            result += c.get();
        }
        advance();
        return *this;
    }

    // Throws format_error "Too few arguments for format" while conversions
    // remain. The second form moves the text out of a formatter that is
    // done with.
    const std::string &str() const &;
    std::string str() &&;

private:
    template<class... Args>
    friend std::string format(const std::string &fmt, const Args &...args);

    // Walks a text that outlives the formatter, without a copy of it.
    struct Borrowed {};
    Formatter(Borrowed, const std::string &fmt);

    Fmt get_conversion();
    // Room for size more bytes in the result.
    void make_room(std::size_t size);
    void advance();

    std::string own; // the copy of the format text, unless borrowed
    std::string_view fmt;
    std::size_t pos = 0; // at the end, or just behind the '%' of a conversion
    std::string result;
};

template<class... Args>
std::string format(const std::string &fmt, const Args &...args)
{
    Formatter f(Formatter::Borrowed(), fmt);
    (f(args), ...);
    return std::move(f).str();
}

} // namespace Orv
