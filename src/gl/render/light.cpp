/*
 * Keeps a light's parameters, its derived direction and its placement frame, and sends them to
 * fixed-function light units. Each setter stores its value and re-sends it through find_light_name
 * only when some unit holds the light. Changes of position or spot direction also recompute
 * direction and then rebuild the placement, in that order. bind_to and unbind_from go through
 * LightUnit, whose set_light result skips repeat loads; update_shader_data makes no GL call.
 */
#include "gl/render/light.h"

#include "gl/extensions/orv_legacy_features.h"
#include "gl/opengl.h"
#include "gl/programs/program_data.h"
#include "gl/render/light_unit.h"
#include "gl/require.h"
#include "gl/scene/angles.h"
#include "strings/format.h"

#include <cmath>
#include <stdexcept>

namespace Orv::GL {

namespace {

using Vector3 = Light::Vector3;

void send_color(unsigned name, GLenum parameter, const Color &color)
{
    const GLfloat values[4] = {color.r, color.g, color.b, color.a};
    ::glLightfv(name, parameter, values);
}

void send_position(unsigned name, const Light::Position &position)
{
    ::glLightfv(name, GL_POSITION, position.data());
}

void send_spot_direction(unsigned name, const Vector3 &direction)
{
    const GLfloat values[3] = {direction.x, direction.y, direction.z};
    ::glLightfv(name, GL_SPOT_DIRECTION, values);
}

// GL takes the cutoff in degrees; 57.29577951308232 is 180/pi, so pi becomes 180, GL's value for
// no cone.
void send_spot_cutoff(unsigned name, float radians)
{
    ::glLightf(name, GL_SPOT_CUTOFF, static_cast<float>(radians * 57.29577951308232));
}

void send_attenuation(unsigned name, const std::array<float, 3> &attenuation)
{
    ::glLightf(name, GL_CONSTANT_ATTENUATION, attenuation[0]);
    ::glLightf(name, GL_LINEAR_ATTENUATION, attenuation[1]);
    ::glLightf(name, GL_QUADRATIC_ATTENUATION, attenuation[2]);
}

} // namespace

Light::~Light()
{
    // Every unit holding this light is cleared, so none keeps a pointer to it; once the units are
    // gone at exit, the search finds none and nothing is called.
    LightUnit::for_each_unit(this, [](LightUnit &unit) {
        unit.set_light(nullptr);
        ::glDisable(GL_LIGHT0 + unit.get_index());
    });
}

void Light::set_diffuse(const Color &color)
{
    diffuse = color;
    if (unsigned name = find_light_name())
        send_color(name, GL_DIFFUSE, diffuse);
}

void Light::set_specular(const Color &color)
{
    specular = color;
    if (unsigned name = find_light_name())
        send_color(name, GL_SPECULAR, specular);
}

void Light::set_position(float x, float y, float z, float w)
{
    position = {x, y, z, w};
    if (unsigned name = find_light_name())
        send_position(name, position);
    // Must run before rebuild_placement, which reads direction; a change of w alone switches where
    // direction comes from.
    set_direction_from_position();
    rebuild_placement();
}

void Light::set_spot_direction(float x, float y, float z)
{
    spot_direction = LinAl::normalize(Vector3(x, y, z));
    if (unsigned name = find_light_name())
        send_spot_direction(name, spot_direction);
    set_direction_from_position();
    rebuild_placement();
}

void Light::set_spot_exponent(float exponent)
{
    if (exponent < 0)
        throw std::invalid_argument("Light::set_spot_exponent");
    spot_exponent = exponent;
    if (unsigned name = find_light_name())
        ::glLightf(name, GL_SPOT_EXPONENT, spot_exponent);
}

void Light::set_spot_cutoff(float radians)
{
    // Pi is accepted only as the exact float that disable_spot_cutoff passes.
    if (radians < 0 || (radians > 1.5707964f && radians != 3.1415927f))
        throw std::invalid_argument("Light::set_spot_cutoff");
    spot_cutoff = radians;
    if (unsigned name = find_light_name())
        send_spot_cutoff(name, spot_cutoff);
}

void Light::set_spot_cutoff_degrees(float degrees)
{
    set_spot_cutoff(degrees_to_radians(degrees));
}

void Light::disable_spot_cutoff()
{
    set_spot_cutoff(3.1415927f);
}

void Light::set_attenuation(float constant, float linear, float quadratic)
{
    attenuation = {constant, linear, quadratic};
    if (unsigned name = find_light_name())
        send_attenuation(name, attenuation);
}

void Light::set_matrix(const Matrix &m)
{
    matrix = m;
    // Column 3 keeps its w, so a matrix with m(3, 3) = 1 makes the light positional.
    position = {m(0, 3), m(1, 3), m(2, 3), m(3, 3)};
    // The frame looks down -Z, so the look direction is minus column 2; the identity gives (0, 0,
    // -1).
    spot_direction = -LinAl::normalize(Vector3(m(0, 2), m(1, 2), m(2, 2)));
    set_direction_from_position();
    if (unsigned name = find_light_name()) {
        send_position(name, position);
        send_spot_direction(name, spot_direction);
    }
    rebuild_placement();
}

// For a directional light, position (0, 0, 1, 0) gives direction (0, 0, -1): it shines from +Z
// toward the origin.
void Light::set_direction_from_position()
{
    // A positional light shines along its spot axis, whatever it shone
    // along before.
    if (position[3] != 0)
        direction = spot_direction;
    else
        direction = -LinAl::normalize(Vector3(position[0], position[1], position[2]));
}

void Light::rebuild_placement()
{
    const Vector3 &d = direction;
    // The up reference is Y when d lies mostly along Z (|z| times 20 beats |x| + |y|) and Z
    // otherwise, which keeps the cross product away from zero.
    const Vector3 up_reference = std::abs(d.z) * 20 > std::abs(d.x) + std::abs(d.y) ? Vector3(0, 1, 0)
                                                                                       : Vector3(0, 0, 1);
    // For d = (0, 0, -1): side = (1, 0, 0) and up = (0, 1, 0), so the frame's axes match the
    // identity's.
    const Vector3 side = LinAl::normalize(LinAl::cross(d, up_reference));
    const Vector3 up = LinAl::cross(side, d);
    // Column-major: side, up and -d are columns 0 to 2, and the position with its w is column 3.
    const float columns[16] = {side.x, side.y, side.z, 0, up.x, up.y, up.z, 0, -d.x, -d.y, -d.z, 0,
                               position[0], position[1], position[2], position[3]};
    matrix = Matrix(columns);
}

unsigned Light::find_light_name() const
{
    const LightUnit *unit = LightUnit::find_unit(this);
    // 0 can mean none because GL_LIGHT0 + index is never 0.
    return unit ? GL_LIGHT0 + unit->get_index() : 0;
}

void Light::send_all(unsigned name) const
{
    send_color(name, GL_DIFFUSE, diffuse);
    send_color(name, GL_SPECULAR, specular);
    send_position(name, position);
    send_spot_direction(name, spot_direction);
    ::glLightf(name, GL_SPOT_EXPONENT, spot_exponent);
    send_spot_cutoff(name, spot_cutoff);
    send_attenuation(name, attenuation);
}

void Light::update_shader_data(ProgramData &data, const Matrix &eye_matrix, unsigned i) const
{
    const std::string prefix = format("light_sources[%d]", i);
    const Matrix &m = eye_matrix;
    const Position &p = position;
    float eye_position[4];
    // All four components go through the matrix, so w = 0 stays a direction unaffected by
    // translation.
    for (int r = 0; r < 4; ++r)
        eye_position[r] = m(r, 0) * p[0] + m(r, 1) * p[1] + m(r, 2) * p[2] + m(r, 3) * p[3];
    data.uniform4(prefix + ".position", eye_position);
    data.uniform(prefix + ".diffuse", diffuse);
    data.uniform(prefix + ".specular", specular);
}

void Light::bind_to(unsigned i) const
{
    // Checked once, on the first call, before any unit is touched.
    static Require legacy(ORV_legacy_features);
    LightUnit &unit = LightUnit::get_unit(i);
    // False means the unit already holds this light, so it is neither enabled nor loaded again.
    if (!unit.set_light(this))
        return;
    ::glEnable(GL_LIGHT0 + i);
    send_all(GL_LIGHT0 + i);
}

void Light::unbind_from(unsigned i)
{
    // Checked first, so an index beyond the units throws even after the units are gone at exit.
    if (i >= LightUnit::get_n_units())
        throw std::out_of_range("LightUnit::get_unit");
    // A unit not made yet holds nothing; after exit released the units, a
    // lighting destroyed later finds none.
    LightUnit *unit = LightUnit::find_made_unit(i);
    if (!unit || !unit->set_light(nullptr))
        return;
    ::glDisable(GL_LIGHT0 + i);
}

const Light *Light::current(unsigned i)
{
    if (i >= LightUnit::get_n_units())
        throw std::out_of_range("LightUnit::get_unit");
    const LightUnit *unit = LightUnit::find_made_unit(i);
    return unit ? unit->get_light() : nullptr;
}

// Each name maps one statement to a Loader method that calls the matching setter, so the setters'
// checks apply to loaded files too.
Light::Loader::Loader(Light &light): ObjectLoader(light)
{
    add("attenuation", &Loader::attenuation);
    add("diffuse", &Loader::diffuse);
    add("position", &Loader::position);
    add("specular", &Loader::specular);
    add("spot_direction", &Loader::spot_direction);
    add("spot_exponent", &Loader::spot_exponent);
    add("spot_cutoff", &Loader::spot_cutoff);
}

void Light::Loader::attenuation(float constant, float linear, float quadratic)
{
    obj->set_attenuation(constant, linear, quadratic);
}

void Light::Loader::diffuse(float r, float g, float b)
{
    obj->set_diffuse(Color(r, g, b, 1));
}

void Light::Loader::position(float x, float y, float z, float w)
{
    obj->set_position(x, y, z, w);
}

void Light::Loader::specular(float r, float g, float b)
{
    obj->set_specular(Color(r, g, b, 1));
}

void Light::Loader::spot_direction(float x, float y, float z)
{
    obj->set_spot_direction(x, y, z);
}

void Light::Loader::spot_exponent(float exponent)
{
    obj->set_spot_exponent(exponent);
}

void Light::Loader::spot_cutoff(float degrees)
{
    // The file gives degrees; set_spot_cutoff_degrees converts them to radians before the range
    // check.
    obj->set_spot_cutoff_degrees(degrees);
}

} // namespace Orv::GL
