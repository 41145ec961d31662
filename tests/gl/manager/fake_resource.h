#pragma once
// Resources without GL for the manager tests, loaded from a plain collection
// with built-in items. A fake's loader runs four steps on the sides a mesh
// uses (0 on the loading thread, 1 on the GL thread, 2 on the loading
// thread, 3 on the GL thread) and records the thread of each; it can be
// told to throw, or to block on a gate.

#include "datafile/builtin_source.h"
#include "datafile/collection.h"
#include "gl/resource.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Orv::Testing {

// A latch of count 1 over a mutex and a condition variable, which the
// thread sanitizer understands.
class Gate {
public:
    void open();
    void wait();

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool is_open = false;
};

class FakeResource: public GL::Resource {
public:
    explicit FakeResource(GL::ResourceManager *manager, std::uint64_t size = 1, int priority = 0);
    ~FakeResource() override;

    AsyncLoader *load(IO::Seekable &stream, const GL::Resources *collection) override;
    int get_load_priority() const override { return priority; }
    // The size while loaded.
    std::uint64_t get_data_size() const override { return loaded ? size : 0; }
    void unload() override;

    // The load's step opens entered, then waits for gate.
    void block(int step, Gate &entered, Gate &gate)
    {
        block_at = step;
        this->entered = &entered;
        this->gate = &gate;
    }

    // What a load does.
    int throw_at = -1;           // the step that throws std::runtime_error("boom")
    int block_at = -1;           // the step that opens entered, then waits for gate
    Gate *entered = nullptr;
    Gate *gate = nullptr;
    bool null_loader = false;    // load gives no loader
    bool load_throws = false;    // load throws std::runtime_error("bad load")

    // What happened; the step threads are read once the load has ended.
    int loads = 0;
    int unloads = 0;
    std::atomic<int> steps{0};
    std::thread::id step_thread[4];
    bool loaded = false;

    // Loaders alive, and the resources in the order their loads started.
    static std::atomic<int> live_loaders;
    static std::vector<const FakeResource *> load_order;

private:
    class Loader;

    std::uint64_t size;
    int priority;
};

// A plain collection whose built-in source serves a few bytes under each
// name given, and nothing else.
class FakeCollection: public DataFile::Collection {
public:
    explicit FakeCollection(const std::vector<std::string> &names);

private:
    DataFile::BuiltinSource source;
};

} // namespace Orv::Testing
