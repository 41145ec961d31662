// Transforms: the matrix they make, taking matrices apart, and the loader.

#include "load_text.h"

#include "gl/scene/transform.h"

#include <gtest/gtest.h>

#include <numbers>

namespace Orv::GL {
namespace {

using Vector3 = Transform::Vector3;
using Vector4 = LinAl::Vector<float, 4>;

constexpr float half_pi = std::numbers::pi_v<float> / 2;

void expect_near(const Vector3 &actual, const Vector3 &expected, float tolerance, const char *what)
{
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " [" << i << "]";
}

void expect_near(const Matrix &actual, const Matrix &expected, float tolerance)
{
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

Transform make(const Vector3 &position, const Vector3 &euler, const Vector3 &scale)
{
    Transform t;
    t.set_position(position);
    t.set_euler(euler);
    t.set_scale(scale);
    return t;
}

Vector4 times(const Matrix &m, const Vector4 &v)
{
    Vector4 r;
    for (unsigned row = 0; row < 4; ++row)
        for (unsigned k = 0; k < 4; ++k)
            r[row] += m[row + 4 * k] * v[k];
    return r;
}

TEST(Transform, DefaultsAndIdentity)
{
    Transform t;
    EXPECT_EQ(t.get_mask(), 0u);
    EXPECT_EQ(t.to_matrix(), Matrix());

    Transform identity = Transform::from_matrix(Matrix());
    EXPECT_EQ(identity.get_position(), Vector3(0, 0, 0));
    EXPECT_EQ(identity.get_euler(), Vector3(0, 0, 0));
    EXPECT_EQ(identity.get_scale(), Vector3(1, 1, 1));
    EXPECT_EQ(identity.get_mask(), 0x1FFu);

    const float thirty_degrees = 0.5235988f;
    Transform turned = Transform::from_matrix(Matrix::rotation(thirty_degrees, Vector3(0, 1, 0)));
    expect_near(turned.get_euler(), Vector3(0, thirty_degrees, 0), 1e-6f, "euler");
    expect_near(turned.get_scale(), Vector3(1, 1, 1), 1e-6f, "scale");
}

// A point is scaled, then turned about X, Y and Z in that order, then moved:
// (0, 1, 0) scaled to (0, 3, 0) goes to +Z about X, to +X about Y and to +Y
// about Z. Any other order of the turns ends elsewhere.
TEST(Transform, FactorOrder)
{
    Matrix m = make(Vector3(1, 2, 3), Vector3(half_pi, half_pi, half_pi), Vector3(2, 3, 4)).to_matrix();
    Vector4 p = times(m, Vector4(0, 1, 0, 1));
    EXPECT_NEAR(p.x, 1, 1e-5f);
    EXPECT_NEAR(p.y, 5, 1e-5f);
    EXPECT_NEAR(p.z, 3, 1e-5f);
    EXPECT_EQ(p.w, 1);
}

TEST(Transform, FromMatrixUndoesToMatrix)
{
    struct Case {
        Vector3 euler, scale;
        // What comes back.
        Vector3 euler_back, scale_back;
        float tolerance;
    };
    const Case cases[] = {
        {{0.3f, 0.5f, 0.7f}, {2, 3, 4}, {0.3f, 0.5f, 0.7f}, {2, 3, 4}, 1e-5f},
        {{-1.2f, -1.5f, 3.0f}, {0.5f, 1, 7}, {-1.2f, -1.5f, 3.0f}, {0.5f, 1, 7}, 1e-4f},
        // Y beyond 90 degrees comes back as the equal rotation inside.
        {{0.3f, 2.0f, 0.7f}, {1, 1, 1}, {-2.8416f, 1.1416f, -2.4416f}, {1, 1, 1}, 1e-4f},
    };
    for (const Case &c: cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << " " << c.euler.y << " " << c.euler.z);
        Transform back = Transform::from_matrix(make(Vector3(1, 2, 3), c.euler, c.scale).to_matrix());
        EXPECT_EQ(back.get_mask(), 0x1FFu);
        expect_near(back.get_position(), Vector3(1, 2, 3), 0, "position");
        expect_near(back.get_euler(), c.euler_back, c.tolerance, "euler");
        expect_near(back.get_scale(), c.scale_back, c.tolerance, "scale");
    }
}

// Negative scales and gimbal lock come back as other values that make the
// same matrix.
TEST(Transform, OtherDecompositionsOfTheSameMatrix)
{
    Matrix mirrored = make(Vector3(1, 2, 3), Vector3(0.3f, 0.5f, 0.7f), Vector3(-2, 3, 4)).to_matrix();
    Transform back = Transform::from_matrix(mirrored);
    expect_near(back.get_scale(), Vector3(2, 3, -4), 1e-5f, "scale");
    expect_near(back.to_matrix(), mirrored, 1e-5f);

    // At Y = +-90 degrees X and Z turn about one axis: the roll goes to z.
    for (float y: {half_pi, -half_pi}) {
        SCOPED_TRACE(y);
        Matrix locked = make(Vector3(1, 2, 3), Vector3(0.4f, y, 0.3f), Vector3(2, 3, 4)).to_matrix();
        Transform t = Transform::from_matrix(locked);
        EXPECT_NEAR(t.get_euler().x, 0, 1e-6f);
        EXPECT_NEAR(t.get_euler().y, y, 1e-3f);
        expect_near(t.get_scale(), Vector3(2, 3, 4), 1e-5f, "scale");
        expect_near(t.to_matrix(), locked, 1e-5f);
    }
}

TEST(Transform, Setters)
{
    Transform t;
    t.set_position(Vector3(1, 2, 3));
    t.set_rotation(half_pi, Vector3(0, 0, 2));
    EXPECT_EQ(t.get_mask(), 0x03Fu);
    EXPECT_EQ(t.get_position(), Vector3(1, 2, 3));
    expect_near(t.get_euler(), Vector3(0, 0, half_pi), 1e-6f, "euler");
    EXPECT_EQ(t.get_scale(), Vector3(1, 1, 1));

    t.set_uniform_scale(5);
    EXPECT_EQ(t.get_mask(), 0x1FFu);
    EXPECT_EQ(t.get_scale(), Vector3(5, 5, 5));
}

TEST(TransformLoader, Statements)
{
    struct Case {
        const char *text;
        unsigned mask;
        Vector3 position, euler, scale;
    };
    const Case cases[] = {
        {"", 0, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {"euler_y 90;", 0x010, {0, 0, 0}, {0, 1.5707964f, 0}, {1, 1, 1}},
        {"position 1 2 3; rotation 90 0 0 1;", 0x03F, {1, 2, 3}, {0, 0, 1.5707964f}, {1, 1, 1}},
        {"scale 2;", 0x1C0, {0, 0, 0}, {0, 0, 0}, {2, 2, 2}},
        {"scale 2 2 2;", 0x1C0, {0, 0, 0}, {0, 0, 0}, {2, 2, 2}},
        {"scale_x 7; scale 3; position_z 1; position_z 5;", 0x1C4, {0, 0, 5}, {0, 0, 0}, {3, 3, 3}},
        {"euler 90 -45 180; euler_x 30;", 0x038, {0, 0, 0}, {0.5235988f, -0.7853982f, 3.1415927f}, {1, 1, 1}},
        {"position_x 4; position_y 5; euler_z -90; scale_y 2; scale_z 0.5;", 0x1A3,
         {4, 5, 0}, {0, 0, -1.5707964f}, {1, 2, 0.5f}},
    };
    for (const Case &c: cases) {
        SCOPED_TRACE(c.text);
        Transform t;
        Testing::load_text(t, c.text);
        EXPECT_EQ(t.get_mask(), c.mask);
        EXPECT_EQ(t.get_position(), c.position);
        expect_near(t.get_euler(), c.euler, 1e-7f, "euler");
        EXPECT_EQ(t.get_scale(), c.scale);
    }

    // Degrees are divided in double and rounded once: the nearest float to
    // pi/2, which a single-precision division misses.
    Transform t;
    Testing::load_text(t, "euler_y 90;");
    EXPECT_EQ(t.get_euler().y, 1.5707964f);
}

} // namespace
} // namespace Orv::GL
