#pragma once
// The system's wall clock and sleeping.

#include <ctime>

namespace Orv::Platform {

// A point of the wall clock: seconds and nanoseconds since 1970-01-01
// 00:00:00 UTC, as the clock and file status give it.
using FileTime = timespec;

// The wall clock (CLOCK_REALTIME) now.
FileTime realtime();

// Suspends the calling thread for the given milliseconds; 0 or less only
// yields the processor to other threads.
void sleep_milliseconds(long milliseconds);

} // namespace Orv::Platform
