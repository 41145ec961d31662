/*
 * Implements the fakes declared in the header: a gate that blocks waiters until it is opened, and
 * a resource whose load hands back a Loader running four steps. The Loader records each step's
 * thread, counts itself in live_loaders while alive, and marks the resource loaded in its last
 * step. The collection serves one fixed text under each name given.
 */
#include "fake_resource.h"

#include "io/seekable.h"

#include <stdexcept>

namespace Orv::Testing {

void Gate::open()
{
    std::lock_guard hold(mutex);
    is_open = true;
    changed.notify_all();
}

void Gate::wait()
{
    std::unique_lock hold(mutex);
    // The predicate returns at once if open ran first, and ignores spurious wakeups.
    changed.wait(hold, [this] { return is_open; });
}

std::atomic<int> FakeResource::live_loaders{0};
std::vector<const FakeResource *> FakeResource::load_order;

class FakeResource::Loader: public AsyncLoader {
public:
    Loader(FakeResource &resource, IO::Seekable &stream) : resource(resource), stream(stream) { ++live_loaders; }
    ~Loader() override { --live_loaders; }

    // Odd steps (1 and 3) ask for the GL thread; even ones run on the loading thread.
    bool needs_sync() const override { return step % 2 == 1; }

    bool process() override
    {
        resource.step_thread[step] = std::this_thread::get_id();
        if (step == resource.block_at) {
            resource.entered->open();
            resource.gate->wait();
        }
        if (step == resource.throw_at)
            throw std::runtime_error("boom");
        if (step == 0) {
            char bytes[16];
            stream.read(bytes, sizeof(bytes));
        }
        if (step == 3)
            resource.loaded = true;
        ++resource.steps;
        // Returns true once step 3 has run, which ends the load.
        return ++step == 4;
    }

private:
    FakeResource &resource;
    IO::Seekable &stream;
    int step = 0;
};

FakeResource::FakeResource(GL::ResourceManager *manager, std::uint64_t size, int priority)
    : size(size), priority(priority)
{
    if (manager)
        set_manager(manager);
}

FakeResource::~FakeResource()
{
    set_manager(nullptr);
}

GL::Resource::AsyncLoader *FakeResource::load(IO::Seekable &stream, const GL::Resources *)
{
    ++loads;
    load_order.push_back(this);
    if (load_throws)
        throw std::runtime_error("bad load");
    if (null_loader)
        return nullptr;
    // Restarts the count so a reload counts from 0 again.
    steps = 0;
    return new Loader(*this, stream);
}

void FakeResource::unload()
{
    ++unloads;
    loaded = false;
}

FakeCollection::FakeCollection(const std::vector<std::string> &names)
{
    for (const std::string &name: names)
        source.add_object(name, "fake resource data");
    add_source(source);
}

} // namespace Orv::Testing
