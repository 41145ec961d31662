#include "strings/number_parse.h"

#include "strings/format.h"
#include "strings/lexical.h"
#include "strings/string_utils.h"

#include <cfloat>
#include <climits>
#include <limits>
#include <string>
#include <type_traits>

namespace Orv {

namespace {

[[noreturn]] void fail(const char *fmt, std::string_view text)
{
    throw lexical_error(format(fmt, std::string(text)));
}

// value (not negative) times ten to the exponent, one rounding per step, no
// power function. Once the value is zero or infinite further steps change
// nothing. From the smallest long double to beyond the largest, or back to
// zero, takes fewer than 10000 steps, so a longer way ends where it would
// without being walked.
long double scale(long double value, long long exponent)
{
    constexpr long long span = 10000;
    if (value != 0 && value <= LDBL_MAX) {
        if (exponent > span)
            return std::numeric_limits<long double>::infinity();
        if (exponent < -span)
            return 0;
    }
    if (exponent > 0) {
        for (; exponent > 0 && value != 0 && value <= LDBL_MAX; --exponent)
            value *= 10;
    } else {
        for (; exponent < 0 && value != 0 && value <= LDBL_MAX; ++exponent)
            value /= 10;
    }
    return value;
}

} // namespace

template<class T>
T parse_integer(std::string_view text, const Fmt &fmt)
{
    const std::size_t n = text.size();
    if (n == 0)
        throw lexical_error("conversion of '' to integer");
    if constexpr (std::is_unsigned_v<T>) {
        if (text[0] == '-')
            fail("conversion of '%s' to unsigned integer", text);
    }

    std::size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || (std::is_signed_v<T> && text[0] == '-')) {
        negative = text[0] == '-';
        if (++i == n)
            fail("conversion of '%s' to integer", text);
    }

    int base = fmt.base;
    if (base == 0) {
        base = 10;
        if (text[i] == '0') {
            if (i + 1 == n)
                return 0;
            const char x = text[i + 1];
            if (x == 'x' || x == 'X') {
                base = 16;
                i += 2;
            } else if (x == 'b' || x == 'B') {
                base = 2;
                i += 2;
            } else {
                base = 8;
                i += 1;
            }
            if (i == n)
                return 0;
        }
    }

    // The magnitude is kept in T itself, so a signed T stops at its maximum
    // and its most negative value counts as an overflow.
    T value = 0;
    for (; i < n; ++i) {
        const int d = digit_value(text[i]);
        if (d >= base)
            throw lexical_error(format("conversion of '%s' to integer (base-%d)",
                                       std::string(text), base));
        if (__builtin_mul_overflow(value, base, &value) || __builtin_add_overflow(value, d, &value))
            throw lexical_error(format("conversion of '%s' to %d-bit integer", std::string(text),
                                       static_cast<int>(sizeof(T) * CHAR_BIT)));
    }
    return negative ? static_cast<T>(-value) : value;
}

template<class T>
T parse_float(std::string_view text)
{
    const std::size_t n = text.size();
    if (n == 0)
        throw lexical_error("conversion of '' to floating-point");
    std::size_t i = 0;
    const bool negative = text[0] == '-';
    if (negative || text[0] == '+') {
        if (++i == n)
            fail("conversion of '%s' to floating-point", text);
    }

    long double value = 0;
    // Wider than the int exponent, so that fraction digits added to the
    // largest exponent cannot overflow.
    long long exponent = 0;
    bool point = false;
    for (; i < n; ++i) {
        const char ch = text[i];
        if (ch >= '0' && ch <= '9') {
            value = value * 10 + (ch - '0');
            if (point)
                --exponent;
        } else if (ch == '.' && !point) {
            point = true;
        } else if (ch == 'e' || ch == 'E') {
            exponent += parse_integer<int>(text.substr(i + 1), Fmt());
            break;
        } else {
            fail("conversion of '%s' to floating-point", text);
        }
    }

    value = scale(value, exponent);
    if (negative)
        value = -value;
    return static_cast<T>(value);
}

template char parse_integer<char>(std::string_view, const Fmt &);
template signed char parse_integer<signed char>(std::string_view, const Fmt &);
template unsigned char parse_integer<unsigned char>(std::string_view, const Fmt &);
template short parse_integer<short>(std::string_view, const Fmt &);
template unsigned short parse_integer<unsigned short>(std::string_view, const Fmt &);
template int parse_integer<int>(std::string_view, const Fmt &);
template unsigned int parse_integer<unsigned int>(std::string_view, const Fmt &);
template long parse_integer<long>(std::string_view, const Fmt &);
template unsigned long parse_integer<unsigned long>(std::string_view, const Fmt &);
template long long parse_integer<long long>(std::string_view, const Fmt &);
template unsigned long long parse_integer<unsigned long long>(std::string_view, const Fmt &);

template float parse_float<float>(std::string_view);
template double parse_float<double>(std::string_view);
template long double parse_float<long double>(std::string_view);

} // namespace Orv
