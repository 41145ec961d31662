#pragma once
// A counting semaphore with a maximum count, built from a mutex, a condition
// variable and a counter. Every call returns 0 or an errno code; a semaphore
// whose set-up failed returns that failure from every call.

#include "platform/native_mutex.h"

#include <pthread.h>

namespace Orv::Platform {

class NativeSemaphore {
public:
    // Count 0; a maximum of 0 is refused (EINVAL).
    explicit NativeSemaphore(unsigned maximum);
    NativeSemaphore(const NativeSemaphore &) = delete;
    NativeSemaphore &operator=(const NativeSemaphore &) = delete;
    ~NativeSemaphore();

    // Raises the count by one; EOVERFLOW (count unchanged) at the maximum.
    int release();
    // Takes one, waiting as long as it takes.
    int wait();
    // Takes one, waiting at most the given milliseconds; ETIMEDOUT when the
    // time ran out first.
    int wait(long milliseconds);

private:
    NativeMutex mutex;
    pthread_cond_t cond;
    unsigned count = 0;
    unsigned maximum;
    int setup_error = 0;
};

} // namespace Orv::Platform
