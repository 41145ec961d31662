#pragma once
// The one integer digit routine of the writers: sign, base prefix, zero fill
// and digits, written backwards so that no length has to be known first.

#include "strings/fmt.h"

#include <cstddef>
#include <type_traits>

namespace Orv {

// Writes the text of value under f (all but the conversion's CHAR type and the
// padding that LexicalConverter::result adds) backwards ending just before
// end, and returns its start. The caller's buffer must hold the larger of the
// conversion's width and the bits of T plus 3 (base 2, sign and a two-character
// prefix).
template<class T>
char *put_digits(T value, const Fmt &f, char *end)
{
    using U = std::make_unsigned_t<T>;
    char *p = end;

    bool negative = false;
    U mag = static_cast<U>(value);
    if constexpr (std::is_signed_v<T>) {
        if (value < 0) {
            negative = true;
            mag = static_cast<U>(U(0) - mag);
        }
    }

    const unsigned base = f.base == 0 ? 10u : static_cast<unsigned>(f.base);
    const char *digits = f.uppercase ? "0123456789ABCDEF" : "0123456789abcdef";
    if (mag == 0) {
        *--p = '0';
    } else if (base == 10) {
        while (mag) {
            *--p = static_cast<char>('0' + mag % 10);
            mag /= 10;
        }
    } else {
        while (mag) {
            *--p = digits[mag % base];
            mag /= base;
        }
    }

    const char sign = negative ? '-' : f.showpos ? '+' : '\0';
    if (f.fill == '0') {
        std::size_t prefix = 0;
        if (f.showbase && base != 10)
            prefix = f.base == 8 ? 1 : 2;
        std::size_t count = (sign ? 1 : 0) + prefix + static_cast<std::size_t>(end - p);
        for (; count < f.width; ++count)
            *--p = '0';
    }
    if (value != 0 && f.showbase) {
        if (f.base == 2) {
            *--p = f.uppercase ? 'B' : 'b';
            *--p = '0';
        } else if (f.base == 16) {
            *--p = f.uppercase ? 'X' : 'x';
            *--p = '0';
        } else if (f.base == 8) {
            *--p = '0';
        }
    }
    if (sign)
        *--p = sign;
    return p;
}

} // namespace Orv
