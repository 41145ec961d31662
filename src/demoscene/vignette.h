#pragma once
// Lens vignetting as a post-processor: optical vignetting (the barrel
// cutting off light, modelled as the overlap of two circles) times natural
// vignetting (the cosine-fourth falloff). Distances are in halves of the
// image's longer side, so the vignette is round on any aspect.
//
// The program is the shared resources' "vignette.glsl", so the shared
// collection must be usable (a current context) when one is made. Render
// leaves its texture and program set in the renderer's current state.
//
// Errors: std::invalid_argument "Vignette::set_optical" and
// "Vignette::set_natural" (the old values stay). GL thread only.

#include "datafile/derived_object_loader.h"
#include "gl/programs/program_data.h"
#include "gl/render/post_processor.h"

namespace Orv::GL {
class Mesh;
class Program;
} // namespace Orv::GL

namespace Orv::DemoScene {

class Vignette: public GL::PostProcessor {
public:
    class Template;

    // Width over height. Starts with set_optical(1, 0.5) and
    // set_natural(1, 1).
    explicit Vignette(float aspect);

    // Full brightness within radius - spread, black beyond radius + spread;
    // 0 <= spread <= radius.
    void set_optical(float radius, float spread);
    // The image is stops darker at distance; distance > 0, stops >= 0.
    void set_natural(float distance, float stops);

    // The depth texture is not used.
    void render(GL::Renderer &renderer, const GL::Texture &color, const GL::Texture &depth) override;

    const GL::ProgramData &get_shader_data() const { return shdata; }

private:
    const GL::Mesh *quad;
    const GL::Program *program;
    GL::ProgramData shdata;
};

class Vignette::Template: public GL::PostProcessor::Template {
public:
    class Loader;

    // A vignette of width / height with the template's values; their
    // errors are those of the setters.
    Vignette *create(unsigned width, unsigned height) const override;

    float optical[2] = {1.0f, 0.5f};
    float natural[2] = {1.0f, 1.0f};
};

// "optical" radius spread and "natural" distance stops, checked only when
// a vignette is made; "size_divisor".
class Vignette::Template::Loader
    : public DataFile::DerivedObjectLoader<Vignette::Template, GL::PostProcessor::Template::Loader> {
public:
    explicit Loader(Template &object);

private:
    void optical(float radius, float spread);
    void natural(float distance, float stops);
};

} // namespace Orv::DemoScene
