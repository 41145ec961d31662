// Cameras: the matrices they keep, projecting, and camera files.

#include "load_text.h"

#include "datafile/data_errors.h"
#include "gl/scene/camera.h"
#include "gl/scene/transform.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

namespace Orv::GL {
namespace {

using Testing::thrown_text;
using Vector3 = Camera::Vector3;
using Vector4 = Camera::Vector4;

constexpr float pi = std::numbers::pi_v<float>;

// A tolerance of 0 demands exact equality while still naming the differing component.
void expect_near(const Vector3 &actual, const Vector3 &expected, float tolerance)
{
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "[" << i << "]";
}

void expect_near(const Matrix &actual, const Matrix &expected, float tolerance)
{
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

// Reads elements 4c to 4c + 2; the tests treat that as column c, with column 3 holding the
// position.
Vector3 column(const Matrix &m, unsigned c)
{
    return Vector3(m[4 * c], m[4 * c + 1], m[4 * c + 2]);
}

// Traced from near 0.1 and far 10: p[10] = −(10 + 0.1) / 9.9 ≈ −1.0202 and p[14] = −2 · 10 · 0.1 /
// 9.9 ≈ −0.2020; p[11] = −1 with p[15] = 0 marks a perspective projection, and p[5] / p[0] is the
// aspect 4/3.
TEST(Camera, Defaults)
{
    Camera camera;
    EXPECT_EQ(camera.get_matrix(), Matrix());
    EXPECT_EQ(camera.get_view_matrix(), Matrix());
    EXPECT_EQ(camera.get_look_direction(), Vector3(0, 0, -1));
    EXPECT_EQ(camera.get_up_direction(), Vector3(0, 1, 0));

    const Matrix &p = camera.get_projection_matrix();
    EXPECT_FLOAT_EQ(p[0], 1.81066f);
    EXPECT_FLOAT_EQ(p[5], 2.4142134f);
    EXPECT_FLOAT_EQ(p[10], -1.020202f);
    EXPECT_EQ(p[11], -1);
    EXPECT_FLOAT_EQ(p[14], -0.2020202f);
    EXPECT_EQ(p[15], 0);
}

TEST(Camera, StoresARebuiltFrame)
{
    // A plain placeable keeps whatever it is given.
    float odd[16];
    for (unsigned i = 0; i < 16; ++i)
        odd[i] = float(i) - 3.5f;
    Placeable plain;
    plain.set_matrix(Matrix(odd));
    EXPECT_EQ(plain.get_matrix(), Matrix(odd));

    // A camera keeps only position, look and up: the scale goes.
    Transform placed;
    placed.set_position(Vector3(1, 2, 3));
    placed.set_euler(Vector3(0.3f, 0.5f, 0.7f));
    placed.set_uniform_scale(2);
    Camera camera;
    Placeable &placeable = camera;
    // Setting through a Placeable reference checks that the camera's override is the one called.
    placeable.set_matrix(placed.to_matrix());
    // Drops the scale, so placed matches the frame the camera rebuilt.
    placed.set_uniform_scale(1);
    expect_near(camera.get_matrix(), placed.to_matrix(), 1e-6f);
    expect_near(camera.get_position(), Vector3(1, 2, 3), 0);
    // The camera looks down the negative of its third column.
    expect_near(camera.get_look_direction(), -column(placed.to_matrix(), 2), 1e-6f);

    // The view matrix undoes the placement.
    expect_near(Matrix(camera.get_view_matrix() * camera.get_matrix()), Matrix(), 1e-6f);
}

TEST(Camera, ProjectionSetters)
{
    Camera camera;
    // Width 4 and height 2 give an aspect of 4 / 2 = 2; a field of view of 0 marks orthographic,
    // and p[0] = 2 / (2 − (−2)) = 0.5.
    camera.set_orthographic(4, 2);
    EXPECT_EQ(camera.get_field_of_view(), 0);
    EXPECT_EQ(camera.get_orthographic_height(), 2);
    EXPECT_EQ(camera.get_aspect_ratio(), 2);
    // From (-2, -1) to (2, 1).
    EXPECT_EQ(camera.get_projection_matrix(), Matrix::ortho(-2, 2, -1, 1, 0.1f, 10));
    EXPECT_EQ(camera.get_projection_matrix()[0], 0.5f);

    // A width of 0 keeps the aspect 2, so height 4 spans x from −4 to 4.
    camera.set_orthographic(0, 4);
    EXPECT_EQ(camera.get_aspect_ratio(), 2);
    EXPECT_EQ(camera.get_projection_matrix(), Matrix::ortho(-4, 4, -2, 2, 0.1f, 10));

    // The axis (1, 0) puts the left edge on the view axis: left 0, right 2w.
    Camera shifted;
    shifted.set_frustum_axis(1, 0);
    EXPECT_FLOAT_EQ(shifted.get_projection_matrix()[8], 1);
    EXPECT_FLOAT_EQ(shifted.get_projection_matrix()[0], 1.81066f);
    // A point on the view axis lands on the left edge, x = −1.
    EXPECT_NEAR(shifted.project(Vector3(0, 0, -1)).x, -1, 1e-6f);

    // A quarter turn takes a point right of the view axis above it.
    Camera turned;
    const Vector3 right_of_axis(0.2f, 0, -1);
    EXPECT_GT(turned.project(right_of_axis).x, 0.1f);
    turned.set_frustum_rotate(pi / 2);
    const Vector3 p = turned.project(right_of_axis);
    EXPECT_NEAR(p.x, 0, 1e-6f);
    EXPECT_GT(p.y, 0.1f);
}

// Each case first rotates the frustum so that before is not the default matrix; the failed setter
// must throw, still store its value, and leave that matrix as it was.
TEST(Camera, FailedProjectionSettersKeepTheirValues)
{
    struct Case {
        const char *what;
        std::function<void(Camera &)> set;
        const char *error;
        std::function<bool(const Camera &)> stored;
    };
    const Case cases[] = {
        {"near 0", [](Camera &c) { c.set_depth_clip(0, 10); }, "Matrix::frustum",
         [](const Camera &c) { return c.get_near_clip() == 0; }},
        {"far before near", [](Camera &c) { c.set_depth_clip(5, 1); }, "Matrix::frustum",
         [](const Camera &c) { return c.get_far_clip() == 1; }},
        {"orthographic of height 0", [](Camera &c) { c.set_field_of_view(0); }, "Matrix::ortho",
         [](const Camera &c) { return c.get_field_of_view() == 0; }},
        {"aspect 0", [](Camera &c) { c.set_aspect_ratio(0); }, "Matrix::frustum",
         [](const Camera &c) { return c.get_aspect_ratio() == 0; }},
    };
    for (const Case &c: cases) {
        SCOPED_TRACE(c.what);
        Camera camera;
        camera.set_frustum_rotate(0.25f);
        const Matrix before = camera.get_projection_matrix();
        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { c.set(camera); }), c.error);
        EXPECT_TRUE(c.stored(camera));
        EXPECT_EQ(camera.get_projection_matrix(), before);
    }

