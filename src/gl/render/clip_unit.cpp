#include "gl/render/clip_unit.h"

#include "gl/calls.h"
#include "gl/extensions/orv_clipping.h"
#include "gl/require.h"

#include <deque>
#include <stdexcept>

namespace Orv::GL {

namespace {

// Set once the units are gone at exit: planes destroyed later find none.
bool units_destroyed = false;

struct Units {
    std::deque<ClipUnit> list;
    ~Units() { units_destroyed = true; }
};

Units &units()
{
    static Units all;
    return all;
}

} // namespace

bool ClipUnit::set_plane(const ClipPlane *new_plane)
{
    if (new_plane == plane)
        return false;
    plane = new_plane;
    return true;
}

unsigned ClipUnit::get_n_units()
{
    static Require clipping(ORV_clipping);
    static const unsigned count = static_cast<unsigned>(get_i(GL_MAX_CLIP_PLANES));
    return count;
}

ClipUnit &ClipUnit::get_unit(unsigned n)
{
    if (n >= get_n_units())
        throw std::out_of_range("ClipUnit::get_unit");
    std::deque<ClipUnit> &list = units().list;
    while (list.size() <= n)
        list.emplace_back(static_cast<std::uint32_t>(list.size()));
    return list[n];
}

ClipUnit *ClipUnit::find_unit(const ClipPlane *plane)
{
    if (units_destroyed)
        return nullptr;
    for (ClipUnit &unit: units().list)
        if (unit.plane == plane)
            return &unit;
    return nullptr;
}

} // namespace Orv::GL
