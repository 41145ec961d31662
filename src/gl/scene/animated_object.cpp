/*
 * Gives an object instance shader data of its own for animated uniforms and armature pose
 * matrices, plus loader statements that build its matrix. The shader data is made only when the
 * object's level-0 technique has shaders, and every shader-data method checks that pointer first.
 * Pose matrices gather in one float array that is sent whole as "pose" on each change.
 */
#include "gl/scene/animated_object.h"

#include "gl/exceptions.h"
#include "gl/programs/program_data.h"
#include "gl/render/renderer.h"
#include "gl/render/technique.h"
#include "gl/scene/angles.h"
#include "gl/scene/object.h"

#include <algorithm>
#include <stdexcept>

namespace Orv::GL {

namespace {

// One column-major 4×4 matrix per armature link.
constexpr std::size_t floats_per_link = 16;

bool level0_has_shaders(const Object &object)
{
    const Technique *technique = object.get_technique(0);
    return technique && technique->has_shaders();
}

} // namespace

AnimatedObject::AnimatedObject(const Object &o)
    : ObjectInstance(o), shader_data(level0_has_shaders(o) ? std::make_unique<ProgramData>() : nullptr)
{
}

AnimatedObject::~AnimatedObject() = default;

ProgramData &AnimatedObject::get_shader_data()
{
    if (!shader_data)
        throw invalid_operation("AnimatedObject::get_shader_data");
    return *shader_data;
}

const ProgramData &AnimatedObject::get_shader_data() const
{
    if (!shader_data)
        throw invalid_operation("AnimatedObject::get_shader_data");
    return *shader_data;
}

void AnimatedObject::set_uniform(const std::string &name, const KeyFrame::AnimatedUniform &value)
{
    if (!shader_data)
        throw invalid_operation("AnimatedObject::set_uniform");
    const float *v = value.values.data();
    // The uniform's size picks the call; values beyond that size in its array are not read.
    switch (value.size) {
    case 1:
        shader_data->uniform(name, v[0]);
        break;
    case 2:
        shader_data->uniform2(name, v);
        break;
    case 3:
        shader_data->uniform3(name, v);
        break;
    case 4:
        shader_data->uniform4(name, v);
        break;
    default:
        throw std::invalid_argument("AnimatedObject::set_uniform");
    }
}

void AnimatedObject::set_pose_matrix(unsigned link, const float *matrix)
{
    if (!shader_data)
        return;
    // Example: link 2 on an empty array needs (2 + 1) · 16 = 48 floats; links 0 and 1 stay zero
    // until they are set.
    const std::size_t needed = (std::size_t(link) + 1) * floats_per_link;
    if (pose_matrices.size() < needed)
        pose_matrices.resize(needed, 0.0f);
    std::copy(matrix, matrix + floats_per_link, pose_matrices.begin() + std::ptrdiff_t(link * floats_per_link));
    // The whole array goes out again on every call, with a count of all links it holds, so the
    // uniform covers every link set so far.
    shader_data->uniform_matrix4_array("pose", unsigned(pose_matrices.size() / floats_per_link),
                                       pose_matrices.data());
}

void AnimatedObject::setup_render(Renderer &renderer, const Tag &tag) const
{
    ObjectInstance::setup_render(renderer, tag);
    // Added after the base setup, so it follows whatever the instance put on the renderer.
    if (shader_data)
        renderer.add_shader_data(*shader_data);
}

AnimatedObject::Loader::Loader(AnimatedObject &o): ObjectInstance::Loader(o), object(o)
{
    // "scale" is registered twice and told apart by its argument count: three floats or one.
    add("position", &Loader::position);
    add("rotation", &Loader::rotation);
    add("scale", &Loader::scale);
    add("scale", &Loader::scale_uniform);
}

void AnimatedObject::Loader::position(float x, float y, float z)
{
    multiply(Matrix::translation(x, y, z));
}

void AnimatedObject::Loader::rotation(float degrees, float x, float y, float z)
{
    // The file's degrees become radians before the rotation matrix is made; the axis is passed as
    // given.
    multiply(Matrix::rotation(degrees_to_radians(degrees), Matrix::Vector3(x, y, z)));
}

void AnimatedObject::Loader::scale(float x, float y, float z)
{
    multiply(Matrix::scaling(Matrix::Vector3(x, y, z)));
}

void AnimatedObject::Loader::scale_uniform(float s)
{
    scale(s, s, s);
}

void AnimatedObject::Loader::multiply(const Matrix &factor)
{
    // Each factor goes on the right, so each statement works in the frame left by the statements
    // before it, and the last one written acts on points first.
    object.matrix *= factor;
}

} // namespace Orv::GL
