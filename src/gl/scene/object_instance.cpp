/*
 * Draws an instance by passing itself to its object's render, which picks the level and calls back
 * setup_render to apply the instance matrix. The loader fills that matrix from a transform block.
 */
#include "gl/scene/object_instance.h"

#include "gl/render/renderer.h"
#include "gl/scene/object.h"
#include "gl/scene/transform.h"

namespace Orv::GL {

ObjectInstance::ObjectInstance(const Object &o): object(o)
{
}

const Geometry::BoundingSphere<float, 3> *ObjectInstance::get_bounding_sphere() const
{
    return object.get_bounding_sphere();
}

void ObjectInstance::render(Renderer &renderer, const Tag &tag) const
{
    object.render(renderer, *this, tag);
}

void ObjectInstance::render(const Tag &tag) const
{
    // A renderer made for this one call and ended before returning, so nothing of this draw
    // outlives the call.
    Renderer renderer;
    render(renderer, tag);
    renderer.end();
}

void ObjectInstance::setup_render(Renderer &renderer, const Tag &) const
{
    renderer.transform(matrix);
}

unsigned ObjectInstance::get_level_of_detail(const Renderer &renderer) const
{
    return renderer.get_object_lod();
}

ObjectInstance::Loader::Loader(ObjectInstance &instance): ObjectLoader(instance)
{
    add("transform", &Loader::transform);
}

void ObjectInstance::Loader::transform()
{
    Transform t;
    Transform::Loader loader(t);
    load_sub_with(loader);
    // Only the resulting matrix is kept; the Transform and its loader go when the statement ends.
    obj->matrix = t.to_matrix();
}

} // namespace Orv::GL
