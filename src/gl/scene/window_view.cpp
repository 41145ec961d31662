/*
 * Binds a View to a window: each resize signal reaches window_resized, which sets the system
 * framebuffer's viewport and the cameras' aspect ratio, and render draws and then swaps.
 */
#include "gl/scene/window_view.h"

#include "graphics/gl_context.h"
#include "graphics/window.h"

#include <sigc++/functors/mem_fun.h>

namespace Orv::GL {

WindowView::WindowView(Graphics::Window &window, Graphics::GLContext &context)
    : View(Framebuffer::system()), window(window), context(context)
{
    window.signal_resize.connect(sigc::mem_fun(*this, &WindowView::window_resized));
    // Applied once here so that the viewport fits the window before any resize arrives.
    window_resized(window.get_width(), window.get_height());
}

unsigned WindowView::get_width() const
{
    return window.get_width();
}

unsigned WindowView::get_height() const
{
    return window.get_height();
}

void WindowView::render()
{
    View::render();
    context.swap_buffers();
}

void WindowView::window_resized(unsigned width, unsigned height)
{
    target.set_viewport(0, 0, width, height);
    apply_aspect(width, height);
}

} // namespace Orv::GL
