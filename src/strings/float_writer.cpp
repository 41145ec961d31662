// Floating-point writers: the engine's own digit generation in 80-bit
// extended precision. The value is scaled to one digit before the point by
// repeated multiplication, half a unit of the last written digit is added,
// and digits are peeled off by truncation. The texts therefore do not depend
// on the C library, but digits beyond what long double resolves (about 19
// significant ones) are not the exact decimal expansion of the value.
#include "strings/lexical.h"

#include "strings/put_digits.h"
#include "strings/scratch_buffer.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

namespace Orv {

namespace {

// Infinity and NaN: never zero-filled, and padded with spaces in front
// whatever the alignment says.
void write_special(LexicalConverter &c, char sign, bool nan)
{
    const Fmt &f = c.get_fmt();
    std::string text;
    if (sign)
        text += sign;
    if (nan)
        text += f.uppercase ? "NAN" : "nan";
    else
        text += f.uppercase ? "INF" : "inf";
    if (text.size() < f.width)
        text.insert(0, f.width - text.size(), ' ');
    c.result(text);
}

// powl(10, n) for the rounding term. The library call costs more than the
// rest of a short conversion, so the common ones are asked once and kept.
long double rounding_power(std::size_t n)
{
    static const auto table = [] {
        std::array<long double, 40> t;
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = powl(10, static_cast<long double>(i));
        return t;
    }();
    return n < table.size() ? table[n] : powl(10, static_cast<long double>(n));
}

// Ten to the k as the scaling builds it: each entry the previous one times
// ten, rounded. Searching these gives what stepping through them gives; the
// table covers every float and double, long double goes on step by step.
constexpr int table_size = 400;

const long double *stepped_powers()
{
    static const auto table = [] {
        std::array<long double, table_size> t;
        t[0] = 1;
        for (int k = 1; k < table_size; ++k)
            t[k] = t[k - 1] * 10;
        return t;
    }();
    return table.data();
}

long double ten_to(int k)
{
    if (k < table_size)
        return stepped_powers()[k];
    long double p = stepped_powers()[table_size - 1];
    for (int i = table_size - 1; i < k; ++i)
        p *= 10;
    return p;
}

// For a >= 10: the largest e with ten_to(e) <= a.
int decimal_exponent(long double a)
{
    const long double *p = stepped_powers();
    if (a < p[table_size - 1])
        return static_cast<int>(std::upper_bound(p + 1, p + table_size, a) - p) - 1;
    int e = table_size - 1;
    for (long double q = p[e]; a >= q * 10; q *= 10)
        ++e;
    return e;
}

// For 0 < a < 1: the smallest k with a × ten_to(k) >= 1 (stored into m). Far
// below about 1e-4932 (long double only) the factor would overflow: the
// factor reached so far is folded into the value and the count goes on.
int raise_to_one(long double a, long double &m)
{
    const long double *p = stepped_powers();
    if (a * p[table_size - 1] >= 1) {
        const long double *k = std::partition_point(p + 1, p + table_size,
                                                    [a](long double s) { return a * s < 1; });
        m = a * *k;
        return static_cast<int>(k - p);
    }
    int k = table_size - 1;
    long double base = a;
    long double s = p[k];
    do {
        if (s > LDBL_MAX / 10) {
            base *= s;
            s = 1;
        }
        s *= 10;
        ++k;
        m = base * s;
    } while (m < 1);
    return k;
}

void write_float(LexicalConverter &c, long double value)
{
    const Fmt &f = c.get_fmt();
    if (f.type == Fmt::CHAR)
        throw format_mismatch("floating-point conversion with character format");

    const long double a = std::fabs(value);
    // Negative zero and NaNs compare as not below zero: they get no '-'.
    const char sign = value < 0 ? '-' : f.showpos ? '+' : '\0';
    if (!(a + a > a) && value != 0) {
        write_special(c, sign, std::isnan(value));
        return;
    }

    // Scale to one digit before the point: a is about m times ten to the e.
    long double m = a;
    int e = 0;
    std::size_t intdigits = 1;
    if (a >= 10) {
        e = decimal_exponent(a);
        m = a / ten_to(e);
        intdigits = static_cast<std::size_t>(e) + 1;
    } else if (f.floatmode != Fmt::FIXED && value != 0 && a < 1) {
        e = -raise_to_one(a, m);
    }

    // Layout; the choice of the exponent form is made before rounding.
    std::size_t total = 0;
    std::size_t lead = 0;
    bool expform = false;
    const std::size_t prec = f.precision;
    const long long P = prec == 0 ? 1 : static_cast<long long>(prec);
    switch (f.floatmode) {
    case Fmt::FIXED:
        total = prec + intdigits;
        break;
    case Fmt::SCIENTIFIC:
        total = prec + 1;
        intdigits = 1;
        expform = true;
        break;
    default:
        total = static_cast<std::size_t>(P);
        expform = e < -4 || e >= P;
        if (expform) {
            intdigits = 1;
        } else if (e >= 0) {
            intdigits = static_cast<std::size_t>(e) + 1;
        } else {
            intdigits = 1;
            lead = static_cast<std::size_t>(-e);
        }
        break;
    }

    // Half a unit of the last digit; leading zeros are not positions here.
    m += 5 / rounding_power(total);
    if (m >= 10) {
        m /= 10;
        switch (f.floatmode) {
        case Fmt::FIXED:
            ++intdigits;
            ++total;
            break;
        case Fmt::SCIENTIFIC:
            ++e;
            break;
        default:
            if (e + 1 == P) {
                expform = true;
                e = static_cast<int>(P);
                intdigits = 1;
            } else if (expform) {
                ++e;
            } else if (lead > 0) {
                --lead;
            } else {
                ++intdigits;
            }
            break;
        }
    }
    total += lead;

    // Sign, mantissa (with point), and exponent letter, sign and up to four
    // digits fit in total + 8; zero fill never goes beyond the width.
    ScratchBuffer buf(std::max<std::size_t>(total + 8, f.width));
    char *const end = buf.end();

    char exp_text[8];
    char *const exp_end = exp_text + sizeof exp_text;
    char *exp_begin = exp_end;
    if (expform) {
        Fmt ef;
        ef.width = 3;
        ef.fill = '0';
        ef.showpos = true;
        exp_begin = put_digits(e, ef, exp_end);
        *--exp_begin = f.uppercase ? 'E' : 'e';
    }
    const std::size_t exp_len = static_cast<std::size_t>(exp_end - exp_begin);

    const bool point = intdigits < total;
    const std::size_t mant_len = total + (point || f.showpoint ? 1 : 0);
    char *const mant_begin = end - exp_len - mant_len;
    char *q = mant_begin;
    for (std::size_t i = 0; i < total; ++i) {
        if (i == intdigits)
            *q++ = '.';
        if (lead > 0) {
            *q++ = '0';
            --lead;
        } else {
            // m stays below ten; the clamp only guards the character.
            const int d = std::min(static_cast<int>(m), 9);
            *q++ = static_cast<char>('0' + d);
            m = (m - d) * 10;
        }
    }
    if (!f.showpoint && f.floatmode == Fmt::AUTOFLOAT && point) {
        while (q[-1] == '0')
            --q;
        if (q[-1] == '.')
            --q;
    } else if (f.showpoint && !point) {
        *q++ = '.';
    }
    // The shortened mantissa moves up against the exponent, which keeps the
    // room in front for the zero fill.
    char *p = end - exp_len - (q - mant_begin);
    std::memmove(p, mant_begin, static_cast<std::size_t>(q - mant_begin));
    std::memcpy(end - exp_len, exp_begin, exp_len);

    if (f.fill == '0') {
        std::size_t len = static_cast<std::size_t>(end - p) + (sign ? 1 : 0);
        for (; len < f.width; ++len)
            *--p = '0';
    }
    if (sign)
        *--p = sign;
    c.result(p, end);
}

} // namespace

void operator<<(LexicalConverter &c, float v) { write_float(c, v); }
void operator<<(LexicalConverter &c, double v) { write_float(c, v); }
void operator<<(LexicalConverter &c, long double v) { write_float(c, v); }

} // namespace Orv
