/*
 * Checks the column-major GL matrix: element access and its bounds, products and inversion, the
 * translation, scaling, projection and rotation builders with worked element values, the errors
 * from degenerate projections, and the matrix stack. apply multiplies a vector by a matrix
 * directly from its sixteen elements. This lets a transform be checked by where it sends points,
 * apart from how the elements are laid out.
 */
#include "gl/exceptions.h"
#include "gl/matrix.h"
#include "gl/matrix_stack.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>

namespace Orv::GL {
namespace {

using Testing::nothing_thrown;
using Testing::thrown_text;
using Vector3 = Matrix::Vector3;
using Vector4 = LinAl::Vector<float, 4>;

constexpr float pi = std::numbers::pi_v<float>;

Vector4 apply(const Matrix &m, Vector4 v)
{
    Vector4 r;
    // Column-major: the element at row r, column c is at index c * 4 + r.
    for (unsigned row = 0; row < 4; ++row)
        for (unsigned column = 0; column < 4; ++column)
            r[row] += m[column * 4 + row] * v[column];
    return r;
}

void expect_near(const Vector4 &actual, const Vector4 &expected, const char *what)
{
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << what << ", component " << i;
}

// The elements given must match; every other element must be 0.
void expect_elements(const Matrix &m, std::initializer_list<std::pair<unsigned, float>> nonzero,
                     const char *what)
{
    // All sixteen are compared, so a stray nonzero element fails too.
    float expected[16] = {};
    for (auto [index, value]: nonzero)
        expected[index] = value;
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m[i], expected[i]) << what << ", element " << i;
}

TEST(Matrix, ConstructionAndAccess)
{
    expect_elements(Matrix(), {{0, 1}, {5, 1}, {10, 1}, {15, 1}}, "default");
    float values[16];
    for (unsigned i = 0; i < 16; ++i)
        values[i] = i + 0.5f;
    const Matrix copied(values);
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(copied[i], values[i]) << i;
    // Index 15 is the last valid one; 16 throws std::out_of_range naming the operator.
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { (void)copied[15]; }), nothing_thrown);
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { (void)copied[16]; }), "Matrix::operator[]");

    // Products are those of the linear-algebra matrix, B acting first.
    const Matrix moved_then_scaled =
        Matrix::scaling(Vector3(2, 2, 2)) * Matrix::translation(Vector3(1, 0, 0));
    // The origin moves to (1, 0, 0) and is then doubled to (2, 0, 0).
    expect_near(apply(moved_then_scaled, {0, 0, 0, 1}), {2, 0, 0, 1}, "product");
    Matrix m = Matrix::translation(1, 2, 3);
    m *= Matrix::translation(Vector3(1, 1, 1));
    EXPECT_EQ(m, Matrix::translation(Vector3(2, 3, 4)));
    m.invert();
    EXPECT_EQ(m, Matrix::translation(Vector3(-2, -3, -4)));
}

