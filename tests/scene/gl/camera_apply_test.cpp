// Camera::apply, which loads the fixed-function matrices; each test is a
// scenario of its own (see tests/scene/extra.cmake).

#include "gl_harness.h"

#include "gl/calls.h"
#include "gl/extensions/orv_legacy_features.h"
#include "gl/scene/camera.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

namespace Orv::GL {
namespace {

using Testing::CallLog;
using CameraState = Testing::GLTest;

TEST_F(CameraState, ApplyLoadsBothMatrices)
{
    Camera camera;
    camera.set_position(Camera::Vector3(1, 2, 3));
    camera.look_at(Camera::Vector3(-1, 0, 2));
    camera.set_frustum_axis(0.5f, 0);
    CallLog log;
    ASSERT_TRUE(ORV_GL_WATCH(log, glMatrixMode));
    ASSERT_TRUE(ORV_GL_WATCH(log, glLoadMatrixf));
    camera.apply();
    EXPECT_EQ(Testing::read_matrix(GL_PROJECTION_MATRIX), camera.get_projection_matrix());
    EXPECT_EQ(Testing::read_matrix(GL_MODELVIEW_MATRIX), camera.get_view_matrix());
    EXPECT_EQ(log.text(), "glMatrixMode(0x1701) glLoadMatrixf(ptr) glMatrixMode(0x1700) glLoadMatrixf(ptr)");
}

TEST_F(CameraState, ApplyNeedsTheFixedFunctionMatrices)
{
    // The core context has no entry points to watch.
    Camera camera;
    CallLog log;
    EXPECT_EQ(Testing::thrown_text([&] { camera.apply(); }), "GL_ORV_legacy_features");
    EXPECT_EQ(log.text(), "");
}

} // namespace
} // namespace Orv::GL
