#pragma once
// Builds pipelines from a pipeline template: the program binds its own
// renderables to the template's renderable slots and, where it wants, its
// own post-processors to the named post-processor slots; every build then
// configures a pipeline from the template and those bindings.
//
// Owns nothing but its two maps. The template must outlive the builder and
// every pipeline built, whose passes point to the template's lightings,
// depth tests and blends; bound renderables and post-processors must
// outlive those pipelines. Built pipelines hold nothing of the builder, so
// it may go as soon as they are built. GL thread only.

#include <map>
#include <string>

namespace Orv::GL {

class Framebuffer;
class Pipeline;
class PipelineTemplate;
class PostProcessor;
class Renderable;
class View;

class PipelineBuilder {
public:
    // Every pass's renderable name is a slot, and every entry's non-empty
    // slot name; all unbound.
    explicit PipelineBuilder(const PipelineTemplate &templ);

    // key_error with the name when the template has no such slot. Binding
    // again replaces the earlier object.
    void set_renderable(const std::string &name, Renderable &renderable);
    void set_postprocessor(const std::string &name, PostProcessor &postprocessor);

    // Applies hdr and alpha, the sample count, the passes whose slot is
    // bound (without clipping), then per entry the bound post-processor
    // (not owned) or else one made by the entry's template (owned).
    // invalid_operation "PipelineBuilder::build" when the driver cannot
    // give the required samples, after hdr and alpha are applied; a
    // template's create errors pass, leaving what was added before.
    void build(Pipeline &pipeline) const;
    // New pipelines, owned by the caller; deleted again when building
    // fails.
    Pipeline *build(unsigned width, unsigned height) const;
    Pipeline *build(const View &view) const;
    Pipeline *build(const Framebuffer &framebuffer) const;

    // The samples a pipeline gets on a driver offering driver_max: the
    // smaller of that and max, or invalid_operation "PipelineBuilder::build"
    // when that is below required.
    static unsigned choose_samples(unsigned driver_max, unsigned required, unsigned max);

private:
    Pipeline *build_new(Pipeline *pipeline) const;

    const PipelineTemplate *templ;
    std::map<std::string, Renderable *> renderables;
    std::map<std::string, PostProcessor *> postprocessors;
};

} // namespace Orv::GL
