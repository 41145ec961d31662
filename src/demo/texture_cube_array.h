#pragma once
// A cube-map array: cubes of six square layers each, filled only by
// rendering into them.
//
// Cube c holds array layers 6c to 6c + 5, in GL's face order (+X, -X, +Y,
// -Y, +Z, -Z). Storage, allocation, parameters, binding and destruction are
// Texture3D's, with six layers per cube as its depth: the layers never count
// towards the level chain. No collection item type or file format.

#include "gl/texture3d.h"

class TextureCubeArray: public Orv::GL::Texture3D {
public:
    // unsupported_extension "GL_ARB_texture_cube_map_array" without it.
    TextureCubeArray();

    // size × size faces, 6 × cubes layers. Texture3D::storage's errors;
    // std::invalid_argument "TextureCubeArray::storage" when the layer
    // count does not fit an unsigned.
    void storage(Orv::GL::PixelFormat fmt, unsigned size, unsigned cubes, unsigned levels = 0);

    using Texture3D::image;
    // std::logic_error "TextureCubeArray::image is unimplemented": there is
    // no picture layout for cube-map arrays.
    void image(const Orv::Graphics::Image &img, bool srgb) override;
};
