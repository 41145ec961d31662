/*
 * Adapts Texture3D to cube-map arrays. The constructor checks the extension, and storage turns a
 * cube count into six layers per cube before handing over to Texture3D.
 */
#include "demo/texture_cube_array.h"

#include "demo/arb_texture_cube_map_array.h"
#include "gl/require.h"

#include <limits>
#include <stdexcept>

using namespace Orv::GL;

TextureCubeArray::TextureCubeArray() : Texture3D(GL_TEXTURE_CUBE_MAP_ARRAY)
{
    // Being static, the Require does its check only on the first construction.
    static const Require cube_map_array(ARB_texture_cube_map_array);
}

void TextureCubeArray::storage(PixelFormat fmt, unsigned size, unsigned cubes, unsigned levels)
{
    // Six times a huge count would wrap to a small, valid-looking depth.
    if (cubes > std::numeric_limits<unsigned>::max() / 6)
        throw std::invalid_argument("TextureCubeArray::storage");
    Texture3D::storage(fmt, size, size, 6 * cubes, levels);
}

void TextureCubeArray::image(const Orv::Graphics::Image &, bool)
{
    throw std::logic_error("TextureCubeArray::image is unimplemented");
}
