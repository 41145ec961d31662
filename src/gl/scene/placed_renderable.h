#pragma once
// A renderable with one placement: the renderable's matrix is the
// placeable's. Both bases name get_matrix with other return types, so the
// renderable's goes through a bridge; on a PlacedRenderable itself
// get_matrix is the placeable's reference.

#include "gl/render/renderable.h"
#include "gl/scene/placeable.h"

namespace Orv::GL {

class PlacedRenderableBridge: public Renderable {
public:
    const Matrix *get_matrix() const final { return get_placement(); }

protected:
    virtual const Matrix *get_placement() const = 0;
};

class PlacedRenderable: public PlacedRenderableBridge, public Placeable {
public:
    using Placeable::get_matrix;

protected:
    const Matrix *get_placement() const override { return &Placeable::get_matrix(); }
};

} // namespace Orv::GL
