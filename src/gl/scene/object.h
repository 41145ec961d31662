#pragma once
// A drawable thing as designed, without a place in the world: for each
// level of detail a mesh and a technique, and a bounding sphere around the
// meshes. Instances place it; many instances share one object.
//
// Levels grow one at a time, each starting as a copy of the last; a level
// above 0 needs level 0 to have both its mesh and its technique. A mesh or
// technique read inline from a file belongs to its level; one set by
// pointer or named from the collection is only referenced.
//
// While its level-0 mesh has a resource manager, the object observes that
// mesh and computes its sphere when the mesh arrives, unless a sphere is
// already there (a hint).
//
// Errors: std::out_of_range for a level above the count and
// invalid_operation while level 0 is incomplete, each with the name of the
// operation; std::logic_error "no technique" when drawing a level without
// technique.

#include "core/bounding_sphere.h"
#include "core/ref_ptr.h"
#include "datafile/collection_object_loader.h"
#include "gl/render/renderable.h"
#include "gl/resource.h"

#include <vector>

namespace Orv::GL {

class Mesh;
class ObjectInstance;
class RenderPass;
class Technique;

class Object: public Renderable, public ResourceObserver {
public:
    class LodLoader;
    class Loader;

    struct LevelOfDetail {
        RefPtr<const Mesh> mesh;
        RefPtr<const Technique> technique;
    };

    // One level with neither mesh nor technique.
    Object();
    // Neither is owned.
    Object(const Mesh *mesh, const Technique *technique);
    ~Object() override;
    Object(const Object &) = delete;
    Object &operator=(const Object &) = delete;

    // Not owned; recomputes the sphere.
    void set_mesh(unsigned level, const Mesh *mesh);
    // Not owned.
    void set_technique(unsigned level, const Technique *technique);
    // Null when the level does not exist or has none.
    const Mesh *get_mesh(unsigned level) const;
    const Technique *get_technique(unsigned level) const;
    unsigned get_n_levels() const { return unsigned(levels.size()); }
    // Null when the technique has no pass for the tag; std::out_of_range
    // "Object::get_pass" for a missing level.
    const RenderPass *get_pass(const Tag &tag, unsigned level) const;

    // From the positions of every loaded mesh; unchanged without any.
    void update_bounding_sphere();

    const Matrix *get_matrix() const override;
    const Geometry::BoundingSphere<float, 3> *get_bounding_sphere() const override { return &bounding_sphere; }
    // Level 0 without an instance.
    void render(Renderer &renderer, const Tag &tag) const override;
    // The instance's level, clamped to the last, at its matrix. A level
    // without mesh, or a technique without a pass for the tag, draws
    // nothing and pushes no state.
    virtual void render(Renderer &renderer, const ObjectInstance &instance, const Tag &tag) const;
    // Around the mesh draw, inside the pushed state.
    virtual void setup_render(Renderer &, const Tag &) const {}
    virtual void finish_render(Renderer &, const Tag &) const {}

    void resource_loaded(Resource &resource) override;
    void resource_removed(Resource &resource) override;

private:
    // Appends the level when it equals the count.
    LevelOfDetail &access_level(unsigned level, const char *operation);
    // Level 0 also moves the observation to the new mesh.
    void assign_mesh(unsigned level, RefPtr<const Mesh> mesh);
    void draw(Renderer &renderer, const LevelOfDetail &lod, const ObjectInstance *instance, const Tag &tag) const;

    std::vector<LevelOfDetail> levels;
    Geometry::BoundingSphere<float, 3> bounding_sphere;
    bool observing = false;
};

// The statements of one level: "mesh" block or name, "technique" block or
// name. Names need the collection.
class Object::LodLoader: public DataFile::CollectionObjectLoader<Object> {
public:
    // The level is accessed (and appended) at once.
    LodLoader(Object &object, unsigned level);
    LodLoader(Object &object, unsigned level, DataFile::Collection &collection);

private:
    void init();

    void mesh_inline();
    void mesh(const std::string &name);
    void technique_inline();
    void technique(const std::string &name);

    unsigned level;
};

// ".object" files: the level-0 statements, "bounding_sphere_hint" x y z r
// and "level_of_detail" level block. finish recomputes the sphere.
class Object::Loader: public LodLoader {
public:
    explicit Loader(Object &object);
    Loader(Object &object, DataFile::Collection &collection);

    void finish() override;

private:
    void init();

    void bounding_sphere_hint(float x, float y, float z, float radius);
    void level_of_detail(unsigned level);
};

} // namespace Orv::GL
