#pragma once
// A glow around bright areas: the incoming colour blurred by a separable
// Gaussian, horizontally into one half-float target and vertically into a
// second, then mixed into the incoming colour with a fixed strength. Ignores
// the depth texture.
//
// Errors: std::invalid_argument "Bloom::set_radius" and
// "Bloom::set_strength" (the old values stay); shader and target errors
// from the constructor. GL thread only.

#include "gl/programs/program.h"
#include "gl/programs/program_data.h"
#include "gl/render/post_processor.h"
#include "gl/render_target.h"
#include "gl/texturing.h"

#include "datafile/derived_object_loader.h"

#include <memory>

namespace Orv::GL {

class Bloom: public PostProcessor {
public:
    class Template;

    // Targets of width × height; radius 2 and strength 0.2.
    Bloom(unsigned width, unsigned height);

    // r > 0 and finite: "size" = int(3r) up to 9 and 2 size + 1 normalised
    // factors.
    void set_radius(float r);
    // s in [0, 1].
    void set_strength(float s);

    void render(Renderer &renderer, const Texture &color, const Texture &depth) override;

    const ProgramData &get_shader_data() const { return common; }
    const RenderTarget &get_target(unsigned i) const { return *targets[i]; }

private:
    std::unique_ptr<RenderTarget> targets[2];
    ProgramData common;
    // One blur per size, its tap count fixed: unrolled, a pass takes a
    // third less time.
    std::unique_ptr<Program> blur_programs[10];
    const Program *blur = nullptr;
    ProgramData direction[2];
    Program combine;
    Texturing combine_texturing;
};

class Bloom::Template: public PostProcessor::Template {
public:
    class Loader;

    Bloom *create(unsigned width, unsigned height) const override;

    float radius = 2.0f;
    float strength = 0.2f;
};

// "strength", "radius", and "size_divisor", each refused as its setter (or
// create, for a divisor of 0) would refuse it.
class Bloom::Template::Loader: public DataFile::DerivedObjectLoader<Bloom::Template, PostProcessor::Template::Loader> {
public:
    explicit Loader(Template &object);

private:
    void size_divisor(unsigned divisor);
    void strength(float s);
    void radius(float r);
};

} // namespace Orv::GL
