#pragma once
// A view of a window: draws into the system framebuffer, follows the
// window's size (the viewport and the cameras' aspect ratio change with
// every resize signal) and presents each frame with a buffer swap, which is
// skipped when drawing throws.
//
// The resize connection ends with the view. Does not own the window or the
// context, which must outlive the view.

#include "gl/scene/view.h"

namespace Orv::Graphics {
class GLContext;
class Window;
} // namespace Orv::Graphics

namespace Orv::GL {

class WindowView: public View {
public:
    WindowView(Graphics::Window &window, Graphics::GLContext &context);

    Graphics::Window &get_window() const { return window; }

    unsigned get_width() const override;
    unsigned get_height() const override;
    void render() override;

    // The handler of the window's resize signal.
    void window_resized(unsigned width, unsigned height);

private:
    Graphics::Window &window;
    Graphics::GLContext &context;
};

} // namespace Orv::GL
