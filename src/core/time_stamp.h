/*
 * A point in time kept as a signed count of microseconds. Its operators keep points and durations
 * apart: subtracting two stamps gives a TimeDelta, and only a TimeDelta moves a stamp, by shifting
 * the count. Comparison is by the count alone.
 */
#pragma once
// A point in time: signed microseconds since 1970-01-01 00:00:00 UTC.

#include "core/time_delta.h"

#include <compare>
#include <cstdint>

namespace Orv::Time {

class TimeStamp {
public:
    constexpr TimeStamp() = default;
    explicit constexpr TimeStamp(std::int64_t usec): usec(usec) {}

    // Microseconds since the epoch.
    constexpr std::int64_t raw() const { return usec; }

    constexpr TimeStamp &operator+=(TimeDelta d) { usec += d.raw(); return *this; }
    constexpr TimeStamp &operator-=(TimeDelta d) { usec -= d.raw(); return *this; }

    friend constexpr TimeDelta operator-(TimeStamp a, TimeStamp b) { return TimeDelta(a.usec - b.usec); }
    friend constexpr TimeStamp operator+(TimeStamp t, TimeDelta d) { return TimeStamp(t.usec + d.raw()); }
    friend constexpr TimeStamp operator+(TimeDelta d, TimeStamp t) { return t + d; }
    friend constexpr TimeStamp operator-(TimeStamp t, TimeDelta d) { return TimeStamp(t.usec - d.raw()); }
    friend constexpr auto operator<=>(TimeStamp, TimeStamp) = default;

private:
    // Zero by default, the epoch itself.
    std::int64_t usec = 0;
};

} // namespace Orv::Time
