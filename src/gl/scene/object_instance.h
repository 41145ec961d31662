#pragma once
// One placed use of an object: drawn with the object's mesh and technique
// at the instance's matrix. The object is not owned and must outlive the
// instance. Subclasses add per-instance data in setup_render.

#include "datafile/object_loader.h"
#include "gl/scene/placed_renderable.h"

namespace Orv::GL {

class Object;

class ObjectInstance: public PlacedRenderable {
public:
    class Loader;

    explicit ObjectInstance(const Object &object);

    const Object &get_object() const { return object; }
    // The object: instances of one object share the key.
    const void *get_instance_key() const override { return &object; }
    // The object's, in the instance's own coordinates.
    const Geometry::BoundingSphere<float, 3> *get_bounding_sphere() const override;
    void render(Renderer &renderer, const Tag &tag) const override;
    // Through a renderer of its own without camera, ended here so that an
    // error leaves as an ordinary exception.
    virtual void render(const Tag &tag) const;
    // Applies the instance matrix to the model-view.
    virtual void setup_render(Renderer &renderer, const Tag &tag) const;
    virtual void finish_render(Renderer &, const Tag &) const {}
    // The renderer state's object level of detail.
    virtual unsigned get_level_of_detail(const Renderer &renderer) const;

protected:
    const Object &object;
};

// "transform" block: the matrix becomes the transform's.
class ObjectInstance::Loader: public DataFile::ObjectLoader<ObjectInstance> {
public:
    explicit Loader(ObjectInstance &instance);

private:
    void transform();
};

} // namespace Orv::GL
