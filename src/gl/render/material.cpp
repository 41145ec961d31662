/*
 * Implements both sides of Material. Each setter stores its value and writes the matching uniform
 * into the material's own ProgramData. Through update_parameter, it also sends the GL material
 * parameter, but only when this material is the bound one. A single default material is created
 * lazily and deleted by an atexit handler, and it is what unbind binds. After that handler has
 * run, default_destroyed lets unbind and later destructors just clear the bound record. The loader
 * maps statement names to setters, converting colours from sRGB when its collection asks for it.
 */
#include "gl/render/material.h"

#include "gl/extensions/orv_legacy_features.h"
#include "gl/opengl.h"
#include "gl/require.h"
#include "gl/resources.h"

#include <cmath>
#include <cstdlib>

namespace Orv::GL {

namespace {

// Made on first use and deleted by an exit handler; once it is gone, unbind
// only clears the record, whatever is destroyed after it.
Material *default_material = nullptr;
// Set before the delete and never cleared, so get_default makes no second default and registers no
// second exit handler.
bool default_destroyed = false;

void destroy_default()
{
    default_destroyed = true;
    delete default_material;
    default_material = nullptr;
}

void send_color(GLenum parameter, const Color &color)
{
    // glMaterialfv takes a four-float array; front and back faces get the same value.
    const GLfloat values[4] = {color.r, color.g, color.b, color.a};
    ::glMaterialfv(GL_FRONT_AND_BACK, parameter, values);
}

float linear_from_srgb(float c)
{
    // The sRGB decoding curve: linear below the threshold, a 2.4 power above it. For example, 0.04
    // gives about 0.0031 and 0.5 gives about 0.214.
    if (static_cast<double>(c) <= 0.04045)
        return c / 12.92f;
    return std::pow((c + 0.055f) / 1.055f, 2.4f);
}

} // namespace

Material::Material()
{
    // Runs every setter on the member defaults, so the shader data holds all six uniforms from the
    // start.
    set_ambient(ambient);
    set_diffuse(diffuse);
    set_specular(specular);
    set_emission(emission);
    set_shininess(shininess);
    set_reflectivity(reflectivity);
}

Material::~Material()
{
    // Only the bound material has a binding to hand over.
    if (current() != this)
        return;
    // The default cannot rebind itself while it is being destroyed, so the record is just cleared.
    // Any other material goes through unbind, which binds the default or, after exit cleanup,
    // clears the record.
    if (this == default_material)
        set_current(nullptr);
    else
        unbind();
}

void Material::set_ambient(const Color &color)
{
    ambient = color;
    shader_data.uniform("material.ambient", ambient);
    update_parameter(AMBIENT);
}

void Material::set_diffuse(const Color &color)
{
    diffuse = color;
    shader_data.uniform("material.diffuse", diffuse);
    update_parameter(DIFFUSE);
}

void Material::set_specular(const Color &color)
{
    specular = color;
    shader_data.uniform("material.specular", specular);
    update_parameter(SPECULAR);
}

void Material::set_emission(const Color &color)
{
    emission = color;
    shader_data.uniform("material.emission", emission);
    update_parameter(EMISSION);
}

void Material::set_shininess(float value)
{
    shininess = value;
    shader_data.uniform("material.shininess", shininess);
    update_parameter(SHININESS);
}

void Material::set_reflectivity(float value)
{
    reflectivity = value;
    // Shader-only, so there is no update_parameter call.
    shader_data.uniform("reflectivity", reflectivity);
}

void Material::update_parameter(unsigned mask) const
{
    if (current() != this)
        return;
    // Each set bit sends one parameter: a mask of AMBIENT | SHININESS (0x11) sends GL_AMBIENT and
    // GL_SHININESS only.
    if (mask & AMBIENT)
        send_color(GL_AMBIENT, ambient);
    if (mask & DIFFUSE)
        send_color(GL_DIFFUSE, diffuse);
    if (mask & SPECULAR)
        send_color(GL_SPECULAR, specular);
    if (mask & EMISSION)
        send_color(GL_EMISSION, emission);
    if (mask & SHININESS)
        ::glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
}

void Material::bind() const
{
    // A static local whose constructor throws is constructed again on the next call, so a missing
    // extension throws each time.
    static Require legacy(ORV_legacy_features);
    // Made before anything is bound, so that its exit handler runs after the
    // destructors of materials that already exist, which then find it gone.
    get_default();
    // set_current returns false when this material is already bound, which is why rebinding sends
    // nothing.
    if (!set_current(this))
        return;
    update_parameter(AMBIENT | DIFFUSE | SPECULAR | EMISSION | SHININESS);
}

void Material::unbind()
{
    if (!current())
        return;
    // After the exit handler the default is gone, so the record is only cleared.
    if (default_destroyed)
        set_current(nullptr);
    else
        get_default().bind();
}

const Material &Material::get_default()
{
    if (!default_material && !default_destroyed) {
        default_material = new Material;
        std::atexit(destroy_default);
    }
    return *default_material;
}

Material::Loader::Loader(Material &material): CollectionObjectLoader(material)
{
    init();
}

Material::Loader::Loader(Material &material, DataFile::Collection &collection):
    CollectionObjectLoader(material, collection)
{
    // Only a Resources collection carries the sRGB setting; with any other collection conversion
    // stays off.
    if (auto *resources = dynamic_cast<Resources *>(&collection))
        srgb = resources->get_srgb_conversion();
    init();
}

void Material::Loader::init()
{
    add("ambient", &Loader::ambient);
    add("diffuse", &Loader::diffuse);
    add("specular", &Loader::specular);
    add("emission", &Loader::emission);
    add("shininess", &Loader::shininess);
    add("reflectivity", &Loader::reflectivity);
}

Color Material::Loader::make_color(float r, float g, float b, float a) const
{
    if (!srgb)
        return Color(r, g, b, a);
    // Alpha is never converted.
    return Color(linear_from_srgb(r), linear_from_srgb(g), linear_from_srgb(b), a);
}

void Material::Loader::ambient(float r, float g, float b, float a)
{
    obj->set_ambient(make_color(r, g, b, a));
}

void Material::Loader::diffuse(float r, float g, float b, float a)
{
    obj->set_diffuse(make_color(r, g, b, a));
}

void Material::Loader::specular(float r, float g, float b, float a)
{
    obj->set_specular(make_color(r, g, b, a));
}

void Material::Loader::emission(float r, float g, float b, float a)
{
    obj->set_emission(make_color(r, g, b, a));
}

void Material::Loader::shininess(float value)
{
    obj->set_shininess(value);
}

void Material::Loader::reflectivity(float value)
{
    obj->set_reflectivity(value);
}

} // namespace Orv::GL
