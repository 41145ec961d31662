/*
 * Exercises Orv::Thread through its states CREATED, FINISHED, KILLED and JOINED, along with Mutex
 * and Semaphore. FunctionThread runs a std::function as its main. Sleeper blocks on a semaphore
 * that is never signalled, so only kill or the destructor can end it. A Thread launches at most
 * once: a second launch, or a launch after join, throws std::logic_error.
 */
#include "core/exceptions.h"
#include "core/mutex.h"
#include "core/semaphore.h"
#include "core/thread.h"
#include "core/time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

namespace T = Orv::Time;

class FunctionThread: public Orv::Thread {
public:
    explicit FunctionThread(std::function<void()> body, const std::string &name = "worker")
        : Orv::Thread(name), body(std::move(body))
    {
    }
    // Derived members are destroyed before the base destructor runs, so joining here keeps body
    // alive for as long as main may call it.
    ~FunctionThread() override { join(); }

protected:
    void main() override { body(); }

private:
    std::function<void()> body;
};

TEST(Thread, RunsMainAndJoins)
{
    std::atomic<int> runs{0};
    FunctionThread t([&] { ++runs; });
    EXPECT_EQ(t.get_name(), "worker");
    EXPECT_EQ(t.get_state(), Orv::Thread::CREATED);
    t.launch();
    t.join();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(t.get_state(), Orv::Thread::JOINED);
    t.join(); // a second join returns at once
}

TEST(Thread, FinishedBeforeJoin)
{
    // Maximum 1 and starting empty, so wait blocks until the thread signals.
    Orv::Semaphore done(1);
    FunctionThread t([&] { done.signal(); });
    t.launch();
    done.wait();
    // The state is written just after main() returns.
    for (int i = 0; i < 1000 && t.get_state() != Orv::Thread::FINISHED; ++i)
        T::sleep(T::msec);
    EXPECT_EQ(t.get_state(), Orv::Thread::FINISHED);
}

TEST(Thread, SecondLaunchThrows)
{
    FunctionThread t([] {});
    t.launch();
    try {
        // Relaunching a running thread throws with this exact message.
        t.launch();
        FAIL() << "no exception";
    } catch (const std::logic_error &e) {
        EXPECT_STREQ(e.what(), "already launched");
    }
    t.join();
    EXPECT_THROW(t.launch(), std::logic_error);
}

TEST(Thread, NeverLaunchedJoinsAtOnce)
{
    FunctionThread t([] {});
    // Joining a thread that never ran returns at once and still moves it to JOINED, which then
    // forbids launch.
    t.join();
    EXPECT_EQ(t.get_state(), Orv::Thread::JOINED);
    EXPECT_THROW(t.launch(), std::logic_error);
    {
        // Destroying a never-launched thread must return without blocking.
        FunctionThread unused([] {});
    }
}

// A thread that would wait forever, stopped by kill or by the destructor.
// What it waits on outlives it.
class Sleeper: public Orv::Thread {
public:
    Sleeper(Orv::Semaphore &started, Orv::Semaphore &never): started(started), never(never) {}

protected:
    void main() override
    {
        // Once started is signalled the test may destroy this object (the
        // base destructor kills the thread), so touch no member after it.
        Orv::Semaphore &wait_on = never;
        started.signal();
        wait_on.wait();
    }

private:
    Orv::Semaphore &started;
    Orv::Semaphore &never;
};

TEST(Thread, KillStopsABlockedThread)
{
    Orv::Semaphore started(1), never(1);
    Sleeper t(started, never);
    t.kill(); // not running: nothing
    EXPECT_EQ(t.get_state(), Orv::Thread::CREATED);
    t.launch();
    started.wait();
    t.kill();
    EXPECT_EQ(t.get_state(), Orv::Thread::KILLED);
    // Joining a killed thread is allowed and ends in JOINED.
    t.join();
    EXPECT_EQ(t.get_state(), Orv::Thread::JOINED);
}

TEST(Thread, DestructorKillsARunningThread)
{
    Orv::Semaphore started(1), never(1);
    // The object is on the heap so its destructor runs at a chosen point, while the thread is
    // blocked in main.
    auto *t = new Sleeper(started, never);
    t->launch();
    started.wait();
    delete t;
    // The semaphore's lock was given back while the thread unwound.
    never.signal();
    // wait(zero) succeeds only if the count is 1 and the semaphore is usable again.
    EXPECT_TRUE(never.wait(T::zero));
}

TEST(Mutex, GuardsACounter)
{
    Orv::Mutex m;
    long counter = 0;
    auto body = [&] {
        // Two threads add 20000 each; the total of 40000 holds only if no increment is lost.
        for (int i = 0; i < 20000; ++i) {
            m.lock();
            ++counter;
            m.unlock();
        }
    };
    FunctionThread a(body), b(body);
    a.launch();
    b.launch();
    a.join();
    b.join();
    EXPECT_EQ(counter, 40000);
}

TEST(Mutex, Trylock)
{
    Orv::Mutex m;
    EXPECT_TRUE(m.trylock());
    // Starts true so that false proves the other thread's trylock ran and failed while this thread
    // held the lock.
    bool other = true;
    FunctionThread t([&] { other = m.trylock(); });
    t.launch();
    t.join();
    EXPECT_FALSE(other);
    m.unlock();
    EXPECT_TRUE(m.trylock());
    m.unlock();
}

TEST(Semaphore, CountsUpToItsMaximum)
{
    Orv::Semaphore s(1);
    // A new semaphore has count zero, so an immediate wait fails.
    EXPECT_FALSE(s.wait(T::zero));
    s.signal();
    try {
        // Signalling past the maximum throws Orv::system_error whose text begins with the failing
        // call's name.
        s.signal();
        FAIL() << "no exception";
    } catch (const Orv::system_error &e) {
        EXPECT_EQ(std::string(e.what()).rfind("ReleaseSemaphore: ", 0), 0u) << e.what();
    }
    EXPECT_TRUE(s.wait(T::zero));
    EXPECT_FALSE(s.wait(T::zero));
    // A 5 ms timed wait on an empty semaphore gives false.
    EXPECT_FALSE(s.wait(T::msec * 5));
}

TEST(Semaphore, WakesAWaiter)
{
    Orv::Semaphore request(3), reply(3);
    FunctionThread t([&] {
        for (int i = 0; i < 3; ++i) {
            request.wait();
            reply.signal();
        }
    });
    t.launch();
    for (int i = 0; i < 3; ++i) {
        request.signal();
        // The 10 s bound keeps a lost signal from hanging the test.
        EXPECT_TRUE(reply.wait(T::sec * 10));
    }
    t.join();
}

TEST(Semaphore, MaximumZeroFailsAtFirstUse)
{
    // A maximum of 0 still constructs, but every signal or wait then throws.
    Orv::Semaphore s(0);
    EXPECT_THROW(s.signal(), Orv::system_error);
    EXPECT_THROW(s.wait(), Orv::system_error);
    EXPECT_THROW(s.wait(T::zero), Orv::system_error);
}

} // namespace
