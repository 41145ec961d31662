/*
 * Builds the two passes of the ambient occlusion post-processor and feeds both through one
 * ProgramData. The constructor fills a fixed 4 × 4 rotate texture, puts the occlusion target and
 * the rotate texture at texture units 2 and 3, and sets the sampler units and defaults. The
 * setters only rewrite uniforms; set_n_samples also selects a program made for that count. render
 * puts colour and depth at units 0 and 1, draws the full-screen quad with the occlusion program
 * into the occlusion target, then draws it again with the combine program into the framebuffer
 * bound on entry.
 */
#include "gl/render/ambient_occlusion.h"

#include "gl/bind_restore.h"
#include "gl/render/pushed_state.h"
#include "gl/render/renderer.h"
#include "gl/scene/camera.h"
#include "gl/scene/mesh.h"

#include <climits>
#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

namespace Orv::GL {

namespace {

// The minimal-standard generator, seeded with 1.
class Random {
public:
    float next()
    {
        // The product stays below 2^47 in 64 bits and never overflows; the state stays between 1
        // and 2147483646, so times 2^-31 the result lies in (0, 1).
        state = state * 48271 % 2147483647;
        return static_cast<float>(state) * 0x1p-31f;
    }

private:
    std::uint64_t state = 1;
};

} // namespace

AmbientOcclusion::AmbientOcclusion(unsigned width, unsigned height) :
    occlusion(width, height, (RENDER_COLOR, RED)),
    combine_program("ambientocclusion_combine.glsl")
{
    const auto texels = make_rotate_texels();
    rotate.storage(RGBA8, 4, 4, 1);
    rotate.set_filter(NEAREST);
    rotate.image(0, RGBA, UNSIGNED_BYTE, texels.data());
    occlusion.set_texture_filter(LINEAR);
    // Units 0 and 1 are attached anew by render on each frame; units 2 and 3 stay fixed and match
    // the sampler uniforms set below.
    texturing.attach(2, occlusion.get_target_texture(0));
    texturing.attach(3, rotate);

    shdata.uniform("source", 0);
    shdata.uniform("depth", 1);
    shdata.uniform("occlusion", 2);
    shdata.uniform("rotate", 3);
    // A default Matrix until render finds a camera in the renderer.
    shdata.uniform("inverse_projection", Matrix());
    // The defaults go through the setters, so set_n_samples also selects the 16-sample occlusion
    // program.
    set_n_samples(16);
    set_occlusion_radius(0.5f);
    set_darkness(1.0f);
    set_edge_depth_threshold(0.1f);
}

std::vector<float> AmbientOcclusion::make_kernel(int n)
{
    // Each call makes a fresh generator, so every call gives the same points, and kernels of
    // different n share their first directions, differing only in lengths.
    Random random;
    std::vector<float> points;
    points.reserve(3 * n);
    for (int i = 0; i < n; ++i) {
        const float c = random.next() - 0.5f;
        const float e = random.next() - 0.5f;
        const float d = random.next() - 0.5f;
        // A single point gets the end of the range; the formula has 0 / 0.
        const float length = n > 1 ? 0.1f + 0.9f * static_cast<float>(i * i) / static_cast<float>((n - 1) * (n - 1))
                                   : 1.0f;
        const float scale = length / std::sqrt(c * c + d * d + e * e);
        // The draws are stored in the order d, e, c, so changing either order changes every
        // kernel.
        points.insert(points.end(), {d * scale, e * scale, c * scale});
    }
    return points;
}

std::array<std::uint8_t, 64> AmbientOcclusion::make_rotate_texels()
{
    Random random;
    std::array<std::uint8_t, 64> texels;
    // Each texel stores a random angle's cosine and sine in red and green, mapped from [-1, 1] to
    // 0 to 255, with blue holding 255 minus green.
    for (unsigned i = 0; i < 16; ++i) {
        // Single precision throughout: a double cosine of the first angle
        // falls just short of 1 and gives 254.
        const float angle = random.next() * 2.0f * std::numbers::pi_v<float>;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // The conversion truncates: a sine of 1 gives 255 and a sine of -1 gives 0.
        const auto g = static_cast<std::uint8_t>((s * 0.5f + 0.5f) * 255.0f);
        texels[4 * i] = static_cast<std::uint8_t>((c * 0.5f + 0.5f) * 255.0f);
        texels[4 * i + 1] = g;
        texels[4 * i + 2] = static_cast<std::uint8_t>(255 - g);
        // A checkerboard in alpha: texel 1 (row 0, column 1) gets 255 and texel 5 (row 1, column
        // 1) gets 0.
        texels[4 * i + 3] = ((i % 4) & 1) != ((i / 4) & 1) ? 255 : 0;
    }
    return texels;
}

void AmbientOcclusion::set_n_samples(int n)
{
    // The check comes first, so a bad n leaves the program and the uniforms as they were.
    if (n < 1 || n > 32)
        throw std::out_of_range("AmbientOcclusion::set_n_samples");
    const std::vector<float> kernel = make_kernel(n);
    occlude_program = &program_with_constant(occlude_programs[n], "ambientocclusion_occlude", "fixed_samples", n);
    // n vec3 values, that is 3 n floats from the kernel.
    shdata.uniform3_array("sample_points", n, kernel.data());
    shdata.uniform("n_samples", n);
}

void AmbientOcclusion::set_occlusion_radius(float radius)
{
    shdata.uniform("occlusion_radius", radius);
}

void AmbientOcclusion::set_darkness(float darkness)
{
    shdata.uniform("darkness", darkness);
}

void AmbientOcclusion::set_edge_depth_threshold(float threshold)
{
    shdata.uniform("edge_depth_threshold", threshold);
}

void AmbientOcclusion::render(Renderer &renderer, const Texture &color, const Texture &depth)
{
    texturing.attach(0, color);
    texturing.attach(1, depth);
    if (const Camera *camera = renderer.get_camera()) {
        // Inverted before any state is pushed, so a singular projection throws with the renderer
        // unchanged, though colour and depth are already attached.
        Matrix inverse = camera->get_projection_matrix();
        inverse.invert();
        shdata.uniform("inverse_projection", inverse);
    }
    PushedState pushed(renderer);
    renderer.set_texturing(&texturing);
    renderer.set_shader_program(occlude_program, &shdata);
    const Mesh &quad = get_fullscreen_quad();
    {
        // The occlusion framebuffer is bound only for this pass; leaving the block restores the
        // earlier one, which the combine pass then draws into.
        BindRestore<Framebuffer> bound(&occlusion.get_framebuffer());
        quad.draw(renderer);
    }
    // Only the program changes: the combine pass reads the occlusion result through unit 2 of the
    // same texturing.
    renderer.set_shader_program(&combine_program);
    quad.draw(renderer);
}

AmbientOcclusion *AmbientOcclusion::Template::create(unsigned width, unsigned height) const
{
    auto made = std::make_unique<AmbientOcclusion>(divided(width), divided(height));
    // A count above 32 becomes 0, so set_n_samples throws out_of_range instead of the unsigned
    // value wrapping to a negative int; a count of 0 throws the same way.
    made->set_n_samples(n_samples > 32 ? 0 : static_cast<int>(n_samples));
    made->set_occlusion_radius(occlusion_radius);
    made->set_darkness(darkness);
    made->set_edge_depth_threshold(edge_depth_threshold);
    // Held in a unique_ptr until every setter has run, so a throwing setter frees the half-made
    // object.
    return made.release();
}

// Unlike Bloom's loader, these values are stored unchecked, so a bad sample count fails only in
// create.
AmbientOcclusion::Template::Loader::Loader(Template &object) : DerivedObjectLoader(object)
{
    add("samples", &Template::n_samples);
    add("occlusion_radius", &Template::occlusion_radius);
    add("darkness", &Template::darkness);
    add("edge_depth_threshold", &Template::edge_depth_threshold);
}

} // namespace Orv::GL
