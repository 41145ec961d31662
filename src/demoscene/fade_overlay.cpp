/*
 * Implements the overlay post-processor and its fade action. The overlay keeps its colour and
 * mirrors it into the shader data's color uniform, and render draws the shared fullscreen quad
 * with the fade program sampling the source image. The fade reads and writes the overlay's colour
 * through ColorFadeAction, and its loader sets the target colour and the overlay from a sequence
 * file.
 */
#include "demoscene/fade_overlay.h"

#include "demoscene/demo.h"
#include "demoscene/resources.h"
#include "gl/programs/program.h"
#include "gl/render/renderer.h"
#include "gl/scene/mesh.h"

#include <stdexcept>

namespace Orv::DemoScene {

FadeOverlay::FadeOverlay() :
    quad(&get_fullscreen_quad()), program(Resources::get_shared().get<GL::Program>("fade.glsl"))
{
    // Writes the initial colour into the uniform, so the shader data holds a color before any fade
    // runs.
    set_color(color);
}

void FadeOverlay::set_color(const GL::Color &c)
{
    color = c;
    shdata.uniform("color", c.r, c.g, c.b, c.a);
}

void FadeOverlay::render(GL::Renderer &renderer, const GL::Texture &source, const GL::Texture &)
{
    renderer.push_state();
    try {
        renderer.set_shader_program(program, &shdata);
        renderer.set_texture(&source);
        quad->draw(renderer);
    } catch (...) {
        renderer.pop_state();
        throw;
    }
    renderer.pop_state();
}

// With no color keyword the target is transparent, so start gives it the start's red, green and
// blue and the fade changes only alpha, down to 0.
FadeOverlay::Fade::Fade(): ColorFadeAction(GL::Color(0, 0, 0, 0)) {}

FadeOverlay::Fade::Fade(FadeOverlay &overlay, const GL::Color &target): ColorFadeAction(target), overlay(&overlay) {}

void FadeOverlay::Fade::validate() const
{
    if (!overlay)
        throw std::logic_error("null overlay");
}

GL::Color FadeOverlay::Fade::get_color() const
{
    return overlay->get_color();
}

void FadeOverlay::Fade::set_color(const GL::Color &c)
{
    overlay->set_color(c);
}

FadeOverlay::Fade::Loader::Loader(Fade &fade, Demo &demo): DerivedObjectLoader(fade, demo)
{
    add("color", &Loader::color);
    add("overlay", &Loader::overlay);
}

void FadeOverlay::Fade::Loader::color(float r, float g, float b, float a)
{
    // Sets the target before start, which may still replace its red, green and blue when its alpha
    // is 0.
    get_object().target_color = GL::Color(r, g, b, a);
}

void FadeOverlay::Fade::Loader::overlay(const std::string &name)
{
    get_object().overlay = demo.get_thing<FadeOverlay>(name);
}

} // namespace Orv::DemoScene
