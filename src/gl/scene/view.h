#pragma once
// Where a frame is drawn: a target framebuffer, a camera and one content
// renderable. render binds and clears the target (colour and depth, to
// OpenGL's initial clear values) and draws the content through a fresh
// renderer on the camera: setup_frame, render with the empty tag,
// finish_frame, then end. The system framebuffer is bound again whenever
// render leaves, normally or by an exception. When the content throws, its
// exception passes unchanged and the renderer is dropped quietly; a content
// that leaves a renderer state pushed makes render throw invalid_operation
// "Renderer::end".
//
// The view keeps the aspect ratio of its camera and of the synchronised
// cameras equal to width / height of its drawing area; a width or height of
// 0 leaves them as they were, since the quotient would be no ratio at all.
//
// Owns nothing: the target, camera, content and synchronised cameras must
// outlive their use. GL thread only for render.

#include "gl/framebuffer.h"

#include <sigc++/trackable.h>

#include <vector>

namespace Orv::GL {

class Camera;
class Renderable;

class View: public sigc::trackable {
public:
    explicit View(Framebuffer &target);
    virtual ~View() = default;
    View(const View &) = delete;
    View &operator=(const View &) = delete;

    // Null removes the camera: the content is drawn with identity matrices.
    void set_camera(Camera *camera);
    void set_content(Renderable *content);
    void synchronize_camera_aspect(Camera &camera);

    Framebuffer &get_target() const { return target; }
    Camera *get_camera() const { return camera; }
    Renderable *get_content() const { return content; }

    virtual unsigned get_width() const;
    virtual unsigned get_height() const;
    virtual void render();

protected:
    // On the camera and every synchronised camera.
    void apply_aspect(unsigned width, unsigned height);

    Framebuffer &target;
    Camera *camera = nullptr;
    Renderable *content = nullptr;
    std::vector<Camera *> synced_cameras;
};

} // namespace Orv::GL
