/*
 * Each item's Loader binds keywords to setters with add in its constructor, and the setters write
 * through get_object into the object being loaded. Material's loader derives from
 * CollectionObjectLoader and can be built with or without a Collection. It binds texture straight
 * to a member pointer and base through a setter taking another Material.
 */
#pragma once
// Collection items for tests: textures of two kinds reached through their
// base, materials that name other items, meshes; each counts the objects
// alive, so that a lost or twice deleted item shows.

#include "datafile/collection.h"
#include "datafile/collection_object_loader.h"
#include "datafile/object_loader.h"

#include <string>

namespace DataFileTest {

struct Tracked {
    // Copies count too, and the virtual destructor lets an item deleted through Texture still
    // count down.
    static inline int live = 0;
    Tracked() { ++live; }
    Tracked(const Tracked &) { ++live; }
    virtual ~Tracked() { --live; }
};

struct Texture: Tracked {
    int width = 0;
    std::string made_by;
};

struct Texture2D: Texture {
    class Loader;
};

class Texture2D::Loader: public Orv::DataFile::ObjectLoader<Texture2D> {
public:
    explicit Loader(Texture2D &texture): ObjectLoader(texture) { add("width", &Loader::set_width); }

private:
    void set_width(int width) { get_object().width = width; }
};

struct TextureCube: Texture {
    class Loader;
};

class TextureCube::Loader: public Orv::DataFile::ObjectLoader<TextureCube> {
public:
    explicit Loader(TextureCube &texture): ObjectLoader(texture) { add("size", &Loader::set_size); }

private:
    // A cube's size goes into the shared width field.
    void set_size(int size) { get_object().width = size; }
};

struct Material: Tracked {
    float r = 0, g = 0, b = 0;
    const Texture *texture = nullptr;
    const Material *base = nullptr;
    class Loader;
};

class Material::Loader: public Orv::DataFile::CollectionObjectLoader<Material> {
public:
    explicit Loader(Material &material): CollectionObjectLoader(material) { bind(); }
    Loader(Material &material, Orv::DataFile::Collection &collection): CollectionObjectLoader(material, collection)
    {
        bind();
    }

private:
    // Both constructors call this, so a material reads the same keywords with or without a
    // collection.
    void bind()
    {
        add("color", &Loader::color);
        add("texture", &Material::texture);
        add("base", &Loader::set_base);
    }
    void color(float r, float g, float b)
    {
        get_object().r = r;
        get_object().g = g;
        get_object().b = b;
    }
    void set_base(const Material *base) { get_object().base = base; }
};

struct Mesh: Tracked {
    int vertices = 0;
    class Loader;
};

class Mesh::Loader: public Orv::DataFile::ObjectLoader<Mesh> {
public:
    explicit Loader(Mesh &mesh): ObjectLoader(mesh) { add("vertices", &Loader::set_vertices); }

private:
    void set_vertices(int count) { get_object().vertices = count; }
};

} // namespace DataFileTest
