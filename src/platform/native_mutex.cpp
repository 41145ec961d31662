/*
 * Wraps one pthread mutex with default attributes; each method forwards to its pthread call, and
 * only trylock reports the result.
 */
#include "platform/native_mutex.h"

namespace Orv::Platform {

NativeMutex::NativeMutex()
{
    pthread_mutex_init(&mutex, nullptr);
}

NativeMutex::~NativeMutex()
{
    pthread_mutex_destroy(&mutex);
}

void NativeMutex::lock()
{
    pthread_mutex_lock(&mutex);
}

bool NativeMutex::trylock()
{
    return pthread_mutex_trylock(&mutex) == 0;
}

void NativeMutex::unlock()
{
    pthread_mutex_unlock(&mutex);
}

} // namespace Orv::Platform
