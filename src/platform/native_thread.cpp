#include "platform/native_thread.h"

#include <cerrno>

namespace Orv::Platform {

NativeThread::~NativeThread()
{
    if (joinable)
        pthread_detach(id);
}

namespace {

struct Start {
    NativeThread::Entry entry;
    void *arg;
};

extern "C" void *trampoline(void *p)
{
    // The holder may be gone before the new thread first runs: the start
    // record belongs to the thread.
    Start start = *static_cast<Start *>(p);
    delete static_cast<Start *>(p);
    start.entry(start.arg);
    return nullptr;
}

} // namespace

int NativeThread::start(Entry entry, void *arg)
{
    if (joinable)
        return EINVAL;
    auto *s = new Start{entry, arg};
    int error = pthread_create(&id, nullptr, trampoline, s);
    joinable = error == 0;
    if (error)
        delete s;
    return error;
}

int NativeThread::join()
{
    if (!joinable)
        return 0;
    int error = pthread_join(id, nullptr);
    if (error == 0)
        joinable = false;
    return error;
}

int NativeThread::cancel()
{
    if (!joinable)
        return 0;
    int error = pthread_cancel(id);
    // ESRCH: the thread has ended by itself and only waits to be joined.
    if (error != 0 && error != ESRCH)
        return error;
    return join();
}

} // namespace Orv::Platform
