#pragma once
// An unordered bag of renderables, drawn in the order they were added.
//
// Members that overlap at equal depth or blend in floating point give
// different pixels in another order, so the order must not depend on where
// the allocator put them: a recording has to be the same run after run.
//
// Drawing walks a flat cache of the members, rebuilt only when it is empty:
// a member added to a built cache is appended, and any removal empties the
// cache. No allocation per frame once the cache is built.
//
// Owns no member. Main thread only.

#include "gl/scene/scene.h"

#include <vector>

namespace Orv::GL {

class SimpleScene: public Scene {
public:
    SimpleScene() = default;

    void add(Renderable &renderable) override;
    // Empties the draw cache, also for a non-member.
    void remove(Renderable &renderable) override;

    // Rebuilds an empty cache, then every member's setup_frame.
    void setup_frame(Renderer &renderer) override;
    // Every cached member's; an emptied cache is not rebuilt here.
    void finish_frame() override;
    // Members the frustum test keeps, each through the renderer with the
    // tag; all of them when the renderer has no camera.
    void render(Renderer &renderer, const Tag &tag) const override;

    // In the order of addition.
    const std::vector<Renderable *> &get_members() const { return members; }

private:
    void populate_cache() const;

    std::vector<Renderable *> members;
    mutable std::vector<Renderable *> cache;
};

} // namespace Orv::GL
