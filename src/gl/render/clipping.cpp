/*
 * Tracks one class-wide current Clipping and the slots it enables. attach and detach change the
 * slot list, and when this Clipping is bound they also change the matching GL clip plane at once.
 * bind enables every attached slot and disables the empty ones, through ClipPlane's units on the
 * legacy path or through plain glEnable and glDisable otherwise. It also disables the slots a
 * previously bound Clipping used beyond this one's list. Switching between paths unbinds first, so
 * that no plane stays enabled in the old mode.
 */
#include "gl/render/clipping.h"

#include "gl/extensions/orv_clipping.h"
#include "gl/extensions/orv_legacy_features.h"
#include "gl/matrix.h"
#include "gl/opengl.h"
#include "gl/render/clip_plane.h"
#include "gl/render/clip_unit.h"
#include "gl/require.h"

#include <stdexcept>

namespace Orv::GL {

Clipping::~Clipping()
{
    // Bindable would unbind too, but only after the planes are gone.
    if (current() == this)
        unbind();
}

void Clipping::attach(unsigned index, const ClipPlane &plane)
{
    if (index >= ClipUnit::get_n_units())
        throw std::out_of_range("Clipping::attach");
    // New slots are filled with null: attaching at 3 to an empty list leaves slots 0 to 2 empty.
    if (planes.size() <= index)
        planes.resize(index + 1, nullptr);
    planes[index] = &plane;
    if (current() == this)
        enable_index(index, &plane, bound_legacy);
}

void Clipping::detach(unsigned index)
{
    // An index beyond the list holds no plane, so there is nothing to clear.
    if (index >= planes.size())
        return;
    planes[index] = nullptr;
    if (current() == this)
        disable_index(index, bound_legacy);
}

void Clipping::update_shader_data(ProgramData &data, const Matrix &m) const
{
    // A copy is inverted, so the caller's matrix stays as it was.
    Matrix inverse = m;
    inverse.invert();
    for (unsigned i = 0; i < planes.size(); ++i)
        if (planes[i])
            planes[i]->update_shader_data(data, inverse, i);
}

void Clipping::bind(bool legacy) const
{
    static Require clipping(ORV_clipping);
    if (legacy)
        static Require legacy_features(ORV_legacy_features);

    const Clipping *previous = current();
    // The same Clipping bound again in the same mode does nothing.
    if (previous == this && bound_legacy == legacy)
        return;
    if (previous && bound_legacy != legacy) {
        unbind();
        previous = nullptr;
    }

    set_current(this);
    bound_legacy = legacy;
    for (unsigned i = 0; i < planes.size(); ++i) {
        if (planes[i])
            enable_index(i, planes[i], legacy);
        else
            disable_index(i, legacy);
    }
    // previous survives only when the mode is unchanged; with 4 slots before and 2 now, slots 2
    // and 3 are disabled.
    if (previous)
        for (std::size_t i = planes.size(); i < previous->planes.size(); ++i)
            disable_index(static_cast<unsigned>(i), legacy);
}

void Clipping::unbind()
{
    const Clipping *bound = current();
    if (!bound)
        return;
    set_current(nullptr);
    // Only slots holding a plane were enabled, so only those are disabled.
    for (unsigned i = 0; i < bound->planes.size(); ++i)
        if (bound->planes[i])
            disable_index(i, bound_legacy);
}

void Clipping::enable_index(unsigned index, const ClipPlane *plane, bool legacy)
{
    if (legacy)
        plane->bind_to(index);
    else
        ::glEnable(GL_CLIP_PLANE0 + index);
}

void Clipping::disable_index(unsigned index, bool legacy)
{
    if (legacy)
        ClipPlane::unbind_from(index);
    else
        ::glDisable(GL_CLIP_PLANE0 + index);
}

} // namespace Orv::GL
