#pragma once
// A signed duration in whole microseconds, the engine's one unit of time
// spans, with its constants and its text form.

#include "strings/lexical.h"

#include <compare>
#include <cstdint>
#include <type_traits>

namespace Orv::Time {

class TimeDelta {
public:
    constexpr TimeDelta() = default;
    explicit constexpr TimeDelta(std::int64_t usec): usec(usec) {}

    // The count of microseconds.
    constexpr std::int64_t raw() const { return usec; }

    constexpr TimeDelta operator-() const { return TimeDelta(-usec); }
    constexpr TimeDelta &operator+=(TimeDelta d) { usec += d.usec; return *this; }
    constexpr TimeDelta &operator-=(TimeDelta d) { usec -= d.usec; return *this; }

    friend constexpr TimeDelta operator+(TimeDelta a, TimeDelta b) { return TimeDelta(a.usec + b.usec); }
    friend constexpr TimeDelta operator-(TimeDelta a, TimeDelta b) { return TimeDelta(a.usec - b.usec); }
    // The ratio of two durations.
    friend constexpr double operator/(TimeDelta a, TimeDelta b)
    {
        return static_cast<double>(a.usec) / static_cast<double>(b.usec);
    }
    friend constexpr auto operator<=>(TimeDelta, TimeDelta) = default;

private:
    std::int64_t usec = 0;
};

namespace Detail {

// Scaling computes in the factor's own type: a float factor works in single
// precision. Integer factors compute in 64 bits.
template<class T>
using ScaleType = std::conditional_t<std::is_floating_point_v<T>, T, std::int64_t>;

} // namespace Detail

// Scaling truncates toward zero to whole microseconds.
template<class T>
    requires std::is_arithmetic_v<T>
constexpr TimeDelta operator*(TimeDelta d, T f)
{
    using S = Detail::ScaleType<T>;
    return TimeDelta(static_cast<std::int64_t>(static_cast<S>(d.raw()) * static_cast<S>(f)));
}

template<class T>
    requires std::is_arithmetic_v<T>
constexpr TimeDelta operator*(T f, TimeDelta d)
{
    return d * f;
}

template<class T>
    requires std::is_arithmetic_v<T>
constexpr TimeDelta operator/(TimeDelta d, T f)
{
    using S = Detail::ScaleType<T>;
    return TimeDelta(static_cast<std::int64_t>(static_cast<S>(d.raw()) / static_cast<S>(f)));
}

template<class T>
    requires std::is_arithmetic_v<T>
constexpr TimeDelta &operator*=(TimeDelta &d, T f)
{
    return d = d * f;
}

template<class T>
    requires std::is_arithmetic_v<T>
constexpr TimeDelta &operator/=(TimeDelta &d, T f)
{
    return d = d / f;
}

inline constexpr TimeDelta zero{0};
inline constexpr TimeDelta usec{1};
inline constexpr TimeDelta msec{1000};
inline constexpr TimeDelta sec{1000000};
inline constexpr TimeDelta min{60000000};
inline constexpr TimeDelta hour{3600000000};
inline constexpr TimeDelta day{86400000000};
inline constexpr TimeDelta week{604800000000};

// The text of a duration: «0», «999µs», «1.500ms», «1.000001s», «1:30»,
// «1-01:02:03.500»; a negative one starts with '-'.
void operator<<(LexicalConverter &c, const TimeDelta &d);

} // namespace Orv::Time
