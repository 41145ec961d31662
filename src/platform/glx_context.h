#pragma once
// An OpenGL rendering context for one X window, over GLX.
//
// A window's visual, and with it its frame-buffer configuration, is fixed
// when the window is created, so the context is made for that very
// configuration: the requested buffers are minimum requests it must meet.
// Versioned and forward-compatible contexts need the server's
// GLX_ARB_create_context; the context becomes current on the creating
// thread. Not thread-safe.

#include <memory>
#include <vector>

struct __GLXcontextRec;

namespace Orv::Platform {

class X11Window;

struct GlxContextRequest {
    bool alpha = false;
    bool stencil = false;
    bool doublebuffer = true;
    bool forward_compatible = false;
    bool core_profile = false;
    unsigned major = 0; // 0: no particular version
    unsigned minor = 0;
};

class GlxContext {
public:
    // Whether the request goes through glXCreateContextAttribsARB: with a
    // version or forward compatibility. A core profile alone asks nothing.
    static bool uses_attributes(const GlxContextRequest &request);
    // Its attribute list: the flags, profile and version pairs as asked,
    // then 0.
    static std::vector<int> attributes(const GlxContextRequest &request);

    // Creates the context and makes it current on the window; null when the
    // window's configuration lacks a requested buffer, the server has no
    // attribute entry point, or it refuses the request.
    static std::unique_ptr<GlxContext> create(X11Window &window, const GlxContextRequest &request);
    // Makes no context current, then destroys this one.
    ~GlxContext();

    GlxContext(const GlxContext &) = delete;
    GlxContext &operator=(const GlxContext &) = delete;

    void swap_buffers();
    // Through GLX_EXT_swap_control or GLX_MESA_swap_control when the server
    // lists one (looked up at each call); false when it lists neither.
    bool set_swap_interval(unsigned interval);

private:
    GlxContext(X11Window &window, __GLXcontextRec *context);

    X11Window &window;
    __GLXcontextRec *context;
};

// Keeps every GL driver now loaded in the process for good. Mesa unloads its
// driver when the display closes, and a leak check at exit would then take
// the driver's own globals for leaks; call it while a context exists, for
// programs and tests checked for leaks.
void keep_gl_driver_loaded();

} // namespace Orv::Platform
