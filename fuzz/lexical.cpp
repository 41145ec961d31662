// The lexical readers of the built-in types. The first byte of the input
// chooses the type, the second the base (10, 0, 2, 8, 16) and the conversion's
// type (numeric, character, string); the rest is the text. A reader may
// only refuse with a lexical_error. What an integer reader accepts is
// checked against std::from_chars, what a real reader accepts against
// strtod within one unit in the last place.

#include "invariant.h"
#include "strings/lexical.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

namespace {

[[noreturn]] void broken(const char *what, const std::string &text)
{
    OrvFuzz::broken(std::string(what) + " for '" + text + "'");
}

template<class T>
std::optional<T> read(const std::string &text, const Orv::Fmt &fmt)
{
    try {
        return Orv::lexical_cast<T>(text, fmt);
    } catch (const Orv::lexical_error &) {
        return std::nullopt;
    }
}

// The reader's grammar for a base other than 0: a '+', or a '-' for signed
// types, then digits, the range reaching minus the maximum only.
template<class T>
std::optional<T> reference_integer(const std::string &text, int base)
{
    const char *begin = text.data();
    const char *end = begin + text.size();
    if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-')
        ++begin;
    T value{};
    const auto [ptr, ec] = std::from_chars(begin, end, value, base);
    if (ec != std::errc() || ptr != end || begin == end)
        return std::nullopt;
    if constexpr (std::is_signed_v<T>) {
        if (value == std::numeric_limits<T>::min())
            return std::nullopt;
    }
    return value;
}

template<class T>
void check_integer(const std::string &text, const Orv::Fmt &fmt)
{
    const std::optional<T> value = read<T>(text, fmt);
    if (fmt.base != 0 && value != reference_integer<T>(text, fmt.base))
        broken("integer reader differs from from_chars", text);
    Orv::Fmt decimal;
    decimal.type = Orv::Fmt::NUMERIC;
    if (value && read<T>(Orv::lexical_cast(*value, decimal), decimal) != value)
        broken("integer does not read back", text);
}

// Steps between two finite reals of the same sign, counted in their bits.
template<class T>
std::uint64_t ulps(T a, T b)
{
    using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    const Bits x = std::bit_cast<Bits>(std::fabs(a));
    const Bits y = std::bit_cast<Bits>(std::fabs(b));
    return x > y ? x - y : y - x;
}

// Reals take no base: the conversion is the default one.
template<class T>
void check_real(const std::string &text, const Orv::Fmt &)
{
    const std::optional<T> value = read<T>(text, Orv::Fmt());
    if (!value)
        return;
    if (std::isnan(*value))
        broken("real reader gave NaN", text);
    // A text of the common grammar that strtod reads whole, into a finite
    // value of the same sign.
    char *end = nullptr;
    errno = 0;
    const T reference = std::is_same_v<T, float> ? std::strtof(text.c_str(), &end)
                                                 : std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || text.size() > 400)
        return;
    if (std::signbit(reference) != std::signbit(*value) || !std::isfinite(reference))
        return;
    if (ulps(*value, reference) > 1)
        broken("real reader more than one unit off", text);
}

template<class T>
void check_reader(const std::string &text, const Orv::Fmt &fmt)
{
    read<T>(text, fmt);
}

// By the first byte of the input.
using Check = void (*)(const std::string &, const Orv::Fmt &);
const Check checks[16] = {
    check_reader<std::string>,          check_reader<bool>,
    check_reader<char>,                 check_integer<signed char>,
    check_integer<unsigned char>,       check_integer<short>,
    check_integer<unsigned short>,      check_integer<int>,
    check_integer<unsigned int>,        check_integer<long>,
    check_integer<unsigned long>,       check_integer<long long>,
    check_integer<unsigned long long>,  check_real<float>,
    check_real<double>,                 check_reader<long double>,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return -1;
    static const int bases[] = {10, 0, 2, 8, 16};
    Orv::Fmt fmt;
    fmt.base = bases[(data[1] & 7) % 5];
    fmt.type = static_cast<Orv::Fmt::Type>((data[1] >> 3 & 3) % 3);
    const std::string text(reinterpret_cast<const char *>(data) + 2, size - 2);
    checks[data[0] & 15](text, fmt);
    return 0;
}
