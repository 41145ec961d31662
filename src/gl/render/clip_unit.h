#pragma once
// The driver's clip-plane slots as the fixed-function path uses them: unit i
// is GL_CLIP_PLANE0 + i and remembers the plane loaded into it.
//
// The units are class-wide, made on demand up to GL_MAX_CLIP_PLANES and kept
// until exit; a unit's address stays valid as more are made. Every access
// requires GL_ORV_clipping. GL thread only.

#include <cstdint>

namespace Orv::GL {

class ClipPlane;

class ClipUnit {
public:
    explicit ClipUnit(std::uint32_t index): index(index) {}

    std::uint32_t get_index() const { return index; }
    const ClipPlane *get_plane() const { return plane; }
    // Whether the unit held another plane.
    bool set_plane(const ClipPlane *new_plane);

    // GL_MAX_CLIP_PLANES, queried once.
    static unsigned get_n_units();
    // std::out_of_range "ClipUnit::get_unit" when n is not below get_n_units.
    static ClipUnit &get_unit(unsigned n);
    // Unit n when it was made already, else null; null once the units are
    // released at exit. Makes no unit.
    static ClipUnit *find_made_unit(unsigned n);
    // The unit holding the plane, or null. Makes no unit and needs no
    // context.
    static ClipUnit *find_unit(const ClipPlane *plane);

private:
    std::uint32_t index;
    const ClipPlane *plane = nullptr;
};

} // namespace Orv::GL
