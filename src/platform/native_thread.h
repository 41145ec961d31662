#pragma once
// A thread of the operating system (POSIX threads). Every call returns 0 or
// an errno code.

#include <pthread.h>

namespace Orv::Platform {

class NativeThread {
public:
    using Entry = void (*)(void *);

    NativeThread() = default;
    NativeThread(const NativeThread &) = delete;
    NativeThread &operator=(const NativeThread &) = delete;
    // A thread still running is left to run on, detached.
    ~NativeThread();

    // Runs entry(arg) on a new thread with the default stack size.
    int start(Entry entry, void *arg);
    // Waits for the thread to end; at once when there is none or it was
    // already waited for.
    int join();
    // Asks the thread to stop at its next cancellation point (a sleep, a
    // wait, a blocking read) and waits for it to end.
    int cancel();

private:
    pthread_t id{};
    bool joinable = false;
};

} // namespace Orv::Platform
