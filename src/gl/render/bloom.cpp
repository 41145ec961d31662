/*
 * Builds the bloom post-processor: two passes of a one-dimensional blur program whose tap count
 * follows the radius, then a combine pass. The blur uniforms (source unit, tap count and weights)
 * live in common, and the per-direction step lives in direction[0] and direction[1]. render draws
 * the full-screen quad with the incoming colour into targets[0] using the horizontal step, then
 * with targets[0]'s texture into targets[1] using the vertical step. Last, it mixes colour at unit
 * 0 with targets[1] at unit 1 into the framebuffer bound on entry.
 */
#include "gl/render/bloom.h"

#include "gl/bind_restore.h"
#include "gl/render/pushed_state.h"
#include "gl/scene/mesh.h"
#include "gl/texture2d.h"

#include <cmath>
#include <memory>
#include <stdexcept>

namespace Orv::GL {

namespace {

// The setters' checks, which the template's loader makes too.
void check_radius(float r)
{
    // Written negated so that NaN fails too, since every comparison with NaN is false.
    if (!(r > 0.0f) || std::isinf(r))
        throw std::invalid_argument("Bloom::set_radius");
}

void check_strength(float s)
{
    if (!(s >= 0.0f && s <= 1.0f))
        throw std::invalid_argument("Bloom::set_strength");
}

} // namespace

Bloom::Bloom(unsigned width, unsigned height) : combine("bloom_combine.glsl")
{
    for (auto &target: targets)
        target = std::make_unique<RenderTarget>(width, height, (RENDER_COLOR, RGB16F));
    targets[1]->set_texture_filter(LINEAR);
    common.uniform("source", 0);
    common.uniform("blurred", 1);
    // The targets' own size: the blur steps over their texels.
    direction[0].uniform("delta", 1.0f / width, 0.0f);
    direction[1].uniform("delta", 0.0f, 1.0f / height);
    combine_texturing.attach(1, targets[1]->get_target_texture(0));
    set_radius(2.0f);
    set_strength(0.2f);
}

void Bloom::set_radius(float r)
{
    check_radius(r);
    // Capped before the conversion, which a large radius would overflow.
    const int size = static_cast<int>(std::min(3.0f * r, 9.0f));
    float factors[19];
    float sum = 0.0f;
    for (int k = -size; k <= size; ++k) {
        // exp(-k² / (2 r²)); for r = 2 and k = 1 that is exp(-1/8).
        factors[k + size] = std::exp(static_cast<float>(-k * k) / (r * (r + r)));
        sum += factors[k + size];
    }
    // Normalised so the factors sum to 1 and the blur keeps overall brightness.
    for (int i = 0; i <= 2 * size; ++i)
        factors[i] /= sum;
    // The program and the uniforms change only after the check, so a bad radius leaves the old
    // blur.
    blur = &program_with_constant(blur_programs[size], "bloom_blur", "fixed_size", size);
    common.uniform("size", size);
    common.uniform1_array("factors", 2 * size + 1, factors);
}

void Bloom::set_strength(float s)
{
    check_strength(s);
    common.uniform("strength", s);
}

void Bloom::render(Renderer &renderer, const Texture &color, const Texture &)
{
    PushedState outer(renderer);
    renderer.set_shader_program(blur, &common);
    const Mesh &quad = get_fullscreen_quad();
    for (unsigned i = 0; i < 2; ++i) {
        // Each pass has its own BindRestore and PushedState, both ending with the iteration; the
        // state is undone before the framebuffer is restored.
        BindRestore<Framebuffer> bound(&targets[i]->get_framebuffer());
        PushedState pass(renderer);
        renderer.set_texture(i == 0 ? &color : &targets[0]->get_target_texture(0));
        renderer.add_shader_data(direction[i]);
        quad.draw(renderer);
    }
    // Attached on each call because the incoming colour texture may differ between frames.
    combine_texturing.attach(0, color);
    renderer.set_texturing(&combine_texturing);
    renderer.set_shader_program(&combine);
    quad.draw(renderer);
}

Bloom *Bloom::Template::create(unsigned width, unsigned height) const
{
    auto made = std::make_unique<Bloom>(divided(width), divided(height));
    made->set_radius(radius);
    made->set_strength(strength);
    return made.release();
}

Bloom::Template::Loader::Loader(Template &object) : DerivedObjectLoader(object)
{
    // Bound to the loader's own methods, not to the fields, so that each value is checked as it is
    // read.
    add("size_divisor", &Loader::size_divisor);
    add("strength", &Loader::strength);
    add("radius", &Loader::radius);
}

// Checked as the file is read, so that a bad value names its file and line
// rather than failing when the pipeline is built.

void Bloom::Template::Loader::size_divisor(unsigned divisor)
{
    if (!divisor)
        throw std::invalid_argument("PostProcessor::Template::create");
    get_object().size_divisor = divisor;
}

void Bloom::Template::Loader::strength(float s)
{
    check_strength(s);
    get_object().strength = s;
}

void Bloom::Template::Loader::radius(float r)
{
    check_radius(r);
    get_object().radius = r;
}

} // namespace Orv::GL
