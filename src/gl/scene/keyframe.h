#pragma once
// One sample of an animation: a transform whose set components are
// interpolated, named uniform values of one to four floats, and an optional
// pose. Animations read a key frame whenever they rebuild their curves, so
// it must not change while one uses it.

#include "core/ref_ptr.h"
#include "datafile/collection_object_loader.h"
#include "gl/scene/transform.h"

#include <array>
#include <map>
#include <string>

namespace Orv::GL {

class Pose;

class KeyFrame {
public:
    // Values past the size are 0.
    struct AnimatedUniform {
        unsigned size;
        std::array<float, 4> values;

        AnimatedUniform(unsigned s, float v0, float v1 = 0, float v2 = 0, float v3 = 0)
            : size(s), values{v0, v1, v2, v3}
        {
        }
    };

    using UniformMap = std::map<std::string, AnimatedUniform>;

    class Loader;
    class UniformsLoader;

    KeyFrame();
    ~KeyFrame();

    void set_transform(const Transform &t) { transform = t; }
    void set_matrix(const Matrix &m) { transform = Transform::from_matrix(m); }
    // Borrowed: the key frame never deletes it.
    void set_pose(const Pose &pose);
    // Replaces any uniform of the name.
    void set_uniform(const std::string &name, const AnimatedUniform &value);

    const Transform &get_transform() const { return transform; }
    const UniformMap &get_uniforms() const { return uniforms; }
    const Pose *get_pose() const { return pose.get(); }

private:
    Transform transform;
    UniformMap uniforms;
    RefPtr<const Pose> pose;
};

// The ".kframe" statements: "pose" name or { block } (both need the
// collection), "transform" { ... }, "uniforms" { ... }, "position" x y z,
// "rotation" degrees x y z, "scaling" s or x y z.
class KeyFrame::Loader: public DataFile::CollectionObjectLoader<KeyFrame> {
public:
    explicit Loader(KeyFrame &keyframe);
    Loader(KeyFrame &keyframe, DataFile::Collection &collection);

private:
    void init();
    void pose_named(const std::string &name);
    void pose_inline();
    void transform();
    void uniforms();
    void position(float x, float y, float z);
    void rotation(float degrees, float x, float y, float z);
    void uniform_scaling(float s);
    void scaling(float x, float y, float z);
};

// "uniform" name v..., and "uniform1f" to "uniform4f": the first statement
// of a name wins.
class KeyFrame::UniformsLoader: public DataFile::ObjectLoader<KeyFrame> {
public:
    explicit UniformsLoader(KeyFrame &keyframe);

private:
    void uniform1(const std::string &name, float v0);
    void uniform2(const std::string &name, float v0, float v1);
    void uniform3(const std::string &name, float v0, float v1, float v2);
    void uniform4(const std::string &name, float v0, float v1, float v2, float v3);
};

} // namespace Orv::GL
