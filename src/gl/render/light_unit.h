#pragma once
// The fixed-function light units as lights use them: unit i is GL_LIGHT0 + i
// and remembers the light loaded into it.
//
// The units are class-wide, made on demand up to GL_MAX_LIGHTS and kept
// until exit; a unit's address stays valid as more are made. Without
// GL_ORV_legacy_features there are no units. GL thread only.

namespace Orv::GL {

class Light;

class LightUnit {
public:
    explicit LightUnit(unsigned index): index(index) {}

    unsigned get_index() const { return index; }
    const Light *get_light() const { return light; }
    // Whether the unit held another light.
    bool set_light(const Light *new_light);

    // GL_MAX_LIGHTS with GL_ORV_legacy_features, else 0; queried once.
    static unsigned get_n_units();
    // std::out_of_range "LightUnit::get_unit" when n is not below
    // get_n_units.
    static LightUnit &get_unit(unsigned n);
    // The first unit holding the light, or null. Makes no unit and makes no
    // GL call.
    static LightUnit *find_unit(const Light *light);
    // Every unit holding the light, from the lowest.
    template<class F>
    static void for_each_unit(const Light *light, F f);

private:
    static LightUnit *next_unit(const Light *light, const LightUnit *after);

    unsigned index;
    const Light *light = nullptr;
};

template<class F>
void LightUnit::for_each_unit(const Light *light, F f)
{
    for (LightUnit *unit = next_unit(light, nullptr); unit; unit = next_unit(light, unit))
        f(*unit);
}

} // namespace Orv::GL
