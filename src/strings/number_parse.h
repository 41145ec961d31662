#pragma once
// Strict parsing of one number literal, the core of the lexical readers.
//
// The whole text must be the literal: no white space, nothing behind it.
// Failures throw lexical_error naming the text; nothing is allocated
// otherwise. Instantiated for the built-in integer and real types.

#include "strings/fmt.h"

#include <string_view>

namespace Orv {

// An optional sign ('-' only for signed T) and digits in fmt.base; base 0
// takes "0x" and "0b" prefixes and a leading '0' as bases 16, 2 and 8.
// Accepts the range from minus T's maximum to its maximum.
template<class T>
T parse_integer(std::string_view text, const Fmt &fmt);

// An optional sign, decimal digits with at most one point, and an optional
// exponent ('e' or 'E' and an int). Accumulated in long double, scaled by one
// multiplication or division by ten per unit of the exponent, and rounded to
// T once at the end. Out of range gives infinity or zero; no infinity, NaN or
// hexadecimal literal is accepted. The result is always that of the steps,
// but a float or double is usually settled without taking them one by one.
template<class T>
T parse_float(std::string_view text);

} // namespace Orv
