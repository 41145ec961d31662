#pragma once
// A thread of the platform running the subclass's main().
//
// Owns the platform thread from launch on. The destructor of a thread that
// is still running kills it (see kill), so a subclass whose main() loops
// stops that loop and joins in its own destructor. The state is written by
// the launching thread, the thread itself and the owner.

#include "core/noncopyable.h"

#include <atomic>
#include <memory>
#include <string>

namespace Orv {

namespace Platform {
class NativeThread;
}

class Thread: public NonCopyable {
public:
    enum State { CREATED = 0, RUNNING = 1, FINISHED = 2, KILLED = 3, JOINED = 4 };

    // The name is only kept; nothing starts.
    explicit Thread(const std::string &name = std::string());
    virtual ~Thread();

    // Starts main() on a new thread. Throws std::logic_error
    // "already launched" unless the thread is still only created, and
    // Orv::system_error "CreateThread" when the platform refuses.
    void launch();
    // Waits for the thread to end; at once when it never ran or was joined.
    void join();
    // Stops a running thread at its next cancellation point (a sleep, a wait,
    // a blocking read: stacks unwind) and waits for it. Other states: nothing.
    void kill();

    const std::string &get_name() const { return name; }
    State get_state() const { return state; }

protected:
    // The body run on the new thread.
    virtual void main() = 0;

private:
    static void entry(void *self);

    std::unique_ptr<Platform::NativeThread> thread;
    std::string name;
    std::atomic<State> state{CREATED};
};

} // namespace Orv
