/*
 * Keeps a camera's projection and view matrices in step with its parameters: each projection
 * setter stores its value and calls update_projection, each placement setter calls
 * update_placement, and the constructor runs both once. project and unproject chain these matrices
 * with a perspective divide. The loader turns file statements into the same setter calls.
 */
#include "gl/scene/camera.h"

#include "gl/matrix_stack.h"
#include "gl/scene/angles.h"

#include <cmath>

namespace Orv::GL {

namespace {

using Vector3 = Camera::Vector3;
using Vector4 = Camera::Vector4;

} // namespace

Camera::Camera():
    field_of_view(0.7853982f),
    ortho_height(0),
    aspect(4.0f / 3.0f),
    near_clip(0.1f),
    far_clip(10),
    frustum_rotate(0),
    look_direction(0, 0, -1),
    up_direction(0, 1, 0)
{
    update_projection();
    update_placement();
}

void Camera::set_field_of_view(float fov)
{
    field_of_view = fov;
    update_projection();
}

void Camera::set_orthographic(float width, float height)
{
    field_of_view = 0;
    ortho_height = height;
    if (width != 0)
        aspect = width / height;
    update_projection();
}

void Camera::set_aspect_ratio(float ratio)
{
    aspect = ratio;
    update_projection();
}

void Camera::set_depth_clip(float near, float far)
{
    near_clip = near;
    far_clip = far;
    update_projection();
}

void Camera::set_frustum_axis(float x, float y)
{
    frustum_axis = Vector2(x, y);
    update_projection();
}

void Camera::set_frustum_rotate(float angle)
{
    frustum_rotate = angle;
    update_projection();
}

void Camera::set_position(const Vector3 &p)
{
    position = p;
    update_placement();
}

void Camera::set_look_direction(const Vector3 &d)
{
    look_direction = LinAl::normalize(d);
    update_placement();
}

void Camera::set_up_direction(const Vector3 &d)
{
    up_direction = LinAl::normalize(d);
    update_placement();
}

void Camera::look_at(const Vector3 &point)
{
    set_look_direction(point - position);
}

void Camera::set_object_matrix(const Matrix &m)
{
    position = Vector3(m[12], m[13], m[14]);
    look_direction = -LinAl::normalize(Vector3(m[8], m[9], m[10]));
    up_direction = LinAl::normalize(Vector3(m[4], m[5], m[6]));
    update_placement();
}

Vector3 Camera::project(const Vector4 &p) const
{
    // View first, then projection, then the divide by w.
    const Vector4 c = projection_matrix.transform(view_matrix.transform(p));
    return Vector3(c.x / c.w, c.y / c.w, c.z / c.w);
}

Vector3 Camera::project(const Vector3 &p) const
{
    return project(Vector4(p.x, p.y, p.z, 1));
}

Vector4 Camera::unproject(const Vector4 &v) const
{
    // The projection is inverted from a copy on each call. The eye-space point is divided by its
    // own w before the placement matrix, applied with the caller's w, takes it back to the world.
    Matrix inverse = projection_matrix;
    inverse.invert();
    const Vector4 e = inverse.transform(Vector4(v.x, v.y, v.z, 1));
    return matrix.transform(Vector4(e.x / e.w, e.y / e.w, e.z / e.w, v.w));
}

Vector3 Camera::unproject(const Vector3 &v) const
{
    const Vector4 r = unproject(Vector4(v.x, v.y, v.z, 1));
    return Vector3(r.x, r.y, r.z);
}

void Camera::apply() const
{
    MatrixStack::projection().load(projection_matrix);
    MatrixStack::modelview().load(view_matrix);
}

void Camera::update_projection()
{
    // Perspective extents are taken at the near plane: a fov of π/2 and near 0.1 give half_height
    // tan(π/4)·0.1 = 0.1, and aspect 4/3 gives half_width ≈ 0.133. A negative angle still takes
    // this branch but selects ortho below.
    const float half_height =
        field_of_view != 0 ? std::tan(field_of_view / 2) * near_clip : ortho_height / 2;
    const float half_width = aspect * half_height;
    // The axis shifts both edges by the same amount: x = 1 gives left 0 and right 2·half_width.
    const float left = (frustum_axis.x - 1) * half_width;
    const float right = (frustum_axis.x + 1) * half_width;
    const float bottom = (frustum_axis.y - 1) * half_height;
    const float top = (frustum_axis.y + 1) * half_height;
    // Built aside: a builder that throws leaves the previous matrix.
    Matrix p = field_of_view > 0 ? Matrix::frustum(left, right, bottom, top, near_clip, far_clip)
                                 : Matrix::ortho(left, right, bottom, top, near_clip, far_clip);
    // The rotation is applied after the projection, turning the clip-space image about Z.
    projection_matrix = Matrix::rotation(frustum_rotate, Vector3(0, 0, 1)) * p;
}

void Camera::update_placement()
{
    // side = look × up. For the default look (0, 0, -1) and up (0, 1, 0) it is (1, 0, 0), and
    // true_up = side × look = (0, 1, 0), so the placement is the identity.
    const Vector3 side = LinAl::normalize(LinAl::cross(look_direction, up_direction));
    const Vector3 true_up = LinAl::cross(side, look_direction);
    // Column-major: side, true_up, -look and position are columns 0 to 3, matching what
    // set_object_matrix reads back.
    const float columns[16] = {
        side.x, side.y, side.z, 0,
        true_up.x, true_up.y, true_up.z, 0,
        -look_direction.x, -look_direction.y, -look_direction.z, 0,
        position.x, position.y, position.z, 1,
    };
    matrix = Matrix(columns);
    // invert leaves its matrix alone when it throws.
    Matrix view = matrix;
    view.invert();
    view_matrix = view;
}

Camera::Loader::Loader(Camera &camera): ObjectLoader(camera)
{
    add("aspect_ratio", &Loader::aspect_ratio);
    add("depth_clip", &Loader::depth_clip);
    add("field_of_view", &Loader::field_of_view);
    add("look_at", &Loader::look_at);
    add("look_direction", &Loader::look_direction);
    add("orthographic", &Loader::orthographic);
    add("position", &Loader::position);
    add("up_direction", &Loader::up_direction);
}

void Camera::Loader::aspect_ratio(float ratio)
{
    obj->set_aspect_ratio(ratio);
}

void Camera::Loader::depth_clip(float near, float far)
{
    obj->set_depth_clip(near, far);
}

void Camera::Loader::field_of_view(float degrees)
{
    // The file gives degrees; the setter takes radians.
    obj->set_field_of_view(degrees_to_radians(degrees));
}

void Camera::Loader::look_at(float x, float y, float z)
{
    obj->look_at(Vector3(x, y, z));
}

void Camera::Loader::look_direction(float x, float y, float z)
{
    obj->set_look_direction(Vector3(x, y, z));
}

void Camera::Loader::orthographic(float width, float height)
{
    obj->set_orthographic(width, height);
}

void Camera::Loader::position(float x, float y, float z)
{
    obj->set_position(Vector3(x, y, z));
}

void Camera::Loader::up_direction(float x, float y, float z)
{
    obj->set_up_direction(Vector3(x, y, z));
}

} // namespace Orv::GL
