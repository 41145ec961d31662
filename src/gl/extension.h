#pragma once
// An OpenGL extension or engine pseudo-extension ("GL_ORV_..."), with the
// support level its test decides.
//
// Objects are static and built before main; building one records the name
// and the test and queries nothing. The first use runs the test, which needs
// a current context on the calling thread and loads the feature's entry
// points; the level then stays for the rest of the run. A test that throws
// leaves the object untested, so the next use runs it again. No locking:
// use the objects on the GL thread only.

namespace Orv::GL {

class Extension {
public:
    // Returns 0 (missing or disabled), 1 (through the extension, suffixed
    // entry points loaded) or 2 (core, entry points under core names).
    using Test = int (*)();

    constexpr Extension(const char *name, Test init) : name(name), init(init) {}
    Extension(const Extension &) = delete;
    Extension &operator=(const Extension &) = delete;

    const char *get_name() const { return name; }
    // Runs the test on first use.
    int get_level() const
    {
        if (!initialised)
            run_test();
        return level;
    }
    explicit operator bool() const { return get_level() > 0; }

private:
    void run_test() const;

    const char *name;
    Test init;
    // A cache of what the context offers, not a state of the object.
    mutable bool initialised = false;
    mutable int level = 0;
};

} // namespace Orv::GL
