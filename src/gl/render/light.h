#pragma once
// One light source: a position or direction, diffuse and specular colours,
// a spot cone and distance attenuation.
//
// Its placement is a frame that looks down its own -Z axis along the light,
// rebuilt from the direction and position whenever they change (set_matrix
// keeps only the position and the look direction of the matrix given); the
// shadow map places its camera with it. A directional light (position w 0)
// shines from the position's direction; a positional one along its spot
// direction.
//
// On the fixed-function path a light is loaded into light units (bind_to);
// from then on each setter re-sends its own parameter at once, to the lowest
// unit holding it, and a light in no unit makes no GL call. Positions go
// through the model-view matrix current when they are sent. A light
// destroyed while units hold it clears them and disables their lights. A
// copy holds no unit. GL thread only.

#include "gl/color.h"
#include "gl/scene/placeable.h"

#include "datafile/object_loader.h"

#include <array>

namespace Orv::GL {

class ProgramData;

class Light: public Placeable {
public:
    class Loader;
    using Vector3 = Matrix::Vector3;
    using Position = std::array<float, 4>;

    // White diffuse and specular, position (0, 0, 1, 0), spot direction
    // (0, 0, -1) without cone, attenuation (1, 0, 0); identity placement.
    // Makes no GL call.
    Light() = default;
    Light(const Light &) = default;
    Light &operator=(const Light &) = delete;
    ~Light() override;

    const Color &get_diffuse() const { return diffuse; }
    const Color &get_specular() const { return specular; }
    const Position &get_position() const { return position; }
    const Vector3 &get_spot_direction() const { return spot_direction; }
    // The way the light shines, derived from position and spot direction.
    const Vector3 &get_direction() const { return direction; }
    float get_spot_exponent() const { return spot_exponent; }
    // Radians.
    float get_spot_cutoff() const { return spot_cutoff; }
    float get_constant_attenuation() const { return attenuation[0]; }
    float get_linear_attenuation() const { return attenuation[1]; }
    float get_quadratic_attenuation() const { return attenuation[2]; }

    void set_diffuse(const Color &color);
    void set_specular(const Color &color);
    void set_position(float x, float y, float z, float w);
    // Stored normalised.
    void set_spot_direction(float x, float y, float z);
    // std::invalid_argument "Light::set_spot_exponent" below 0.
    void set_spot_exponent(float exponent);
    // Radians in [0, pi/2], or pi for no cone; other angles throw
    // std::invalid_argument "Light::set_spot_cutoff". Sent in degrees.
    void set_spot_cutoff(float radians);
    void set_spot_cutoff_degrees(float degrees);
    void disable_spot_cutoff();
    void set_attenuation(float constant, float linear, float quadratic);

    // Keeps column 3 as the position (with its w) and -column 2 as the spot
    // direction, then stores the rebuilt frame instead of m.
    void set_matrix(const Matrix &m) override;

    // "light_sources[i].position" (the position through eye_matrix, w
    // included), ".diffuse" and ".specular".
    void update_shader_data(ProgramData &data, const Matrix &eye_matrix, unsigned i) const;

    // Loads the light into unit i: enables GL_LIGHT0 + i and sends every
    // parameter, unless the unit holds it already. Requires
    // GL_ORV_legacy_features (checked before anything else);
    // std::out_of_range "LightUnit::get_unit" for i beyond the units.
    void bind_to(unsigned i) const;
    // Clears unit i and disables its light, when it holds one.
    static void unbind_from(unsigned i);
    // The light in unit i, or null.
    static const Light *current(unsigned i);

private:
    void set_direction_from_position();
    void rebuild_placement();
    // The lowest unit holding this light, as a GL_LIGHTi name; 0 when none.
    unsigned find_light_name() const;
    void send_all(unsigned name) const;

    Color diffuse{1, 1, 1, 1};
    Color specular{1, 1, 1, 1};
    Position position{0, 0, 1, 0};
    Vector3 spot_direction{0, 0, -1};
    // Starts at the spot direction, so that a positional light whose spot
    // direction was never set still gets a finite placement.
    Vector3 direction{0, 0, -1};
    float spot_exponent = 0;
    float spot_cutoff = 3.1415927f;
    std::array<float, 3> attenuation{1, 0, 0};
};

// The statements of a light block (in lighting files): "attenuation" c l q,
// "diffuse" r g b, "specular" r g b (alpha 1), "position" x y z w,
// "spot_direction" x y z, "spot_exponent" e, "spot_cutoff" degrees.
class Light::Loader: public DataFile::ObjectLoader<Light> {
public:
    explicit Loader(Light &light);

private:
    void attenuation(float constant, float linear, float quadratic);
    void diffuse(float r, float g, float b);
    void position(float x, float y, float z, float w);
    void specular(float r, float g, float b);
    void spot_direction(float x, float y, float z);
    void spot_exponent(float exponent);
    void spot_cutoff(float degrees);
};

} // namespace Orv::GL
