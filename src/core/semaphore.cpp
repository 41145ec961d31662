/*
 * Wraps a platform semaphore and turns its nonzero error codes into system_error. Only the timed
 * wait treats ETIMEDOUT as an ordinary false result.
 */
#include "core/semaphore.h"

#include "core/exceptions.h"
#include "core/time.h"
#include "platform/native_semaphore.h"

#include <cerrno>

namespace Orv {

Semaphore::Semaphore(unsigned limit): semaphore(std::make_unique<Platform::NativeSemaphore>(limit))
{
}

Semaphore::~Semaphore() = default;

void Semaphore::signal()
{
    if (int error = semaphore->release())
        throw system_error("ReleaseSemaphore", error);
}

void Semaphore::wait()
{
    if (int error = semaphore->wait())
        throw system_error("WaitForSingleObject", error);
}

bool Semaphore::wait(const Time::TimeDelta &timeout)
{
    int error = semaphore->wait(Time::Detail::milliseconds(timeout));
    // Running out of time is an expected outcome rather than a failure, so it returns false
    // instead of throwing.
    if (error == ETIMEDOUT)
        return false;
    if (error)
        throw system_error("WaitForSingleObject", error);
    return true;
}

} // namespace Orv
