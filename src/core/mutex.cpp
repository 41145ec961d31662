/*
 * Forwards lock, trylock and unlock to a platform mutex that each Mutex owns and frees with
 * itself.
 */
#include "core/mutex.h"

#include "platform/native_mutex.h"

namespace Orv {

Mutex::Mutex(): mutex(std::make_unique<Platform::NativeMutex>())
{
}

Mutex::~Mutex() = default;

void Mutex::lock()
{
    mutex->lock();
}

bool Mutex::trylock()
{
    return mutex->trylock();
}

void Mutex::unlock()
{
    mutex->unlock();
}

} // namespace Orv
