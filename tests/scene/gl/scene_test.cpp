// Scenes: which members the frustum test keeps and the order members are
// drawn in, seen through renderables that count their calls.

#include "gl_harness.h"

#include "gl/render/renderer.h"
#include "gl/scene/camera.h"
#include "gl/scene/simple_scene.h"

#include <gtest/gtest.h>

#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using SceneCulling = Orv::Testing::GLTest;
using SceneOrder = Orv::Testing::GLTest;
using Sphere = Geometry::BoundingSphere<float, 3>;

// Counts its calls, and appends itself to a shared log when it renders.
struct Probe: Renderable {
    std::optional<Matrix> matrix;
    std::optional<Sphere> sphere;
    std::vector<const Probe *> *order = nullptr;
    mutable int renders = 0;
    int setups = 0;
    int finishes = 0;

    Probe() = default;
    Probe(const Matrix &m, float radius): matrix(m), sphere(Sphere({0, 0, 0}, radius)) {}

    const Matrix *get_matrix() const override { return matrix ? &*matrix : nullptr; }
    const Sphere *get_bounding_sphere() const override { return sphere ? &*sphere : nullptr; }
    void setup_frame(Renderer &) override { ++setups; }
    void finish_frame() override { ++finishes; }
    void render(Renderer &, const Tag &) const override
    {
        ++renders;
        if (order)
            order->push_back(this);
    }
};

Matrix at(float x, float y, float z)
{
    return Matrix::translation(x, y, z);
}

Matrix scaled_at(float x, float y, float z, float sx, float sy, float sz)
{
    return at(x, y, z) * Matrix::scaling(Matrix::Vector3(sx, sy, sz));
}

struct Case {
    const char *what;
    Matrix placement;
    float radius;
    bool drawn;
};

// Renders one scene of every case once and compares each member's draws.
void expect_drawn(const Camera *camera, const std::vector<Case> &cases)
{
    std::vector<Probe> probes;
    probes.reserve(cases.size());
    SimpleScene scene;
    for (const Case &c: cases)
        scene.add(probes.emplace_back(c.placement, c.radius));
    Renderer renderer(camera);
    scene.render(renderer, Tag());
    renderer.end();
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(probes[i].renders, cases[i].drawn ? 1 : 0) << cases[i].what;
}

Camera perspective()
{
    Camera camera;
    camera.set_field_of_view(std::numbers::pi_v<float> / 2);
    camera.set_aspect_ratio(1);
    return camera;
}

// Eye space is world space for a camera at the origin. The planes of a 90°
// view lean at 45°: a sphere of radius 1 around (0, y, -5) leaves through
// the top at y > 5 + √2.
TEST_F(SceneCulling, PerspectivePlanes)
{
    const Camera camera = perspective();
    expect_drawn(&camera, {
        {"top by less than the radius", at(0, 6.4f, -5), 1, true},
        {"top by more than the radius", at(0, 6.5f, -5), 1, false},
        {"bottom", at(0, -6.5f, -5), 1, false},
        {"right", at(6.5f, 0, -5), 1, false},
        {"left", at(-6.5f, 0, -5), 1, false},
        {"before the far clip at 10", at(0, 0, -10.9f), 1, true},
        {"beyond the far clip", at(0, 0, -11.1f), 1, false},
        {"behind the near clip", at(0, 0, 1.2f), 1, false},
        {"inside", at(0, 0, -5), 1, true},
        {"outside at a corner, beyond no single plane", at(6.35f, 6.35f, -5), 1, true},
    });
}

// The radius grows with the x axis's scale only.
TEST_F(SceneCulling, RadiusScalesWithTheXAxisOnly)
{
    const Camera camera = perspective();
    expect_drawn(&camera, {
        {"scale 2, top by less than twice the radius", scaled_at(0, 7.8f, -5, 2, 2, 2), 1, true},
        {"scale 2, top by more than twice the radius", scaled_at(0, 7.9f, -5, 2, 2, 2), 1, false},
        {"scale 2 along x only", scaled_at(0, 7.8f, -5, 2, 1, 1), 1, true},
        {"scale 2 along y and z only", scaled_at(0, 6.5f, -5, 1, 2, 2), 1, false},
        {"x axis turned into y, length 2", at(0, 7.8f, -5) * Matrix::rotation(1.0f, {0, 0, 1}) *
                                               Matrix::scaling(Matrix::Vector3(2, 1, 1)), 1, true},
    });
}

// The planes sit at the full height and width, twice what the projection
// shows.
TEST_F(SceneCulling, OrthographicPlanesAtTheFullExtent)
{
    Camera camera;
    camera.set_orthographic(20, 10);
    ASSERT_EQ(camera.get_aspect_ratio(), 2.0f);
    expect_drawn(&camera, {
        {"above the visible 5", at(0, 9, -5), 0, true},
        {"above the height", at(0, 10.5f, -5), 0, false},
        {"below the height", at(0, -10.5f, -5), 0, false},
        {"right of the visible 10", at(19, 0, -5), 0, true},
        {"right of the width", at(20.5f, 0, -5), 0, false},
        {"left of the width", at(-20.5f, 0, -5), 0, false},
        {"sphere reaching inside", at(0, 10.5f, -5), 1, true},
    });
}

