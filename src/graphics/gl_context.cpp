/*
 * Wraps a platform GLX context for one window. The constructor copies the options the platform
 * request takes, creates the context on the window's native handle, and throws unsupported_gl_mode
 * when creation yields nothing. swap_buffers emits signal_before_swap before presenting.
 */
#include "graphics/gl_context.h"

#include "graphics/unsupported_gl_mode.h"
#include "graphics/window.h"
#include "graphics/window_private.h"
#include "platform/glx_context.h"

#include <stdexcept>

namespace Orv::Graphics {

struct GLContext::Private {
    std::unique_ptr<Platform::GlxContext> native;
};

GLContext::GLContext(Window &window, const GLOptions &options)
    : display(window.get_display()), window(window), priv(std::make_unique<Private>())
{
    // multisample is not copied into the request; it reaches only the error text.
    Platform::GlxContextRequest request;
    request.alpha = options.alpha;
    request.stencil = options.stencil;
    request.doublebuffer = options.doublebuffer;
    request.forward_compatible = options.forward_compatible;
    request.core_profile = options.core_profile;
    request.major = options.gl_version.major;
    request.minor = options.gl_version.minor;
    priv->native = Platform::GlxContext::create(*window.get_private().native, request);
    if (!priv->native)
        throw unsupported_gl_mode(options);
}

GLContext::~GLContext() = default;

void GLContext::set_swap_interval(unsigned interval)
{
    // A false result from the platform call throws.
    if (!priv->native->set_swap_interval(interval))
        throw std::runtime_error("wglSwapIntervalEXT not found");
}

void GLContext::swap_buffers()
{
    signal_before_swap.emit();
    priv->native->swap_buffers();
}

} // namespace Orv::Graphics
