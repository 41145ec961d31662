#pragma once
// The collection of the GL items (textures, meshes, shaders, materials and
// the rest), with the defaults that image textures take and the built-in
// source of the engine's shader modules.
//
// Item types in registration order, keyword and suffixes: "animation"
// (".anim"), "armature" (".arma"), "camera" (".camera"), "font" (".font"),
// "keyframe" (".kframe"), "lighting" (".lightn"), "material" (".mat"),
// "mesh" (".mesh"), "object" (".object"), "pipeline" (".pipe"), "pose"
// (".pose"), "shader" (".shader", ".glsl"), "technique" (".tech") and the
// texture kinds "texture1d" (".tex1d"), "texture2d" (".tex2d", ".png",
// ".jpg"), "texture3d" (".tex3d"), "texture_cube" (".texcb") and
// "texture2d_array" (".tex2da"), each also handed out as a Texture chosen
// by the name's suffix; a name of no texture suffix falls to the last, the
// array. A picture name becomes a Texture2D made by create_texture2d;
// texture files are read by the kinds' loaders.
//
// The defaults are read by the loaders and creators as items are made:
// change them before the first request. The default filter is decided in
// the constructor, which therefore needs a current context. Not locked.
//
// The constructor names the item classes of the render and scene layers,
// so it is built into their library (gl/scene/resources_types.cpp).

#include "datafile/collection.h"
#include "gl/texture_filter.h"

namespace Orv::DataFile {
class BuiltinSource;
}

namespace Orv::GL {

class Mesh;
class Program;
class ResourceManager;
class Texture2D;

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

    // The texture of a picture item (not ".tex2d") with the default filter
    // and anisotropy: a mipmap filter also turns on mipmap generation and
    // magnification LINEAR, another filter is the magnification filter too.
    // Decoded at once; with a resource manager, registered with it at the
    // item's location instead and decoded when it loads. Null when no
    // source has the item. An upload that fails (a picture larger than the
    // driver's largest texture) throws a data_error naming the item.
    Texture2D *create_texture2d(const std::string &name);
    // With a resource manager, an empty mesh registered with it at the
    // item's location (loaded as the manager decides); without one, or
    // when no source has the item, null, and the mesh file is read at
    // once. Defined with the scene layer.
    Mesh *create_mesh(const std::string &name);
    // The program of a shading-language source item (not ".shader"),
    // compiled with imports resolved through this collection and linked.
    // Null when no source has the item; the driver's compile_error comes
    // with the item's name before its log. Defined with the render layer.
    Program *create_program(const std::string &name);

private:
    TextureFilter default_filter;
    float default_anisotropy = 1.0f;
    bool srgb_conversion = false;
    ResourceManager *resource_manager = nullptr;
};

} // namespace Orv::GL
