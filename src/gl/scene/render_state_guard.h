#pragma once
// Pushes a renderer state for one scope and pops it on the way out, also
// when an exception passes.

#include "gl/render/renderer.h"

namespace Orv::GL {

class RenderStateGuard {
public:
    explicit RenderStateGuard(Renderer &r): renderer(r) { renderer.push_state(); }
    ~RenderStateGuard() { renderer.pop_state(); }
    RenderStateGuard(const RenderStateGuard &) = delete;
    RenderStateGuard &operator=(const RenderStateGuard &) = delete;

private:
    Renderer &renderer;
};

} // namespace Orv::GL
