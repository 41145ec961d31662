#pragma once
// The collection of the GL items (textures, meshes, shaders, materials and
// the rest), with the defaults that image textures take and the built-in
// source of the engine's shader modules.
//
// The defaults are read by the loaders and creators as items are made:
// change them before the first request. The default filter is decided in
// the constructor, which therefore needs a current context. Not locked.

#include "datafile/collection.h"
#include "gl/texture_filter.h"

namespace Orv::DataFile {
class BuiltinSource;
}

namespace Orv::GL {

class ResourceManager;

class Resources: virtual public DataFile::Collection {
public:
    // Adds the built-in source first, so that built-in names come from it
    // before any source a subclass adds.
    Resources();
    ~Resources() override;

    // LINEAR_MIPMAP_LINEAR where mipmaps can be generated, else LINEAR.
    void set_default_texture_filter(TextureFilter filter) { default_filter = filter; }
    TextureFilter get_default_texture_filter() const { return default_filter; }
    // 1 by default.
    void set_default_texture_anisotropy(float anisotropy) { default_anisotropy = anisotropy; }
    float get_default_texture_anisotropy() const { return default_anisotropy; }
    // Whether colour textures made from pictures are sRGB; off by default.
    void set_srgb_conversion(bool srgb) { srgb_conversion = srgb; }
    bool get_srgb_conversion() const { return srgb_conversion; }
    // Not owned; null (every item loads at once) by default.
    void set_resource_manager(ResourceManager *manager) { resource_manager = manager; }
    ResourceManager *get_resource_manager() const { return resource_manager; }

    // One source for the whole program, made on first call and kept until
    // exit.
    static DataFile::BuiltinSource &get_builtins();

private:
    TextureFilter default_filter;
    float default_anisotropy = 1.0f;
    bool srgb_conversion = false;
    ResourceManager *resource_manager = nullptr;
};

} // namespace Orv::GL
