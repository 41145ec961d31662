#pragma once
// The base of GPU data that a resource manager may load late and unload:
// meshes and textures.
//
// Without a manager a resource is always loaded, and that is how every
// resource lives until the manager exists: set_manager only records the
// manager, and nothing calls into it yet.

#include <cstdint>

namespace Orv::IO {
class Seekable;
}

namespace Orv::GL {

class ResourceManager;
class Resources;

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
    virtual ~Resource() = default;

    // The manager tells only zero from non-zero.
    virtual int get_load_priority() const { return 0; }
    // A new loader reading the resource from the stream, which must outlive
    // it; the collection's settings (the sRGB flag) may apply. Null when the
    // resource does not load this way.
    virtual AsyncLoader *load(IO::Seekable &stream, const Resources *collection) = 0;
    // True without a manager.
    virtual bool is_loaded() const { return true; }
    // Bytes of GPU memory the loaded data takes.
    virtual std::uint64_t get_data_size() const = 0;
    // Frees the GPU data so that a later load can restore it.
    virtual void unload() = 0;

    void set_manager(ResourceManager *m) { manager = m; }
    ResourceManager *get_manager() const { return manager; }

private:
    ResourceManager *manager = nullptr;
};

// Told about resources by the manager it registers with; every call does
// nothing unless overridden.
class ResourceObserver {
public:
    virtual ~ResourceObserver() = default;
    virtual void resource_loaded(Resource &) {}
    virtual void resource_unloaded(Resource &) {}
    virtual void resource_removed(Resource &) {}
};

} // namespace Orv::GL
