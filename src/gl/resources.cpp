#include "gl/resources.h"

#include "datafile/builtin_source.h"
#include "fs/path_utils.h"
#include "gl/texture1d.h"
#include "gl/texture2d.h"
#include "gl/texture2d_array.h"
#include "gl/texture3d.h"
#include "gl/shaderlib.h"
#include "gl/texture_cube.h"
#include "images/image.h"
#include "io/seekable.h"

#include <memory>

namespace Orv::GL {

Resources::Resources() : default_filter(Texture::can_generate_mipmap() ? LINEAR_MIPMAP_LINEAR : LINEAR)
{
    // Suffixes before keywords: a type without suffix takes "." and its
    // keyword as one.
    add_type<Texture1D>().add_suffix(".tex1d").set_keyword("texture1d").add_extractor<Texture>();
    add_type<Texture2D>()
        .add_suffix(".tex2d")
        .add_suffix(".png")
        .add_suffix(".jpg")
        .set_keyword("texture2d")
        .set_creator(&Resources::create_texture2d)
        .add_extractor<Texture>();
    add_type<Texture3D>().add_suffix(".tex3d").set_keyword("texture3d").add_extractor<Texture>();
    add_type<TextureCube>().add_suffix(".texcb").set_keyword("texture_cube").add_extractor<Texture>();
    add_type<Texture2DArray>().add_suffix(".tex2da").set_keyword("texture2d_array").add_extractor<Texture>();
    add_source(get_builtins());
}

Resources::~Resources() = default;

DataFile::BuiltinSource &Resources::get_builtins()
{
    static DataFile::BuiltinSource builtins;
    init_builtin_shaderlib(builtins);
    return builtins;
}

Texture2D *Resources::create_texture2d(const std::string &name)
{
    if (FS::extpart(name) == ".tex2d")
        return nullptr;
    Graphics::Image img;
    {
        const std::unique_ptr<IO::Seekable> stream(open_raw(name));
        if (!stream)
            return nullptr;
        img.load_io(*stream);
    }
    // There is no resource manager to load it later: the picture goes up now.
    auto texture = std::make_unique<Texture2D>();
    if (is_mipmapped(default_filter)) {
        texture->set_generate_mipmap(true);
        texture->set_mag_filter(LINEAR);
    } else {
        texture->set_mag_filter(default_filter);
    }
    texture->set_min_filter(default_filter);
    texture->set_max_anisotropy(default_anisotropy);
    texture->image(img, srgb_conversion);
    return texture.release();
}

} // namespace Orv::GL
