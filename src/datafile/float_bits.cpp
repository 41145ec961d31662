/*
 * Takes apart reals of any width from 8 to 64 bits into a sign, an unbiased exponent and a 64-bit
 * mantissa, then packs them into IEEE doubles. exponent_bits decides how a width splits into
 * fields, decompose uses that split, and to_double rebuilds the value.
 */
#include "datafile/float_bits.h"

#include <array>
#include <bit>
#include <cmath>
#include <limits>

namespace Orv::DataFile {

unsigned FloatBits::exponent_bits(unsigned width)
{
    // Worked out once per width served: every real read needs it.
    static const auto table = [] {
        std::array<unsigned char, max_width + 1> table{};
        for (unsigned w = min_width; w <= max_width; ++w)
            table[w] = static_cast<unsigned char>(std::log(static_cast<double>(w)) * 4.3281 - 7);
        return table;
    }();
    if (width >= min_width && width <= max_width)
        return table[width];
    // A width outside the table gets the same formula, worked out anew on every call.
    return static_cast<unsigned>(std::log(static_cast<double>(width)) * 4.3281 - 7);
}

FloatBits FloatBits::decompose(std::uint64_t bits, unsigned width, unsigned e)
{
    // For width 32 with e = 8, m = 23.
    const unsigned m = width - e - 1;
    const std::uint64_t exponent_field = (bits >> m) & ((std::uint64_t(1) << e) - 1);
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << m) - 1);

    FloatBits value;
    // A zero exponent field returns the default value before the sign is read, so subnormals and
    // -0 become +0.0.
    if (exponent_field == 0)
        return value;
    // Any set bit above the exponent field sets the sign.
    value.sign = (bits >> (e + m)) != 0;
    if (exponent_field == (std::uint64_t(1) << e) - 1) {
        value.infinity = true;
        return value;
    }
    // The bias is 2^(e-1) - 1, which is 127 for e = 8, so a field of 128 gives exponent 1.
    value.exponent = static_cast<int>(exponent_field) - ((1 << (e - 1)) - 1);
    // The implicit leading 1 goes to bit 63, with the fraction left-aligned beneath it.
    value.mantissa = (std::uint64_t(1) << 63) | (fraction << (63 - m));
    return value;
}

double FloatBits::to_double() const
{
    if (infinity)
        return sign ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (mantissa == 0)
        return 0.0;
    // Rebiases by 1023, drops the implicit bit with the shift and mask, and keeps the top 52
    // fraction bits.
    const std::uint64_t bits = (std::uint64_t(sign) << 63) |
                               (std::uint64_t(exponent + 1023) << 52) |
                               ((mantissa >> 11) & ((std::uint64_t(1) << 52) - 1));
    return std::bit_cast<double>(bits);
}

} // namespace Orv::DataFile