// Members go through the camera's view and the model-view the renderer
// holds when the scene renders.
TEST_F(SceneCulling, InTheRenderersEyeSpace)
{
    Camera camera = perspective();
    camera.set_position({0, 10, 0});
    expect_drawn(&camera, {
        {"eye y 6.4", at(0, 16.4f, -5), 1, true},
        {"eye y 6.5", at(0, 16.5f, -5), 1, false},
        {"eye y -3.5", at(0, 6.5f, -5), 1, true},
    });
}

TEST_F(SceneCulling, WithoutCameraMatrixOrSphereEverythingIsDrawn)
{
    expect_drawn(nullptr, {
        {"far outside, no camera", at(0, 100, -5), 1, true},
    });

    const Camera camera = perspective();
    Probe no_matrix, no_sphere, culled(at(0, 100, -5), 1);
    no_matrix.sphere = Sphere({0, 100, 0}, 1);
    no_sphere.matrix = at(0, 100, -5);
    SimpleScene inner;
    inner.add(culled);
    SimpleScene scene;
    scene.add(no_matrix);
    scene.add(no_sphere);
    // A scene has no matrix of its own, so the inner one is never culled
    // as a whole; its own members are.
    scene.add(inner);
    Renderer renderer(&camera);
    scene.render(renderer, Tag());
    renderer.end();
    EXPECT_EQ(no_matrix.renders, 1);
    EXPECT_EQ(no_sphere.renders, 1);
    EXPECT_EQ(culled.renders, 0);
}

struct Ordered {
    // One block, so addresses ascend with the index.
    Probe probes[4];
    std::vector<const Probe *> order;
    SimpleScene scene;
    Renderer renderer;

    Ordered()
    {
        for (Probe &p: probes)
            p.order = &order;
    }
    ~Ordered() { renderer.end(); }

    std::string drawn()
    {
        order.clear();
        scene.render(renderer, Tag());
        std::string text;
        for (const Probe *p: order)
            text += char('0' + (p - probes));
        return text;
    }
};

TEST_F(SceneOrder, AdditionOrderWhateverTheAddresses)
{
    // Ascending and descending addresses: neither reaches the order.
    for (const char *added: {"3120", "0213"}) {
        Ordered o;
        EXPECT_EQ(o.drawn(), "");
        for (const char *c = added; *c; ++c)
            o.scene.add(o.probes[*c - '0']);
        EXPECT_EQ(o.drawn(), added);
    }

    Ordered o;
    o.scene.add(o.probes[3]);
    o.scene.add(o.probes[1]);
    o.scene.add(o.probes[2]);
    EXPECT_EQ(o.drawn(), "312");
    // Added to a built cache, or added twice.
    o.scene.add(o.probes[0]);
    o.scene.add(o.probes[2]);
    EXPECT_EQ(o.drawn(), "3120");
    // Removing a non-member empties the cache; the rebuild keeps the order.
    Probe stranger;
    o.scene.remove(stranger);
    EXPECT_EQ(o.drawn(), "3120");
    o.scene.remove(o.probes[1]);
    EXPECT_EQ(o.drawn(), "320");
    o.scene.add(o.probes[1]);
    EXPECT_EQ(o.drawn(), "3201");
}

TEST_F(SceneOrder, FrameCallsFollowTheCache)
{
    Ordered o;
    o.scene.add(o.probes[2]);
    o.scene.add(o.probes[0]);
    o.scene.setup_frame(o.renderer);
    EXPECT_EQ(o.drawn(), "20");
    o.scene.finish_frame();
    EXPECT_EQ(o.probes[0].setups, 1);
    EXPECT_EQ(o.probes[2].setups, 1);
    EXPECT_EQ(o.probes[0].finishes, 1);
    EXPECT_EQ(o.probes[2].finishes, 1);

    // Members removed during the frame are not finished, and finish_frame
    // does not rebuild the emptied cache.
    o.scene.setup_frame(o.renderer);
    o.scene.remove(o.probes[0]);
    o.scene.remove(o.probes[2]);
    o.scene.finish_frame();
    EXPECT_EQ(o.probes[0].finishes, 1);
    EXPECT_EQ(o.probes[2].finishes, 1);

    o.scene.add(o.probes[1]);
    o.scene.finish_frame();
    EXPECT_EQ(o.probes[1].finishes, 0);
    o.scene.setup_frame(o.renderer);
    o.scene.finish_frame();
    EXPECT_EQ(o.probes[1].setups, 1);
    EXPECT_EQ(o.probes[1].finishes, 1);
    EXPECT_EQ(o.probes[0].setups, 2);
}

} // namespace
} // namespace Orv::GL
