/*
 * Implements the key frame's setters and the two loaders that fill it from data-file statements.
 * Loader maps ".kframe" statements onto the transform, the uniform map and the pose. Statements
 * that share a keyword are told apart by their arguments: "pose" takes a name or a block, and
 * "scaling" takes one float or three. UniformsLoader fills the uniform map from a nested
 * "uniforms" block. A pose set by name is borrowed through keep, while an inline pose is assigned
 * to the RefPtr without keep.
 */
#include "gl/scene/keyframe.h"

#include "gl/scene/angles.h"
#include "gl/scene/pose.h"

#include <memory>

namespace Orv::GL {

KeyFrame::KeyFrame() = default;

KeyFrame::~KeyFrame() = default;

void KeyFrame::set_pose(const Pose &p)
{
    // Calling keep after the assignment is what makes the pose borrowed, so the key frame never
    // deletes it.
    pose = &p;
    pose.keep();
}

void KeyFrame::set_uniform(const std::string &name, const AnimatedUniform &value)
{
    // insert_or_assign overwrites an existing entry, unlike the loader's try_emplace, so a later
    // set_uniform replaces an earlier one of the same name.
    uniforms.insert_or_assign(name, value);
}

KeyFrame::Loader::Loader(KeyFrame &keyframe): CollectionObjectLoader(keyframe)
{
    init();
}

KeyFrame::Loader::Loader(KeyFrame &keyframe, DataFile::Collection &collection)
    : CollectionObjectLoader(keyframe, collection)
{
    init();
}

void KeyFrame::Loader::init()
{
    // The two "pose" handlers are told apart by their arguments: a string selects pose_named and a
    // sub-block selects pose_inline. The two "scaling" handlers below take one float or three in
    // the same way.
    add("pose", &Loader::pose_named);
    add("pose", &Loader::pose_inline);
    add("transform", &Loader::transform);
    add("uniforms", &Loader::uniforms);
    add("position", &Loader::position);
    add("rotation", &Loader::rotation);
    add("scaling", &Loader::uniform_scaling);
    add("scaling", &Loader::scaling);
}

void KeyFrame::Loader::pose_named(const std::string &name)
{
    obj->set_pose(*get_collection().get<Pose>(name));
}

void KeyFrame::Loader::pose_inline()
{
    // Before the block: without a collection its "armature" could not be
    // read anyway.
    DataFile::Collection &collection = get_collection();
    // The unique_ptr frees the pose if reading the block throws. Only after a full load is it
    // released into the RefPtr, which has no keep and so owns it.
    auto p = std::make_unique<Pose>();
    Pose::Loader loader(*p, collection);
    load_sub_with(loader);
    obj->pose = p.release();
}

void KeyFrame::Loader::transform()
{
    // Later position, rotation or scaling statements change components of the transform read here,
    // because statements apply in order.
    load_sub(obj->transform);
}

void KeyFrame::Loader::uniforms()
{
    UniformsLoader loader(*obj);
    load_sub_with(loader);
}

void KeyFrame::Loader::position(float x, float y, float z)
{
    obj->transform.set_position(Transform::Vector3(x, y, z));
}

void KeyFrame::Loader::rotation(float degrees, float x, float y, float z)
{
    // The angle is read in degrees and converted before set_rotation about axis x y z; for
    // example, 90 becomes about 1.5708 radians.
    obj->transform.set_rotation(degrees_to_radians(degrees), Transform::Vector3(x, y, z));
}

void KeyFrame::Loader::uniform_scaling(float s)
{
    obj->transform.set_uniform_scale(s);
}

void KeyFrame::Loader::scaling(float x, float y, float z)
{
    obj->transform.set_scale(Transform::Vector3(x, y, z));
}

KeyFrame::UniformsLoader::UniformsLoader(KeyFrame &keyframe): ObjectLoader(keyframe)
{
    // As with "pose", the four "uniform" handlers differ only in how many floats follow the name.
    // For example, "uniform u 1 2" selects uniform2 and stores size 2 with values {1, 2, 0, 0}.
    add("uniform", &UniformsLoader::uniform1);
    add("uniform", &UniformsLoader::uniform2);
    add("uniform", &UniformsLoader::uniform3);
    add("uniform", &UniformsLoader::uniform4);
    add("uniform1f", &UniformsLoader::uniform1);
    add("uniform2f", &UniformsLoader::uniform2);
    add("uniform3f", &UniformsLoader::uniform3);
    add("uniform4f", &UniformsLoader::uniform4);
}

void KeyFrame::UniformsLoader::uniform1(const std::string &name, float v0)
{
    // try_emplace leaves an existing entry untouched, so the first statement of a name wins.
    obj->uniforms.try_emplace(name, 1, v0);
}

void KeyFrame::UniformsLoader::uniform2(const std::string &name, float v0, float v1)
{
    obj->uniforms.try_emplace(name, 2, v0, v1);
}

void KeyFrame::UniformsLoader::uniform3(const std::string &name, float v0, float v1, float v2)
{
    obj->uniforms.try_emplace(name, 3, v0, v1, v2);
}

void KeyFrame::UniformsLoader::uniform4(const std::string &name, float v0, float v1, float v2, float v3)
{
    obj->uniforms.try_emplace(name, 4, v0, v1, v2, v3);
}

} // namespace Orv::GL
