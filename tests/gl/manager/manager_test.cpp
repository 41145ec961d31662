// The resource contract and the resource manager, over fake resources that
// need no GL. Threads meet on gates and frame counts only.

#include "fake_resource.h"

#include "core/exceptions.h"
#include "gl/resource_manager.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Orv::GL {
namespace {

using Testing::FakeCollection;
using Testing::FakeResource;
using Testing::Gate;
using Testing::thrown_text;
using Record = ResourceManager::ManagedResource;

// Records each notification by name, in order, then runs on_event if set, so a test can act from
// inside the manager's callback.
class Observer: public ResourceObserver {
public:
    void resource_loaded(Resource &r) override { heard("loaded", r); }
    void resource_unloaded(Resource &r) override { heard("unloaded", r); }
    void resource_removed(Resource &r) override { heard("removed", r); }

    std::vector<std::string> events;
    std::function<void(Resource &)> on_event;

private:
    void heard(const char *what, Resource &r)
    {
        events.push_back(what);
        if (on_event)
            on_event(r);
    }
};

using Fakes = std::vector<std::unique_ptr<FakeResource>>;

// One fake at "x.fake", heard by an observer.
struct One {
    explicit One(bool async = true, std::uint64_t size = 1) : r(&m, size)
    {
        m.set_async_loads(async);
        m.set_resource_location(r, c, "x.fake");
        m.observe_resource(r, o);
    }

    // Declared in this order so the resource is built after the manager and destroyed first,
    // leaving m while m and o still exist.
    Observer o;
    ResourceManager m;
    FakeCollection c{{"x.fake"}};
    FakeResource r;
};

class Manager: public ::testing::Test {
protected:
    // The list is static and shared by every test, so each test starts it empty.
    void SetUp() override { FakeResource::load_order.clear(); }
    // Whatever path ended a load, its loader must be gone by the end of the test.
    void TearDown() override { EXPECT_EQ(FakeResource::live_loaders, 0); }

    // n fakes at "<prefix><i>.fake" in the collection.
    Fakes make(ResourceManager &m, FakeCollection &c, const std::string &prefix, int n, std::uint64_t size = 1)
    {
        Fakes fakes;
        for (int i = 0; i < n; ++i) {
            fakes.push_back(std::make_unique<FakeResource>(&m, size));
            m.set_resource_location(*fakes.back(), c, prefix + std::to_string(i) + ".fake");
        }
        return fakes;
    }

    static void use(ResourceManager &m, const Fakes &fakes)
    {
        for (auto &f: fakes)
            m.resource_used(*f);
    }

    static bool all_loaded(const Fakes &fakes)
    {
        return std::all_of(fakes.begin(), fakes.end(), [](auto &f) { return f->is_loaded(); });
    }

    // Ticks, using the fakes each frame, until the condition holds.
    static bool tick_until(ResourceManager &m, const std::function<bool()> &done, const Fakes &used = {})
    {
        // The bound of a million frames turns a hang into a failure; yielding lets the loading
        // thread run between ticks.
        for (int i = 0; i < 1000000; ++i) {
            // Using the fakes before each tick asks for their loads again and keeps them recent
            // for the sweeps.
            use(m, used);
            m.tick();
            if (done())
                return true;
            std::this_thread::yield();
        }
        return false;
    }

    static void ticks(ResourceManager &m, int n)
    {
        for (int i = 0; i < n; ++i)
            m.tick();
    }

