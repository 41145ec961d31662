/*
 * Implements a renderable object with one or more levels of detail, each a mesh and a technique
 * held in RefPtrs that either borrow (through unowned) or own them. Level 0 is special: its mesh
 * is observed on its resource manager, so a finished load can refresh the bounding sphere, and
 * levels past 0 can be added only once level 0 has both a mesh and a technique. Rendering picks a
 * level and applies the technique's pass for the tag under a pushed state. It then brackets the
 * mesh draw with the object's and the instance's setup_render and finish_render. Loader reads
 * level 0 itself and nested level_of_detail blocks through LodLoader.
 */
#include "gl/scene/object.h"

#include "gl/exceptions.h"
#include "gl/matrix.h"
#include "gl/render/pushed_state.h"
#include "gl/render/render_pass.h"
#include "gl/render/renderer.h"
#include "gl/render/technique.h"
#include "gl/resource_manager.h"
#include "gl/scene/mesh.h"
#include "gl/scene/object_instance.h"

#include <algorithm>
#include <stdexcept>

namespace Orv::GL {

namespace {

template<class T>
RefPtr<const T> unowned(const T *item)
{
    // keep makes the RefPtr borrow the item, so the object never deletes it.
    RefPtr<const T> ref(item);
    ref.keep();
    return ref;
}

} // namespace

// Starting with one level means levels[0] exists for render and the destructor, and no code
// removes levels.
Object::Object(): levels(1)
{
}

Object::Object(const Mesh *mesh, const Technique *technique): levels(1)
{
    // set_mesh is used so that level 0 starts observing the mesh's manager and the sphere is
    // computed.
    set_mesh(0, mesh);
    levels[0].technique = unowned(technique);
}

Object::~Object()
{
    // observing is true only while level 0's mesh is registered with its manager. resource_removed
    // clears it when the manager drops the mesh.
    if (observing)
        if (ResourceManager *manager = levels[0].mesh->get_manager())
            manager->unobserve_resource(*levels[0].mesh, *this);
}

Object::LevelOfDetail &Object::access_level(unsigned level, const char *operation)
{
    // level may equal the count, which appends a copy of the last level. For example, with 1
    // level, level 1 is added and level 2 throws out_of_range.
    if (level > levels.size())
        throw std::out_of_range(operation);
    // Levels past 0 require both parts of level 0, so every appended copy starts with a mesh and a
    // technique.
    if (level > 0 && (!levels[0].mesh || !levels[0].technique))
        throw invalid_operation(operation);
    if (level == levels.size())
        levels.push_back(levels.back());
    return levels[level];
}

void Object::assign_mesh(unsigned level, RefPtr<const Mesh> mesh)
{
    LevelOfDetail &lod = access_level(level, "Object::set_mesh");
    // The old level-0 mesh stops being observed before it is replaced. observing stays false when
    // the new mesh is null or has no manager.
    if (level == 0 && observing) {
        if (ResourceManager *manager = lod.mesh->get_manager())
            manager->unobserve_resource(*lod.mesh, *this);
        observing = false;
    }
    lod.mesh = std::move(mesh);
    if (level == 0 && lod.mesh)
        if (ResourceManager *manager = lod.mesh->get_manager()) {
            manager->observe_resource(*lod.mesh, *this);
            observing = true;
        }
}

void Object::set_mesh(unsigned level, const Mesh *mesh)
{
    assign_mesh(level, unowned(mesh));
    // The sphere is recomputed over every level. assign_mesh alone, as mesh_inline uses it, does
    // not do this.
    update_bounding_sphere();
}

void Object::set_technique(unsigned level, const Technique *technique)
{
    access_level(level, "Object::set_technique").technique = unowned(technique);
}

const Mesh *Object::get_mesh(unsigned level) const
{
    // A level out of range gives null rather than throwing, unlike get_pass.
    return level < levels.size() ? levels[level].mesh.get() : nullptr;
}

const Technique *Object::get_technique(unsigned level) const
{
    return level < levels.size() ? levels[level].technique.get() : nullptr;
}

const RenderPass *Object::get_pass(const Tag &tag, unsigned level) const
{
    if (level >= levels.size())
        throw std::out_of_range("Object::get_pass");
    const Technique *technique = levels[level].technique.get();
    if (!technique)
        throw std::logic_error("no technique");
    // A technique without a pass for the tag gives null, whereas a level without a technique is a
    // logic_error.
    return technique->has_pass(tag) ? &technique->get_pass(tag) : nullptr;
}

void Object::update_bounding_sphere()
{
    using Point = Geometry::BoundingSphere<float, 3>::Point;
    std::vector<Point> points;
    for (const LevelOfDetail &lod: levels) {
        // Meshes not yet loaded are skipped. resource_loaded retries for level 0 once its load
        // completes.
        if (!lod.mesh || !lod.mesh->is_loaded())
            continue;
        const VertexArray &vertices = lod.mesh->get_vertices();
        // Positions come from VERTEX3, or else from VERTEX2 with z set to 0. A format with neither
        // contributes no points.
        int offset = vertices.get_format().offset(VERTEX3);
        const bool flat = offset < 0;
        if (flat)
            offset = vertices.get_format().offset(VERTEX2);
        if (offset < 0)
            continue;
        const unsigned stride = vertices.get_stride();
        const float *data = vertices.get_data();
        // i steps by the stride from the position's offset while a whole position fits. For
        // example, offset 0, stride 5 and size 10 give points at 0 and 5.
        for (unsigned i = unsigned(offset); i + (flat ? 2 : 3) <= vertices.size(); i += stride)
            points.emplace_back(data[i], data[i + 1], flat ? 0.0f : data[i + 2]);
    }
    // With no points, the previous sphere, such as a loaded hint, is kept.
    if (!points.empty())
        bounding_sphere = Geometry::BoundingSphere<float, 3>::from_point_cloud(points.begin(), points.end());
}

const Matrix *Object::get_matrix() const
{
    static const Matrix identity;
    return &identity;
}

void Object::render(Renderer &renderer, const Tag &tag) const
{
    draw(renderer, levels[0], nullptr, tag);
}

void Object::render(Renderer &renderer, const ObjectInstance &instance, const Tag &tag) const
{
    const unsigned last = unsigned(levels.size() - 1);
    // An instance asking for a level past the last gets the last one; for example, 5 with 3 levels
    // gives level 2.
    draw(renderer, levels[std::min(instance.get_level_of_detail(renderer), last)], &instance, tag);
}

void Object::draw(Renderer &renderer, const LevelOfDetail &lod, const ObjectInstance *instance, const Tag &tag) const
{
    if (!lod.technique)
        throw std::logic_error("no technique");
    // A level with no pass for the tag, or with no mesh, draws nothing and raises no error.
    if (!lod.technique->has_pass(tag) || !lod.mesh)
        return;
    const RenderPass &pass = lod.technique->get_pass(tag);
    // The order is pass, object setup, instance setup and mesh draw, then instance finish and
    // object finish, all inside the pushed state's scope.
    PushedState pushed(renderer);
    pass.apply(renderer);
    setup_render(renderer, tag);
    if (instance)
        instance->setup_render(renderer, tag);
    lod.mesh->draw(renderer);
    if (instance)
        instance->finish_render(renderer, tag);
    finish_render(renderer, tag);
}

void Object::resource_loaded(Resource &resource)
{
    // Only a level-0 mesh with no sphere yet triggers a recompute, so a loaded
    // bounding_sphere_hint survives the load.
    if (&resource == levels[0].mesh.get() && bounding_sphere.empty)
        update_bounding_sphere();
}

void Object::resource_removed(Resource &resource)
{
    // Clearing observing keeps the destructor from unobserving a resource the manager has already
    // removed.
    if (&resource == levels[0].mesh.get())
        observing = false;
}

Object::LodLoader::LodLoader(Object &object, unsigned lod): CollectionObjectLoader(object), level(lod)
{
    init();
}

Object::LodLoader::LodLoader(Object &object, unsigned lod, DataFile::Collection &collection):
    CollectionObjectLoader(object, collection),
    level(lod)
{
    init();
}

void Object::LodLoader::init()
{
    // Accessing the level here checks its number before any statement is read, and appends the
    // level when it is one past the end.
    obj->access_level(level, "Object::LodLoader::LodLoader");
    add("mesh", &LodLoader::mesh_inline);
    add("mesh", &LodLoader::mesh);
    add("technique", &LodLoader::technique_inline);
    add("technique", &LodLoader::technique);
}

void Object::LodLoader::mesh_inline()
{
    // The inline mesh is owned by the level's RefPtr, since there is no keep. assign_mesh skips
    // the bounding sphere, which Loader::finish recomputes.
    RefPtr<Mesh> mesh(new Mesh);
    Mesh::Loader loader(*mesh);
    load_sub_with(loader);
    obj->assign_mesh(level, mesh);
}

void Object::LodLoader::mesh(const std::string &name)
{
    obj->set_mesh(level, get_collection().get<Mesh>(name));
}

void Object::LodLoader::technique_inline()
{
    RefPtr<Technique> technique(new Technique);
    // A collection, when one was given, is passed on to the technique's loader.
    if (coll) {
        Technique::Loader loader(*technique, *coll);
        load_sub_with(loader);
    } else {
        Technique::Loader loader(*technique);
        load_sub_with(loader);
    }
    // Setting the technique through access_level rather than set_technique lets the RefPtr keep
    // ownership.
    obj->access_level(level, "Object::set_technique").technique = technique;
}

void Object::LodLoader::technique(const std::string &name)
{
    obj->set_technique(level, get_collection().get<Technique>(name));
}

Object::Loader::Loader(Object &object): LodLoader(object, 0)
{
    init();
}

Object::Loader::Loader(Object &object, DataFile::Collection &collection): LodLoader(object, 0, collection)
{
    init();
}

void Object::Loader::init()
{
    add("bounding_sphere_hint", &Loader::bounding_sphere_hint);
    add("level_of_detail", &Loader::level_of_detail);
}

void Object::Loader::finish()
{
    obj->update_bounding_sphere();
}

void Object::Loader::bounding_sphere_hint(float x, float y, float z, float radius)
{
    // finish recomputes the sphere afterwards, so the hint remains only when no loaded mesh yields
    // points.
    obj->bounding_sphere = Geometry::BoundingSphere<float, 3>({x, y, z}, radius);
}

void Object::Loader::level_of_detail(unsigned lod)
{
    if (coll) {
        // Nested level loaders receive the same collection, when there is one.
        LodLoader loader(*obj, lod, *coll);
        load_sub_with(loader);
    } else {
        LodLoader loader(*obj, lod);
        load_sub_with(loader);
    }
}

} // namespace Orv::GL