TEST(Matrix, Builders)
{
    // The translation sits in the last column, elements 12 to 14.
    expect_elements(Matrix::translation(Vector3(1, 2, 3)),
                    {{0, 1}, {5, 1}, {10, 1}, {12, 1}, {13, 2}, {14, 3}, {15, 1}}, "translation");
    expect_elements(Matrix::scaling(Vector3(2, 3, 4)), {{0, 2}, {5, 3}, {10, 4}, {15, 1}}, "scaling");

    // Asymmetric boxes: elements 8, 9, 12 and 13 are where a transposed
    // layout would differ.
    expect_elements(Matrix::ortho(1, 5, -2, 6, 3, 7),
                    {{0, 0.5f}, {5, 0.25f}, {10, -0.5f}, {12, -1.5f}, {13, -0.5f}, {14, -2.5f}, {15, 1}},
                    "ortho");
    // For n = 2, f = 10: 2n/(r-l) = 4/4 = 1, (r+l)/(r-l) = 6/4 = 1.5, -(f+n)/(f-n) = -12/8 = -1.5,
    // and -2fn/(f-n) = -40/8 = -5.
    expect_elements(Matrix::frustum(1, 5, -2, 6, 2, 10),
                    {{0, 1}, {5, 0.5f}, {8, 1.5f}, {9, 0.5f}, {10, -1.5f}, {11, -1}, {14, -5}}, "frustum");
    // The vertical angle pi/2 gives cot(pi/4) = 1, and near 1 with far 10 gives -11/9 and -20/9.
    expect_elements(Matrix::perspective(pi / 2, 1, 1, 10),
                    {{0, 1}, {5, 1}, {10, -11.0f / 9}, {11, -1}, {14, -20.0f / 9}}, "perspective");

    const Matrix screen = Matrix::ortho(0, 800, 0, 600, -1, 1);
    EXPECT_EQ(screen[10], -1);
    EXPECT_EQ(screen[14], 0);
    expect_near(apply(screen, {0, 0, 0, 1}), {-1, -1, 0, 1}, "ortho corner");
    expect_near(apply(screen, {800, 600, 0, 1}), {1, 1, 0, 1}, "ortho far corner");
    // The top-left form flips y, so (0, 0) maps to the upper-left corner.
    expect_near(apply(Matrix::ortho_topleft(800, 600), {0, 0, 0, 1}), {-1, 1, 0, 1}, "top left");
    expect_near(apply(Matrix::ortho_topleft(800, 600), {800, 600, 0, 1}), {1, -1, 0, 1}, "top left far");
    EXPECT_EQ(Matrix::ortho_bottomleft(800, 600), screen);
    EXPECT_EQ(Matrix::ortho_centered(800, 600), Matrix::ortho(-400, 400, -300, 300, -1, 1));
    EXPECT_EQ(Matrix::frustum_centered(4, 2, 1, 3), Matrix::frustum(-2, 2, -1, 1, 1, 3));
    // Near > far and a negative near are fine for ortho.
    expect_elements(Matrix::ortho(-1, 1, -1, 1, 1, -1), {{0, 1}, {5, 1}, {10, 1}, {15, 1}}, "ortho near > far");
    EXPECT_EQ(Matrix::ortho(-1, 1, -1, 1, -5, 5)[14], 0);
}

TEST(Matrix, Rotations)
{
    const Matrix quarter = Matrix::rotation(pi / 2, Vector3(0, 0, 1));
    expect_near(apply(quarter, {1, 0, 0, 1}), {0, 1, 0, 1}, "x to y");
    // The axis is normalized, so its length does not matter.
    EXPECT_EQ(Matrix::rotation(pi / 2, Vector3(0, 0, 2)), quarter);
    // Right-handed about y: column 0 is (cos t, 0, -sin t).
    const Matrix about_y = Matrix::rotation(0.5f, Vector3(0, 1, 0));
    expect_near({about_y[0], about_y[1], about_y[2], about_y[3]}, {std::cos(0.5f), 0, -std::sin(0.5f), 0},
                "about y");
    // Any axis stays where it is, and the opposite angle undoes the turn.
    const Vector3 axis(1, 2, 3);
    const Matrix turn = Matrix::rotation(1.2f, axis);
    const float length = std::sqrt(14.0f);
    // A unit axis taken as a direction (w = 0) comes out unchanged.
    expect_near(apply(turn, {1 / length, 2 / length, 3 / length, 0}), {1 / length, 2 / length, 3 / length, 0},
                "axis");
    const Matrix back = turn * Matrix::rotation(-1.2f, axis);
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_NEAR(back[i], Matrix()[i], 1e-6) << i;
    // No check of the axis: a zero one gives NaNs.
    const Matrix nan = Matrix::rotation(1, Vector3(0, 0, 0));
    // The upper 3x3 block is NaN, while element 15 keeps its 1.
    for (unsigned i: {0u, 1u, 2u, 4u, 5u, 6u, 8u, 9u, 10u})
        EXPECT_TRUE(std::isnan(nan[i])) << i;
    EXPECT_EQ(nan[15], 1);

    // Later calls act first: rotate about the translated origin.
    Matrix m;
    m.translate(Vector3(1, 0, 0)).rotate(pi / 2, Vector3(0, 0, 1)).scale(Vector3(2, 2, 2));
    // (1, 0, 0) is scaled to (2, 0, 0), rotated to (0, 2, 0), and then moved to (1, 2, 0).
    expect_near(apply(m, {1, 0, 0, 1}), {1, 2, 0, 1}, "translate, rotate, scale");
}

