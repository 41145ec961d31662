/*
 * Adds uploads of single layers to the Texture3D storage, where the depth is the layer count and
 * is never halved per level, and a data-file keyword that fills one layer from an image file.
 */
#include "gl/texture2d_array.h"

#include "gl/exceptions.h"
#include "gl/extensions/ext_texture_array.h"
#include "gl/require.h"
#include "images/image.h"

namespace Orv::GL {

Texture2DArray::Texture2DArray() : Texture3D(GL_TEXTURE_2D_ARRAY)
{
    // Static, so the extension is checked only at the first construction, which throws if it is
    // absent.
    static const Require texture_array(EXT_texture_array);
}

void Texture2DArray::layer_image(unsigned level, unsigned layer, PixelFormat fmt, DataType type, const void *data)
{
    unsigned w, h, d;
    // d is not needed: a layered depth keeps the full layer count, and only the one layer at z =
    // layer is written, with the level's width and height.
    get_level_size(level, w, h, d);
    sub_image(level, 0, 0, layer, w, h, 1, fmt, type, data);
}

void Texture2DArray::layer_image(unsigned level, unsigned layer, const Graphics::Image &img)
{
    // A picture carries no layer count, so storage must already exist; unlike the stacked
    // overload, it cannot create storage.
    if (!get_width())
        throw invalid_operation("Texture2DArray::layer_image");
    if (img.get_width() != get_width() || img.get_height() != get_height())
        throw incompatible_data("Texture2DArray::layer_image");
    const PixelFormat transfer = pixelformat_from_graphics(img.get_format());
    const PixelStore store = PixelStore::from_image(img);
    UnpackScope unpack(store);
    layer_image(level, layer, transfer, UNSIGNED_BYTE, img.get_pixels());
}

Texture2DArray::Loader::Loader(Texture2DArray &texture) : DerivedObjectLoader(texture)
{
    bind();
}

Texture2DArray::Loader::Loader(Texture2DArray &texture, DataFile::Collection &collection)
    : DerivedObjectLoader(texture, collection)
{
    bind();
}

void Texture2DArray::Loader::bind()
{
    add("external_image", &Loader::external_image);
}

void Texture2DArray::Loader::external_image(unsigned layer, const std::string &name)
{
    Graphics::Image img;
    read_image(name, img);
    get_object().layer_image(0, layer, img);
}

} // namespace Orv::GL
