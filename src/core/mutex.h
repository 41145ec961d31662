#pragma once
// A lock between threads. Not recursive: the owner must not lock it again,
// and unlock comes from the thread that locked.

#include "core/noncopyable.h"

#include <memory>

namespace Orv {

namespace Platform {
class NativeMutex;
}

class Mutex: public NonCopyable {
public:
    Mutex();
    ~Mutex();

    void lock();
    // True when the lock was taken without waiting.
    bool trylock();
    void unlock();

private:
    std::unique_ptr<Platform::NativeMutex> mutex;
};

} // namespace Orv
