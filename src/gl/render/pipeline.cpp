/*
 * Implements Pipeline. Setters that change the format or sample count rebuild the affected
 * off-screen targets through create_targets, while adding a post-processor only creates what is
 * still missing. A frame runs setup_frame on pass and slot renderables, then render, then
 * finish_frame. render draws the passes in order into the off-screen target when one exists and
 * resolves multisampling into target 0. It then either copies target 0 to the framebuffer bound on
 * entry or runs the post-processors, alternating between targets 0 and 1 and ending on that
 * framebuffer.
 */
#include "gl/render/pipeline.h"

#include "gl/blend.h"
#include "gl/framebuffer.h"
#include "gl/render/depth_test.h"
#include "gl/render/renderer.h"
#include "gl/render_target.h"
#include "gl/scene/view.h"
#include "gl/texture2d.h"

#include <algorithm>

namespace Orv::GL {

// No targets are made here; they appear with the first setter that changes something or with the
// first post-processor.
Pipeline::Pipeline(unsigned width, unsigned height, bool hdr) : width(width), height(height), hdr(hdr) {}

Pipeline::Pipeline(const Framebuffer &framebuffer)
    : Pipeline(framebuffer.get_width(), framebuffer.get_height(), false)
{
}

Pipeline::Pipeline(const View &view) : Pipeline(view.get_width(), view.get_height(), false) {}

Pipeline::~Pipeline() = default;

void Pipeline::set_hdr(bool h)
{
    // A new pixel format invalidates every target, so all of them are remade.
    if (h == hdr)
        return;
    hdr = h;
    create_targets(ALL);
}

void Pipeline::set_alpha(bool a)
{
    if (a == alpha)
        return;
    alpha = a;
    create_targets(ALL);
}

void Pipeline::set_multisample(unsigned s)
{
    // Only the multisample target depends on the count; target 0 is kept, though still made if it
    // is missing.
    if (s == samples)
        return;
    samples = s;
    create_targets(MULTISAMPLE);
}

Pipeline::Pass &Pipeline::add_pass(const Tag &tag)
{
    // Passes live in a std::list, so earlier references survive later additions.
    return passes.emplace_back(tag, nullptr);
}

Pipeline::Pass &Pipeline::add_pass(const Tag &tag, Renderable &renderable)
{
    return passes.emplace_back(tag, &renderable);
}

void Pipeline::add_renderable(Renderable &renderable)
{
    // A renderable has at most one slot; adding it again without a tag puts it back into every
    // pass.
    for (Slot &slot: renderables)
        if (slot.renderable == &renderable) {
            slot.passes.clear();
            return;
        }
    renderables.push_back({&renderable, {}});
}

void Pipeline::add_renderable_for_pass(Renderable &renderable, const Tag &tag)
{
    // Adding a tag narrows a slot that was in every pass: add_renderable(r) then
    // add_renderable_for_pass(r, t) leaves r only in passes tagged t.
    for (Slot &slot: renderables)
        if (slot.renderable == &renderable) {
            slot.passes.insert(tag);
            return;
        }
    renderables.push_back({&renderable, {tag}});
}

void Pipeline::remove_renderable(Renderable &renderable)
{
    // Only slots are searched; a renderable given to add_pass stays in its pass.
    auto i = std::find_if(renderables.begin(), renderables.end(),
                          [&](const Slot &slot) { return slot.renderable == &renderable; });
    if (i != renderables.end())
        renderables.erase(i);
}

void Pipeline::add_postprocessor(PostProcessor &postprocessor)
{
    append_postprocessor(&postprocessor, true);
}

void Pipeline::add_postprocessor_owned(PostProcessor *postprocessor)
{
    append_postprocessor(postprocessor, false);
}

void Pipeline::append_postprocessor(PostProcessor *postprocessor, bool keep)
{
    RefPtr<PostProcessor> ref(postprocessor);
    // keep is applied only for add_postprocessor, whose object the caller keeps owning.
    if (keep)
        ref.keep();
    postprocessors.push_back(std::move(ref));
    // Only missing targets are made; for example, the second post-processor brings target 1.
    create_targets(MISSING);
}

void Pipeline::create_targets(Level level)
{
    // ALL drops both targets and the multisample target, MULTISAMPLE drops only the latter, and
    // MISSING drops nothing.
    if (level == ALL) {
        targets[0].reset();
        targets[1].reset();
    }
    if (level != MISSING)
        multisample.reset();

    // Indexed by hdr then alpha: hdr on with alpha off gives RGB16F.
    static constexpr PixelFormat formats[2][2] = {{RGB, RGBA}, {RGB16F, RGBA16F}};
    const RenderTargetFormat format = (RENDER_COLOR, formats[hdr][alpha], RENDER_DEPTH);

    // With neither post-processors nor samples no target is made, though ones that a MULTISAMPLE
    // or MISSING call kept remain.
    if (postprocessors.empty() && !samples)
        return;
    if (!targets[0])
        targets[0] = std::make_unique<RenderTarget>(width, height, format);
    if (!targets[1] && postprocessors.size() >= 2)
        targets[1] = std::make_unique<RenderTarget>(width, height, format);
    if (!multisample && samples)
        multisample = std::make_unique<RenderTarget>(width, height, samples, format);
}

void Pipeline::setup_frame(Renderer &renderer)
{
    for (Pass &pass: passes)
        if (pass.renderable)
            pass.renderable->setup_frame(renderer);
    for (Slot &slot: renderables)
        slot.renderable->setup_frame(renderer);
}

void Pipeline::finish_frame()
{
    for (Pass &pass: passes)
        if (pass.renderable)
            pass.renderable->finish_frame();
    for (Slot &slot: renderables)
        slot.renderable->finish_frame();
}

void Pipeline::render(Renderer &renderer, const Tag &tag) const
{
    if (tag != Tag())
        return;

    // Taken before any target is bound, so the final image lands where rendering began.
    Framebuffer &output = *Framebuffer::current();
    RenderTarget *target0 = targets[0].get();
    if (target0) {
        // With samples the passes draw into the multisample target, which is resolved into target
        // 0 after the passes.
        Framebuffer &fb = samples ? multisample->get_framebuffer() : target0->get_framebuffer();
        fb.bind();
        fb.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    for (const Pass &pass: passes) {
        // Each pass binds its own state or unbinds it, so nothing carries over from the previous
        // pass.
        if (pass.depth_test)
            pass.depth_test->bind();
        else
            DepthTest::unbind();
        if (pass.blend)
            pass.blend->bind();
        else
            Blend::unbind();
        renderer.set_lighting(pass.lighting);
        renderer.set_clipping(pass.clipping);
        if (pass.renderable)
            renderer.render(*pass.renderable, pass.tag);
        for (const Slot &slot: renderables)
            if (slot.passes.empty() || slot.passes.count(pass.tag))
                renderer.render(*slot.renderable, pass.tag);
    }

    if (!target0)
        return;

    // The copy and the post-processors start from default depth and blend state.
    DepthTest::unbind();
    Blend::unbind();
    if (samples)
        target0->blit_from(*multisample);

    const std::size_t n = postprocessors.size();
    if (!n) {
        // Nothing else would take the image out of the target; depth is
        // left out, since GL refuses the whole blit between unlike depth
        // formats.
        output.bind();
        output.blit_from(target0->get_framebuffer(), GL_COLOR_BUFFER_BIT, false);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // With three post-processors: the first reads target 0 into target 1, the second reads
        // target 1 into target 0, and the third reads target 0 into the saved framebuffer.
        const RenderTarget &source = *targets[i % 2];
        if (i + 1 == n)
            output.bind();
        else
            targets[(i + 1) % 2]->get_framebuffer().bind();
        postprocessors[i]->render(renderer, source.get_target_texture(RENDER_COLOR),
                                  source.get_target_texture(RENDER_DEPTH));
    }
}

void Pipeline::render_frame()
{
    Renderer renderer(camera);
    setup_frame(renderer);
    render(renderer, Tag());
    finish_frame();
    renderer.end();
}

} // namespace Orv::GL
