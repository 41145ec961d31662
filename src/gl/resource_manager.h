#pragma once
// Loads the GPU data of resources when they are first used (or at once, or
// only when asked), and unloads what has not been used for a while or what
// a size limit pushes out.
//
// Loads run synchronously on the calling thread, or in steps: steps that
// need no GL on the manager's loading thread, GL steps in tick on the GL
// thread. tick must run once per frame on the GL thread; it counts the
// frames that the retain limits and the stale-queue rule measure, hands
// queued resources to the thread, finishes loads and sweeps. Every public
// operation belongs to the GL thread.
//
// Owns its records and its loading thread, which the destructor stops and
// joins before every resource leaves management. The resources, their
// collections and the observers are not owned; a resource's collection
// must outlive its loads.
//
// Locks: the record lock guards the record map, the queue lock the thread's
// queues and size, the size lock the data size the thread has finished; no
// operation holds two at once. A record is in at most one thread queue, and
// the thread works only on the first record of its async queue, so one
// record's loader is never used by two threads at a time.

#include "core/mutex.h"
#include "core/semaphore.h"
#include "core/thread.h"
#include "gl/resource.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orv::DataFile {
class Collection;
}

namespace Orv::GL {

// A load that failed: "name: cause", or "name: type: message" for an
// exception that a step threw.
class resource_load_error: public std::runtime_error {
public:
    resource_load_error(const std::string &name, const std::string &cause);
    resource_load_error(const std::string &name, const std::exception &e);
};

struct ResourceLocation {
    // Null until set.
    DataFile::Collection *collection = nullptr;
    std::string name;
};

// One registered resource. The state is written by whichever thread holds
// the record and read by the GL thread at any time; the loader and stream
// belong to the thread that holds the record; the rest is the GL thread's.
struct ResourceManagerRecord {
    enum State { NOT_LOADED = 0, LOAD_QUEUED = 1, LOADING = 2, LOAD_FINISHED = 3, LOADED = 4, LOAD_ERROR = 5 };

    explicit ResourceManagerRecord(Resource &resource);
    ~ResourceManagerRecord();
    ResourceManagerRecord(const ResourceManagerRecord &) = delete;
    ResourceManagerRecord &operator=(const ResourceManagerRecord &) = delete;

    // Opens the stream and makes the loader, then LOADING. A missing item:
    // resource_load_error "name: open failed"; no loader:
    // std::logic_error "no loader created". The stream is freed on every
    // failure.
    void start_loading();
    // Runs steps while they belong to the side asking; true once the load
    // is complete (LOAD_FINISHED).
    bool process(bool sync);
    // Frees loader and stream; success: LOADED with the data size taken,
    // observers told; failure: unload, NOT_LOADED, nobody told.
    void finish_loading(bool success);
    // unload, NOT_LOADED, observers told; the caller uncounts the size.
    void unload();

    Resource *resource;
    ResourceLocation location;
    bool load_priority;
    IO::Seekable *stream = nullptr;
    Resource::AsyncLoader *loader = nullptr;
    std::atomic<State> state{NOT_LOADED};
    std::uint32_t last_used = 0;
    std::uint64_t data_size = 0;
    std::vector<ResourceObserver *> observers;
};

class ResourceManager {
public:
    enum LoadingPolicy { LOAD_IMMEDIATELY = 0, LOAD_ON_DEMAND = 1, LOAD_MANUALLY = 2 };

    using ResourceLocation = GL::ResourceLocation;
    using ManagedResource = ResourceManagerRecord;

    // Starts the loading thread.
    ResourceManager();
    // Stops the thread, then takes every resource out of management (each
    // observer hears resource_removed).
    ~ResourceManager();
    ResourceManager(const ResourceManager &) = delete;
    ResourceManager &operator=(const ResourceManager &) = delete;

    void set_loading_policy(LoadingPolicy p) { policy = p; }
    void set_async_loads(bool a) { async_loads = a; }
    // Bytes; 0 is no limit.
    void set_size_limit(std::uint64_t limit) { size_limit = limit; }
    // Resources used within this many frames are never unloaded for size.
    void set_min_retain_frames(unsigned frames) { min_retain_frames = frames; }
    // Resources not used for more than this many frames are unloaded; 0 is
    // never.
    void set_max_retain_frames(unsigned frames) { max_retain_frames = frames; }

