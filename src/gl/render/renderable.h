#pragma once
// Anything a renderer can draw: pipelines, scenes, objects and their
// instances, texts, effects.
//
// A renderable never sets GL state for drawing itself: it pushes a renderer
// state, sets what it needs, draws through the renderer and pops the state.
// Per frame a view calls setup_frame, render with the empty tag, then
// finish_frame. Only render must be given; the rest default to nothing.

#include "core/bounding_sphere.h"
#include "gl/render/tag.h"

namespace Orv::GL {

class Matrix;
class Renderer;

class Renderable {
public:
    virtual ~Renderable() = default;

    // Identifies the shared thing this is an instance of; null by default.
    virtual const void *get_instance_key() const { return nullptr; }
    // The placement, or null for none; with the sphere, scenes cull by it.
    virtual const Matrix *get_matrix() const { return nullptr; }
    // In the renderable's own coordinates, or null for none.
    virtual const Geometry::BoundingSphere<float, 3> *get_bounding_sphere() const { return nullptr; }
    // Once per frame before anything of the frame is rendered.
    virtual void setup_frame(Renderer &) {}
    // Once per frame after the frame's rendering.
    virtual void finish_frame() {}
    // Draws for the pass the tag names.
    virtual void render(Renderer &renderer, const Tag &tag) const = 0;

protected:
    Renderable() = default;
    Renderable(const Renderable &) = default;
    Renderable &operator=(const Renderable &) = default;
};

} // namespace Orv::GL
