/*
 * Keeps the members as pointers in order of addition and draws from a copy of that list.
 * setup_frame and render refill an empty copy through populate_cache before walking it, while
 * finish_frame walks it as it stands.
 */
#include "gl/scene/simple_scene.h"

#include "gl/render/renderer.h"

#include <algorithm>

namespace Orv::GL {

void SimpleScene::add(Renderable &renderable)
{
    // Adding a member twice does nothing, so each one is set up and drawn once per frame.
    if (std::ranges::find(members, &renderable) != members.end())
        return;
    members.push_back(&renderable);
    // Appending to an empty cache would leave only this member in it, and populate_cache, finding
    // it non-empty, would never copy the others.
    if (!cache.empty())
        cache.push_back(&renderable);
}

void SimpleScene::remove(Renderable &renderable)
{
    std::erase(members, &renderable);
    cache.clear();
}

void SimpleScene::populate_cache() const
{
    if (!cache.empty() || members.empty())
        return;
    cache = members;
}

void SimpleScene::setup_frame(Renderer &renderer)
{
    populate_cache();
    for (Renderable *r: cache)
        r->setup_frame(renderer);
}

void SimpleScene::finish_frame()
{
    for (Renderable *r: cache)
        r->finish_frame();
}

void SimpleScene::render(Renderer &renderer, const Tag &tag) const
{
    populate_cache();
    if (setup_frustum(renderer)) {
        for (const Renderable *r: cache)
            if (!frustum_cull(*r))
                renderer.render(*r, tag);
    } else {
        for (const Renderable *r: cache)
            renderer.render(*r, tag);
    }
}

} // namespace Orv::GL