TEST(Matrix, DegenerateProjectionsThrow)
{
    struct Case {
        const char *what;
        std::function<void()> build;
        const char *text;
    };
    // Each degenerate box throws std::invalid_argument naming its builder; the perspective cases
    // report Matrix::frustum, which they reach.
    const Case cases[] = {
        {"ortho left = right", [] { Matrix::ortho(1, 1, 0, 1, 0, 1); }, "Matrix::ortho"},
        {"ortho bottom = top", [] { Matrix::ortho(0, 1, 2, 2, 0, 1); }, "Matrix::ortho"},
        {"ortho near = far", [] { Matrix::ortho(0, 1, 0, 1, 3, 3); }, "Matrix::ortho"},
        {"ortho_centered width 0", [] { Matrix::ortho_centered(0, 5); }, "Matrix::ortho"},
        {"ortho_bottomleft height 0", [] { Matrix::ortho_bottomleft(5, 0); }, "Matrix::ortho"},
        {"ortho_topleft height 0", [] { Matrix::ortho_topleft(5, 0); }, "Matrix::ortho"},
        {"frustum left = right", [] { Matrix::frustum(1, 1, 0, 1, 1, 2); }, "Matrix::frustum"},
        {"frustum bottom = top", [] { Matrix::frustum(0, 1, 1, 1, 1, 2); }, "Matrix::frustum"},
        {"frustum near 0", [] { Matrix::frustum(0, 1, 0, 1, 0, 2); }, "Matrix::frustum"},
        {"frustum near < 0", [] { Matrix::frustum(0, 1, 0, 1, -1, 2); }, "Matrix::frustum"},
        {"frustum near = far", [] { Matrix::frustum(0, 1, 0, 1, 2, 2); }, "Matrix::frustum"},
        {"frustum near > far", [] { Matrix::frustum(0, 1, 0, 1, 3, 2); }, "Matrix::frustum"},
        {"frustum_centered height 0", [] { Matrix::frustum_centered(1, 0, 1, 2); }, "Matrix::frustum"},
        {"perspective fov 0", [] { Matrix::perspective(0, 1, 1, 10); }, "Matrix::frustum"},
        {"perspective aspect 0", [] { Matrix::perspective(1, 0, 1, 10); }, "Matrix::frustum"},
        {"perspective near = far", [] { Matrix::perspective(1, 1, 10, 10); }, "Matrix::frustum"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(thrown_text<std::invalid_argument>(c.build), c.text) << c.what;
}

// Counts the uploads that the changes ask for.
struct CountingStack: MatrixStack {
    using MatrixStack::MatrixStack;
    void update() override { ++updates; }
    int updates = 0;
};

TEST(MatrixStack, Operations)
{
    MatrixStack plain;
    EXPECT_EQ(plain.top(), Matrix());
    EXPECT_EQ(thrown_text<stack_underflow>([&] { plain.pop(); }), "MatrixStack::pop()");
    // load returns the stack itself, for chaining.
    EXPECT_EQ(&plain.load(Matrix::translation(1, 2, 3)), &plain);
    // load replaces the top rather than pushing, so pop still underflows.
    EXPECT_EQ(thrown_text<stack_underflow>([&] { plain.pop(); }), "MatrixStack::pop()");
    EXPECT_EQ(plain.top(), Matrix::translation(1, 2, 3));
    plain.push();
    (plain *= Matrix::scaling(Vector3(2, 2, 2))) *= Matrix::translation(1, 0, 0);
    EXPECT_EQ(plain.top(), Matrix::translation(1, 2, 3) * Matrix::scaling(Vector3(2, 2, 2)) *
                               Matrix::translation(1, 0, 0));
    plain.pop();
    EXPECT_EQ(plain.top(), Matrix::translation(1, 2, 3));
    // Assigning a Matrix replaces the top.
    plain = Matrix();
    EXPECT_EQ(plain.top(), Matrix());
    // No depth limit.
    for (int i = 0; i < 100; ++i)
        plain.push();
    for (int i = 0; i < 100; ++i)
        plain.pop();
    EXPECT_THROW(plain.pop(), stack_underflow);

    // Every change but push goes through the virtual update.
    CountingStack counted(GL_PROJECTION);
    counted.push();
    EXPECT_EQ(counted.updates, 0);
    counted.load(Matrix());
    counted.multiply(Matrix());
    counted.pop();
    // load, multiply and pop each update once.
    EXPECT_EQ(counted.updates, 3);
    EXPECT_THROW(counted.pop(), stack_underflow);
    // A failed pop makes no update.
    EXPECT_EQ(counted.updates, 3);
}

} // namespace
} // namespace Orv::GL
