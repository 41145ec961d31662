#pragma once
// A set of clip planes by index, bound in one of two modes: legacy, where
// each plane is loaded into the clip unit of its index, or shader mode, where
// only GL_CLIP_PLANE0 + index (the clip-distance switch of that index) is
// enabled and the program computes the distances.
//
// The planes are not owned and must outlive the clipping. Binding the bound
// clipping again in the same mode makes no GL call and sends no plane again.
// Binding in the other mode first unbinds the bound clipping in its own mode.
// A clipping destroyed while bound unbinds. Every GL path requires
// GL_ORV_clipping, legacy mode also GL_ORV_legacy_features. GL thread only.

#include "gl/bindable.h"

#include <vector>

namespace Orv::GL {

class ClipPlane;
class Matrix;
class ProgramData;

class Clipping: public Bindable<Clipping> {
public:
    Clipping() = default;
    Clipping(const Clipping &) = default;
    Clipping &operator=(const Clipping &) = default;
    ~Clipping();

    // std::out_of_range "Clipping::attach" when the index is not below
    // ClipUnit::get_n_units; nothing changes then.
    void attach(unsigned index, const ClipPlane &plane);
    // An index beyond the planes does nothing.
    void detach(unsigned index);
    // Null where no plane is attached.
    const std::vector<const ClipPlane *> &get_planes() const { return planes; }

    // Each attached plane writes its "clip_planes[index].equation" for the
    // matrix m its coordinates belong to; empty indices write nothing.
    // LinAl::not_invertible, before any write, when m is singular.
    void update_shader_data(ProgramData &data, const Matrix &m) const;

    void bind(bool legacy) const;
    // Unbinds or disables every attached index of the bound clipping in the
    // mode it was bound in; nothing when none is bound.
    static void unbind();
    // The mode of the bound clipping.
    static bool is_bound_legacy() { return bound_legacy; }

private:
    static void enable_index(unsigned index, const ClipPlane *plane, bool legacy);
    static void disable_index(unsigned index, bool legacy);

    std::vector<const ClipPlane *> planes;

    static inline bool bound_legacy = false;
};

} // namespace Orv::GL
