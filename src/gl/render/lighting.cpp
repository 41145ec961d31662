/*
 * Holds scene-wide lighting values and lights attached by index, and feeds them either to shaders
 * or to fixed-function GL. update_shader_data only writes uniforms. bind enables lighting, loads
 * each attached light into the unit of its index, clears units that a previously bound lighting
 * used beyond this one's entries, and sets fog; unbind undoes that. While this lighting is bound,
 * attach and detach reach the units at once, but the other setters only store values.
 */
#include "gl/render/lighting.h"

#include "gl/exceptions.h"
#include "gl/extensions/orv_legacy_features.h"
#include "gl/opengl.h"
#include "gl/programs/program_data.h"
#include "gl/render/light.h"
#include "gl/render/light_unit.h"
#include "gl/require.h"
#include "gl/scene/angles.h"

#include <cmath>
#include <stdexcept>

namespace Orv::GL {

Lighting::~Lighting()
{
    // Bindable would unbind too, but only after the lights are gone.
    if (current() == this)
        unbind();
}

void Lighting::set_ambient(const Color &color)
{
    ambient = color;
}

void Lighting::set_sky_color(const Color &color)
{
    sky_color = color;
}

void Lighting::set_zenith_direction(float x, float y, float z)
{
    zenith_direction = Vector3(x, y, z);
}

void Lighting::set_horizon_angle(float radians)
{
    horizon_angle = radians;
}

void Lighting::set_fog_color(const Color &color)
{
    fog_color = color;
}

void Lighting::set_fog_density(float density)
{
    if (density < 0)
        throw std::invalid_argument("Lighting::set_fog_density");
    fog_density = density;
}

void Lighting::set_fog_half_distance(float distance)
{
    // v = -ln 2 / distance; a distance of 10 gives density 0.0693, so exponential fog leaves half
    // at distance 10. A negative distance makes v positive and throws.
    const float v = static_cast<float>(std::log(std::pow(0.5, 1.0 / distance)));
    if (v > 0)
        throw std::invalid_argument("Lighting::set_fog_density");
    fog_density = -v;
}

void Lighting::attach(unsigned index, const Light &light)
{
    // Checked before any change; the unit count is checked only later, by bind and bind_to.
    if (index >= max_lights)
        throw std::out_of_range("Lighting::attach");
    if (lights.size() <= index)
        lights.resize(index + 1, nullptr);
    lights[index] = &light;
    // May throw out_of_range from bind_to after the entry is stored.
    if (current() == this)
        light.bind_to(index);
}

void Lighting::detach(unsigned index)
{
    if (index >= lights.size())
        return;
    lights[index] = nullptr;
    // An entry beyond the units (left by a failed attach) was never loaded.
    if (current() == this && index < LightUnit::get_n_units())
        Light::unbind_from(index);
}

const Light *Lighting::get_attached_light(unsigned index) const
{
    return index < lights.size() ? lights[index] : nullptr;
}

void Lighting::update_shader_data(ProgramData &data, const Matrix &eye_matrix) const
{
    const Vector3 &z = zenith_direction;
    const Matrix &m = eye_matrix;
    // Only the upper 3x3 of eye_matrix is applied, so the zenith turns with the view but ignores
    // translation; it is not normalised here.
    const float eye_zenith[3] = {m(0, 0) * z.x + m(0, 1) * z.y + m(0, 2) * z.z,
                                 m(1, 0) * z.x + m(1, 1) * z.y + m(1, 2) * z.z,
                                 m(2, 0) * z.x + m(2, 1) * z.y + m(2, 2) * z.z};
    data.uniform("ambient_color", ambient);
    data.uniform("sky_color", sky_color);
    data.uniform3("eye_zenith_dir", eye_zenith);
    data.uniform("horizon_limit", horizon_angle);
    data.uniform("fog_color", fog_color);
    data.uniform("fog_density", fog_density);
    // Both names are read by shaders in use.
    data.uniform3("eye_sky_dir", eye_zenith);
    for (unsigned i = 0; i < lights.size(); ++i)
        if (lights[i])
            lights[i]->update_shader_data(data, eye_matrix, i);
}

void Lighting::bind() const
{
    static Require legacy(ORV_legacy_features);
    // More entries than units throws before any state or GL change.
    if (LightUnit::get_n_units() < lights.size())
        throw invalid_operation("Lighting::bind");
    // Read before set_current replaces it, so that units only the previous lighting used can be
    // cleared.
    const Lighting *previous = current();
    // Binding the bound lighting again makes no GL call, so ambient or fog changed since then
    // reach GL only after an unbind or another lighting comes between.
    if (!set_current(this))
        return;

    ::glEnable(GL_LIGHTING);
    const GLfloat model_ambient[4] = {ambient.r, ambient.g, ambient.b, ambient.a};
    ::glLightModelfv(GL_LIGHT_MODEL_AMBIENT, model_ambient);
    for (unsigned i = 0; i < lights.size(); ++i) {
        // A null entry clears its unit, which the previous lighting may have loaded.
        if (lights[i])
            lights[i]->bind_to(i);
        else
            Light::unbind_from(i);
    }
    // With 4 entries in the previous lighting and 2 in this one, units 2 and 3 are cleared.
    if (previous)
        for (auto i = static_cast<unsigned>(lights.size()); i < previous->lights.size(); ++i)
            Light::unbind_from(i);

    // Density 0 means no fog; fog_enabled is class-wide and records whether GL_FOG was turned on
    // here, so it is disabled only then.
    if (fog_density != 0) {
        ::glEnable(GL_FOG);
        ::glFogi(GL_FOG_MODE, GL_EXP);
        ::glFogf(GL_FOG_DENSITY, fog_density);
        const GLfloat color[4] = {fog_color.r, fog_color.g, fog_color.b, fog_color.a};
        ::glFogfv(GL_FOG_COLOR, color);
        fog_enabled = true;
    } else if (fog_enabled) {
        ::glDisable(GL_FOG);
        fog_enabled = false;
    }
}

void Lighting::unbind()
{
    const Lighting *bound = current();
    if (!bound)
        return;
    set_current(nullptr);
    // Null entries need nothing, since bind or detach already cleared their units.
    for (unsigned i = 0; i < bound->lights.size(); ++i)
        if (bound->lights[i])
            Light::unbind_from(i);
    ::glDisable(GL_LIGHTING);
    if (fog_enabled) {
        ::glDisable(GL_FOG);
        fog_enabled = false;
    }
}

Lighting::Loader::Loader(Lighting &lighting): ObjectLoader(lighting)
{
    add("ambient", &Loader::ambient);
    add("fog_color", &Loader::fog_color);
    add("fog_density", &Loader::fog_density);
    add("fog_half_distance", &Loader::fog_half_distance);
    add("horizon_angle", &Loader::horizon_angle);
    add("light", &Loader::light);
    add("sky_color", &Loader::sky_color);
    add("zenith_direction", &Loader::zenith_direction);
}

void Lighting::Loader::ambient(float r, float g, float b)
{
    obj->set_ambient(Color(r, g, b, 1));
}

void Lighting::Loader::fog_color(float r, float g, float b)
{
    obj->set_fog_color(Color(r, g, b, 1));
}

void Lighting::Loader::fog_density(float density)
{
    obj->set_fog_density(density);
}

void Lighting::Loader::fog_half_distance(float distance)
{
    obj->set_fog_half_distance(distance);
}

void Lighting::Loader::horizon_angle(float degrees)
{
    // The file gives degrees; the value is stored in radians.
    obj->set_horizon_angle(degrees_to_radians(degrees));
}

void Lighting::Loader::light(unsigned index)
{
    auto light = std::make_unique<Light>();
    Light::Loader loader(*light);
    // The sub-block is loaded into the new light before it is owned or attached, so a throw there
    // leaves the lighting unchanged.
    load_sub_with(loader);
    // Owned before it is attached: attaching to a bound lighting may throw
    // after the entry is stored.
    const Light &attached = *light;
    obj->owned_lights.push_back(std::move(light));
    obj->attach(index, attached);
}

void Lighting::Loader::sky_color(float r, float g, float b)
{
    obj->set_sky_color(Color(r, g, b, 1));
}

void Lighting::Loader::zenith_direction(float x, float y, float z)
{
    obj->set_zenith_direction(x, y, z);
}

} // namespace Orv::GL
