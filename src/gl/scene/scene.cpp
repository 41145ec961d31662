/*
 * Gives scenes their frustum test and their loader. setup_frustum builds six eye-space planes from
 * the camera and keeps the model-view, and frustum_cull rejects a member whose transformed sphere
 * lies beyond any plane. The loader hands the animated objects it creates to the scene's add.
 */
#include "gl/scene/scene.h"

#include "gl/render/renderer.h"
#include "gl/scene/animated_object.h"
#include "gl/scene/camera.h"
#include "gl/scene/object.h"

#include <cmath>

namespace Orv::GL {

Scene::Scene() = default;

Scene::~Scene() = default;

bool Scene::setup_frustum(const Renderer &renderer) const
{
    const Camera *camera = renderer.get_camera();
    if (!camera)
        return false;
    culling_matrix = renderer.get_matrix();

    const float fov = camera->get_field_of_view();
    const float aspect = camera->get_aspect_ratio();
    if (fov != 0) {
        // The side planes pass through the eye with unit normals. For fov = pi/2, t = 1 and e =
        // sqrt 2, so the top plane is (0, 0.707, 0.707, 0), and a point counts as outside when y +
        // z > 0.
        const float t = std::tan(fov / 2);
        const float e = std::sqrt(t * t + 1);
        planes[0] = {0, 1 / e, t / e, 0};
        planes[1] = {0, -1 / e, t / e, 0};
        const float u = t * aspect;
        const float g = std::sqrt(u * u + 1);
        planes[2] = {1 / g, 0, u / g, 0};
        planes[3] = {-1 / g, 0, u / g, 0};
    } else {
        // The full height and width, not their halves: this keeps what
        // lies within twice the visible extent.
        const float h = camera->get_orthographic_height();
        planes[0] = {0, 1, 0, -h};
        planes[1] = {0, -1, 0, -h};
        planes[2] = {1, 0, 0, -h * aspect};
        planes[3] = {-1, 0, 0, -h * aspect};
    }
    // Outside the far plane when -z exceeds the far clip distance, and outside the near plane when
    // -z is below the near clip distance.
    planes[4] = {0, 0, -1, -camera->get_far_clip()};
    planes[5] = {0, 0, 1, camera->get_near_clip()};
    return true;
}

bool Scene::frustum_cull(const Renderable &renderable) const
{
    const Matrix *matrix = renderable.get_matrix();
    const Geometry::BoundingSphere<float, 3> *sphere = renderable.get_bounding_sphere();
    if (!matrix || !sphere)
        return false;

    const Matrix::Vector4 centre(sphere->center.x, sphere->center.y, sphere->center.z, 1);
    const Matrix::Vector4 q = culling_matrix.transform(matrix->transform(centre));
    // Only the x axis scales the radius.
    const Matrix &m = *matrix;
    // The length of the matrix's first column, which is the scale of the x axis.
    const float radius = sphere->radius * std::sqrt(m(0, 0) * m(0, 0) + m(1, 0) * m(1, 0) + m(2, 0) * m(2, 0));
    const float radius2 = radius * radius;
    for (const Plane &p: planes) {
        const float s = p[0] * q[0] + p[1] * q[1] + p[2] * q[2] + p[3] * q[3];
        // With unit normals, s is the signed distance. The centre is culled only when it lies
        // beyond the plane by more than the radius: with r = 2, s = 3 culls and s = 1 does not.
        if (s > 0 && s * s > radius2)
            return true;
    }
    return false;
}

Scene::Loader::Loader(Scene &scene): CollectionObjectLoader(scene)
{
    init();
}

Scene::Loader::Loader(Scene &scene, DataFile::Collection &collection): CollectionObjectLoader(scene, collection)
{
    init();
}

Scene::Loader::Loader(Scene &scene, DataFile::Collection &collection, NameMap &name_map)
    : CollectionObjectLoader(scene, collection), names(&name_map)
{
    init();
}

void Scene::Loader::init()
{
    add("object", &Loader::object);
    // Both handlers share one keyword and are told apart by their arguments: a name alone, or a
    // name and an instance name.
    add("object", &Loader::object_named);
}

void Scene::Loader::object(const std::string &name)
{
    // An empty instance name makes no entry in the name map.
    object_named(name, std::string());
}

void Scene::Loader::object_named(const std::string &name, const std::string &instance)
{
    const Object &object = *get_collection().get<Object>(name);
    auto created = std::make_unique<AnimatedObject>(object);
    AnimatedObject::Loader loader(*created);
    load_sub_with(loader);

    // Owned before it is shared: a failing add or map insert then leaves
    // no member or name pointing at a deleted object.
    AnimatedObject &added = *created;
    obj->owned.push_back(std::move(created));
    obj->add(added);
    if (names && !instance.empty())
        (*names)[instance] = &added;
}

} // namespace Orv::GL