    // Taken on the test thread, which calls tick and so stands for the GL thread.
    const std::thread::id gl_thread = std::this_thread::get_id();
};

std::vector<std::string> names(const std::string &prefix, int n)
{
    std::vector<std::string> result;
    for (int i = 0; i < n; ++i)
        result.push_back(prefix + std::to_string(i) + ".fake");
    return result;
}

using ResourceContract = Manager;

TEST_F(ResourceContract, WithoutAManagerAlwaysLoaded)
{
    FakeResource r(nullptr);
    EXPECT_TRUE(r.is_loaded());
    EXPECT_EQ(r.get_manager(), nullptr);
}

TEST_F(ResourceContract, SameManagerRejoinsWithANewRecord)
{
    One one;
    auto &[o, m, c, r] = one;

    // Setting the same manager again still removes the record, telling observers, then adds a
    // fresh one with no location, no observers and nothing loaded.
    r.set_manager(&m);
    EXPECT_EQ(o.events, std::vector<std::string>{"removed"});
    EXPECT_EQ(r.get_manager(), &m);
    EXPECT_EQ(m.get_resource_location(r), nullptr);
    EXPECT_TRUE(m.get_managed_resource(r).observers.empty());
    EXPECT_FALSE(r.is_loaded());
}

TEST_F(ResourceContract, UnregisteredLookupsAndSecondRegistrationThrow)
{
    Observer o;
    ResourceManager m;
    FakeCollection c({"x.fake"});
    FakeResource managed(&m);
    FakeResource stranger(nullptr);
    // Each call needs a registered resource, except the first, which registers one that is already
    // managed; each must throw key_error, and the streamed index names the failing call.
    const std::vector<std::function<void()>> calls = {
        [&] { m.add_resource(managed); },
        [&] { m.get_managed_resource(stranger); },
        [&] { m.get_resource_location(stranger); },
        [&] { m.set_resource_location(stranger, c, "x.fake"); },
        [&] { m.load_resource(stranger); },
        [&] { m.remove_resource(stranger); },
        [&] { m.observe_resource(stranger, o); },
        [&] { m.unobserve_resource(stranger, o); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_THROW(calls[i](), key_error) << i;
    // A resource without a record is no use to count.
    m.resource_used(stranger);
    EXPECT_FALSE(m.is_resource_loaded(stranger));
}

TEST_F(ResourceContract, DestroyingAManagedResourceRemovesIt)
{
    Observer o;
    ResourceManager m;
    // Held in an optional so it can be destroyed mid-test while its address is kept.
    std::optional<FakeResource> r(std::in_place, &m);
    m.observe_resource(*r, o);
    const Resource *address = &*r;
    r.reset();
    EXPECT_EQ(o.events, std::vector<std::string>{"removed"});
    // Only the old address is passed, as a lookup key; its record must be gone.
    EXPECT_THROW(m.get_managed_resource(*address), key_error);
}

TEST_F(Manager, SynchronousLoadRunsEveryStepOnTheCaller)
{
    // Synchronous, size 7.
    One one(false, 7);
    auto &[o, m, c, r] = one;
    EXPECT_FALSE(r.is_loaded());

    m.resource_used(r);
    EXPECT_TRUE(r.is_loaded());
    // The recorded size is the fake's data size once loaded.
    EXPECT_EQ(m.get_managed_resource(r).data_size, 7u);
    EXPECT_EQ(r.steps, 4);
    for (const std::thread::id &id: r.step_thread)
        EXPECT_EQ(id, gl_thread);
    EXPECT_EQ(o.events, std::vector<std::string>{"loaded"});
    m.resource_used(r);
    // A second use of a loaded resource does not load it again.
    EXPECT_EQ(r.loads, 1);
}

TEST_F(Manager, LoadingPolicies)
{
    struct Case {
        ResourceManager::LoadingPolicy policy;
        bool after_location, after_use, after_load;
    };
    // Each row says whether the resource is loaded after its location is set, after a use, and
    // after an explicit load; under every policy it must load exactly once across the three.
    const Case cases[] = {
        {ResourceManager::LOAD_IMMEDIATELY, true, true, true},
        {ResourceManager::LOAD_ON_DEMAND, false, true, true},
        {ResourceManager::LOAD_MANUALLY, false, false, true},
    };
    for (const Case &k: cases) {
        ResourceManager m;
        m.set_async_loads(false);
        m.set_loading_policy(k.policy);
        FakeCollection c({"x.fake"});
        FakeResource r(&m);
        m.set_resource_location(r, c, "x.fake");
        EXPECT_EQ(r.is_loaded(), k.after_location) << k.policy;
        m.resource_used(r);
        EXPECT_EQ(r.is_loaded(), k.after_use) << k.policy;
        m.load_resource(r);
        EXPECT_EQ(r.is_loaded(), k.after_load) << k.policy;
        EXPECT_EQ(r.loads, 1) << k.policy;
    }
}

TEST_F(Manager, SynchronousErrors)
{
    struct Case {
        const char *what;
        std::function<void(FakeResource &)> setup;
        std::function<void(ResourceManager &, FakeResource &)> call;
        const char *text;
    };
    FakeCollection c({"x.fake"});
    // Goes through the resource's own manager, so the setup can run before the case's manager is
    // named.
    const auto located = [&](FakeResource &r, const char *name) { r.get_manager()->set_resource_location(r, c, name); };
    const auto use = [](ResourceManager &m, FakeResource &r) { m.resource_used(r); };
    // Each case must throw the given text and leave the resource unloaded; the three "no location"
    // cases reach the missing location by use, by load, and by setting an empty location under
    // LOAD_IMMEDIATELY.
    const Case cases[] = {
        {"missing item", [&](FakeResource &r) { located(r, "x.missing"); }, use, "x.missing: open failed"},
        {"null loader",
         [&](FakeResource &r) {
             located(r, "x.fake");
             r.null_loader = true;
         },
         use, "no loader created"},
        {"load throws",
         [&](FakeResource &r) {
             located(r, "x.fake");
             r.load_throws = true;
         },
         use, "bad load"},
        {"no location: use", [](FakeResource &) {}, use, "no location"},
        {"no location: load", [](FakeResource &) {}, [](ResourceManager &m, FakeResource &r) { m.load_resource(r); },
         "no location"},
        {"no location: location",
         [](FakeResource &) {},
         [](ResourceManager &m, FakeResource &r) {
             m.set_loading_policy(ResourceManager::LOAD_IMMEDIATELY);
             m.set_resource_location(r, ResourceManager::ResourceLocation());
         },
         "no location"},
    };
    for (const Case &k: cases) {
        ResourceManager m;
        m.set_async_loads(false);
        FakeResource r(&m);
        k.setup(r);
        EXPECT_EQ(thrown_text([&] { k.call(m, r); }), k.text) << k.what;
        EXPECT_FALSE(r.is_loaded()) << k.what;
    }
    // The classes, for the texts above.
    ResourceManager m;
    m.set_async_loads(false);
    FakeResource missing(&m), null(&m), nowhere(&m);
    m.set_resource_location(missing, c, "x.missing");
    m.set_resource_location(null, c, "x.fake");
    null.null_loader = true;
    // A missing item gives resource_load_error, no loader a std::logic_error, and no location a
    // std::runtime_error (or a class derived from these).
    EXPECT_THROW(m.resource_used(missing), resource_load_error);
    EXPECT_THROW(m.resource_used(null), std::logic_error);
    EXPECT_THROW(m.resource_used(nowhere), std::runtime_error);
}

// A synchronous load whose step throws stays LOADING until it is removed;
// the removal frees its loader and leaves the loading thread's count alone.
TEST_F(Manager, RemovingAFailedSynchronousLoad)
{
    ResourceManager m;
    m.set_async_loads(false);
    FakeCollection c({"x.fake", "y.fake"});
    auto r = std::make_unique<FakeResource>(&m);
    m.set_resource_location(*r, c, "x.fake");
    // Synchronously, step 0 runs, then step 1 throws out of resource_used.
    r->throw_at = 1;
    EXPECT_EQ(thrown_text([&] { m.resource_used(*r); }), "boom");
    EXPECT_EQ(m.get_managed_resource(*r).state, Record::LOADING);
    // The failed load's loader is still alive while the record stays.
    EXPECT_EQ(FakeResource::live_loaders, 1);
    EXPECT_EQ(r->unloads, 0);
    // Leaving the manager unloads the fake once and frees that loader.
    r->set_manager(nullptr);
    EXPECT_EQ(r->unloads, 1);
    EXPECT_EQ(FakeResource::live_loaders, 0);

    // The thread still takes work.
    m.set_async_loads(true);
    Fakes other;
    other.push_back(std::make_unique<FakeResource>(&m));
    m.set_resource_location(*other[0], c, "y.fake");
    // A later asynchronous load still completes.
    EXPECT_TRUE(tick_until(m, [&] { return all_loaded(other); }, other));
}

TEST_F(Manager, AsynchronousMissingItemFailsInTickOnce)
{
    ResourceManager m;
    // An empty collection, so opening "x.fake" fails.
    FakeCollection c({});
    FakeResource r(&m);
    m.set_resource_location(r, c, "x.fake");
    m.resource_used(r);
    // The open is tried in tick, so the error comes from there, prefixed with the item name.
    EXPECT_EQ(thrown_text<resource_load_error>([&] { m.tick(); }), "x.fake: open failed");
    // Left queued, so it is not asked for again.
    EXPECT_EQ(m.get_managed_resource(r).state, Record::LOAD_QUEUED);
    // The record stays LOAD_QUEUED, so a further use and three ticks raise nothing.
    m.resource_used(r);
    EXPECT_NO_THROW(ticks(m, 3));
}

TEST_F(Manager, StepErrorsComeFromTheNextTick)
{
    // Steps 0 and 2 run on the loading thread, 1 and 3 in tick.
    for (int step = 0; step < 4; ++step) {
        One one;
        auto &[o, m, c, r] = one;
        // For each step in turn, that step throws.
        r.throw_at = step;
        m.resource_used(r);

        std::string text;
        // The error reaches tick only once the thread or the GL step has hit it, so ticks are
        // repeated until one reports it.
        for (int i = 0; i < 1000000 && text.empty(); ++i) {
            try {
                m.tick();
            } catch (const resource_load_error &e) {
                text = e.what();
            }
            std::this_thread::yield();
        }
        // The text is the item name, then the exception type, then its message.
        EXPECT_EQ(text, "x.fake: std::runtime_error: boom") << step;
        EXPECT_EQ(r.unloads, 0) << step;
        // The unload comes in the tick after the error. It leaves the record NOT_LOADED, no
        // observer events, and no loader alive.
        m.tick();
        EXPECT_EQ(r.unloads, 1) << step;
        EXPECT_EQ(m.get_managed_resource(r).state, Record::NOT_LOADED) << step;
        EXPECT_TRUE(o.events.empty()) << step;
        EXPECT_EQ(FakeResource::live_loaders, 0) << step;
    }
}

TEST_F(Manager, AsynchronousLoadEndsInALaterTick)
{
    One one;
    auto &[o, m, c, r] = one;
    m.resource_used(r);
    EXPECT_FALSE(r.is_loaded());
    // One tick hands the load to the thread; it cannot finish there, since steps 1 and 3 each need
    // a tick of their own.
    m.tick();
    EXPECT_FALSE(r.is_loaded());
    int frames = 1;
    Fakes none;
    auto &resource = r;
    EXPECT_TRUE(tick_until(m, [&] {
        ++frames;
        // Loaded exactly when the last step has run, never in between.
        EXPECT_EQ(resource.is_loaded(), resource.steps == 4);
        return resource.is_loaded();
    }));
    // The explicit tick plus at least two more, one for each GL step.
    EXPECT_GE(frames, 3);
    // Even steps share one thread that is not the GL one; odd steps run in tick.
    EXPECT_NE(r.step_thread[0], gl_thread);
    EXPECT_EQ(r.step_thread[1], gl_thread);
    EXPECT_EQ(r.step_thread[2], r.step_thread[0]);
    EXPECT_EQ(r.step_thread[3], gl_thread);
    EXPECT_EQ(o.events, std::vector<std::string>{"loaded"});
}

TEST_F(Manager, PriorityFirstThenArrivalOrder)
{
    ResourceManager m;
    FakeCollection c(names("p", 4));
    Fakes fakes;
    // Both prioritized fakes must load before the two at priority 0, and those two keep their
    // arrival order.
    const int priorities[] = {0, 0, 1, 2};
    for (int i = 0; i < 4; ++i) {
        fakes.push_back(std::make_unique<FakeResource>(&m, 1, priorities[i]));
        m.set_resource_location(*fakes.back(), c, "p" + std::to_string(i) + ".fake");
    }
    EXPECT_TRUE(tick_until(m, [&] { return all_loaded(fakes); }, fakes));
    const std::vector<const FakeResource *> expected = {fakes[2].get(), fakes[3].get(), fakes[0].get(),
                                                        fakes[1].get()};
    EXPECT_EQ(FakeResource::load_order, expected);
}

// Waits until no started load has a step due on the loading thread.
void settle(const Fakes &fakes)
{
    for (auto &f: fakes) {
        // steps counts the finished steps, so an even count on a started, unfinished load means
        // its next step is due on the loading thread. The loop spins until that step has run.
        while (f->loads && !f->is_loaded() && f->steps % 2 == 0)
            std::this_thread::yield();
    }
}

TEST_F(Manager, CapacityFollowsTheThread)
{
    ResourceManager m;
    std::vector<std::string> all = names("r", 6);
    for (auto &n: names("s", 6))
        all.push_back(n);
    for (auto &n: names("t", 6))
        all.push_back(n);
    FakeCollection c(all);

    Fakes r = make(m, c, "r", 6);
    use(m, r);
    m.tick();
    // Starting capacity: one tick hands exactly two loads to the thread.
    EXPECT_EQ(FakeResource::live_loaders, 2);

    // A thread that waits for GL steps gets more work.
    int most = 2;
    for (int frame = 0; frame < 1000 && !all_loaded(r); ++frame) {
        // Settling first means each tick finds the thread waiting only on GL steps.
        settle(r);
        use(m, r);
        m.tick();
        most = std::max(most, FakeResource::live_loaders.load());
    }
    EXPECT_TRUE(all_loaded(r));
    EXPECT_GT(most, 2);

    // A busy thread gets less, down to 2.
    Fakes s = make(m, c, "s", 6);
    Gate entered, gate;
    // s0 holds the thread inside its step 0 until the gate opens.
    s[0]->block(0, entered, gate);
    use(m, s);
    m.tick();
    // The capacity grown above lets at least three loads start.
    EXPECT_GE(FakeResource::live_loaders, 3);
    entered.wait();
    // Twenty frames with the thread stuck shrink the capacity.
    for (int frame = 0; frame < 20; ++frame) {
        use(m, s);
        m.tick();
    }
    // The other five leave while s0 still blocks the thread.
    for (int i = 1; i < 6; ++i)
        s[i].reset();
    // Removing s0 waits for its running step, which needs the gate, so the gate is opened from
    // another thread; this works whichever of the two runs first.
    std::thread opener([&] { gate.open(); });
    s[0].reset();
    opener.join();
    EXPECT_EQ(FakeResource::live_loaders, 0);

    Fakes t = make(m, c, "t", 6);
    use(m, t);
    m.tick();
    // After the busy frames, capacity is back at its floor of 2.
    EXPECT_EQ(FakeResource::live_loaders, 2);
}

TEST_F(Manager, StaleQueueIsDropped)
{
    ResourceManager m;
    FakeCollection c({"x0.fake", "x1.fake", "z.fake"});
    Fakes x = make(m, c, "x", 2);
    Gate entered, gate;
    // x0 blocks the thread, so z can only queue behind it.
    x[0]->block(0, entered, gate);
    use(m, x);
    m.tick();
    entered.wait();

    FakeResource z(&m);
    m.set_resource_location(z, c, "z.fake");
    m.resource_used(z);
    // Twelve ticks with the thread stuck leave z queued.
    ticks(m, 12);
    EXPECT_EQ(m.get_managed_resource(z).state, Record::LOAD_QUEUED);

    gate.open();
    EXPECT_TRUE(tick_until(m, [&] { return all_loaded(x); }));
    // With z no longer used, the next tick drops the stale request without ever calling load.
    m.tick();
    EXPECT_EQ(m.get_managed_resource(z).state, Record::NOT_LOADED);
    EXPECT_EQ(z.loads, 0);

    // A fresh use queues it again, and this time it loads.
    m.resource_used(z);
    EXPECT_EQ(m.get_managed_resource(z).state, Record::LOAD_QUEUED);
    EXPECT_TRUE(tick_until(m, [&] { return z.is_loaded(); }));
}

TEST_F(Manager, AgeSweep)
{
    One one(false);
    auto &[o, m, c, r] = one;
    // Synchronous, so loads happen at once. After 5 ticks the use lands, the resource survives 100
    // more ticks, and it is unloaded on the 101st.
    m.set_max_retain_frames(100);
    ticks(m, 5);
    m.resource_used(r);
    ticks(m, 100);
    EXPECT_TRUE(r.is_loaded());
    m.tick();
    EXPECT_FALSE(r.is_loaded());
    EXPECT_EQ(r.unloads, 1);
    EXPECT_EQ(o.events, (std::vector<std::string>{"loaded", "unloaded"}));
    // A use after the sweep loads it again.
    m.resource_used(r);
    EXPECT_TRUE(r.is_loaded());
    EXPECT_EQ(r.loads, 2);
}

// Sizes 10, 20 and 30 at "x0.fake" to "x2.fake", used at frames 1, 2 and 3.
Fakes sized(ResourceManager &m, FakeCollection &c)
{
    Fakes x;
    for (int i = 0; i < 3; ++i) {
        x.push_back(std::make_unique<FakeResource>(&m, 10 * (i + 1)));
        m.set_resource_location(*x[i], c, "x" + std::to_string(i) + ".fake");
        // Ticking before each use gives each fake its own frame.
        m.tick();
        m.resource_used(*x[i]);
    }
    return x;
}

TEST_F(Manager, SizeSweepSparesRecentUses)
{
    ResourceManager m;
    m.set_async_loads(false);
    m.set_min_retain_frames(30);
    m.set_size_limit(40);
    FakeCollection c(names("x", 3));
    Fakes x = sized(m, c);
    // Frame 31: every use is at most 30 frames old, so nothing is swept, even though the total of
    // 60 exceeds 40.
    ticks(m, 28);
    EXPECT_TRUE(all_loaded(x));
    // x0, used at frame 1, is now 31 frames old; unloading it leaves 50, still over the limit.
    m.tick(); // frame 32
    EXPECT_EQ(std::vector<bool>({x[0]->is_loaded(), x[1]->is_loaded(), x[2]->is_loaded()}),
              std::vector<bool>({false, true, true}));
    // Frame 33: x1, used at frame 2, goes too, leaving 30, which is within 40, so x2 stays from
    // then on.
    m.tick();
    EXPECT_EQ(std::vector<bool>({x[0]->is_loaded(), x[1]->is_loaded(), x[2]->is_loaded()}),
              std::vector<bool>({false, false, true}));
    ticks(m, 50);
    EXPECT_TRUE(x[2]->is_loaded());
}

TEST_F(Manager, SizeSweepTakesTheLargestAgeTimesSize)
{
    // Loaded synchronously and in steps: the total counts both ways.
    for (bool async: {false, true}) {
        ResourceManager m;
        m.set_async_loads(async);
        FakeCollection c(names("x", 3));
        Fakes x = sized(m, c);
        // tick_until uses all three each frame, so their ages end up equal.
        EXPECT_TRUE(tick_until(m, [&] { return all_loaded(x); }, x)) << async;
        ticks(m, 40);
        // With equal ages the product picks the largest size, x2; dropping its 30 leaves 30,
        // within 50.
        m.set_size_limit(50);
        m.tick();
        EXPECT_EQ(std::vector<bool>({x[0]->is_loaded(), x[1]->is_loaded(), x[2]->is_loaded()}),
                  std::vector<bool>({true, true, false}))
            << async;
        ticks(m, 10);
        EXPECT_TRUE(x[1]->is_loaded()) << async;
    }
}

TEST_F(Manager, RemovalWaitsForTheThread)
{
    One one;
    auto &[o, m, c, r] = one;
    Gate entered, gate;
    r.block(0, entered, gate);
    m.resource_used(r);
    m.tick();
    entered.wait();

    // As above, removal waits for the blocked step, so the gate is opened from another thread.
    std::thread opener([&] { gate.open(); });
    m.remove_resource(r);
    opener.join();
    // Only step 0 ran; the removal stopped the load before any GL step.
    EXPECT_EQ(r.steps, 1);
    EXPECT_EQ(r.unloads, 1);
    EXPECT_EQ(o.events, std::vector<std::string>{"removed"});
    EXPECT_EQ(FakeResource::live_loaders, 0);
    EXPECT_THROW(m.get_managed_resource(r), key_error);
    // Out of management, it is loaded as far as anyone asks.
    EXPECT_EQ(r.get_manager(), nullptr);
    EXPECT_TRUE(r.is_loaded());
}

TEST_F(Manager, DestroyingTheManagerMidLoad)
{
    std::vector<Observer> observers(4);
    auto m = std::make_unique<ResourceManager>();
    FakeCollection c(names("x", 4));
    Fakes x = make(*m, c, "x", 4);
    for (int i = 0; i < 4; ++i)
        m->observe_resource(*x[i], observers[i]);

    // x0 loaded, x1 on the thread and stuck, x2 handed over, x3 queued.
    m->resource_used(*x[0]);
    EXPECT_TRUE(tick_until(*m, [&] { return x[0]->is_loaded(); }));
    Gate entered, gate;
    x[1]->block(0, entered, gate);
    m->resource_used(*x[1]);
    m->resource_used(*x[2]);
    m->resource_used(*x[3]);
    m->tick();
    entered.wait();
    EXPECT_EQ(m->get_managed_resource(*x[3]).state, Record::LOAD_QUEUED);

    // Destroying the manager waits for x1's blocked step, so the gate is opened from another
    // thread.
    std::thread opener([&] { gate.open(); });
    m.reset();
    opener.join();
    // Every fake leaves the manager, and each observer hears "removed" exactly once, as its last
    // event.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(x[i]->get_manager(), nullptr) << i;
        EXPECT_EQ(observers[i].events.back(), "removed") << i;
        EXPECT_EQ(std::count(observers[i].events.begin(), observers[i].events.end(), "removed"), 1) << i;
    }
    EXPECT_EQ(FakeResource::live_loaders, 0);
}

TEST_F(Manager, ObserversMayLeaveInsideTheirCall)
{
    Observer leaving, staying, skipped;
    ResourceManager m;
    m.set_async_loads(false);
    FakeCollection c({"x.fake"});
    FakeResource r(&m);
    m.set_resource_location(r, c, "x.fake");
    // Called during "loaded": leaving drops itself and skipped before skipped's turn comes.
    leaving.on_event = [&](Resource &res) {
        m.unobserve_resource(res, leaving);
        m.unobserve_resource(res, skipped);
    };
    m.observe_resource(r, leaving);
    m.observe_resource(r, staying);
    m.observe_resource(r, skipped);
    // A second observe of the same observer adds nothing: staying hears each event once.
    m.observe_resource(r, staying);
    m.resource_used(r);
    m.remove_resource(r);
    EXPECT_EQ(leaving.events, std::vector<std::string>{"loaded"});
    EXPECT_EQ(staying.events, (std::vector<std::string>{"loaded", "removed"}));
    EXPECT_TRUE(skipped.events.empty());
}

} // namespace
} // namespace Orv::GL
