#pragma once
// A counting semaphore: count 0 at construction, never above its maximum.

#include "core/noncopyable.h"
#include "core/time_delta.h"

#include <memory>

namespace Orv {

namespace Platform {
class NativeSemaphore;
}

class Semaphore: public NonCopyable {
public:
    // A maximum of 0 is refused at the first signal or wait.
    explicit Semaphore(unsigned limit);
    ~Semaphore();

    // Raises the count by one. Throws Orv::system_error "ReleaseSemaphore"
    // when the count is at its maximum.
    void signal();
    // Waits until the count is above zero and takes one. Throws
    // Orv::system_error "WaitForSingleObject" when the wait fails.
    void wait();
    // As wait(), giving up after the timeout (cut to whole milliseconds, not
    // negative): true when one was taken.
    bool wait(const Time::TimeDelta &timeout);

private:
    std::unique_ptr<Platform::NativeSemaphore> semaphore;
};

} // namespace Orv
