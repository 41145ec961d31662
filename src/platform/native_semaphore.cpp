/*
 * Builds a counting semaphore from a NativeMutex, a condition variable and a count guarded by that
 * mutex. release raises the count and wakes one waiter. Both waits sleep on the condition until
 * the count is positive, then take one. A failure during set-up is kept in setup_error and
 * returned before the mutex or the condition is touched.
 */
#include "platform/native_semaphore.h"

#include <cerrno>
#include <ctime>

namespace Orv::Platform {

namespace {

// Unlocks also when a cancelled thread unwinds out of a wait.
class Guard {
public:
    explicit Guard(NativeMutex &m): m(m) { m.lock(); }
    ~Guard() { m.unlock(); }
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;

private:
    NativeMutex &m;
};

} // namespace

NativeSemaphore::NativeSemaphore(unsigned maximum): maximum(maximum)
{
    if (maximum == 0)
        setup_error = EINVAL;
    // Timed waits measure against the monotonic clock, so that a change of
    // the wall clock neither shortens nor stretches them.
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    // Only the first failure is kept, so a refused maximum outranks a failed condition.
    if (int error = pthread_cond_init(&cond, &attr); error && !setup_error)
        setup_error = error;
    pthread_condattr_destroy(&attr);
}

NativeSemaphore::~NativeSemaphore()
{
    pthread_cond_destroy(&cond);
}

int NativeSemaphore::release()
{
    if (setup_error)
        return setup_error;
    Guard guard(mutex);
    if (count >= maximum)
        return EOVERFLOW;
    ++count;
    pthread_cond_signal(&cond);
    return 0;
}

int NativeSemaphore::wait()
{
    if (setup_error)
        return setup_error;
    Guard guard(mutex);
    int error = 0;
    // The count is checked again after every wakeup, because a wakeup can be spurious or another
    // waiter may have taken the count first.
    while (count == 0 && !error)
        error = pthread_cond_wait(&cond, &mutex.mutex);
    if (!error)
        --count;
    return error;
}

int NativeSemaphore::wait(long milliseconds)
{
    if (setup_error)
        return setup_error;
    // Deadline on the monotonic clock, the one the condition measures against. For example, now 5
    // s 900000000 ns plus 250 ms gives 6 s 150000000 ns after the carry below.
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += (milliseconds % 1000) * 1000000;
    if (deadline.tv_nsec >= 1000000000) {
        deadline.tv_nsec -= 1000000000;
        ++deadline.tv_sec;
    }
    Guard guard(mutex);
    int error = 0;
    // ETIMEDOUT ends the loop and leaves the count unchanged.
    while (count == 0 && !error)
        error = pthread_cond_timedwait(&cond, &mutex.mutex, &deadline);
    if (!error)
        --count;
    return error;
}

} // namespace Orv::Platform
