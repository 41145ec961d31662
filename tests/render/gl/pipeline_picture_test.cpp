// The whole road in one picture: a pipeline template, objects, techniques,
// a lighting and the standard shader loaded through the resources from
// tests/render/gl/pipeline_scene, shadowed by a shadow map, drawn with
// multisampling into hdr targets, bloomed and tone-mapped into a window,
// and read back from the X server after the swap.

#include "gl_harness.h"

#include "datafile/directory_source.h"
#include "fs/path.h"
#include "gl/render/lighting.h"
#include "gl/render/pipeline.h"
#include "gl/render/pipeline_builder.h"
#include "gl/render/pipeline_template.h"
#include "gl/render/renderer.h"
#include "gl/render/shadow_map.h"
#include "gl/resources.h"
#include "gl/scene/camera.h"
#include "gl/scene/object.h"
#include "gl/scene/window_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Orv::GL {
namespace {

// The objects of the scene, drawn one after the other.
struct Group: Renderable {
    std::vector<const Renderable *> members;

    void render(Renderer &renderer, const Tag &tag) const override
    {
        for (const Renderable *member: members)
            renderer.render(*member, tag);
    }
};

TEST(PipelinePicture, ShadowedBoxThroughBloomAndColourCurve)
{
    Testing::GLScreen screen(Testing::core_options(), 640, 360);
    ASSERT_TRUE(screen.show());
    DataFile::DirectorySource source;
    source.add_directory(FS::Path(ORV_SOURCE_DIR "/tests/render/gl/pipeline_scene"), false);
    auto resources = std::make_unique<Resources>();
    resources->add_source(source);

    const PipelineTemplate &templ = *resources->get<PipelineTemplate>("scene.pipe");
    Group scene;
    scene.members = {resources->get<Object>("floor.object"), resources->get<Object>("box.object")};
    const Light *sun = resources->get<Lighting>("sun.lightn")->get_attached_light(0);
    ASSERT_NE(sun, nullptr);
    ShadowMap shadow(1024, scene, *sun);
    shadow.set_target(Matrix::Vector3(0, 0, 0), 5);
    shadow.enable_for_pass("main");

    WindowView view(screen.window, screen.context);
    Camera camera;
    camera.set_position(Camera::Vector3(0, 0, 10));
    camera.set_depth_clip(1, 100);
    view.set_camera(&camera);
    PipelineBuilder builder(templ);
    builder.set_renderable("scene", shadow);
    const std::unique_ptr<Pipeline> pipeline(builder.build(view));
    EXPECT_EQ(pipeline->get_multisample(), 4u);
    EXPECT_EQ(pipeline->get_postprocessors().size(), 2u);
    view.set_content(pipeline.get());
    view.render();

    // The light comes from +x at 45 degrees: the box's shadow covers the
    // floor from x = -3 to -1. Lit, the response is 0.04 ambient plus
    // 0.8 cos 45°; shadowed, the diffuse part keeps 0.3 of itself.
    const struct {
        const char *what;
        Camera::Vector3 point;
        int value;
    } cases[] = {
        {"floor in the shadow", {-2, 0, 0}, 114},
        {"floor in the open", {3, 0, 0}, 166},
        {"box top", {0, 0, 2}, 166},
    };
    for (const auto &c: cases) {
        const auto ndc = camera.project(c.point);
        const int x = int((ndc.x * 0.5f + 0.5f) * 640), y = int((0.5f - ndc.y * 0.5f) * 360);
        const unsigned long rgb = screen.window_pixel(x, y);
        for (unsigned shift: {16u, 8u, 0u})
            EXPECT_NEAR(int((rgb >> shift) & 0xff), c.value, 4) << c.what << " at " << x << ", " << y;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
} // namespace Orv::GL
