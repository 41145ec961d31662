/*
 * Tests Orv::Time. TimeDelta is a signed count of microseconds, and TimeStamp counts microseconds
 * from the same epoch as std::chrono::system_clock. The cases cover text output, scaling and mixed
 * arithmetic, conversion from the platform FileTime, and the millisecond rounding used by sleep.
 */
#include "core/time.h"

#include "strings/format.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>

namespace {

using Orv::Time::TimeDelta;
using Orv::Time::TimeStamp;
namespace T = Orv::Time;

TEST(TimeDelta, Text)
{
    struct Case {
        std::int64_t usec;
        const char *text;
    };
    // Below a minute the text uses µs, ms or s. A fraction shows three digits when it is whole
    // milliseconds and six otherwise, so 1.500s but 1.000001s. From a minute on it becomes m:ss,
    // then h:mm:ss, then days-hh:mm:ss, with the same fraction rule; days are never grouped into
    // weeks.
    const Case cases[] = {
        {0, "0"},
        {1, "1µs"},
        {999, "999µs"},
        {1000, "1ms"},
        {1500, "1.500ms"},
        {1001, "1.001ms"},
        {-1500, "-1.500ms"},
        {999999, "999.999ms"},
        {1000000, "1s"},
        {1500000, "1.500s"},
        {1000001, "1.000001s"},
        {59999999, "59.999999s"},
        {60000000, "1:00"},
        {90000000, "1:30"},
        {60000500, "1:00.000500"},
        {3600000000, "1:00:00"},
        {3600000000 + 1000, "1:00:00.001"},
        {86400000000, "1-00:00:00"},
        {86400000000 + 3600000000 + 2 * 60000000 + 3500000, "1-01:02:03.500"},
        {-90000000, "-1:30"},
        {8 * 604800000000, "56-00:00:00"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(Orv::lexical_cast(TimeDelta(c.usec)), c.text) << c.usec;
}

TEST(TimeDelta, TextExtremesAndWidth)
{
    const auto lowest = std::numeric_limits<std::int64_t>::min();
    // The most negative value, whose magnitude no int64 can hold, still prints in full.
    EXPECT_EQ(Orv::lexical_cast(TimeDelta(lowest)), "-106751991-04:00:54.775808");
    // The width and alignment flags of format pad the whole text.
    EXPECT_EQ(Orv::format("[%8s]", T::msec * 3), "[     3ms]");
    EXPECT_EQ(Orv::format("[%-6s]", T::sec), "[1s    ]");
}

TEST(TimeDelta, Constants)
{
    EXPECT_EQ(T::zero.raw(), 0);
    EXPECT_EQ(T::usec.raw(), 1);
    EXPECT_EQ(T::msec.raw(), 1000);
    EXPECT_EQ(T::sec.raw(), 1000000);
    EXPECT_EQ(T::min.raw(), 60000000);
    EXPECT_EQ(T::hour.raw(), 3600000000);
    EXPECT_EQ(T::day.raw(), 86400000000);
    EXPECT_EQ(T::week.raw(), 604800000000);
    EXPECT_EQ(TimeDelta().raw(), 0);
    EXPECT_EQ(TimeStamp().raw(), 0);
}

TEST(TimeDelta, Arithmetic)
{
    // Scaling computes in the factor's type and truncates toward zero.
    EXPECT_EQ((T::sec / 60.0f).raw(), 16666);
    // 1000000 / 60 is 16666.67, cut to 16666; negative results are also cut toward zero.
    EXPECT_EQ((T::sec / 60.0).raw(), 16666);
    EXPECT_EQ((-T::sec / 60.0).raw(), -16666);
    // Integer factors divide in integers: 1000000 / 7 = 142857.
    EXPECT_EQ((T::sec / 7).raw(), 142857);
    EXPECT_EQ((-T::sec / 7).raw(), -142857);
    EXPECT_EQ((T::msec * 1.5f).raw(), 1500);
    EXPECT_EQ((2 * T::hour).raw(), 7200000000);
    // Single precision loses the last microseconds of a large duration.
    EXPECT_EQ((TimeDelta(16777217) * 1.0f).raw(), 16777216);
    EXPECT_EQ((TimeDelta(16777217) * 1.0).raw(), 16777217);

    // Dividing two deltas gives a plain double ratio.
    EXPECT_DOUBLE_EQ(T::sec / T::msec, 1000.0);
    EXPECT_DOUBLE_EQ(T::msec / T::sec, 0.001);
    EXPECT_EQ((T::sec - T::msec + T::usec).raw(), 999001);
    EXPECT_EQ((-T::sec).raw(), -1000000);

    // Trace: 1 s + 1 s = 2000000, minus 1000 is 1999000, doubled is 3998000, divided by 4 is
    // 999500.
    TimeDelta d = T::sec;
    d += T::sec;
    d -= T::msec;
    d *= 2;
    d /= 4.0;
    EXPECT_EQ(d.raw(), 999500);

    EXPECT_LT(-T::usec, T::zero);
    EXPECT_GT(T::usec, T::zero);
    EXPECT_LE(T::zero, T::zero);
    EXPECT_GE(T::min, T::sec * 60);
    EXPECT_EQ(T::min, T::sec * 60);
    EXPECT_NE(T::min, T::hour);
}

TEST(TimeStamp, Arithmetic)
{
    const TimeStamp a(5000000);
    // Adding a delta to a stamp gives a stamp; subtracting two stamps gives a delta, which is
    // negative when the first stamp is earlier.
    const TimeStamp b = a + T::sec;
    EXPECT_EQ(b.raw(), 6000000);
    EXPECT_EQ((b - a), T::sec);
    EXPECT_EQ((a - b), -T::sec);
    EXPECT_EQ((b - T::sec), a);
    EXPECT_EQ((T::sec + a), b);
    TimeStamp c = a;
    c += T::msec;
    c -= T::usec;
    // 5000000 + 1000 - 1 = 5000999.
    EXPECT_EQ(c.raw(), 5000999);
    EXPECT_LT(a, b);
    EXPECT_NE(a, b);
}

TEST(Time, FiletimeToTimestamp)
{
    struct Case {
        long sec;
        long nsec;
        std::int64_t usec;
    };
    // Nanoseconds are cut to whole microseconds, and negative seconds add their positive
    // nanoseconds: -1 s + 0.5 s = -500000.
    const Case cases[] = {
        {0, 0, 0},
        {0, 100, 0}, // one unit of the Windows file time still truncates
        {0, 999, 0},
        {0, 1000, 1},
        {1, 999999999, 1999999},
        {1700000000, 123456789, 1700000000123456},
        {-1, 500000000, -500000},
    };
    for (const Case &c: cases) {
        Orv::Platform::FileTime t{c.sec, c.nsec};
        EXPECT_EQ(T::filetime_to_timestamp(t).raw(), c.usec) << c.sec << " " << c.nsec;
    }
}

TEST(Time, NowFollowsTheSystemClock)
{
    using namespace std::chrono;
    // now must fall between two system clock readings taken around it, both in microseconds.
    const auto before = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const TimeStamp t = T::now();
    const auto after = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_LE(before, t.raw());
    EXPECT_LE(t.raw(), after);
}

TEST(Time, SleepCutsToWholeMilliseconds)
{
    // Detail::milliseconds cuts toward zero: 999 µs is 0 ms and 1999 µs is 1 ms.
    EXPECT_EQ(T::Detail::milliseconds(T::usec * 999), 0);
    EXPECT_EQ(T::Detail::milliseconds(T::usec * 1999), 1);
    EXPECT_EQ(T::Detail::milliseconds(T::sec * 3), 3000);
    EXPECT_EQ(T::Detail::milliseconds(T::zero), 0);
    // A sleep of 0 only yields; it must return.
    T::sleep(T::usec * 999);
    T::sleep(T::zero);
}

} // namespace
