#pragma once
// The meeting point of a value and its text under one conversion (Fmt).
//
// Writers (operator<< on a converter) turn a value into text; readers
// (operator>> on a const converter) parse a text strictly back into a value.
// Built-in types never go through standard streams or locales. Other modules
// add a writer and a reader of the same shape for their own enumerations;
// they are found by argument-dependent lookup through LexicalConverter.

#include "strings/fmt.h"
#include "strings/number_parse.h"

#include <concepts>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace Orv {

// A text that cannot be converted, or a converter read before it was filled.
class lexical_error: public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value whose kind does not fit the conversion's type.
class format_mismatch: public lexical_error {
public:
    using lexical_error::lexical_error;
};

class LexicalConverter {
public:
    // Empty, for a writer to fill.
    explicit LexicalConverter(const Fmt &fmt): fmt(fmt) {}
    // Filled with text, for a reader.
    LexicalConverter(const std::string &text, const Fmt &fmt)
        : fmt(fmt), filled(true), buf(text) {}

    const Fmt &get_fmt() const { return fmt; }
    bool is_filled() const { return filled; }

    // Stores a text, padded to the conversion's width with its fill byte.
    void result(const std::string &text) { result(text.data(), text.data() + text.size()); }
    void result(const char *begin, const char *end);

    // Throws lexical_error "conversion not performed" while unfilled.
    const std::string &get() const;

private:
    Fmt fmt;
    bool filled = false;
    std::string buf;
};

// Writers of the built-in types.
void operator<<(LexicalConverter &c, char v);
void operator<<(LexicalConverter &c, signed char v);
void operator<<(LexicalConverter &c, short v);
void operator<<(LexicalConverter &c, int v);
void operator<<(LexicalConverter &c, long v);
void operator<<(LexicalConverter &c, long long v);
void operator<<(LexicalConverter &c, unsigned char v);
void operator<<(LexicalConverter &c, unsigned short v);
void operator<<(LexicalConverter &c, unsigned int v);
void operator<<(LexicalConverter &c, unsigned long v);
void operator<<(LexicalConverter &c, unsigned long long v);
void operator<<(LexicalConverter &c, bool v);
void operator<<(LexicalConverter &c, float v);
void operator<<(LexicalConverter &c, double v);
void operator<<(LexicalConverter &c, long double v);
void operator<<(LexicalConverter &c, const std::string &v);
void operator<<(LexicalConverter &c, const char *v);

template<class T>
concept OStreamable = requires(std::ostream &os, const T &v) { os << v; };

// Any other type goes through its stream insertion operator. The converter's
// type is a template parameter checked first, so that looking up os << v for
// a type of this namespace never recurses into this very constraint.
template<class C, class T>
    requires std::same_as<C, LexicalConverter> && OStreamable<T>
void operator<<(C &c, const T &v)
{
    std::ostringstream os;
    c.get_fmt().apply(os);
    os << v;
    c.result(os.str());
}

// Whether a value of T can be written: a writer of its own or a stream
// insertion operator.
template<class T>
concept LexicallyWritable = requires(LexicalConverter &c, const T &v) { c << v; };

// For the formatter: appends to out the text that the writer of v stores in a
// converter under fmt, with the same throws, but without the converter's own
// copy of it. Only for the types listed in AppendsDirectly.
void append_text(std::string &out, const Fmt &fmt, char v);
void append_text(std::string &out, const Fmt &fmt, signed char v);
void append_text(std::string &out, const Fmt &fmt, short v);
void append_text(std::string &out, const Fmt &fmt, int v);
void append_text(std::string &out, const Fmt &fmt, long v);
void append_text(std::string &out, const Fmt &fmt, long long v);
void append_text(std::string &out, const Fmt &fmt, unsigned char v);
void append_text(std::string &out, const Fmt &fmt, unsigned short v);
void append_text(std::string &out, const Fmt &fmt, unsigned int v);
void append_text(std::string &out, const Fmt &fmt, unsigned long v);
void append_text(std::string &out, const Fmt &fmt, unsigned long long v);
void append_text(std::string &out, const Fmt &fmt, const std::string &v);
void append_text(std::string &out, const Fmt &fmt, const char *v);

// Exactly the types above: any other type (an enumeration, a class that
// converts to int) may have a writer of its own, so it keeps the converter.
template<class T>
concept AppendsDirectly =
    std::same_as<T, char> || std::same_as<T, signed char> || std::same_as<T, short> ||
    std::same_as<T, int> || std::same_as<T, long> || std::same_as<T, long long> ||
    std::same_as<T, unsigned char> || std::same_as<T, unsigned short> || std::same_as<T, unsigned int> ||
    std::same_as<T, unsigned long> || std::same_as<T, unsigned long long> || std::same_as<T, std::string> ||
    std::same_as<T, const char *> || std::same_as<T, char *>;

// Readers of the built-in types. Each throws lexical_error "conversion not
// performed" on an unfilled converter and leaves the target unchanged on any
// failure.
void operator>>(const LexicalConverter &c, std::string &v);
void operator>>(const LexicalConverter &c, bool &v);
void operator>>(const LexicalConverter &c, char &v);
void operator>>(const LexicalConverter &c, signed char &v);
void operator>>(const LexicalConverter &c, unsigned char &v);
void operator>>(const LexicalConverter &c, short &v);
void operator>>(const LexicalConverter &c, unsigned short &v);
void operator>>(const LexicalConverter &c, int &v);
void operator>>(const LexicalConverter &c, unsigned int &v);
void operator>>(const LexicalConverter &c, long &v);
void operator>>(const LexicalConverter &c, unsigned long &v);
void operator>>(const LexicalConverter &c, long long &v);
void operator>>(const LexicalConverter &c, unsigned long long &v);
void operator>>(const LexicalConverter &c, float &v);
void operator>>(const LexicalConverter &c, double &v);
void operator>>(const LexicalConverter &c, long double &v);

// Value to text.
template<class T>
std::string lexical_cast(const T &value, const Fmt &fmt = Fmt())
{
    LexicalConverter c(fmt);
    c << value;
    return c.get();
}

// Text to value; every check is the reader's. The integer and real readers
// are their parse functions, called here on the text itself, which spares
// the converter's copy of it.
template<class T>
T lexical_cast(const std::string &text, const Fmt &fmt = Fmt())
{
    if constexpr (std::is_floating_point_v<T>)
        return parse_float<T>(text);
    else if constexpr (std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char> ||
                       std::is_same_v<T, short> || std::is_same_v<T, unsigned short> ||
                       std::is_same_v<T, int> || std::is_same_v<T, unsigned int> || std::is_same_v<T, long> ||
                       std::is_same_v<T, unsigned long> || std::is_same_v<T, long long> ||
                       std::is_same_v<T, unsigned long long>)
        return parse_integer<T>(text, fmt);
    LexicalConverter c(text, fmt);
    T value{};
    c >> value;
    return value;
}

} // namespace Orv
