#include "gl/render/light_unit.h"

#include "gl/calls.h"
#include "gl/extensions/orv_legacy_features.h"
#include "gl/render/unit_list.h"

#include <stdexcept>

namespace Orv::GL {

bool LightUnit::set_light(const Light *new_light)
{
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
    return UnitList<LightUnit>::get(n);
}

LightUnit *LightUnit::find_made_unit(unsigned n)
{
    return UnitList<LightUnit>::find_made(n);
}

LightUnit *LightUnit::find_unit(const Light *light)
{
    return next_unit(light, nullptr);
}

LightUnit *LightUnit::next_unit(const Light *light, const LightUnit *after)
{
    return UnitList<LightUnit>::find([light](const LightUnit &unit) { return unit.light == light; },
                                     after ? after->index + 1 : 0);
}

} // namespace Orv::GL
