#pragma once
// A set of textures by unit, bound as a whole.
//
// Binding the set gives each of its units its texture (or unbinds the unit)
// and unbinds the units beyond its own list that the previously bound set
// used; binding the bound set again in the same mode makes no GL call, and
// the textures skip units that already hold them. While the set is bound,
// changes reach GL at once; otherwise at its next bind.
//
// Holds its textures by pointer without owning them: they must outlive the
// set or be detached first. A copy holds the same list and is not bound.
// Destroying the bound set unbinds its units, last first. GL thread only.

#include "gl/bindable.h"

#include <vector>

namespace Orv::GL {

class Texture;

class Texturing: public Bindable<Texturing> {
public:
    Texturing() = default;
    Texturing(const Texturing &) = default;
    Texturing &operator=(const Texturing &) = default;
    ~Texturing();

    // std::out_of_range "Texturing::set_attachment" for a unit at or above
    // TexUnit::get_n_units; the list is then unchanged. The list grows to
    // cover the unit and never shrinks.
    void set_attachment(unsigned unit, const Texture *texture);
    void attach(unsigned unit, const Texture &texture) { set_attachment(unit, &texture); }
    void attach(unsigned unit, const Texture *texture) { set_attachment(unit, texture); }
    void detach(unsigned unit) { set_attachment(unit, nullptr); }

    // Null for an empty unit or one beyond the list.
    const Texture *get_attached_texture(unsigned unit) const;
    // The length of the list: one past the highest unit ever set.
    unsigned get_n_attachments() const { return static_cast<unsigned>(textures.size()); }

    // legacy: enable each texture's target for fixed-function drawing.
    void bind(bool legacy) const;
    // Unbinds every unit of the bound set, last first; nothing when no set
    // is bound.
    static void unbind();

private:
    std::vector<const Texture *> textures;
};

} // namespace Orv::GL
