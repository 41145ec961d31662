/*
 * Records which ClipPlane each driver clip slot holds, in units kept by UnitList. get_unit makes a
 * unit on demand after a bounds check, while find_made_unit and find_unit look only at units
 * already made.
 */
#include "gl/render/clip_unit.h"

#include "gl/calls.h"
#include "gl/extensions/orv_clipping.h"
#include "gl/render/unit_list.h"
#include "gl/require.h"

#include <stdexcept>

namespace Orv::GL {

bool ClipUnit::set_plane(const ClipPlane *new_plane)
{
    // The same plane again is no change, so callers skip their GL call.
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
    return UnitList<ClipUnit>::get(n);
}

ClipUnit *ClipUnit::find_made_unit(unsigned n)
{
    return UnitList<ClipUnit>::find_made(n);
}

ClipUnit *ClipUnit::find_unit(const ClipPlane *plane)
{
    return UnitList<ClipUnit>::find([plane](const ClipUnit &unit) { return unit.plane == plane; });
}

} // namespace Orv::GL
