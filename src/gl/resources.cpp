/*
 * Gives GL items the one built-in shader source and makes picture textures, either uploaded at
 * once or registered with the resource manager, which loads them later.
 */
#include "gl/resources.h"

#include "datafile/builtin_source.h"
#include "datafile/data_errors.h"
#include "fs/path_utils.h"
#include "gl/resource_manager.h"
#include "gl/shaderlib.h"
#include "gl/texture2d.h"
#include "images/image.h"
#include "io/seekable.h"

#include <memory>

namespace Orv::GL {

Resources::~Resources() = default;

DataFile::BuiltinSource &Resources::get_builtins()
{
    static DataFile::BuiltinSource builtins;
    init_builtin_shaderlib(builtins);
    return builtins;
}

Texture2D *Resources::create_texture2d(const std::string &name)
{
    // ".tex2d" items are texture files for the texture kinds' loaders, so no picture texture is
    // made for them.
    if (FS::extpart(name) == ".tex2d")
        return nullptr;
    Graphics::Image img;
    {
        // The stream lives only in this block and is closed before the texture exists; a manager
        // opens the item again by its location when it loads it.
        const std::unique_ptr<IO::Seekable> stream(open_raw(name));
        if (!stream)
            return nullptr;
        // A managed texture decodes its picture when the manager loads it.
        if (!resource_manager)
            img.load_io(*stream);
    }
    auto texture = std::make_unique<Texture2D>(resource_manager);
    // Without a mipmap filter the default filter serves both magnification and minification.
    if (is_mipmapped(default_filter)) {
        texture->set_generate_mipmap(true);
        texture->set_mag_filter(LINEAR);
    } else {
        texture->set_mag_filter(default_filter);
    }
    texture->set_min_filter(default_filter);
    texture->set_max_anisotropy(default_anisotropy);
    if (resource_manager) {
        resource_manager->set_resource_location(*texture, *this, name);
        return texture.release();
    }
    try {
        texture->image(img, srgb_conversion);
    } catch (const DataFile::data_error &) {
        throw;
    } catch (const std::exception &error) {
        // A picture too large for the driver is told by its file.
        throw DataFile::data_error(name, 0, error);
    }
    return texture.release();
}

} // namespace Orv::GL