    // A later setter that makes the extents sound again rebuilds the
    // matrix from everything stored.
    Camera camera;
    // Both failed values stay stored: near 0 and orthographic mode.
    EXPECT_ANY_THROW(camera.set_depth_clip(0, 10));
    EXPECT_ANY_THROW(camera.set_field_of_view(0));
    // Height 2 with the default aspect 4/3 gives x from −4/3 to 4/3, and the stored near 0 is
    // used, which ortho accepts.
    camera.set_orthographic(0, 2);
    EXPECT_EQ(camera.get_projection_matrix(),
              Matrix::ortho(-4.0f / 3, 4.0f / 3, -1, 1, 0, 10));
}

TEST(Camera, ProjectAndUnproject)
{
    Camera camera;
    // With near 0.1 and far 10, z = −1 gives a depth of (1.0202 − 0.2020) / 1 ≈ 0.8182.
    EXPECT_EQ(camera.project(Vector3(0, 0, -1)), Vector3(0, 0, 0.8181818f));

    camera.set_position(Vector3(1, 2, 3));
    camera.set_up_direction(Vector3(0, 0, 1));
    camera.look_at(Vector3(3, 4, 4));
    // One unit down the look direction, like (0, 0, −1) for the default camera, so it projects to
    // the same point.
    const Vector3 ahead = camera.get_position() + camera.get_look_direction();
    const Vector3 ndc = camera.project(ahead);
    expect_near(ndc, Vector3(0, 0, 0.8181818f), 1e-5f);
    expect_near(camera.unproject(ndc), ahead, 1e-5f);

    // A point anywhere in the volume comes back, through the 4-vector form
    // too; w = 0 gives the direction from the eye, without the translation.
    const Vector3 point(2, 3.5f, 3.4f);
    const Vector3 projected = camera.project(Vector4(point.x, point.y, point.z, 1));
    expect_near(camera.unproject(projected), point, 1e-4f);
    // With w = 0 the translation is left out, so the result is the point minus the eye position.
    const Vector4 direction = camera.unproject(Vector4(projected.x, projected.y, projected.z, 0));
    EXPECT_EQ(direction.w, 0);
    expect_near(Vector3(direction.x, direction.y, direction.z), point - camera.get_position(), 1e-4f);
}

TEST(CameraLoader, Files)
{
    Camera camera;
    // From (0, −5, 0) toward the origin with up +z: look is (0, 1, 0), the x axis (1, 0, 0), the y
    // axis is up and the third column is −look; 60 degrees are stored as radians, 60π/180 ≈
    // 1.0471976.
    Testing::load_text(camera, "position 0 -5 0; up_direction 0 0 1; look_at 0 0 0; field_of_view 60;");
    expect_near(camera.get_look_direction(), Vector3(0, 1, 0), 0);
    const Matrix &m = camera.get_matrix();
    expect_near(column(m, 0), Vector3(1, 0, 0), 0);
    expect_near(column(m, 1), Vector3(0, 0, 1), 0);
    expect_near(column(m, 2), Vector3(0, -1, 0), 0);
    expect_near(column(m, 3), Vector3(0, -5, 0), 0);
    EXPECT_EQ(camera.get_field_of_view(), 1.0471976f);

    // look_at looks from the position held when it is read.
    Camera early;
    // look_at aims from the default origin here; the later position moves the camera without
    // re-aiming it.
    Testing::load_text(early, "look_at 1 0 0; position 0 5 0;");
    EXPECT_EQ(early.get_look_direction(), Vector3(1, 0, 0));
    EXPECT_EQ(early.get_position(), Vector3(0, 5, 0));

    Camera other;
    // aspect_ratio 3 replaces the 4 / 2 from orthographic, giving x from −3 to 3 at height 2; look
    // and up are stored normalised.
    Testing::load_text(other, "orthographic 4 2; depth_clip 1 100; aspect_ratio 3; look_direction 0 0 2;"
                              "up_direction 0 3 0;");
    EXPECT_EQ(other.get_field_of_view(), 0);
    EXPECT_EQ(other.get_orthographic_height(), 2);
    EXPECT_EQ(other.get_aspect_ratio(), 3);
    EXPECT_EQ(other.get_near_clip(), 1);
    EXPECT_EQ(other.get_far_clip(), 100);
    EXPECT_EQ(other.get_look_direction(), Vector3(0, 0, 1));
    EXPECT_EQ(other.get_up_direction(), Vector3(0, 1, 0));
    EXPECT_EQ(other.get_projection_matrix(), Matrix::ortho(-3, 3, -1, 1, 1, 100));

    // A setter's error names the statement.
    Camera failing;
    EXPECT_EQ(thrown_text<DataFile::data_error>([&] { Testing::load_text(failing, "\nfield_of_view 0;"); }),
              "text:2: std::invalid_argument (Matrix::ortho)");
}

} // namespace
} // namespace Orv::GL
