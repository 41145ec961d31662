#pragma once
// A renderable container of other renderables, drawn through the renderer
// with the members wholly outside the camera's view frustum left out.
//
// The frustum test is conservative and cheap: a member's bounding sphere
// is compared plane by plane with its radius scaled by the member's x axis
// only, and orthographic planes sit at the camera's full height and width
// (twice the visible extent). A member without matrix or sphere is always
// drawn; a scene has neither, so a scene inside a scene is never culled.
//
// Owns the renderables its loader creates (deleted with the scene, whether
// or not still members); members added by other code stay theirs. Main
// thread only.

#include "datafile/collection_object_loader.h"
#include "gl/matrix.h"
#include "gl/render/renderable.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orv::GL {

class Scene: public Renderable {
public:
    class Loader;

    using NameMap = std::map<std::string, Renderable *>;

    ~Scene() override;

    // Adding a member twice does nothing. Not owned.
    virtual void add(Renderable &renderable) = 0;
    // The renderable is not deleted; a non-member is ignored.
    virtual void remove(Renderable &renderable) = 0;

protected:
    Scene();

    // Planes from the renderer's current camera and model-view; false, with
    // the planes unchanged, when the state has no camera.
    bool setup_frustum(const Renderer &renderer) const;
    // Whether the renderable lies wholly outside the planes set up last.
    bool frustum_cull(const Renderable &renderable) const;

private:
    // Plane order: top, bottom, right, left, far, near. Normals point out.
    using Plane = std::array<float, 4>;

    std::vector<std::unique_ptr<Renderable>> owned;
    // Set up by each render, which is const for the renderer.
    mutable Matrix culling_matrix;
    mutable std::array<Plane, 6> planes{};
};

// Scene files: "object" name [instance name] { block }, an animated object
// of the collection's object with its block (position, rotation, scale,
// transform), added to the scene and owned by it. With a name map, a
// non-empty instance name stores the object there, replacing an entry of
// that name.
//
// Errors: no_collection naming the scene type without a collection; the
// collection's key_error for an unknown object. An error in a block deletes
// that object; objects of earlier statements stay in the scene.
class Scene::Loader: public DataFile::CollectionObjectLoader<Scene, DataFile::Collection> {
public:
    explicit Loader(Scene &scene);
    Loader(Scene &scene, DataFile::Collection &collection);
    Loader(Scene &scene, DataFile::Collection &collection, NameMap &names);

private:
    void init();
    void object(const std::string &name);
    void object_named(const std::string &name, const std::string &instance);

    NameMap *names = nullptr;
};

} // namespace Orv::GL
