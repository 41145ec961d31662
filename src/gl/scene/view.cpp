/*
 * Draws a view's content into its framebuffer and keeps its cameras' aspect ratios at the drawing
 * area's proportions. Every ratio goes through set_aspect. set_camera and
 * synchronize_camera_aspect apply the current size at once, and apply_aspect applies a size that a
 * subclass passes in.
 */
#include "gl/scene/view.h"

#include "gl/render/renderable.h"
#include "gl/render/renderer.h"
#include "gl/render/tag.h"
#include "gl/scene/camera.h"

#include <memory>

namespace Orv::GL {

namespace {

void set_aspect(Camera &camera, unsigned width, unsigned height)
{
    if (width && height)
        camera.set_aspect_ratio(float(width) / float(height));
}

} // namespace

View::View(Framebuffer &target) : target(target) {}

void View::set_camera(Camera *c)
{
    camera = c;
    if (camera)
        set_aspect(*camera, get_width(), get_height());
}

void View::set_content(Renderable *c)
{
    content = c;
}

void View::synchronize_camera_aspect(Camera &c)
{
    // There is no check for duplicates: a camera given twice is kept twice and set twice.
    synced_cameras.push_back(&c);
    set_aspect(c, get_width(), get_height());
}

unsigned View::get_width() const
{
    return target.get_width();
}

unsigned View::get_height() const
{
    return target.get_height();
}

void View::apply_aspect(unsigned width, unsigned height)
{
    if (camera)
        set_aspect(*camera, width, height);
    for (Camera *c: synced_cameras)
        set_aspect(*c, width, height);
}

void View::render()
{
    // The deleter unbinds on every way out, including the early return for no content and an
    // exception.
    const std::unique_ptr<const Framebuffer, void (*)(const Framebuffer *)> unbind(&target,
                                                                                   Framebuffer::unbind_forwarder);
    target.bind();
    // Cleared before the content check, so a view without content still shows a cleared target.
    target.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!content)
        return;
    // The destructor drops what the content left without throwing, so an
    // exception of the content passes alone; end reports an unbalanced
    // stack as an ordinary exception.
    Renderer renderer(camera);
    content->setup_frame(renderer);
    content->render(renderer, Tag());
    content->finish_frame();
    renderer.end();
}

} // namespace Orv::GL
