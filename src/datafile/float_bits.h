#pragma once

#include <cstdint>

namespace Orv::DataFile {

// A real of the binary form taken apart. A width w has e exponent bits,
// e = trunc(ln(w) * 4.3281 - 7), and m = w - e - 1 fraction bits, so 16, 32
// and 64 bits are the IEEE half, single and double layouts. Widths from 8
// to 64 bits are served; within them every finite value converts to a
// double exactly.
struct FloatBits {
    static constexpr unsigned min_width = 8;
    static constexpr unsigned max_width = 64;

    bool sign = false;
    bool infinity = false;
    int exponent = 0;           // unbiased
    std::uint64_t mantissa = 0; // leading 1 at bit 63; 0 for zero

    static unsigned exponent_bits(unsigned width);
    static unsigned fraction_bits(unsigned width) { return width - exponent_bits(width) - 1; }

    // Splits the low bits of a w-bit real; any bit above the fraction and
    // exponent is the sign. An all-ones exponent is an infinity (a NaN's
    // fraction is dropped), a zero one +0.0 (subnormals and -0.0 too).
    static FloatBits decompose(std::uint64_t bits, unsigned width)
    {
        return decompose(bits, width, exponent_bits(width));
    }
    // The same with the width's exponent_bits worked out already.
    static FloatBits decompose(std::uint64_t bits, unsigned width, unsigned exponent_bits);

    double to_double() const;
};

} // namespace Orv::DataFile
