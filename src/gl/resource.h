#pragma once
// The base of GPU data that a resource manager may load late and unload:
// meshes and textures.
//
// Without a manager a resource is always loaded. With one, the manager keeps
// a record of it and decides when its data is there. A subclass whose
// constructor takes a manager calls set_manager, and leaves the manager in
// its own destructor (set_manager(nullptr)): by the time the base destructor
// runs, the manager could no longer call unload on it. Not the manager's
// thread rules: only the GL thread uses a resource.

#include <cstdint>

namespace Orv::IO {
class Seekable;
}

namespace Orv::GL {

class ResourceManager;
class Resources;
// ResourceManager::ManagedResource, which cannot be declared nested here.
struct ResourceManagerRecord;

class Resource {
public:
    // A load in steps, made by load and owned by its caller. Steps for which
    // needs_sync is false may run on a loading thread; the others need the
    // GL thread. Never two steps of one loader at once.
    class AsyncLoader {
    public:
        virtual ~AsyncLoader() = default;
        // Whether the next step must run on the GL thread.
        virtual bool needs_sync() const = 0;
        // Runs the next step; true once the last one has run.
        virtual bool process() = 0;
    };

    Resource() = default;
    Resource(const Resource &) = delete;
    Resource &operator=(const Resource &) = delete;
    // Leaves the manager; see above for why subclasses leave first.
    virtual ~Resource();

    // The manager tells only zero from non-zero.
    virtual int get_load_priority() const { return 0; }
    // A new loader reading the resource from the stream, which must outlive
    // it; the collection's settings (the sRGB flag) may apply. Null when the
    // resource does not load this way.
    virtual AsyncLoader *load(IO::Seekable &stream, const Resources *collection) = 0;
    // True without a manager; with one, whether the manager has loaded it.
    virtual bool is_loaded() const;
    // Bytes of GPU memory the loaded data takes.
    virtual std::uint64_t get_data_size() const = 0;
    // Frees the GPU data so that a later load can restore it.
    virtual void unload() = 0;

    // Leaves the current manager (also when it is m, which registers anew
    // with a fresh record), then registers with m unless it is null.
    // key_error from the manager when m holds the resource already.
    void set_manager(ResourceManager *m);
    ResourceManager *get_manager() const { return manager; }

private:
    friend class ResourceManager;

    ResourceManager *manager = nullptr;
    // The manager's record, read by it on every use.
    ResourceManagerRecord *managed = nullptr;
};

// Told about the resources it observes through their manager; every call
// does nothing unless overridden. Calls come on the GL thread, and an
// observer may stop observing from inside one. Not owned by the manager:
// it must stay until it unobserves or the resource leaves management.
class ResourceObserver {
public:
    virtual ~ResourceObserver() = default;
    virtual void resource_loaded(Resource &) {}
    virtual void resource_unloaded(Resource &) {}
    virtual void resource_removed(Resource &) {}
};

} // namespace Orv::GL
