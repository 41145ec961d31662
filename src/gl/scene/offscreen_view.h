#pragma once
// A view that draws into a framebuffer or render target of the program's
// own; its size is the target's. Owns nothing.

#include "gl/scene/view.h"

namespace Orv::GL {

class RenderTarget;

class OffscreenView: public View {
public:
    explicit OffscreenView(Framebuffer &target);
    explicit OffscreenView(RenderTarget &target);
};

} // namespace Orv::GL
