/*
 * Holds texture pointers by unit and, while the list is bound, pushes them to the texture units.
 * The bound set is tracked through Bindable, and the bind mode in a file-wide flag.
 */
#include "gl/texturing.h"

#include "gl/texture.h"
#include "gl/texunit.h"

#include <stdexcept>

namespace Orv::GL {

namespace {

// The mode of the last bind, which changes made while bound follow.
bool bound_legacy = false;

// A null texture unbinds the unit.
void apply(unsigned unit, const Texture *texture, bool legacy)
{
    if (texture)
        texture->bind_to(unit, legacy);
    else
        Texture::unbind_from(unit);
}

} // namespace

Texturing::~Texturing()
{
    // Before the list goes: unbind reads it.
    if (current() == this)
        unbind();
}

void Texturing::set_attachment(unsigned unit, const Texture *texture)
{
    if (unit >= TexUnit::get_n_units())
        throw std::out_of_range("Texturing::set_attachment");
    // Reached only after the range check, so a rejected unit leaves the list as it was.
    if (textures.size() <= unit)
        textures.resize(unit + 1);
    textures[unit] = texture;
    if (current() == this)
        apply(unit, texture, bound_legacy);
}

const Texture *Texturing::get_attached_texture(unsigned unit) const
{
    return unit < textures.size() ? textures[unit] : nullptr;
}

void Texturing::bind(bool legacy) const
{
    const Texturing *previous = current();
    // The same set in another mode is applied again, so each texture's target is enabled or
    // disabled to match the new mode.
    if (previous == this && legacy == bound_legacy)
        return;
    set_current(this);
    bound_legacy = legacy;
    const unsigned n = get_n_attachments();
    for (unsigned i = 0; i < n; ++i)
        apply(i, textures[i], legacy);
    // Units from n up held the previous set's textures, and nothing else would clear them.
    if (previous && previous != this)
        for (unsigned i = n; i < previous->get_n_attachments(); ++i)
            Texture::unbind_from(i);
}

void Texturing::unbind()
{
    const Texturing *previous = current();
    if (!previous)
        return;
    set_current(nullptr);
    // i-- > 0 tests before it decrements, so the body sees n-1 down to 0.
    for (unsigned i = previous->get_n_attachments(); i-- > 0;)
        Texture::unbind_from(i);
}

} // namespace Orv::GL
