/*
 * Turns lens-vignetting settings into shader uniforms and draws them over a fullscreen quad. The
 * constructor stores an aspect-dependent coordinate scale and applies the default settings. The
 * two setters check their arguments and write derived values into shdata. render binds the color
 * texture and the program with shdata, then draws. A Template keeps the values its Loader reads
 * and passes them through the setters in create, so bad values are only reported when a vignette
 * is made.
 */
#include "demoscene/vignette.h"

#include "demoscene/resources.h"
#include "gl/programs/program.h"
#include "gl/render/renderer.h"
#include "gl/scene/mesh.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace Orv::DemoScene {

Vignette::Vignette(float aspect) :
    quad(&get_fullscreen_quad()), program(Resources::get_shared().get<GL::Program>("vignette.glsl"))
{
    // Shrinks the shorter axis so distances are measured in halves of the longer side: aspect 2
    // gives (1, 0.5), and aspect 0.5 gives (0.5, 1).
    shdata.uniform("coord_scale", std::min(1.0f, aspect), std::min(1.0f, 1.0f / aspect));
    set_optical(1.0f, 0.5f);
    set_natural(1.0f, 1.0f);
}

void Vignette::set_optical(float radius, float spread)
{
    if (radius < 0.0f || spread < 0.0f || radius < spread)
        throw std::invalid_argument("Vignette::set_optical");
    const float pi = 3.1415927f;
    const float spread_sq = spread * spread;
    // The last value is the area of a circle of radius spread; with the default spread 0.5 it is
    // about 0.785.
    shdata.uniform("optical", radius, spread, spread_sq, pi * spread_sq);
    const float radius_sq = radius * radius;
    const float cross = 2.0f * radius * spread;
    // These are (radius - spread)² and (radius + spread)² multiplied out, the squared distances
    // where darkening starts and where it is complete; radius 1 and spread 0.5 give 0.25 and 2.25.
    shdata.uniform("optical_range", radius_sq - cross + spread_sq, radius_sq + cross + spread_sq);
}

void Vignette::set_natural(float distance, float stops)
{
    if (distance <= 0.0f || stops < 0.0f)
        throw std::invalid_argument("Vignette::set_natural");
    // As written, not as sqrt(2^stops): the two differ in the last bit.
    shdata.uniform("natural", (1.0f / std::sqrt(std::pow(2.0f, -stops)) - 1.0f) / (distance * distance));
}

void Vignette::render(GL::Renderer &renderer, const GL::Texture &color, const GL::Texture &)
{
    renderer.set_texture(&color);
    renderer.set_shader_program(program, &shdata);
    quad->draw(renderer);
}

Vignette *Vignette::Template::create(unsigned width, unsigned height) const
{
    // Held in a unique_ptr so the vignette is freed if a setter throws; release hands ownership to
    // the caller only after both setters succeed.
    auto made = std::make_unique<Vignette>(static_cast<float>(width) / static_cast<float>(height));
    made->set_optical(optical[0], optical[1]);
    made->set_natural(natural[0], natural[1]);
    return made.release();
}

Vignette::Template::Loader::Loader(Template &object) : DerivedObjectLoader(object)
{
    add("optical", &Loader::optical);
    add("natural", &Loader::natural);
}

void Vignette::Template::Loader::optical(float radius, float spread)
{
    get_object().optical[0] = radius;
    get_object().optical[1] = spread;
}

void Vignette::Template::Loader::natural(float distance, float stops)
{
    get_object().natural[0] = distance;
    get_object().natural[1] = stops;
}

} // namespace Orv::DemoScene
