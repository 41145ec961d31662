#pragma once
// Film grain as a post-processor: the image's brightness scaled by a
// tiling noise layer, a different layer each frame so that the grain
// moves.
//
// The noise is made once, at construction, on the CPU: white noise from
// one fixed-seed minimal standard generator (48271 mod 2^31 - 1, seed 1)
// for all layers in turn, each layer upscaled two times by a cubic
// interpolation that wraps around, so every run has the same grain. It is
// held in an owned R8 texture array of one level (size × size × layers
// bytes, 1 MiB with the defaults). The program is the shared resources'
// "filmgrain.glsl". Render leaves its texturing and program set in the
// renderer's current state.
//
// Errors: std::invalid_argument "FilmGrain::FilmGrain" for a size or layer
// count of 0, or beyond what the driver's array textures hold. GL thread
// only.

#include "datafile/derived_object_loader.h"
#include "gl/programs/program_data.h"
#include "gl/render/post_processor.h"
#include "gl/texture2d_array.h"
#include "gl/texturing.h"

#include <cstdint>
#include <vector>

namespace Orv::GL {
class Mesh;
class Program;
} // namespace Orv::GL

namespace Orv::DemoScene {

class FilmGrain: public GL::PostProcessor {
public:
    class Template;

    // Layers of size × size texels. Starts with set_coarseness(2) and
    // set_strength(0.1).
    FilmGrain(unsigned size, unsigned layers);

    // Screen pixels per grain texel.
    void set_coarseness(float coarseness);
    // The brightness is scaled by a factor from 1 - strength to 1.
    void set_strength(float strength);

    // Moves to the next layer first: the first frame uses layer 1 (0 with
    // one layer). The depth texture is not used.
    void render(GL::Renderer &renderer, const GL::Texture &color, const GL::Texture &depth) override;

    const GL::ProgramData &get_shader_data() const { return shdata; }
    const GL::Texture2DArray &get_grain_texture() const { return grain; }
    unsigned get_current_layer() const { return current_layer; }

    // The texture's bytes: each layer row-major, layer after layer. With an
    // odd size the last row and column of each layer are 0.
    static std::vector<unsigned char> generate_grain(unsigned size, unsigned layers);

private:
    // Doubles h × h noise bytes into a layer whose rows are size bytes
    // apart; scratch holds 3 × h × h values.
    static void upscale_grain(const unsigned char *noise, unsigned h, std::int16_t *scratch, unsigned char *out,
                              unsigned size);

    const GL::Mesh *quad;
    const GL::Program *program;
    GL::ProgramData shdata;
    GL::Texturing texturing;
    std::uint32_t size;
    std::uint32_t layers;
    GL::Texture2DArray grain;
    std::uint32_t current_layer = 0;
};

class FilmGrain::Template: public GL::PostProcessor::Template {
public:
    class Loader;

    // A grain of the template's size and layers; the pipeline's size is
    // not used, as the grain is in screen pixels.
    FilmGrain *create(unsigned width, unsigned height) const override;

    std::uint32_t size = 256;
    std::uint32_t layers = 16;
    float coarseness = 2.0f;
    float strength = 0.1f;
};

// "coarseness", "layers", "size", "strength"; "size_divisor".
class FilmGrain::Template::Loader
    : public DataFile::DerivedObjectLoader<FilmGrain::Template, GL::PostProcessor::Template::Loader> {
public:
    explicit Loader(Template &object);
};

} // namespace Orv::DemoScene
