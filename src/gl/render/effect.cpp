/*
 * Renders the wrapped renderable through the renderer, with the same tag.
 */
#include "gl/render/effect.h"

#include "gl/render/renderer.h"

namespace Orv::GL {

void Effect::render_wrapped(Renderer &renderer, const Tag &tag) const
{
    renderer.render(renderable, tag);
}

} // namespace Orv::GL
