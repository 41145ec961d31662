/*
 * Implements PipelineBuilder. The constructor records the template's slot names as unbound
 * entries, and the setters fill them in. build copies the template's settings into a pipeline and
 * adds a pass only where its renderable slot is bound. For each post-processor entry, it takes the
 * bound object or else one its template creates. build_new serves the three allocating overloads.
 */
#include "gl/render/pipeline_builder.h"

#include "core/keyed_lookup.h"
#include "gl/exceptions.h"
#include "gl/render/pipeline.h"
#include "gl/render/pipeline_template.h"
#include "gl/renderbuffer.h"

#include <algorithm>
#include <memory>

namespace Orv::GL {

PipelineBuilder::PipelineBuilder(const PipelineTemplate &t) : templ(&t)
{
    for (const PipelineTemplate::Pass &pass: t.get_passes())
        renderables.emplace(pass.renderable, nullptr);
    for (const PipelineTemplate::PostProcessorEntry &entry: t.get_postprocessors())
        if (!entry.slot_name.empty())
            postprocessors.emplace(entry.slot_name, nullptr);
}

void PipelineBuilder::set_renderable(const std::string &name, Renderable &renderable)
{
    get_item(renderables, name) = &renderable;
}

void PipelineBuilder::set_postprocessor(const std::string &name, PostProcessor &postprocessor)
{
    get_item(postprocessors, name) = &postprocessor;
}

unsigned PipelineBuilder::choose_samples(unsigned driver_max, unsigned required, unsigned max)
{
    // For example, driver_max 8, required 4, max 16 gives 8; driver_max 2 with required 4 throws;
    // required 0 never throws.
    const unsigned samples = std::min(driver_max, max);
    if (samples < required)
        throw invalid_operation("PipelineBuilder::build");
    return samples;
}

void PipelineBuilder::build(Pipeline &pipeline) const
{
    pipeline.set_hdr(templ->get_hdr());
    pipeline.set_alpha(templ->get_alpha());
    pipeline.set_multisample(choose_samples(Renderbuffer::get_max_samples(), templ->get_required_multisample(),
                                            templ->get_max_multisample()));

    for (const PipelineTemplate::Pass &pass: templ->get_passes()) {
        Renderable *renderable = get_item(renderables, pass.renderable);
        // An unbound slot drops its whole pass.
        if (!renderable)
            continue;
        Pipeline::Pass &built = pipeline.add_pass(pass.tag, *renderable);
        built.set_blend(pass.blend.get());
        built.set_depth_test(pass.depth_test.get());
        built.set_lighting(pass.lighting.get());
    }

    for (const PipelineTemplate::PostProcessorEntry &entry: templ->get_postprocessors()) {
        // A bound slot wins over the entry's template; an unbound one falls through to it.
        if (!entry.slot_name.empty())
            if (PostProcessor *bound = get_item(postprocessors, entry.slot_name)) {
                pipeline.add_postprocessor(*bound);
                continue;
            }
        if (entry.postproc_template)
            if (PostProcessor *made = entry.postproc_template->create(pipeline.get_width(), pipeline.get_height()))
                pipeline.add_postprocessor_owned(made);
    }
}

Pipeline *PipelineBuilder::build_new(Pipeline *pipeline) const
{
    // Owning the new pipeline until build returns deletes it if build throws.
    std::unique_ptr<Pipeline> owned(pipeline);
    build(*owned);
    return owned.release();
}

Pipeline *PipelineBuilder::build(unsigned width, unsigned height) const
{
    return build_new(new Pipeline(width, height));
}

Pipeline *PipelineBuilder::build(const View &view) const
{
    return build_new(new Pipeline(view));
}

Pipeline *PipelineBuilder::build(const Framebuffer &framebuffer) const
{
    return build_new(new Pipeline(framebuffer));
}

} // namespace Orv::GL
