/*
 * Runs main on a platform thread and tracks it through the states CREATED, RUNNING, FINISHED or
 * KILLED, and JOINED. launch may succeed only once. The destructor cancels a thread that is still
 * running and then joins it.
 */
#include "core/thread.h"

#include "core/exceptions.h"
#include "platform/native_thread.h"

#include <stdexcept>

namespace Orv {

Thread::Thread(const std::string &name): thread(std::make_unique<Platform::NativeThread>()), name(name)
{
}

Thread::~Thread()
{
    if (state == RUNNING)
        kill();
    join();
}

void Thread::launch()
{
    if (state != CREATED)
        throw std::logic_error("already launched");
    // Running before the thread exists, so that a quick main() leaves
    // finished behind.
    state = RUNNING;
    if (int error = thread->start(entry, this)) {
        // Going back to CREATED lets a failed start be retried.
        state = CREATED;
        throw system_error("CreateThread", error);
    }
}

void Thread::join()
{
    // Returning early here lets the destructor call join after an explicit join.
    if (state == JOINED)
        return;
    thread->join();
    state = JOINED;
}

void Thread::kill()
{
    if (state != RUNNING)
        return;
    thread->cancel();
    state = KILLED;
}

void Thread::entry(void *self)
{
    auto *t = static_cast<Thread *>(self);
    t->main();
    // The new thread sets this itself once main returns.
    t->state = FINISHED;
}

} // namespace Orv
