#pragma once
// The viewpoint of a frame: a placeable that keeps its projection matrix
// and its view matrix (world to camera, the inverse of the placement) in
// step with its parameters, so that readers never compute them.
//
// The camera looks down its own -Z axis with +Y up, as eye space does. The
// placement is always rebuilt from position, look direction and up
// direction: set_matrix keeps only those three, so scale and shear in the
// given matrix are dropped and a caller reads the placement back with
// get_matrix. Look and up are stored normalised but not made orthogonal; a
// look direction parallel to up, or look_at of the camera's own position,
// leaves the frame undefined (NaN), unguarded.
//
// A projection setter that makes the extents degenerate throws the
// std::invalid_argument of the matrix builder ("Matrix::frustum" or
// "Matrix::ortho"): the new value stays stored and the projection matrix
// keeps its previous value until a later setter succeeds. A singular
// placement throws LinAl::not_invertible: the parameters and the placement
// stay, the view matrix keeps its previous value.
//
// Only apply touches GL. Owns nothing.

#include "datafile/object_loader.h"
#include "gl/scene/placeable.h"

namespace Orv::GL {

class Camera: public Placeable {
public:
    using Vector2 = LinAl::Vector<float, 2>;
    using Vector3 = Matrix::Vector3;
    using Vector4 = LinAl::Vector<float, 4>;

    class Loader;

    // A perspective of pi/4 for an aspect of 4/3, clips 0.1 and 10, at the
    // origin looking down -Z with +Y up.
    Camera();

    // Positive: a perspective of that vertical opening angle in radians;
    // 0: orthographic. A negative angle gives an orthographic projection
    // of the extents that angle computes.
    void set_field_of_view(float fov);
    // Orthographic of that height; a width other than 0 also sets the
    // aspect ratio to width / height.
    void set_orthographic(float width, float height);
    void set_aspect_ratio(float ratio);
    void set_depth_clip(float near, float far);
    // Shifts the view volume off centre, in half-extents: (1, 0) puts the
    // left edge on the view axis.
    void set_frustum_axis(float x, float y);
    // Turns the projected image about the view axis.
    void set_frustum_rotate(float angle);

    void set_position(const Vector3 &p);
    void set_look_direction(const Vector3 &d);
    void set_up_direction(const Vector3 &d);
    // Looks from the current position towards the point.
    void look_at(const Vector3 &point);
    // Position from column 3, look from -column 2, up from column 1.
    void set_object_matrix(const Matrix &m);
    void set_matrix(const Matrix &m) override { set_object_matrix(m); }

    float get_field_of_view() const { return field_of_view; }
    float get_orthographic_height() const { return ortho_height; }
    float get_aspect_ratio() const { return aspect; }
    float get_near_clip() const { return near_clip; }
    float get_far_clip() const { return far_clip; }
    const Vector2 &get_frustum_axis() const { return frustum_axis; }
    float get_frustum_rotate() const { return frustum_rotate; }
    const Vector3 &get_position() const { return position; }
    const Vector3 &get_look_direction() const { return look_direction; }
    const Vector3 &get_up_direction() const { return up_direction; }
    const Matrix &get_view_matrix() const { return view_matrix; }
    const Matrix &get_projection_matrix() const { return projection_matrix; }

    // World point to normalised device coordinates.
    Vector3 project(const Vector4 &p) const;
    Vector3 project(const Vector3 &p) const;
    // Normalised device coordinates back to the world: w = 1 gives a point,
    // w = 0 a direction. LinAl::not_invertible on a singular projection.
    Vector4 unproject(const Vector4 &v) const;
    Vector3 unproject(const Vector3 &v) const;

    // Loads the projection and view matrices into the fixed-function
    // matrix stacks. unsupported_extension "GL_ORV_legacy_features" on a
    // context without them.
    void apply() const;

private:
    void update_projection();
    void update_placement();

    float field_of_view;
    float ortho_height;
    float aspect;
    float near_clip;
    float far_clip;
    Vector2 frustum_axis;
    float frustum_rotate;
    Vector3 position;
    Vector3 look_direction;
    Vector3 up_direction;
    Matrix view_matrix;
    Matrix projection_matrix;
};

// Statements act in file order through the setters: "aspect_ratio" r,
// "depth_clip" near far, "field_of_view" degrees, "look_at" x y z (from the
// position set so far), "look_direction" x y z, "orthographic" width height,
// "position" x y z, "up_direction" x y z.
class Camera::Loader: public DataFile::ObjectLoader<Camera> {
public:
    explicit Loader(Camera &camera);

private:
    void aspect_ratio(float ratio);
    void depth_clip(float near, float far);
    void field_of_view(float degrees);
    void look_at(float x, float y, float z);
    void look_direction(float x, float y, float z);
    void orthographic(float width, float height);
    void position(float x, float y, float z);
    void up_direction(float x, float y, float z);
};

} // namespace Orv::GL
