/*
 * Keeps the units in a deque made on first use, so emplace_back at the end never moves the
 * existing units. A flag set when that deque is destroyed at exit makes later searches return null
 * instead of touching it.
 */
#include "gl/render/light_unit.h"

#include "gl/calls.h"
#include "gl/extensions/orv_legacy_features.h"

#include <deque>
#include <stdexcept>

namespace Orv::GL {

namespace {

// Set once the units are gone at exit: lights destroyed later find none.
bool units_destroyed = false;

struct Units {
    std::deque<LightUnit> list;
    ~Units() { units_destroyed = true; }
};

Units &units()
{
    static Units all;
    return all;
}

} // namespace

bool LightUnit::set_light(const Light *new_light)
{
    // Returning false for the same light lets callers skip their GL calls.
    if (new_light == light)
        return false;
    light = new_light;
    return true;
}

unsigned LightUnit::get_n_units()
{
    static const unsigned count = ORV_legacy_features ? static_cast<unsigned>(get_i(GL_MAX_LIGHTS)) : 0;
    return count;
}

LightUnit &LightUnit::get_unit(unsigned n)
{
    if (n >= get_n_units())
        throw std::out_of_range("LightUnit::get_unit");
    std::deque<LightUnit> &list = units().list;
    // Grows up to n so that each unit's index is its position; get_unit(3) with no units yet makes
    // units 0 to 3.
    while (list.size() <= n)
        list.emplace_back(static_cast<unsigned>(list.size()));
    return list[n];
}

LightUnit *LightUnit::find_unit(const Light *light)
{
    return next_unit(light, nullptr);
}

LightUnit *LightUnit::next_unit(const Light *light, const LightUnit *after)
{
    if (units_destroyed)
        return nullptr;
    std::deque<LightUnit> &list = units().list;
    for (std::size_t i = after ? after->index + 1 : 0; i < list.size(); ++i)
        if (list[i].light == light)
            return &list[i];
    return nullptr;
}

} // namespace Orv::GL