    // key_error when the resource is registered already. Called by
    // Resource::set_manager.
    void add_resource(Resource &resource);
    // Every lookup throws key_error (the resource's address) for a resource
    // that is not registered.
    ManagedResource &get_managed_resource(const Resource &resource);
    // Null while no collection is set.
    const ResourceLocation *get_resource_location(const Resource &resource);
    // With LOAD_IMMEDIATELY, loads at once (as load_resource).
    void set_resource_location(Resource &resource, const ResourceLocation &location);
    void set_resource_location(Resource &resource, DataFile::Collection &collection, const std::string &name);
    // Loads now (synchronous) or queues the load, unless it is loaded or
    // on its way. std::runtime_error "no location" without a location.
    void load_resource(Resource &resource);
    bool is_resource_loaded(const Resource &resource) const;
    // Counts the use in this frame, loading first when the policy says so.
    // A resource without manager record is ignored.
    void resource_used(const Resource &resource);
    // Ends management of the resource, waiting (1 ms steps) while the
    // loading thread runs one of its steps; a load on its way is finished
    // (completed, or unloaded). Observers hear resource_removed, and the
    // resource has no manager afterwards.
    void remove_resource(Resource &resource);
    void observe_resource(const Resource &resource, ResourceObserver &observer);
    void unobserve_resource(const Resource &resource, ResourceObserver &observer);

    // Once per frame on the GL thread. Throws the first error of a load on
    // the thread (resource_load_error), and the errors of starting a load
    // it hands over; a throwing tick skips the rest of its work, and the
    // next continues.
    void tick();

private:
    class LoadingThread: public Thread {
    public:
        LoadingThread();
        // Stops and joins the thread when terminate has not.
        ~LoadingThread() override;

        // Starts the load (its errors propagate) and queues the record by
        // the side of its next step.
        void add_resource(ManagedResource &record);
        // Waits while the thread works on the record, takes it out of its
        // queue and finishes its load.
        void remove_resource(ManagedResource &record);
        // As remove_resource without waiting or finishing; false when the
        // thread works on the record.
        bool try_remove_resource(ManagedResource &record);
        // Runs the GL steps that are due; true when a load ended. Throws the
        // first queued error.
        bool sync();
        std::uint64_t get_and_reset_loaded_data_size();
        // Records handed over and not yet finished.
        unsigned get_size();
        unsigned get_capacity() const { return capacity; }
        // Stops the thread, joins it and forgets its queues.
        void terminate();

    private:
        void main() override;
        // Wakes the thread when it waits; under the queue lock.
        bool take_waiter();
        void wake(bool waiter);
        bool remove_from_queues(ManagedResource &record);

        Semaphore semaphore{1};
        Mutex queue_lock;
        std::list<ManagedResource *> async_queue;
        std::list<ManagedResource *> sync_queue;
        std::uint32_t capacity = 2;
        std::uint32_t size = 0;
        std::list<resource_load_error> error_queue;
        Mutex size_lock;
        std::uint64_t loaded_data_size = 0;
        std::atomic<bool> done{false};
        // The thread waits (or is about to) on the semaphore; one signal
        // per wait keeps the semaphore's count at most 1.
        bool waiting = false;
    };

    ManagedResource *find(const Resource &resource) const;
    // Loads a record whose location is set, synchronously or by queueing.
    void load_record(ManagedResource &record);
    void dispatch();
    void sweep();
    void unload_record(ManagedResource &record);

    LoadingPolicy policy = LOAD_ON_DEMAND;
    bool async_loads = true;
    mutable Mutex record_lock;
    std::map<const Resource *, ManagedResource> records;
    std::list<ManagedResource *> queue;
    std::uint64_t total_data_size = 0;
    std::uint64_t size_limit = 0;
    std::uint32_t frame = 0;
    std::uint32_t min_retain_frames = 30;
    std::uint32_t max_retain_frames = 0;
    std::uint32_t next_unload = 0;
    LoadingThread thread;
};

} // namespace Orv::GL
