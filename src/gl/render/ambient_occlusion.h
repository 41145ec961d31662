#pragma once
// Screen-space ambient occlusion: for each pixel, the share of a small
// kernel of points around the visible point that lies behind other
// geometry, estimated from the depth texture into a single-channel target
// of the post-processor's own size, then a depth-aware 4 × 4 blur of that
// share darkens the incoming colour.
//
// The kernel and the 4 × 4 rotate texture come from a fixed random
// sequence, the same on every run.
//
// Errors: std::out_of_range "AmbientOcclusion::set_n_samples" (the old
// kernel stays); LinAl::not_invertible from render on a singular camera
// projection; shader and target errors from the constructor. GL thread
// only.

#include "gl/programs/program.h"
#include "gl/programs/program_data.h"
#include "gl/render/post_processor.h"
#include "gl/render_target.h"
#include "gl/texture2d.h"
#include "gl/texturing.h"

#include "datafile/derived_object_loader.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orv::GL {

class AmbientOcclusion: public PostProcessor {
public:
    class Template;

    // The occlusion target is width × height; 16 samples.
    AmbientOcclusion(unsigned width, unsigned height);

    // n in 1 to 32.
    void set_n_samples(int n);
    void set_occlusion_radius(float radius);
    void set_darkness(float darkness);
    void set_edge_depth_threshold(float threshold);

    // With a camera in the renderer, "inverse_projection" follows its
    // projection; without one the last value stays.
    void render(Renderer &renderer, const Texture &color, const Texture &depth) override;

    const ProgramData &get_shader_data() const { return shdata; }
    const Texture2D &get_rotate_texture() const { return rotate; }
    const RenderTarget &get_occlusion_target() const { return occlusion; }

    // The n points of the kernel, lengths growing from 0.1 to 1.0 (1.0 for
    // a single point).
    static std::vector<float> make_kernel(int n);
    // 16 RGBA texels, row by row.
    static std::array<std::uint8_t, 64> make_rotate_texels();

private:
    Texture2D rotate;
    RenderTarget occlusion;
    Texturing texturing;
    // One occlusion pass per sample count n, at index n, its count fixed:
    // unrolled, a pass takes half the time.
    std::unique_ptr<Program> occlude_programs[33];
    const Program *occlude_program = nullptr;
    Program combine_program;
    ProgramData shdata;
};

class AmbientOcclusion::Template: public PostProcessor::Template {
public:
    class Loader;

    AmbientOcclusion *create(unsigned width, unsigned height) const override;

    unsigned n_samples = 16;
    float occlusion_radius = 0.5f;
    float darkness = 1.0f;
    float edge_depth_threshold = 0.1f;
};

// "samples", "occlusion_radius", "darkness", "edge_depth_threshold".
class AmbientOcclusion::Template::Loader
    : public DataFile::DerivedObjectLoader<AmbientOcclusion::Template, PostProcessor::Template::Loader> {
public:
    explicit Loader(Template &object);
};

} // namespace Orv::GL
