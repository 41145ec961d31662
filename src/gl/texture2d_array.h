#pragma once
// An array of two-dimensional layers of one size and format, filled whole
// from a picture of stacked layers (see Texture3D) or layer by layer.
// Storage is Texture3D's, with the number of layers as its depth; messages
// of the shared operations name Texture3D.

#include "gl/texture3d.h"

namespace Orv::GL {

class Texture2DArray: public Texture3D {
public:
    class Loader;

    // unsupported_extension "GL_EXT_texture_array" without it.
    Texture2DArray();

    // One layer of one level, under the current unpack state.
    void layer_image(unsigned level, unsigned layer, PixelFormat fmt, DataType type, const void *data);
    // One layer from a picture of the array's base size; for a level above
    // 0 its lower left part of the level's size. invalid_operation
    // "Texture2DArray::layer_image" without storage, incompatible_data
    // "Texture2DArray::layer_image" for another size. GL refuses a layer
    // beyond the array.
    void layer_image(unsigned level, unsigned layer, const Graphics::Image &img);
};

// Adds external_image with a layer before the file name, which loads one
// layer of level 0 and so needs the storage statement before it.
class Texture2DArray::Loader: public DataFile::DerivedObjectLoader<Texture2DArray, Texture3D::Loader> {
public:
    explicit Loader(Texture2DArray &texture);
    Loader(Texture2DArray &texture, DataFile::Collection &collection);

private:
    void bind();
    void external_image(unsigned layer, const std::string &name);
};

} // namespace Orv::GL
