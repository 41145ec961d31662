#include "core/time.h"

#include "strings/format.h"

#include <cstdint>
#include <string>

namespace Orv::Time {

TimeStamp now()
{
    return filetime_to_timestamp(Platform::realtime());
}

void sleep(const TimeDelta &d)
{
    Platform::sleep_milliseconds(Detail::milliseconds(d));
}

TimeStamp filetime_to_timestamp(const Platform::FileTime &t)
{
    // The clock counts from the same epoch as TimeStamp: no offset to take
    // off. The nanoseconds are never negative, so only their part truncates.
    return TimeStamp(static_cast<std::int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000);
}

long Detail::milliseconds(const TimeDelta &d)
{
    return static_cast<long>(static_cast<double>(d.raw()) / static_cast<double>(msec.raw()));
}

namespace {

// Writes one of hours, minutes or seconds: nothing while no larger one was
// written and it is zero, else its count, behind the separator once a larger
// one was written.
void component(std::string &text, std::uint64_t &left, TimeDelta unit, char separator, bool &first)
{
    const auto u = static_cast<std::uint64_t>(unit.raw());
    const std::uint64_t count = left / u;
    left %= u;
    if (first) {
        if (count == 0)
            return;
        text += format("%d", count);
        first = false;
    } else {
        text += format("%c%02d", separator, count);
    }
}

} // namespace

void operator<<(LexicalConverter &c, const TimeDelta &d)
{
    std::string text;
    // The magnitude as unsigned, so that the most negative value has one.
    std::uint64_t left = static_cast<std::uint64_t>(d.raw());
    if (d.raw() < 0) {
        text = "-";
        left = 0 - left;
    }
    const std::uint64_t magnitude = left;
    const auto ms = static_cast<std::uint64_t>(msec.raw());
    if (left == 0) {
        text = "0";
    } else if (left < ms) {
        text += format("%dµs", left);
    } else if (left < static_cast<std::uint64_t>(sec.raw())) {
        text += format("%d", left / ms);
        if (left % ms)
            text += format(".%03d", left % ms);
        text += "ms";
    } else {
        bool first = true;
        const auto days = static_cast<std::uint64_t>(day.raw());
        if (left >= days) {
            text += format("%d", left / days);
            left %= days;
            first = false;
        }
        component(text, left, hour, '-', first);
        component(text, left, min, ':', first);
        component(text, left, sec, ':', first);
        if (left) {
            if (left % ms)
                text += format(".%06d", left);
            else
                text += format(".%03d", left / ms);
        }
        if (magnitude < static_cast<std::uint64_t>(min.raw()))
            text += "s";
    }
    c.result(text);
}

} // namespace Orv::Time
