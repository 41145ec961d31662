#pragma once
// An object instance with values of its own for the shaders: uniforms that
// animations drive and the matrices of an armature pose.
//
// Owns its shader data, made untied to any program at construction when
// the object's level-0 technique has a program in some pass; an object
// without one never gets any, even when its technique changes later. The
// data joins the renderer's shader-data stack inside the object's pushed
// state, so its values reach this instance's draw only. Makes no GL call
// of its own; main thread only.
//
// Errors: invalid_operation "AnimatedObject::get_shader_data" and
// "AnimatedObject::set_uniform" without shader data; std::invalid_argument
// "AnimatedObject::set_uniform" for a uniform of another size than 1 to 4.

#include "gl/scene/keyframe.h"
#include "gl/scene/object_instance.h"

#include <memory>
#include <string>
#include <vector>

namespace Orv::GL {

class ProgramData;

class AnimatedObject: public ObjectInstance {
public:
    class Loader;

    explicit AnimatedObject(const Object &object);
    ~AnimatedObject() override;
    AnimatedObject(const AnimatedObject &) = delete;
    AnimatedObject &operator=(const AnimatedObject &) = delete;

    ProgramData &get_shader_data();
    const ProgramData &get_shader_data() const;

    // A float uniform for one value, a vector of the size for two to four.
    void set_uniform(const std::string &name, const KeyFrame::AnimatedUniform &value);
    // Sixteen column-major floats for the link. The array "pose" grows to
    // reach the link, new links all zeros, and never shrinks. Ignored
    // without shader data.
    void set_pose_matrix(unsigned link, const float *matrix);

    // The instance matrix, then the shader data onto the renderer's stack.
    void setup_render(Renderer &renderer, const Tag &tag) const override;

private:
    std::vector<float> pose_matrices;
    std::unique_ptr<ProgramData> shader_data;
};

// The block of an animated object: "transform" as for any instance, and
// "position" x y z, "rotation" degrees x y z, "scale" x y z or s, each
// multiplied onto the right of the matrix so that statements compose in
// the order written.
class AnimatedObject::Loader: public ObjectInstance::Loader {
public:
    explicit Loader(AnimatedObject &object);

private:
    void position(float x, float y, float z);
    void rotation(float degrees, float x, float y, float z);
    void scale(float x, float y, float z);
    void scale_uniform(float s);

    void multiply(const Matrix &factor);

    AnimatedObject &object;
};

} // namespace Orv::GL
