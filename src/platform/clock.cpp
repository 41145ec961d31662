/*
 * Reads CLOCK_REALTIME and sleeps with nanosleep, resuming with the time left when a signal
 * interrupts it.
 */
#include "platform/clock.h"

#include <cerrno>
#include <sched.h>

namespace Orv::Platform {

FileTime realtime()
{
    FileTime t;
    clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

void sleep_milliseconds(long milliseconds)
{
    if (milliseconds <= 0) {
        sched_yield();
        return;
    }
    // For example, 2500 ms gives 2 s and 500000000 ns.
    timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000};
    while (nanosleep(&left, &left) == -1 && errno == EINTR) {
    }
}

} // namespace Orv::Platform
