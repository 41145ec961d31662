/*
 * Tone-maps a colour texture. Exposure and brightness response are uniforms in shdata, and the
 * per-channel curve is a 256-texel luminance texture bound to unit 1. The constructor sets both up
 * with defaults, and each setter updates one of them. render draws a full-screen quad with the
 * colour texture on unit 0, and Template::create builds a processor from the values its Loader
 * read.
 */
#include "gl/render/color_curve.h"

#include "gl/render/pushed_state.h"
#include "gl/scene/mesh.h"

#include <cmath>
#include <memory>
#include <stdexcept>

namespace Orv::GL {

ColorCurve::ColorCurve() : program("colorcurve.glsl")
{
    shdata.uniform("source", 0);
    shdata.uniform("curve", 1);
    // Storage must exist before set_linear below, since upload_curve only rewrites level 0 of it.
    curve.storage(LUMINANCE8, 256, 1);
    curve.set_min_filter(LINEAR);
    curve.set_wrap(CLAMP_TO_EDGE);
    texturing.attach(1, curve);
    set_exposure_adjust(0.0f);
    set_brightness_response(0.4f);
    set_linear();
}

void ColorCurve::set_exposure_adjust(float e)
{
    shdata.uniform("exposure", std::pow(2.0f, e));
}

void ColorCurve::set_brightness_response(float b)
{
    if (!(b > 0.0f && b <= 1.0f))
        throw std::invalid_argument("ColorCurve::set_brightness_response");
    // For b = 0.5: a = 0.5^2 = 0.25 and a^b = 0.5; b = 1 takes 0 instead, which avoids dividing by
    // zero.
    const float a = b < 1.0f ? std::pow(b, 1.0f / (1.0f - b)) : 0.0f;
    shdata.uniform("brightness_response", b, a, std::pow(a, b));
}

void ColorCurve::set_inverse_brightness_response(float x)
{
    // x = 2 gives b = 0.5; any x below 1 gives b outside (0, 1] or infinite, and throws.
    set_brightness_response(1.0f / x);
}

void ColorCurve::set_gamma(float g)
{
    if (!(g >= 0.1f && g <= 10.0f))
        throw std::invalid_argument("ColorCurve::set_gamma");
    unsigned char entries[256];
    for (unsigned i = 0; i < 256; ++i)
        entries[i] = static_cast<unsigned char>(std::pow(i / 255.0f, 1.0f / g) * 255.0f + 0.5f);
    upload_curve(entries);
}

void ColorCurve::set_srgb()
{
    unsigned char entries[256];
    entries[0] = 0;
    for (unsigned i = 1; i < 256; ++i) {
        const float x = i / 255.0f;
        // The standard sRGB encoding, with 0.41666666 as 1/2.4; i = 128 comes out as 188.
        const float y = x <= 0.0031308f ? 12.92f * x : 1.055f * std::pow(x, 0.41666666f) - 0.055f;
        entries[i] = static_cast<unsigned char>(y * 255.0f + 0.5f);
    }
    upload_curve(entries);
}

void ColorCurve::set_linear()
{
    unsigned char entries[256];
    for (unsigned i = 0; i < 256; ++i)
        entries[i] = static_cast<unsigned char>(i);
    upload_curve(entries);
}

void ColorCurve::upload_curve(const unsigned char *entries)
{
    curve.image(0, LUMINANCE, UNSIGNED_BYTE, entries);
}

void ColorCurve::render(Renderer &renderer, const Texture &color, const Texture &)
{
    // Unit 0 is attached on each call because the colour texture can change between calls.
    texturing.attach(0, color);
    PushedState pushed(renderer);
    renderer.set_shader_program(&program, &shdata);
    renderer.set_texturing(&texturing);
    get_fullscreen_quad().draw(renderer);
}

ColorCurve *ColorCurve::Template::create(unsigned, unsigned) const
{
    // If a setter throws, the unique_ptr deletes the half-made object.
    auto made = std::make_unique<ColorCurve>();
    made->set_exposure_adjust(exposure_adjust);
    made->set_brightness_response(brightness_response);
    if (srgb)
        made->set_srgb();
    else
        made->set_gamma(gamma);
    return made.release();
}

ColorCurve::Template::Loader::Loader(Template &object) : DerivedObjectLoader(object)
{
    add("brightness_response", &Template::brightness_response);
    add("exposure_adjust", &Template::exposure_adjust);
    add("gamma", &Loader::gamma);
    add("srgb", &Loader::srgb);
}

void ColorCurve::Template::Loader::gamma(float g)
{
    // Clearing srgb makes whichever of "gamma" and "srgb" comes later win.
    get_object().gamma = g;
    get_object().srgb = false;
}

void ColorCurve::Template::Loader::srgb()
{
    get_object().srgb = true;
}

} // namespace Orv::GL
