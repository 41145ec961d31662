#pragma once
// Turns a set of renderables into one finished image: ordered passes, each
// with its tag, depth test, blend, lighting and clipping; renderables that
// take part in every pass or in the passes named for them; and a chain of
// post-processors whose last one writes the framebuffer that was bound
// when rendering began.
//
// Off-screen targets exist only when needed: target 0 with any
// post-processor or with samples, target 1 with two or more
// post-processors, the multisample target with samples. Without them the
// passes draw straight into the bound framebuffer, uncleared. A target 0
// without a post-processor is copied (colour only) into that framebuffer
// after the passes, which stays bound.
//
// Pass and slot renderables, lightings, tests, blends, clippings and the
// camera are not owned. No renderer state is pushed around passes or
// post-processors. GL thread only.

#include "core/ref_ptr.h"
#include "gl/render/renderable.h"
#include "gl/render/post_processor.h"

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <vector>

namespace Orv::GL {

class Blend;
class Camera;
class Clipping;
class DepthTest;
class Framebuffer;
class Lighting;
class RenderTarget;
class View;

class Pipeline: public Renderable {
public:
    struct Pass {
        Pass(const Tag &tag, Renderable *renderable) : tag(tag), renderable(renderable) {}

        void set_lighting(const Lighting *l) { lighting = l; }
        void set_depth_test(const DepthTest *d) { depth_test = d; }
        void set_blend(const Blend *b) { blend = b; }
        void set_clipping(const Clipping *c) { clipping = c; }

        Tag tag;
        const Lighting *lighting = nullptr;
        const DepthTest *depth_test = nullptr;
        const Blend *blend = nullptr;
        const Clipping *clipping = nullptr;
        Renderable *renderable;
    };

    struct Slot {
        Renderable *renderable;
        // Empty: every pass.
        std::set<Tag> passes;
    };

    Pipeline(unsigned width, unsigned height, bool hdr = false);
    explicit Pipeline(const Framebuffer &framebuffer);
    explicit Pipeline(const View &view);
    ~Pipeline() override;
    Pipeline(const Pipeline &) = delete;
    Pipeline &operator=(const Pipeline &) = delete;

    void set_hdr(bool hdr);
    void set_alpha(bool alpha);
    void set_multisample(unsigned samples);
    // For render_frame only; null allowed.
    void set_camera(const Camera *c) { camera = c; }

    // The reference stays valid while more passes are added.
    Pass &add_pass(const Tag &tag);
    Pass &add_pass(const Tag &tag, Renderable &renderable);

    void add_renderable(Renderable &renderable);
    void add_renderable_for_pass(Renderable &renderable, const Tag &tag);
    void remove_renderable(Renderable &renderable);

    void add_postprocessor(PostProcessor &postprocessor);
    void add_postprocessor_owned(PostProcessor *postprocessor);

    void setup_frame(Renderer &renderer) override;
    void finish_frame() override;
    // Draws only for the empty tag.
    void render(Renderer &renderer, const Tag &tag) const override;
    // One frame through a renderer of its own on the camera.
    void render_frame();

    unsigned get_width() const { return width; }
    unsigned get_height() const { return height; }
    bool get_hdr() const { return hdr; }
    unsigned get_multisample() const { return samples; }
    const std::list<Pass> &get_passes() const { return passes; }
    const std::vector<RefPtr<PostProcessor>> &get_postprocessors() const { return postprocessors; }
    const RenderTarget *get_target(unsigned index) const { return targets[index].get(); }
    const RenderTarget *get_multisample_target() const { return multisample.get(); }

private:
    enum Level { ALL, MULTISAMPLE, MISSING };

    void append_postprocessor(PostProcessor *postprocessor, bool keep);
    void create_targets(Level level);

    std::list<Pass> passes;
    const Camera *camera = nullptr;
    std::vector<Slot> renderables;
    std::vector<RefPtr<PostProcessor>> postprocessors;
    std::uint32_t width;
    std::uint32_t height;
    bool hdr;
    bool alpha = false;
    std::uint32_t samples = 0;
    std::unique_ptr<RenderTarget> targets[2];
    std::unique_ptr<RenderTarget> multisample;
};

} // namespace Orv::GL
