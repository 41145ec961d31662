#pragma once
// A non-recursive lock between threads (POSIX mutex).

#include <pthread.h>

namespace Orv::Platform {

class NativeMutex {
public:
    NativeMutex();
    NativeMutex(const NativeMutex &) = delete;
    NativeMutex &operator=(const NativeMutex &) = delete;
    ~NativeMutex();

    void lock();
    // True when the lock was taken without waiting.
    bool trylock();
    void unlock();

private:
    friend class NativeSemaphore;
    pthread_mutex_t mutex;
};

} // namespace Orv::Platform
