/*
 * Builds the grain post-processor. The constructor checks the dimensions against the driver,
 * allocates the texture array, fills it from generate_grain with byte-aligned unpacking, binds it
 * to unit 1 and sets the default uniforms. generate_grain draws one block of white noise per layer
 * from a single running generator state. It passes each block to upscale_grain, which writes a
 * doubled, wrapping layer into the shared buffer. Each render advances the layer, attaches the
 * colour to unit 0 and draws the shared full-screen quad.
 */
#include "demoscene/film_grain.h"

#include "demoscene/resources.h"
#include "gl/bind_restore.h"
#include "gl/pixel_store.h"
#include "gl/programs/program.h"
#include "gl/render/renderer.h"
#include "gl/scene/mesh.h"

#include <GL/gl.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace Orv::DemoScene {

namespace {

// Checked before the grain is made: a size of 0 has nothing to store, 0
// layers would divide by zero in render, and sizes beyond the driver's
// would only fail in GL after a buffer of that size was filled.
void check_dimensions(unsigned size, unsigned layers)
{
    GLint max_size = 0;
    GLint max_layers = 0;
    ::glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    ::glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &max_layers);
    // std::max turns a negative limit into 0 before the unsigned cast, so that limit refuses every
    // size rather than wrapping to a huge bound.
    if (!size || !layers || size > unsigned(std::max(max_size, 0)) || layers > unsigned(std::max(max_layers, 0)))
        throw std::invalid_argument("FilmGrain::FilmGrain");
}

unsigned char clamp_byte(int value)
{
    // Interpolation can overshoot its inputs, for example p = q = 255 with opposing slopes; this
    // clamps instead of letting the cast wrap.
    return static_cast<unsigned char>(std::clamp(value, 0, 255));
}

} // namespace

FilmGrain::FilmGrain(unsigned grain_size, unsigned grain_layers) :
    quad(&get_fullscreen_quad()),
    program(Resources::get_shared().get<GL::Program>("filmgrain.glsl")),
    size(grain_size),
    layers(grain_layers)
{
    // After the texture's own requirement, so that a context without
    // arrays is told so and is not asked for their limit.
    check_dimensions(size, layers);
    grain.set_min_filter(GL::LINEAR);
    grain.set_mag_filter(GL::LINEAR);
    grain.set_wrap(GL::REPEAT);
    grain.storage(GL::R8, size, size, layers, 1);

    const std::vector<unsigned char> bytes = generate_grain(size, layers);
    // Rows of an odd size are not 4-byte aligned.
    GL::PixelStore store;
    store.set_alignment(1);
    {
        GL::BindRestore<GL::PixelStore> unpack(&store);
        // All layers go up in one call while the byte-aligned store is bound; the scope restores
        // the previous unpack state.
        grain.image(0, GL::RED, GL::UNSIGNED_BYTE, bytes.data());
    }

    texturing.attach(1, grain);
    shdata.uniform("grain", 1);
    set_coarseness(2.0f);
    set_strength(0.1f);
}

void FilmGrain::set_coarseness(float coarseness)
{
    // The shader receives half the given value: the default 2 arrives as 1.
    shdata.uniform("coarseness", 0.5f * coarseness);
}

void FilmGrain::set_strength(float strength)
{
    shdata.uniform("strength", strength);
}

std::vector<unsigned char> FilmGrain::generate_grain(unsigned size, unsigned layers)
{
    // In 64 bits: 65536² alone wraps 32.
    const std::uint64_t layer_bytes = std::uint64_t(size) * size;
    // With the defaults, 256 × 256 = 65,536 bytes per layer and 1,048,576 in all; zero-filled, so
    // texels that are never written stay 0.
    std::vector<unsigned char> data(layer_bytes * layers, 0);
    // Half the side, rounded down: size 256 gives 128 × 128 noise bytes, and size 5 gives 2 × 2,
    // doubled into the top-left 4 × 4.
    const std::size_t h = size / 2;
    std::vector<unsigned char> noise(h * h);
    std::vector<std::int16_t> scratch(3 * h * h);
    // One state runs across all layers, so each layer differs, yet every call with the same
    // arguments returns the same bytes.
    std::uint64_t state = 1;
    for (unsigned layer = 0; layer < layers; ++layer) {
        for (unsigned char &n: noise) {
            state = state * 48271 % 2147483647;
            n = static_cast<unsigned char>(state & 0xFF);
        }
        upscale_grain(noise.data(), static_cast<unsigned>(h), scratch.data(), data.data() + layer * layer_bytes, size);
    }
    return data;
}

