#include "strings/number_parse.h"

#include "strings/format.h"
#include "strings/lexical.h"
#include "strings/string_utils.h"

#include <bit>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

namespace Orv {

namespace {

// The throws are kept out of line, so that the parse loops stay small.
[[noreturn, gnu::cold, gnu::noinline]] void fail(const char *message)
{
    throw lexical_error(message);
}

[[noreturn, gnu::cold, gnu::noinline]] void fail(const char *fmt, std::string_view text)
{
    throw lexical_error(format(fmt, std::string(text)));
}

[[noreturn, gnu::cold, gnu::noinline]] void fail(const char *fmt, std::string_view text, int number)
{
    throw lexical_error(format(fmt, std::string(text), number));
}

// value (not negative) times ten to the exponent, one rounding per step, no
// power function. Once the value is zero or infinite further steps change
// nothing. From the smallest long double to beyond the largest, or back to
// zero, takes fewer than 10000 steps, so a longer way ends where it would
// without being walked.
constexpr long long span = 10000;

long double scale(long double value, long long exponent)
{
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

// The steps of scale are walked one at a time only where their roundings
// decide the result. Steps that round nothing are taken in integers first;
// for a float or double result the rest is bounded: each step is off by at
// most half a unit in the last place, 2^-64 of the value, so n steps land
// within (n + a few) * 2^-64 of the value times the exact power of ten. When
// both ends of that interval give one target value, that is the value the
// walk gives.

constexpr long double unit = 0x1p-64L;

// Ten to each power of two up to 2^11. The first five are exact; the
// compiler rounds the others once, to within half a unit.
constexpr long double power_of_ten[] = {1e1L,   1e2L,   1e4L,   1e8L,    1e16L,   1e32L,
                                        1e64L,  1e128L, 1e256L, 1e512L,  1e1024L, 1e2048L};
constexpr unsigned exact_powers = 5;
// Beyond this the bound is not tried.
constexpr long long bounded_steps = (1 << 12) - 1;

// Ten to the n (0 < n <= bounded_steps); error receives its bound in units
// of 2^-64 of the result.
long double ten_to(long long n, unsigned &error)
{
    long double power = 1;
    error = 0;
    bool first = true;
    for (unsigned bit = 0; n != 0; ++bit, n >>= 1) {
        if (!(n & 1))
            continue;
        power = first ? power_of_ten[bit] : power * power_of_ten[bit];
        // Half a unit from the entry and, conservatively, one from the
        // product.
        error += (bit >= exact_powers) + !first;
        first = false;
    }
    return power;
}

// The walk of scale(value, exponent), converted to T, when the bound settles
// it; value is positive and finite, 0 < |exponent| <= bounded_steps.
template<class T>
bool bounded_scale(long double value, long long exponent, T &result)
{
    const long long steps = exponent < 0 ? -exponent : exponent;
    unsigned error;
    const long double power = ten_to(steps, error);
    const long double estimate = exponent < 0 ? value / power : value * power;
    if (estimate > LDBL_MAX) {
        // Beyond every float and double: the walk ends infinite or just
        // below the long double limit.
        result = std::numeric_limits<T>::infinity();
        return true;
    }
    // Terms: the steps, the power, the estimate's own rounding, the rounding
    // of the two ends below, and the products of small errors; even, so that
    // 1 + spread * unit is a long double.
    const long long spread = (steps + error + 4 + 1) & ~1LL;
    const T low = static_cast<T>(estimate * (1 - spread * unit));
    const T high = static_cast<T>(estimate * (1 + spread * unit));
    if (low != high)
        return false;
    result = low;
    return true;
}

// scale(value, exponent) rounded to T, through the bound where it pays;
// value is positive.
template<class T>
T finish_scale(long double value, long long exponent)
{
    if constexpr (!std::is_same_v<T, long double>) {
        // Up to a few steps the walk is as quick as the bound.
        constexpr long long short_walk = 4;
        T result;
        if (value <= LDBL_MAX && (exponent > short_walk || exponent < -short_walk) &&
            exponent <= bounded_steps && exponent >= -bounded_steps && bounded_scale(value, exponent, result))
            return result;
    }
    return static_cast<T>(scale(value, exponent));
}

// Ten to the n for n <= 19, exactly, and the largest number that can be
// multiplied by it in 64 bits.
struct ExactPowers {
    std::uint64_t power[20];
    std::uint64_t limit[20];
};
constexpr ExactPowers exact = [] {
    ExactPowers e{};
    std::uint64_t p = 1;
    for (unsigned n = 0; n < 20; ++n, p *= 10) {
        e.power[n] = p;
        e.limit[n] = UINT64_MAX / p;
    }
    return e;
}();

// The digits' value (exact, in 64 bits) times ten to the exponent, as scale
// would give it and T would round it.
template<class T>
T scale_exact(std::uint64_t digits, long long exponent)
{
    if (digits == 0 || exponent == 0)
        return static_cast<T>(static_cast<long double>(digits));
    if (exponent > span)
        return std::numeric_limits<T>::infinity();
    if (exponent < -span)
        return 0;
    long double value;
    if (exponent > 0) {
        // Products that fit in 64 bits are exact.
        unsigned k = exponent < 19 ? static_cast<unsigned>(exponent) : 19u;
        while (digits > exact.limit[k])
            --k;
        digits *= exact.power[k];
        exponent -= k;
        value = static_cast<long double>(digits);
    } else {
        // Dividing a multiple of five by ten is exact: a fifth, halved.
        unsigned halvings = 0;
        while (exponent < 0 && digits % 5 == 0) {
            digits /= 5;
            ++halvings;
            ++exponent;
        }
        value = static_cast<long double>(digits) / static_cast<long double>(std::uint64_t(1) << halvings);
    }
    return finish_scale<T>(value, exponent);
}

using Ten = std::integral_constant<std::uint64_t, 10>;

constexpr std::uint64_t max_block = 99999999;

// The value of eight decimal digits at text, or a value above max_block when
// one of the bytes is not a digit; a few multiplications for all eight.
std::uint64_t eight_digits(const char *text)
{
    std::uint64_t bytes;
    std::memcpy(&bytes, text, 8);
    if constexpr (std::endian::native != std::endian::little)
        bytes = __builtin_bswap64(bytes);
    // Each byte 0x30-0x39: high half 3, and still 3 after adding 6.
    constexpr std::uint64_t high = 0xF0F0F0F0F0F0F0F0, threes = 0x3030303030303030;
    if ((bytes & high) != threes || ((bytes + 0x0606060606060606) & high) != threes)
        return max_block + 1;
    // Pairs, then fours, then the eight, the first digit in the lowest byte.
    std::uint64_t v = bytes - threes;
    v = (v * 10) + (v >> 8);
    v = (((v & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
         (((v >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >> 32;
    return v & 0xFFFFFFFF;
}

} // namespace

template<class T>
T parse_integer(std::string_view text, const Fmt &fmt)
{
    const std::size_t n = text.size();
    if (n == 0)
        fail("conversion of '' to integer");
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

    // The magnitude stays within T's maximum, so a signed T's most negative
    // value counts as an overflow. Types narrower than 64 bits are summed
    // in 64 bits and compared, which keeps the multiplications off the
    // overflow test's path.
    const auto overflow = [&] {
        fail("conversion of '%s' to %d-bit integer", text, static_cast<int>(sizeof(T) * CHAR_BIT));
    };
    // Decimal digits need no letter test.
    const auto digit = [&](char ch) {
        const unsigned decimal = static_cast<unsigned>(static_cast<unsigned char>(ch)) - '0';
        const int d = decimal < 10 ? static_cast<int>(decimal) : digit_value(ch);
        if (d >= base)
            fail("conversion of '%s' to integer (base-%d)", text, base);
        return d;
    };
    T value = 0;
    if constexpr (sizeof(T) < sizeof(std::uint64_t)) {
        // Base 10, the usual one, multiplies by a constant.
        const auto sum = [&](auto b) {
            constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
            std::uint64_t s = 0;
            if constexpr (std::is_same_v<decltype(b), Ten>) {
                // The value before a block is at most 2^32, so eight more
                // digits cannot wrap.
                for (std::uint64_t block; n - i >= 8 && (block = eight_digits(text.data() + i)) <= max_block;
                     i += 8) {
                    s = s * 100000000 + block;
                    if (s > max)
                        overflow();
                }
            }
            for (; i < n; ++i) {
                s = s * b + static_cast<std::uint64_t>(digit(text[i]));
                if (s > max)
                    overflow();
            }
            return static_cast<T>(s);
        };
        value = base == 10 ? sum(Ten()) : sum(std::uint64_t(base));
    } else {
        for (; i < n; ++i) {
            const int d = digit(text[i]);
            if (__builtin_mul_overflow(value, base, &value) || __builtin_add_overflow(value, d, &value))
                overflow();
        }
    }
    return negative ? static_cast<T>(-value) : value;
}

template<class T>
T parse_float(std::string_view text)
{
    const std::size_t n = text.size();
    if (n == 0)
        fail("conversion of '' to floating-point");
    std::size_t i = 0;
    const bool negative = text[0] == '-';
    if (negative || text[0] == '+') {
        if (++i == n)
            fail("conversion of '%s' to floating-point", text);
    }

    // value × 10 + digit is exact in long double while the sum fits in 64
    // bits, so the digits are summed in an integer until it would not.
    std::uint64_t digits = 0;
    long double value = 0;
    bool wide = false;
    // Wider than the int exponent, so that fraction digits added to the
    // largest exponent cannot overflow.
    long long exponent = 0;
    bool point = false;
    for (; i < n; ++i) {
        const char ch = text[i];
        if (ch >= '0' && ch <= '9') {
            const unsigned d = static_cast<unsigned>(ch - '0');
            std::uint64_t next;
            if (wide) {
                value = value * 10 + d;
            } else if (__builtin_mul_overflow(digits, 10u, &next) || __builtin_add_overflow(next, d, &next)) {
                wide = true;
                value = static_cast<long double>(digits) * 10 + d;
            } else {
                digits = next;
            }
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

    // A wide value is at least 2^64, or infinite.
    const T result = wide ? finish_scale<T>(value, exponent) : scale_exact<T>(digits, exponent);
    return negative ? -result : result;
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
