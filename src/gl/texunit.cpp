/*
 * Keeps one record per texture unit in a table that grows on demand, plus a pointer to the active
 * record. The unit counts are queried on first use and cached, with -1 marking a count not yet
 * queried.
 */
#include "gl/texunit.h"

#include "gl/calls.h"
#include "gl/extensions/arb_multitexture.h"
#include "gl/extensions/arb_vertex_shader.h"
#include "gl/extensions/orv_legacy_features.h"
#include "gl/require.h"

#include <deque>
#include <stdexcept>

namespace Orv::GL {

namespace {

// A deque keeps its records in place as it grows at the end.
std::deque<TexUnit> units;
TexUnit *active = nullptr;
int n_units = -1;
int n_legacy_units = -1;

} // namespace

void TexUnit::activate()
{
    if (active == this)
        return;
    // With nothing active, unit 0 is GL's initial unit, so the call is skipped.
    if (active || index != 0)
        glActiveTexture(GL_TEXTURE0 + index);
    active = this;
}

bool TexUnit::set_texture(const Texture *new_texture, bool new_legacy)
{
    // Enabling needs the request, a texture and a unit that supports fixed-function texturing.
    const bool enabled = new_legacy && new_texture && legacy;
    const bool changed = new_texture != texture || enabled != legacy_enabled;
    texture = new_texture;
    legacy_enabled = enabled;
    return changed;
}

unsigned TexUnit::get_n_units()
{
    if (n_units < 0) {
        if (ARB_vertex_shader)
            n_units = get_i(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
        else if (ARB_multitexture)
            n_units = get_i(GL_MAX_TEXTURE_UNITS);
        else
            n_units = 1;
    }
    return n_units;
}

unsigned TexUnit::get_n_legacy_units()
{
    if (n_legacy_units < 0)
        n_legacy_units = ORV_legacy_features ? get_i(GL_MAX_TEXTURE_UNITS) : 0;
    return n_legacy_units;
}

TexUnit &TexUnit::get_unit(unsigned n)
{
    if (n > 0) {
        // The static check runs once, on the first request above unit 0.
        static const Require multitexture(ARB_multitexture);
    }
    if (n >= get_n_units())
        throw std::out_of_range("TexUnit::get_unit");
    // Records are added in order, so each one's index is its position; asking for unit 5 first
    // makes units 0 to 5.
    while (units.size() <= n) {
        TexUnit &unit = units.emplace_back();
        unit.index = units.size() - 1;
        unit.legacy = unit.index < get_n_legacy_units();
    }
    return units[n];
}

TexUnit &TexUnit::current()
{
    // Unit 0 needs no glActiveTexture; activate would skip the call as well.
    if (!active)
        active = &get_unit(0);
    return *active;
}

TexUnit *TexUnit::find_unit(const Texture *texture)
{
    // Only records already made are searched, lowest unit first.
    for (TexUnit &unit: units)
        if (unit.texture == texture)
            return &unit;
    return nullptr;
}

} // namespace Orv::GL
