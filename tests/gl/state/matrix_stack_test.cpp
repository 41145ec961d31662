// Matrix stacks mirroring into the fixed-function matrices; each test is a
// scenario of its own (see tests/gl/extra.cmake).

#include "gl_harness.h"

#include "gl/calls.h"
#include "gl/exceptions.h"
#include "gl/extensions/orv_legacy_features.h"
#include "gl/matrix_stack.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

// Inside the engine's namespace, so that the entry-point pointers hide the
// system's functions of the same names.
namespace Orv::GL {
namespace {

using Testing::CallLog;
using Testing::thrown_text;
using Vector3 = Matrix::Vector3;

using MatrixStackState = Testing::GLTest;

TEST_F(MatrixStackState, MirrorsTheTop)
{
    ASSERT_TRUE(ORV_legacy_features);
    CallLog log;
    ASSERT_TRUE(ORV_GL_WATCH(log, glMatrixMode));
    ASSERT_TRUE(ORV_GL_WATCH(log, glLoadMatrixf));
    MatrixStack &modelview = MatrixStack::modelview();
    MatrixStack &projection = MatrixStack::projection();

    // A context starts in GL_MODELVIEW: no switch for the first upload.
    EXPECT_EQ(&modelview.load(Matrix::translation(1, 2, 3)), &modelview);
    modelview.multiply(Matrix::rotation(0.5f, Vector3(0, 1, 0)));
    const Matrix kept = modelview.top();
    EXPECT_EQ(Testing::read_matrix(GL_MODELVIEW_MATRIX), kept);
    modelview.push();
    modelview *= Matrix::scaling(Vector3(2, 3, 4));
    EXPECT_EQ(Testing::read_matrix(GL_MODELVIEW_MATRIX), modelview.top());
    modelview.pop();
    EXPECT_EQ(modelview.top(), kept);
    EXPECT_EQ(Testing::read_matrix(GL_MODELVIEW_MATRIX), kept);
    EXPECT_EQ(log.text(), "glLoadMatrixf(ptr) glLoadMatrixf(ptr) glLoadMatrixf(ptr) glLoadMatrixf(ptr)");

    // Alternating stacks switch before each upload; a run of changes to one
    // switches once.
    log.clear();
    projection = Matrix::perspective(1, 1.5f, 1, 10);
    modelview = Matrix();
    projection *= Matrix::scaling(Vector3(1, -1, 1));
    projection.push();
    projection.multiply(Matrix::translation(0, 0, -1));
    projection.pop();
    EXPECT_EQ(log.text(), "glMatrixMode(0x1701) glLoadMatrixf(ptr) glMatrixMode(0x1700) glLoadMatrixf(ptr) "
                          "glMatrixMode(0x1701) glLoadMatrixf(ptr) glLoadMatrixf(ptr) glLoadMatrixf(ptr)");
    EXPECT_EQ(get_i(GL_MATRIX_MODE), GL_PROJECTION);
    EXPECT_EQ(Testing::read_matrix(GL_PROJECTION_MATRIX), projection.top());
    EXPECT_EQ(Testing::read_matrix(GL_MODELVIEW_MATRIX), Matrix());

    // A stack without a mode is a plain container.
    log.clear();
    MatrixStack plain;
    plain.load(Matrix::translation(5, 5, 5));
    plain.push();
    plain.pop();
    EXPECT_EQ(log.text(), "");
}

TEST_F(MatrixStackState, CoreHasNoFixedFunctionMatrices)
{
    ASSERT_TRUE(is_core());
    CallLog log;
    MatrixStack plain;
    plain.load(Matrix::translation(5, 5, 5));
    plain.push();
    plain.multiply(Matrix::scaling(Vector3(2, 2, 2)));
    plain.pop();
    MatrixStack &modelview = MatrixStack::modelview();
    modelview.push();
    EXPECT_EQ(log.text(), "");

    // The change is made before the upload fails.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(thrown_text<unsupported_extension>([&] { modelview.load(Matrix::translation(1, 0, 0)); }),
                  "GL_ORV_legacy_features")
            << "try " << i;
    EXPECT_EQ(modelview.top(), Matrix::translation(1, 0, 0));
    EXPECT_EQ(thrown_text<unsupported_extension>([&] { modelview.pop(); }), "GL_ORV_legacy_features");
    EXPECT_EQ(thrown_text<stack_underflow>([&] { modelview.pop(); }), "MatrixStack::pop()");
    EXPECT_EQ(log.text(), "");
}

} // namespace
} // namespace Orv::GL
