// The stage actions and the fade driven directly, without a context: what
// "set_camera" copies and what it leaves, and the first thing each action
// finds missing.

#include "support/thrown.h"

#include "demoscene/fade_overlay.h"
#include "demoscene/stage.h"
#include "gl/scene/camera.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Orv::DemoScene {
namespace {

using Testing::thrown_text;

class StillStage: public Stage {
public:
    void setup_view(GL::View &) override {}
};

TEST(StageSetCamera, CopiesPlacementAndLensButNotTheFrame)
{
    GL::Camera given;
    given.set_aspect_ratio(3);
    given.set_position({1, 2, 3});
    given.set_up_direction({1, 1, 0});
    given.look_at({0, 0, -5});
    given.set_field_of_view(1.0f);
    given.set_depth_clip(0.5f, 50);
    given.set_frustum_axis(0.5f, -0.5f);
    given.set_frustum_rotate(0.25f);

    StillStage stage;
    GL::Camera &camera = stage.get_camera();
    camera.set_aspect_ratio(1.5f);
    camera.set_orthographic(0, 7);
    camera.set_frustum_axis(0.25f, 0.125f);
    camera.set_frustum_rotate(-0.5f);
    camera.set_field_of_view(0.5f);

    Stage::SetCamera action(stage, given);
    action.validate();
    action.start(0, 1);

    EXPECT_EQ(camera.get_matrix(), given.get_matrix());
    EXPECT_EQ(camera.get_position(), given.get_position());
    EXPECT_EQ(camera.get_look_direction(), given.get_look_direction());
    // Not the placement's column, which is made orthogonal to the look
    // direction; normalised once more, so within a bit.
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_NEAR(camera.get_up_direction()[i], given.get_up_direction()[i], 1e-7f) << i;
    EXPECT_EQ(camera.get_view_matrix(), given.get_view_matrix());
    EXPECT_EQ(camera.get_field_of_view(), 1.0f);
    EXPECT_EQ(camera.get_near_clip(), 0.5f);
    EXPECT_EQ(camera.get_far_clip(), 50.0f);
    // The view decides the aspect ratio; the rest of the frame is the
    // stage's own.
    EXPECT_EQ(camera.get_aspect_ratio(), 1.5f);
    EXPECT_EQ(camera.get_orthographic_height(), 7.0f);
    EXPECT_EQ(camera.get_frustum_axis(), (GL::Camera::Vector2{0.25f, 0.125f}));
    EXPECT_EQ(camera.get_frustum_rotate(), -0.5f);

    // The projection is the stage camera's frame with the given lens.
    GL::Camera expected;
    expected.set_aspect_ratio(1.5f);
    expected.set_orthographic(0, 7);
    expected.set_frustum_axis(0.25f, 0.125f);
    expected.set_frustum_rotate(-0.5f);
    expected.set_field_of_view(1.0f);
    expected.set_depth_clip(0.5f, 50);
    EXPECT_EQ(camera.get_projection_matrix(), expected.get_projection_matrix());
}

TEST(StageActions, FirstMissingThing)
{
    StillStage stage;
    const GL::Camera camera;
    EXPECT_EQ(thrown_text<std::logic_error>([] { Stage::UseInView().validate(); }), "null view");
    EXPECT_EQ(thrown_text<std::logic_error>([] { Stage::SetCamera().validate(); }), "null stage");
    EXPECT_EQ(thrown_text<std::logic_error>([] { FadeOverlay::Fade().validate(); }), "null overlay");
    EXPECT_EQ(thrown_text([&] { Stage::SetCamera(stage, camera).validate(); }), Testing::nothing_thrown);
}

} // namespace
} // namespace Orv::DemoScene
