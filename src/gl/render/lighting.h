#pragma once
// The lighting environment of a render pass: an ambient colour, a sky term
// (a sky colour from a zenith direction, limited by a horizon angle),
// exponential fog and lights numbered by unit.
//
// Shaders get it as uniforms (update_shader_data); the fixed-function path
// binds it (bind): GL_LIGHTING, the light model's ambient colour, one light
// unit per entry and GL_FOG. Binding the bound lighting again makes no call,
// so values changed since are not sent; binding another one clears the
// units the previous one used beyond its own. The fixed-function path needs
// GL_ORV_legacy_features.
//
// Attached lights are borrowed, except those its loader made, which it owns
// and deletes; so a lighting is not copyable. A lighting destroyed while
// bound unbinds first. GL thread only.

#include "datafile/object_loader.h"
#include "gl/bindable.h"
#include "gl/color.h"
#include "gl/matrix.h"
#include "gl/render/light.h"

#include <memory>
#include <vector>

namespace Orv::GL {

class ProgramData;

class Lighting: public Bindable<Lighting> {
public:
    class Loader;
    using Vector3 = Matrix::Vector3;

    // Ambient (0.2, 0.2, 0.2, 1), white sky from zenith (0, 0, 1) with a
    // horizon angle of 0, black transparent fog of density 0 (none), no
    // lights.
    Lighting() = default;
    Lighting(const Lighting &) = delete;
    Lighting &operator=(const Lighting &) = delete;
    ~Lighting();

    const Color &get_ambient() const { return ambient; }
    const Color &get_sky_color() const { return sky_color; }
    const Vector3 &get_zenith_direction() const { return zenith_direction; }
    float get_horizon_angle() const { return horizon_angle; }
    const Color &get_fog_color() const { return fog_color; }
    float get_fog_density() const { return fog_density; }

    void set_ambient(const Color &color);
    void set_sky_color(const Color &color);
    // Kept as given, not normalised.
    void set_zenith_direction(float x, float y, float z);
    // Radians.
    void set_horizon_angle(float radians);
    void set_fog_color(const Color &color);
    // std::invalid_argument "Lighting::set_fog_density" below 0.
    void set_fog_density(float density);
    // The distance at which fog reaches half strength: density ln 2 / d. A
    // negative d throws as set_fog_density does, 0 gives infinite density.
    void set_fog_half_distance(float distance);

    // Indices run below this: far above any driver's light units and any
    // shader's "light_sources" array, low enough that a bad index in a file
    // cannot size the list.
    static constexpr unsigned max_lights = 64;

    // Puts the light at the index (growing the list with empty entries) and,
    // when this lighting is bound, loads it into that unit at once.
    // std::out_of_range "Lighting::attach" for an index of max_lights or
    // more; nothing changes then.
    void attach(unsigned index, const Light &light);
    // Empties the entry, and its unit when bound; beyond the list, nothing.
    // An entry beyond the units, which a failed attach leaves, goes quietly.
    void detach(unsigned index);
    // Null for an empty entry or an index beyond the list.
    const Light *get_attached_light(unsigned index) const;
    // The entries, empty ones null.
    const std::vector<const Light *> &get_lights() const { return lights; }

    // "ambient_color", "sky_color", "eye_zenith_dir", "horizon_limit",
    // "fog_color", "fog_density" and "eye_sky_dir", then each light's own
    // uniforms by its index; the zenith goes through the upper-left 3×3 of
    // the world-to-eye matrix. Empty entries write nothing.
    void update_shader_data(ProgramData &data, const Matrix &eye_matrix) const;

    // unsupported_extension "GL_ORV_legacy_features" without the
    // fixed-function API; invalid_operation "Lighting::bind" when the list is
    // longer than LightUnit::get_n_units. Either way nothing changes. Light
    // positions go through the model-view matrix current now.
    void bind() const;
    static void unbind();

private:
    Color ambient{0.2f, 0.2f, 0.2f, 1};
    Color sky_color{1, 1, 1, 1};
    Vector3 zenith_direction{0, 0, 1};
    float horizon_angle = 0;
    Color fog_color{0, 0, 0, 0};
    float fog_density = 0;
    std::vector<const Light *> lights;
    std::vector<std::unique_ptr<Light>> owned_lights;

    // Whether the fixed-function fog is on, so that a lighting without fog
    // turns it off after one with fog.
    static inline bool fog_enabled = false;
};

// The statements of a lighting file (".lightn"): "ambient", "sky_color" and
// "fog_color" r g b (alpha 1), "fog_density" d, "fog_half_distance" d,
// "horizon_angle" degrees, "zenith_direction" x y z, and "light" index with
// a block of light statements, which makes a light the lighting owns. A
// light block that fails deletes its light and attaches nothing.
class Lighting::Loader: public DataFile::ObjectLoader<Lighting> {
public:
    explicit Loader(Lighting &lighting);

private:
    void ambient(float r, float g, float b);
    void fog_color(float r, float g, float b);
    void fog_density(float density);
    void fog_half_distance(float distance);
    void horizon_angle(float degrees);
    void light(unsigned index);
    void sky_color(float r, float g, float b);
    void zenith_direction(float x, float y, float z);
};

} // namespace Orv::GL
