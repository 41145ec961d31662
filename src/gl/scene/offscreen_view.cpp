/*
 * Builds a view over an offscreen target; from a render target only its framebuffer is used.
 */
#include "gl/scene/offscreen_view.h"

#include "gl/render_target.h"

namespace Orv::GL {

OffscreenView::OffscreenView(Framebuffer &target) : View(target) {}

OffscreenView::OffscreenView(RenderTarget &target) : View(target.get_framebuffer()) {}

} // namespace Orv::GL
