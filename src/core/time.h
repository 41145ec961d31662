#pragma once
// The wall clock and sleeping, in the engine's time types.

#include "core/time_delta.h"
#include "core/time_stamp.h"
#include "platform/clock.h"

namespace Orv::Time {

// The wall clock now. Makes one clock read and allocates nothing.
TimeStamp now();

// Suspends the calling thread. The duration is cut to whole milliseconds: a
// sleep below one millisecond only yields the processor.
void sleep(const TimeDelta &d);

// A time as the clock and file status give it, truncated toward zero to
// whole microseconds.
TimeStamp filetime_to_timestamp(const Platform::FileTime &t);

namespace Detail {

// Whole milliseconds of a duration, truncated toward zero.
long milliseconds(const TimeDelta &d);

} // namespace Detail

} // namespace Orv::Time
