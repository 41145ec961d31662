/*
 * Keeps a plane's four coefficients and sends them to OpenGL only through the clip unit that holds
 * the plane. send looks up that unit by address, so a plane no unit holds only stores its new
 * equation. bind_to and unbind_from go through ClipUnit's record, so repeating a bind or an unbind
 * makes no GL call. The destructor and unbind_from both clear the unit before they disable its
 * clip plane. update_shader_data serves the shader path, which needs no unit.
 */
#include "gl/render/clip_plane.h"

#include "gl/extensions/orv_legacy_features.h"
#include "gl/opengl.h"
#include "gl/programs/program_data.h"
#include "gl/render/clip_unit.h"
#include "gl/require.h"
#include "strings/format.h"

#include <cmath>
#include <stdexcept>

namespace Orv::GL {

namespace {

float dot(const ClipPlane::Vector3 &a, const ClipPlane::Vector3 &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

void send_to(unsigned index, const ClipPlane::Equation &e)
{
    // glClipPlane takes doubles, so the floats are widened into a local array.
    const GLdouble values[4] = {e[0], e[1], e[2], e[3]};
    ::glClipPlane(GL_CLIP_PLANE0 + index, values);
}

} // namespace

// The normal is used as given here, whereas set_plane divides it by its length.
ClipPlane::ClipPlane(const Vector3 &point, const Vector3 &normal):
    equation{normal.x, normal.y, normal.z, -dot(point, normal)}
{}

ClipPlane &ClipPlane::operator=(const ClipPlane &other)
{
    // Only the equation is copied, so this plane keeps its own unit, if any, and sends the new
    // equation to it.
    const Equation e = other.equation;
    set_equation(e[0], e[1], e[2], e[3]);
    return *this;
}

ClipPlane::~ClipPlane()
{
    if (ClipUnit *unit = ClipUnit::find_unit(this)) {
        unit->set_plane(nullptr);
        ::glDisable(GL_CLIP_PLANE0 + unit->get_index());
    }
}

void ClipPlane::set_equation(float a, float b, float c, float d)
{
    equation = {a, b, c, d};
    send();
}

void ClipPlane::set_plane(const Vector3 &point, const Vector3 &normal)
{
    const float length = std::sqrt(dot(normal, normal));
    const Vector3 unit(normal.x / length, normal.y / length, normal.z / length);
    equation = {unit.x, unit.y, unit.z, -dot(point, unit)};
    send();
}

void ClipPlane::send() const
{
    if (const ClipUnit *unit = ClipUnit::find_unit(this))
        send_to(unit->get_index(), equation);
}

void ClipPlane::update_shader_data(ProgramData &data, const Matrix &inverse, unsigned i) const
{
    float eye[4];
    // Component j is the equation dotted with column j of inverse, that is, the row vector (a, b,
    // c, d) times inverse.
    for (int j = 0; j < 4; ++j)
        eye[j] = equation[0] * inverse(0, j) + equation[1] * inverse(1, j) + equation[2] * inverse(2, j) +
                 equation[3] * inverse(3, j);
    data.uniform4(format("clip_planes[%d].equation", i), eye);
}

void ClipPlane::bind_to(unsigned i) const
{
    ClipUnit &unit = ClipUnit::get_unit(i);
    static Require legacy(ORV_legacy_features);
    // set_plane returns false when the unit already holds this plane, so a repeated bind makes no
    // GL call.
    if (!unit.set_plane(this))
        return;
    ::glEnable(GL_CLIP_PLANE0 + i);
    send_to(i, equation);
}

void ClipPlane::unbind_from(unsigned i)
{
    // Checked before the lookup, so a bad index throws even when no unit was made.
    if (i >= ClipUnit::get_n_units())
        throw std::out_of_range("ClipUnit::get_unit");
    static Require legacy(ORV_legacy_features);
    // A unit not made yet holds nothing; after exit released the units, a
    // clipping destroyed later finds none.
    ClipUnit *unit = ClipUnit::find_made_unit(i);
    if (!unit || !unit->set_plane(nullptr))
        return;
    ::glDisable(GL_CLIP_PLANE0 + i);
}

} // namespace Orv::GL
