// A scene file's object moved across the picture by an animation made of
// key-frame files: everything loads by name from one resource collection,
// as the demo's stages do, and the player ticks it between frames.

#include "gl_harness.h"
#include "tinted_quads.h"

#include "datafile/builtin_source.h"
#include "datafile/load.h"
#include "gl/programs/program.h"
#include "gl/resources.h"
#include "gl/scene/animated_object.h"
#include "gl/scene/animation.h"
#include "gl/scene/animation_player.h"
#include "gl/scene/camera.h"
#include "gl/scene/offscreen_view.h"
#include "gl/scene/simple_scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Orv::GL {
namespace {

using AnimatedScene = Orv::Testing::GLTest;

// A square of side 4 around its origin.
const char *const quad_object = R"(
mesh
{
    vertices VERTEX3 { vertex -2 -2 0; vertex 2 -2 0; vertex 2 2 0; vertex -2 2 0; };
    batch TRIANGLES { indices 0 1 2 0 2 3; };
};
technique { pass "" { shader "tint.shader"; uniforms { uniform "tint" 1.0 1.0 1.0 1.0; }; }; };
)";

// Flat ends: the curve eases in and out between the two files.
const char *const move_anim = R"(
keyframe "left.kframe";
interval 1.0;
slopes 0 0;
keyframe "right.kframe";
)";

// The lit columns of the middle row, as the middle of the first and last.
float centre_column()
{
    unsigned char rgba[64 * 4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 32, 64, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    int first = -1, last = -1;
    for (int x = 0; x < 64; ++x)
        if (rgba[x * 4] > 128) {
            if (first < 0)
                first = x;
            last = x;
        }
    if (first < 0)
        return NAN;
    return float(first + last + 1) / 2;
}

TEST_F(AnimatedScene, KeyFrameFilesMoveASceneObject)
{
    DataFile::BuiltinSource files;
    files.add_object("quad.object", quad_object);
    files.add_object("left.kframe", "position -16 0 0;");
    files.add_object("right.kframe", "position 16 0 0;");
    files.add_object("move.anim", move_anim);
    files.add_object("room.scene", R"(object "quad.object" "quad";)");
    Resources resources;
    resources.add_source(files);
    resources.add("tint.shader", new Program(Testing::tint_vertex, Testing::tint_fragment));

    SimpleScene scene;
    Scene::NameMap names;
    DataFile::load(scene, resources, "room.scene", names);
    auto *quad = dynamic_cast<AnimatedObject *>(names["quad"]);
    ASSERT_NE(quad, nullptr);

    // One world unit per pixel, x = 0 on the boundary of columns 31 and 32.
    Camera camera;
    camera.set_orthographic(64, 64);
    camera.set_position({0, 0, 5});
    RenderTarget target(64, 64, (RENDER_COLOR, RGB));
    OffscreenView view(target);
    view.set_camera(&camera);
    view.set_content(&scene);

    AnimationPlayer player;
    player.play(*quad, *resources.get<Animation>("move.anim"), 1.0f);
    // x = -16 + 32 s, s the eased fraction of the second: 0.15625 at a
    // quarter, by symmetry 0.84375 at three quarters.
    const float expected[] = {-16, -11, 0, 11, 16};
    for (int step = 0; step < 5; ++step) {
        // The first tick, of no time, puts the object where the curve starts.
        player.tick(Time::TimeDelta(step ? 250000 : 0));
        view.render();
        target.get_framebuffer().bind();
        EXPECT_NEAR(centre_column(), 32 + expected[step], 1.0f) << "after " << step * 0.25 << " s";
        Framebuffer::unbind();
    }
    // The animation ended on the last tick; the object stays at its end.
    EXPECT_EQ(player.get_n_active_animations(*quad), 0u);
    player.tick(Time::TimeDelta(250000));
    view.render();
    target.get_framebuffer().bind();
    EXPECT_NEAR(centre_column(), 48, 1.0f);
    Framebuffer::unbind();
}

} // namespace
} // namespace Orv::GL