void FilmGrain::upscale_grain(const unsigned char *noise, unsigned h, std::int16_t *scratch, unsigned char *out,
                              unsigned size)
{
    // A size below 2 gives h = 0, and the layer stays all zeros.
    if (!h)
        return;
    // Neighbours wrap, so the layer tiles without seams.
    auto next = [h](unsigned i) { return i + 1 < h ? i + 1 : 0; };
    auto prev = [h](unsigned i) { return i ? i - 1 : h - 1; };
    auto N = [&](unsigned x, unsigned y) { return int(noise[y * h + x]); };
    std::int16_t *dx_values = scratch;
    std::int16_t *dy_values = scratch + h * h;
    std::int16_t *dxy_values = scratch + 2 * h * h;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < h; ++x) {
            // Central differences over wrapping neighbours: neighbours 40 and 100 give 60. Bytes
            // differ by at most 255, so int16 holds them.
            dx_values[y * h + x] = static_cast<std::int16_t>(N(next(x), y) - N(prev(x), y));
            dy_values[y * h + x] = static_cast<std::int16_t>(N(x, next(y)) - N(x, prev(y)));
        }
    auto dx = [&](unsigned x, unsigned y) { return int(dx_values[y * h + x]); };
    auto dy = [&](unsigned x, unsigned y) { return int(dy_values[y * h + x]); };
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < h; ++x)
            dxy_values[y * h + x] = static_cast<std::int16_t>(dy(next(x), y) - dy(prev(x), y));
    auto dxy = [&](unsigned x, unsigned y) { return int(dxy_values[y * h + x]); };

    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < h; ++x) {
            const unsigned x1 = next(x);
            const unsigned y1 = next(y);
            const int p = N(x, y);
            const int q = N(x1, y);
            const int r = N(x, y1);
            const int s = N(x1, y1);
            unsigned char *row0 = out + std::size_t(2 * y) * size + 2 * x;
            unsigned char *row1 = row0 + size;
            row0[0] = static_cast<unsigned char>(p);
            // The cubic Hermite value halfway between p and q, with slopes of half the central
            // differences: (p + q) / 2 + (dx0 - dx1) / 16. With p = 100, q = 200 and equal slopes
            // it is 150.
            row0[1] = clamp_byte((dx(x, y) + 8 * q + 8 * p - dx(x1, y)) / 16);
            row1[0] = clamp_byte((dy(x, y) + 8 * r + 8 * p - dy(x, y1)) / 16);
            // The vertical and mixed derivatives only, as the grain has
            // always been made.
            row1[1] = clamp_byte((8 * dy(x1, y) + 8 * dy(x, y) + dxy(x, y) - dxy(x1, y) + 64 * (p + q + r + s) -
                                  (8 * dy(x1, y1) + 8 * dy(x, y1) + dxy(x, y1) - dxy(x1, y1))) /
                                 256);
        }
}

void FilmGrain::render(GL::Renderer &renderer, const GL::Texture &color, const GL::Texture &)
{
    // Advanced before drawing: with 16 layers the frames use 1, 2, …, 15, 0, 1 and so on.
    current_layer = (current_layer + 1) % layers;
    shdata.uniform("grain_layer", static_cast<int>(current_layer));
    texturing.attach(0, color);
    renderer.set_texturing(&texturing);
    renderer.set_shader_program(program, &shdata);
    quad->draw(renderer);
}

FilmGrain *FilmGrain::Template::create(unsigned, unsigned) const
{
    // Uses the template's size and layers; its coarseness and strength then replace the
    // constructor's defaults.
    auto made = std::make_unique<FilmGrain>(size, layers);
    made->set_coarseness(coarseness);
    made->set_strength(strength);
    return made.release();
}

FilmGrain::Template::Loader::Loader(Template &object) : DerivedObjectLoader(object)
{
    add("coarseness", &Template::coarseness);
    add("layers", &Template::layers);
    add("size", &Template::size);
    add("strength", &Template::strength);
}

} // namespace Orv::DemoScene
