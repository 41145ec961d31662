#pragma once
// A renderable that wraps another and adds its own work (textures, shader
// data) in the passes it is enabled for; a new effect is enabled for the
// empty tag only, the tag a view renders its content with.
//
// The wrapped renderable is not owned and must outlive the effect. Matrix,
// bounding sphere, setup_frame and finish_frame are those of the wrapped
// renderable; the instance key is not forwarded.
//
// A subclass's render, when the tag is enabled, pushes a renderer state
// (with a scope guard), adds its work, renders the wrapped renderable
// through Renderer::render with the same tag and pops; for any other tag it
// only renders the wrapped renderable through Renderer::render. Going
// through the renderer keeps its exclusions in force.

#include "gl/render/renderable.h"

#include <set>

namespace Orv::GL {

class Effect: public Renderable {
public:
    const Matrix *get_matrix() const override { return renderable.get_matrix(); }
    const Geometry::BoundingSphere<float, 3> *get_bounding_sphere() const override
    {
        return renderable.get_bounding_sphere();
    }
    void setup_frame(Renderer &renderer) override { renderable.setup_frame(renderer); }
    void finish_frame() override { renderable.finish_frame(); }

    void enable_for_pass(const Tag &tag) { enabled_passes.insert(tag); }
    // The empty tag may be removed too.
    void disable_for_pass(const Tag &tag) { enabled_passes.erase(tag); }

protected:
    explicit Effect(Renderable &wrapped) : renderable(wrapped) { enabled_passes.insert(Tag()); }

    Renderable &renderable;
    std::set<Tag> enabled_passes;
};

} // namespace Orv::GL
