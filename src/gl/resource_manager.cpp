/*
 * Tracks managed resources in a record map and loads them either at once or through a priority
 * queue and a loading thread; it unloads them by age and by a memory budget. A record goes from
 * NOT_LOADED to LOAD_QUEUED in the manager's queue, then to LOADING in the thread's asynchronous
 * or synchronous queue, then to LOAD_FINISHED or LOAD_ERROR, and finally to LOADED or back to
 * NOT_LOADED. tick runs once a frame on the GL thread: it runs the synchronous steps, adds the
 * newly loaded bytes, hands queued records to the thread and sweeps. record_lock guards the map,
 * queue_lock guards the thread's queues and counters, and size_lock guards the count of loaded
 * bytes.
 */
#include "gl/resource_manager.h"

#include "core/exceptions.h"
#include "core/time.h"
#include "core/type_name.h"
#include "datafile/collection.h"
#include "gl/resources.h"
#include "io/seekable.h"
#include "strings/format.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>

namespace Orv::GL {

namespace {

using Hold = std::lock_guard<Mutex>;

using Record = ResourceManagerRecord;

} // namespace

// The message reads "name: cause".
resource_load_error::resource_load_error(const std::string &name, const std::string &cause)
    : std::runtime_error(format("%s: %s", name, cause))
{
}

// The message reads "name: exception type: what()".
resource_load_error::resource_load_error(const std::string &name, const std::exception &e)
    : std::runtime_error(format("%s: %s: %s", name, Debug::type_name(typeid(e)), std::string(e.what())))
{
}

ResourceManagerRecord::ResourceManagerRecord(Resource &resource)
    : resource(&resource), load_priority(resource.get_load_priority() != 0)
{
}

ResourceManagerRecord::~ResourceManagerRecord()
{
    // The record owns its loader and stream, so removing a record mid-load frees both.
    delete loader;
    delete stream;
}

void ResourceManagerRecord::start_loading()
{
    // open_raw returns an owned stream, or null when the name cannot be opened.
    stream = location.collection->open_raw(location.name);
    if (!stream)
        throw resource_load_error(location.name, "open failed");
    try {
        loader = resource->load(*stream, dynamic_cast<const Resources *>(location.collection));
    } catch (...) {
        delete stream;
        stream = nullptr;
        throw;
    }
    if (!loader) {
        delete stream;
        stream = nullptr;
        throw std::logic_error("no loader created");
    }
    // LOADING is set only once both the stream and the loader exist.
    state = LOADING;
}

bool ResourceManagerRecord::process(bool sync)
{
    // Runs steps while each one asks for the caller's side, and returns false as soon as one asks
    // for the other side. With sync false and steps asking for false, false, true, two steps run
    // and the call returns false.
    while (true) {
        if (state == LOAD_FINISHED)
            return true;
        if (loader->needs_sync() != sync)
            return false;
        if (loader->process()) {
            state = LOAD_FINISHED;
            return true;
        }
    }
}

namespace {

// Calls each observer that is still registered when its turn comes, so that
// an observer may unobserve itself or another from inside the call.
void notify(Record &record, void (ResourceObserver::*call)(Resource &))
{
    // The loop walks a copy, so observers that unobserve during the loop do not invalidate it.
    const std::vector<ResourceObserver *> observers = record.observers;
    Resource &resource = *record.resource;
    for (ResourceObserver *observer: observers) {
        // An observer removed earlier in this loop is skipped.
        if (std::find(record.observers.begin(), record.observers.end(), observer) != record.observers.end())
            (observer->*call)(resource);
    }
}

} // namespace

void ResourceManagerRecord::finish_loading(bool success)
{
    // Loader and stream are freed whether the load succeeded or failed.
    delete loader;
    loader = nullptr;
    delete stream;
    stream = nullptr;
    if (success) {
        state = LOADED;
        // The size is taken once here, and unload_record later subtracts this same figure.
        data_size = resource->get_data_size();
        notify(*this, &ResourceObserver::resource_loaded);
    } else {
        // A failed load clears whatever data was partly made; observers are not told about it.
        resource->unload();
        state = NOT_LOADED;
    }
}

void ResourceManagerRecord::unload()
{
    resource->unload();
    state = NOT_LOADED;
    notify(*this, &ResourceObserver::resource_unloaded);
}

ResourceManager::ResourceManager() = default;

ResourceManager::~ResourceManager()
{
    // The thread is stopped first, so no step runs on a record while it is being removed.
    thread.terminate();
    while (true) {
        Resource *resource;
        {
            Hold hold(record_lock);
            if (records.empty())
                break;
            // Removal happens outside the lock, because remove_resource takes the lock itself and
            // notifies observers.
            resource = records.begin()->second.resource;
        }
        remove_resource(*resource);
    }
}

void ResourceManager::add_resource(Resource &resource)
{
    Hold hold(record_lock);
    // A resource that already has a record throws key_error with its address.
    if (records.count(&resource))
        throw key_error(reinterpret_cast<std::uintptr_t>(&resource));
    // The record is built in place. Resources and queues keep pointers to it.
    records.emplace(std::piecewise_construct, std::forward_as_tuple(&resource), std::forward_as_tuple(resource));
}

ResourceManagerRecord *ResourceManager::find(const Resource &resource) const
{
    Hold hold(record_lock);
    auto i = records.find(&resource);
    if (i == records.end())
        throw key_error(reinterpret_cast<std::uintptr_t>(&resource));
    // The pointer is used after the lock has been released.
    return const_cast<Record *>(&i->second);
}

ResourceManager::ManagedResource &ResourceManager::get_managed_resource(const Resource &resource)
{
    return *find(resource);
}

const ResourceLocation *ResourceManager::get_resource_location(const Resource &resource)
{
    const Record &record = *find(resource);
    // Null when no collection has been set.
    return record.location.collection ? &record.location : nullptr;
}

void ResourceManager::set_resource_location(Resource &resource, const ResourceLocation &location)
{
    {
        Hold hold(record_lock);
        auto i = records.find(&resource);
        if (i == records.end())
            throw key_error(reinterpret_cast<std::uintptr_t>(&resource));
        i->second.location = location;
    }
    // Under LOAD_IMMEDIATELY, setting a location starts the load at once.
    if (policy == LOAD_IMMEDIATELY)
        load_resource(resource);
}

void ResourceManager::set_resource_location(Resource &resource, DataFile::Collection &collection,
                                            const std::string &name)
{
    set_resource_location(resource, ResourceLocation{&collection, name});
}

void ResourceManager::load_resource(Resource &resource)
{
    load_record(*find(resource));
}

void ResourceManager::load_record(Record &record)
{
    // Loading requires a location; without one this throws runtime_error "no location".
    if (!record.location.collection)
        throw std::runtime_error("no location");
    // Records that are queued, loading or loaded are left alone, so repeated requests do nothing.
    if (record.state != Record::NOT_LOADED)
        return;
    if (!async_loads) {
        // Every step here, whatever side it asks for; a step that throws
        // leaves the record LOADING until it is removed.
        record.start_loading();
        while (!record.loader->process()) {
        }
        record.finish_loading(true);
        // Only a load that got this far adds its bytes to the total.
        total_data_size += record.data_size;
        return;
    }
    record.state = Record::LOAD_QUEUED;
    // Finds the first record of lower priority; inserting before it puts priority records ahead of
    // the others and keeps equal records in request order. With priorities [1, 1, 0, 0] a new
    // priority record goes to position 2.
    auto lower = std::find_if(queue.begin(), queue.end(),
                              [&](const Record *r) { return r->load_priority < record.load_priority; });
    queue.insert(lower, &record);
}

bool ResourceManager::is_resource_loaded(const Resource &resource) const
{
    // Reads the record through the resource's own pointer, without taking record_lock.
    return resource.managed && resource.managed->state == Record::LOADED;
}

void ResourceManager::resource_used(const Resource &resource)
{
    Record *record = resource.managed;
    if (!record)
        return;
    // A use starts a load unless loading is manual.
    if (record->state == Record::NOT_LOADED && policy != LOAD_MANUALLY)
        load_record(*record);
    record->last_used = frame;
    // Sets a deadline only when none is pending: at frame 100 with max_retain_frames 30,
    // next_unload becomes 131.
    if (max_retain_frames && !next_unload)
        next_unload = frame + max_retain_frames + 1;
}

void ResourceManager::remove_resource(Resource &resource)
{
    Record &record = *find(resource);
    // Only a LOADED record's bytes are in the total.
    const bool counted = record.state == Record::LOADED;
    switch (record.state) {
    case Record::LOAD_QUEUED:
        queue.remove(&record);
        break;
    case Record::LOADING:
    case Record::LOAD_FINISHED:
    case Record::LOAD_ERROR:
        // Takes the record out of the thread's queues, waiting while the thread runs one of its
        // steps, and then finishes or discards the load.
        thread.remove_resource(record);
        break;
    default:
        break;
    }
    // Observers are told before the record is erased, while it is still valid.
    notify(record, &ResourceObserver::resource_removed);
    // A load that completed during the removal was never counted.
    if (counted)
        total_data_size -= record.data_size;
    {
        Hold hold(record_lock);
        records.erase(&resource);
    }
    // Removed directly, the resource must not keep a record that is gone.
    if (resource.manager == this) {
        resource.manager = nullptr;
        resource.managed = nullptr;
    }
}

void ResourceManager::observe_resource(const Resource &resource, ResourceObserver &observer)
{
    Record &record = *find(resource);
    // An observer is added once at most.
    if (std::find(record.observers.begin(), record.observers.end(), &observer) == record.observers.end())
        record.observers.push_back(&observer);
}

void ResourceManager::unobserve_resource(const Resource &resource, ResourceObserver &observer)
{
    Record &record = *find(resource);
    auto i = std::find(record.observers.begin(), record.observers.end(), &observer);
    if (i != record.observers.end())
        record.observers.erase(i);
}

void ResourceManager::tick()
{
    ++frame;
    // sync may throw a queued resource_load_error; dispatch and sweep then wait for the next tick.
    const bool finished = thread.sync();
    if (finished)
        total_data_size += thread.get_and_reset_loaded_data_size();
    dispatch();
    // Sweeps when a load finished, since the total may now exceed the limit, or when the unload
    // deadline has come; while next_unload is 0 the second test holds on every tick.
    if (finished || frame >= next_unload)
        sweep();
}

void ResourceManager::dispatch()
{
    // Does nothing when the queue is empty or the thread is at capacity.
    if (queue.empty() || thread.get_size() >= thread.get_capacity())
        return;
    // Sorted so that the most recently used records come first.
    queue.sort([](const Record *a, const Record *b) { return a->last_used > b->last_used; });
    // Nothing queued has been wanted for a while: what is wanted now will
    // be asked for again.
    if (queue.front()->last_used + 10 < frame) {
        for (Record *record: queue)
            record->state = Record::NOT_LOADED;
        queue.clear();
        return;
    }
    // Hands records over in sorted order until the thread is full.
    while (!queue.empty() && thread.get_size() < thread.get_capacity()) {
        Record *record = queue.front();
        queue.pop_front();
        thread.add_resource(*record);
    }
}

void ResourceManager::unload_record(Record &record)
{
    // The bytes counted at load time are taken off before the data goes.
    total_data_size -= record.data_size;
    record.unload();
}

// Candidates are chosen under the record lock and unloaded outside it, so
// that observers told of an unload may call the manager.
void ResourceManager::sweep()
{
    if (max_retain_frames && frame >= next_unload) {
        std::vector<const Resource *> old;
        {
            Hold hold(record_lock);
            for (auto &[resource, record]: records) {
                // With max_retain_frames 30, a record last used at 100 is unloaded from frame 131
                // on, when its age of 31 exceeds 30.
                if (record.state == Record::LOADED && frame - record.last_used > max_retain_frames)
                    old.push_back(resource);
            }
        }
        for (const Resource *resource: old) {
            Record *record;
            {
                Hold hold(record_lock);
                // Looked up again, because an observer called during an earlier unload may have
                // removed this resource.
                auto i = records.find(resource);
                record = i == records.end() ? nullptr : &i->second;
            }
            if (record && record->state == Record::LOADED)
                unload_record(*record);
        }
        Hold hold(record_lock);
        std::uint32_t oldest = std::numeric_limits<std::uint32_t>::max();
        for (auto &[resource, record]: records) {
            if (record.state == Record::LOADED)
                oldest = std::min(oldest, record.last_used);
        }
        // The next deadline counts from the oldest loaded record. If none is older than this frame
        // it is 0, which lets resource_used set a fresh one.
        next_unload = oldest < frame ? oldest + max_retain_frames : 0;
    }
    while (size_limit && total_data_size > size_limit) {
        Record *choice = nullptr;
        {
            Hold hold(record_lock);
            std::uint64_t largest = 0;
            for (auto &[resource, record]: records) {
                const std::uint32_t age = frame - record.last_used;
                // Records no older than min_retain_frames are never unloaded for size.
                if (record.state != Record::LOADED || age <= min_retain_frames)
                    continue;
                // Cost weighs age by size: age 5 with 1000 bytes (5000) is chosen before age 40
                // with 100 bytes (4000).
                const std::uint64_t cost = std::uint64_t(age) * record.data_size;
                if (!choice || cost > largest) {
                    choice = &record;
                    largest = cost;
                }
            }
        }
        // Nothing old enough is loaded, so the total may stay above the limit.
        if (!choice)
            break;
        unload_record(*choice);
    }
}

ResourceManager::LoadingThread::LoadingThread()
{
    // The thread starts as soon as the manager is built.
    launch();
}

ResourceManager::LoadingThread::~LoadingThread()
{
    if (!done)
        terminate();
}

bool ResourceManager::LoadingThread::take_waiter()
{
    // Called under queue_lock and clears the flag, so one sleep of the thread is signalled once at
    // most.
    const bool waiter = waiting;
    waiting = false;
    return waiter;
}

void ResourceManager::LoadingThread::wake(bool waiter)
{
    if (waiter)
        semaphore.signal();
}

void ResourceManager::LoadingThread::add_resource(Record &record)
{
    // Runs on the calling thread and may throw before anything is queued.
    record.start_loading();
    bool waiter = false;
    {
        Hold hold(queue_lock);
        // The first step decides the queue the record starts in; only asynchronous work wakes the
        // thread.
        if (record.loader->needs_sync()) {
            sync_queue.push_back(&record);
        } else {
            async_queue.push_back(&record);
            waiter = take_waiter();
        }
        // size counts the records held by the thread, from this call until sync finishes them or
        // they are removed.
        ++size;
    }
    wake(waiter);
}

// Under the queue lock.
bool ResourceManager::LoadingThread::remove_from_queues(Record &record)
{
    for (auto *q: {&async_queue, &sync_queue}) {
        auto i = std::find(q->begin(), q->end(), &record);
        if (i != q->end()) {
            q->erase(i);
            return true;
        }
    }
    return false;
}

bool ResourceManager::LoadingThread::try_remove_resource(Record &record)
{
    Hold hold(queue_lock);
    // The front of the asynchronous queue may be running on the thread right now, so the caller
    // has to try again.
    if (!async_queue.empty() && async_queue.front() == &record)
        return false;
    // A synchronous load that threw is in no queue and was never counted.
    if (remove_from_queues(record))
        --size;
    return true;
}

void ResourceManager::LoadingThread::remove_resource(Record &record)
{
    while (!try_remove_resource(record))
        Time::sleep(Time::msec);
    // Only a record whose last step finished is kept as loaded; any other is unloaded.
    record.finish_loading(record.state == Record::LOAD_FINISHED);
}

bool ResourceManager::LoadingThread::sync()
{
    std::size_t count;
    {
        Hold hold(queue_lock);
        // At most one error is thrown per sync, before any synchronous step runs.
        if (!error_queue.empty()) {
            const resource_load_error error = error_queue.front();
            error_queue.pop_front();
            throw error;
        }
        // Grows by one when the thread is idle but full: capacity 2 with size 2 and an empty
        // asynchronous queue becomes 3. It shrinks while more than two asynchronous records wait,
        // but never below 2.
        if (async_queue.empty() && size == capacity)
            ++capacity;
        else if (async_queue.size() > 2 && capacity > 2)
            --capacity;
        count = sync_queue.size();
    }

    // Only the records queued when the sync began, so that one that the
    // thread hands back at once waits for the next frame.
    bool result = false;
    for (; count; --count) {
        Record *record;
        {
            Hold hold(queue_lock);
            record = sync_queue.front();
        }
        bool complete = false;
        bool failed = false;
        // This record's error was thrown by an earlier sync; now it is finished as a failure.
        if (record->state == Record::LOAD_ERROR) {
            record->finish_loading(false);
        } else {
            try {
                complete = record->process(true);
            } catch (const std::exception &e) {
                // As for a step on the thread: the next sync throws the
                // error, the one after finishes the record.
                failed = true;
                Hold hold(queue_lock);
                error_queue.emplace_back(record->location.name, e);
                record->state = Record::LOAD_ERROR;
                sync_queue.pop_front();
                sync_queue.push_back(record);
            }
            if (failed)
                continue;
            // The loader wants the thread again, so the record moves to the asynchronous queue and
            // wakes the thread.
            if (!complete) {
                bool waiter;
                {
                    Hold hold(queue_lock);
                    sync_queue.pop_front();
                    async_queue.push_back(record);
                    waiter = take_waiter();
                }
                wake(waiter);
                continue;
            }
            record->finish_loading(true);
        }
        // Only successful loads add bytes; failed records are finished without counting.
        if (record->state == Record::LOADED) {
            Hold hold(size_lock);
            loaded_data_size += record->data_size;
        }
        {
            Hold hold(queue_lock);
            --size;
            sync_queue.pop_front();
        }
        // True when any record left the thread this sync, whether it loaded or failed.
        result = true;
    }
    return result;
}

std::uint64_t ResourceManager::LoadingThread::get_and_reset_loaded_data_size()
{
    Hold hold(size_lock);
    // Read and reset in one hold, so no bytes added by sync are lost or counted twice.
    const std::uint64_t loaded = loaded_data_size;
    loaded_data_size = 0;
    return loaded;
}

unsigned ResourceManager::LoadingThread::get_size()
{
    Hold hold(queue_lock);
    return size;
}

void ResourceManager::LoadingThread::terminate()
{
    bool waiter;
    {
        Hold hold(queue_lock);
        // done is set under the lock, and a sleeping thread is woken so it sees it and leaves its
        // loop.
        done = true;
        waiter = take_waiter();
    }
    wake(waiter);
    join();
    Hold hold(queue_lock);
    // Only the pointers are dropped; the records stay in the manager's map.
    async_queue.clear();
    sync_queue.clear();
}

void ResourceManager::LoadingThread::main()
{
    // The lock is held except while the thread sleeps or runs a step.
    std::unique_lock<Mutex> hold(queue_lock);
    while (!done) {
        // Emptiness is checked in the same hold that moved the last record,
        // so work queued in between is never slept on.
        if (async_queue.empty()) {
            // Set under the lock before releasing it, so a producer that queues work afterwards
            // sees the flag and signals.
            waiting = true;
            hold.unlock();
            semaphore.wait();
            hold.lock();
            continue;
        }
        // The record stays at the front while its steps run, which try_remove_resource refuses to
        // remove.
        Record *record = async_queue.front();
        const std::string &name = record->location.name;
        hold.unlock();
        std::optional<resource_load_error> error;
        try {
            // Runs steps until one needs the GL thread or the load is finished.
            record->process(false);
        } catch (const std::exception &e) {
            error.emplace(name, e);
        }
        // The error and the record move in one hold: once a sync has thrown
        // the error, the next one finds the record.
        hold.lock();
        if (error) {
            error_queue.push_back(*error);
            record->state = Record::LOAD_ERROR;
        }
        async_queue.pop_front();
        // Every record goes to the synchronous queue, whether it finished, failed or needs the GL
        // thread next.
        sync_queue.push_back(record);
    }
}

} // namespace Orv::GL
