// The shadow map on a real context: its matrix against the light camera's
// own projection, its setters, and its depth render and binds in the call
// log.

#include "crease_scene.h"
#include "renderer_testing.h"
#include "../shaderlib_modules.h"

#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/arb_multitexture.h"
#include "gl/extensions/arb_uniform_buffer_object.h"
#include "gl/extensions/arb_vertex_buffer_object.h"
#include "gl/framebuffer.h"
#include "gl/render/depth_test.h"
#include "gl/render/light.h"
#include "gl/render/lighting.h"
#include "gl/render/material.h"
#include "gl/render/pipeline.h"
#include "gl/render/renderer.h"
#include "gl/render/shadow_map.h"
#include "gl/scene/box_builder.h"
#include "gl/scene/camera.h"
#include "gl/scene/mesh.h"
#include "gl/vertex_format.h"
#include "gl/texture.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Orv::Testing::CallLog;
using Orv::Testing::thrown_text;
using ShadowMapState = Orv::Testing::GLTest;
using ShadowMapPicture = Orv::Testing::GLTest;

// Records tags and the frame calls; draws nothing.
class Recorder: public Renderable {
public:
    void setup_frame(Renderer &) override { ++setups; }
    void finish_frame() override { ++finishes; }
    void render(Renderer &, const Tag &tag) const override
    {
        tags.push_back(tag);
        GLint units = 0;
        glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
        top_unit.push_back(Texture::query_binding(units - 1));
    }

    int setups = 0;
    int finishes = 0;
    mutable std::vector<Tag> tags;
    // What the highest unit held at each render.
    mutable std::vector<const Texture *> top_unit;
};

Matrix::Vector3 apply(const Matrix &m, const Matrix::Vector3 &p)
{
    float out[4];
    for (int r = 0; r < 4; ++r)
        out[r] = m[r] * p.x + m[4 + r] * p.y + m[8 + r] * p.z + m[12 + r];
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

TEST_F(ShadowMapState, MatrixAgreesWithTheLightCamera)
{
    Recorder scene;
    Light light;
    light.set_position(1, 0, 1, 0);
    ShadowMap shadow(1024, scene, light);
    Renderer renderer;

    shadow.setup_frame(renderer);
    const auto origin = apply(shadow.get_shadow_matrix(), {0, 0, 0});
    EXPECT_NEAR(origin.x, 0.5, 1e-5);
    EXPECT_NEAR(origin.y, 0.5, 1e-5);
    EXPECT_NEAR(origin.z, 0.49609375, 1e-5);
    shadow.finish_frame();

    const Matrix::Vector3 centre(1, 2, -1);
    const float radius = 3;
    shadow.set_target(centre, radius);
    shadow.set_depth_bias(0);
    shadow.setup_frame(renderer);
    Camera camera;
    camera.set_object_matrix(light.get_matrix());
    camera.set_position(centre);
    camera.set_orthographic(2 * radius, 2 * radius);
    camera.set_depth_clip(-radius, radius);
    for (const Matrix::Vector3 &p: {Matrix::Vector3(1, 2, -1), Matrix::Vector3(2, 0, 0),
                                     Matrix::Vector3(-1, 3, 1.5f), Matrix::Vector3(0.5f, 1, -3)}) {
        const auto ndc = camera.project(p);
        const auto mapped = apply(shadow.get_shadow_matrix(), p);
        EXPECT_NEAR(mapped.x, ndc.x * 0.5 + 0.5, 1e-4);
        EXPECT_NEAR(mapped.y, ndc.y * 0.5 + 0.5, 1e-4);
        EXPECT_NEAR(mapped.z, ndc.z * 0.5 + 0.5, 1e-4);
    }
    shadow.finish_frame();
    renderer.end();
}

TEST_F(ShadowMapState, SettersRefuseAndKeepTheOldValues)
{
    Recorder scene;
    Light light;
    light.set_position(0, 0, 1, 0);
    ShadowMap shadow(512, scene, light);
    shadow.set_darkness(1.0f);
    shadow.set_darkness(0);
    shadow.set_depth_bias(0);
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { shadow.set_darkness(1.01f); }), "ShadowMap::set_darkness");
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { shadow.set_darkness(-0.1f); }), "ShadowMap::set_darkness");
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { shadow.set_depth_bias(-1); }), "ShadowMap::set_depth_bias");
    Renderer renderer;
    shadow.setup_frame(renderer);
    EXPECT_NEAR(apply(shadow.get_shadow_matrix(), {0, 0, 0}).z, 0.5, 1e-6) << "bias 0 kept";
    shadow.finish_frame();
    renderer.end();
}

TEST_F(ShadowMapState, OneDepthRenderPerFrameAndBindsOnlyWhenEnabled)
{
    Recorder scene;
    Light light;
    light.set_position(0, 0, 1, 0);
    ShadowMap shadow(512, scene, light);
    shadow.enable_for_pass("main");
    Pipeline a(64, 48), b(64, 48);
    a.add_pass("main", shadow);
    b.add_pass("other", shadow);

    Renderer renderer;
    CallLog log;
    a.setup_frame(renderer);
    b.setup_frame(renderer);
    EXPECT_EQ(log.count("glClear", GL_DEPTH_BUFFER_BIT), 1);
    EXPECT_EQ(scene.setups, 1);
    EXPECT_EQ(scene.tags, std::vector<Tag>{Tag("shadow")});
    EXPECT_EQ(Framebuffer::current(), &Framebuffer::system());
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));

    scene.top_unit.clear();
    b.render(renderer, Tag());
    a.render(renderer, Tag());
    EXPECT_EQ(scene.top_unit,
              (std::vector<const Texture *>{nullptr, &shadow.get_depth_texture()}));
    EXPECT_EQ(scene.tags, (std::vector<Tag>{Tag("shadow"), Tag("other"), Tag("main")}));
    EXPECT_EQ(Texture::query_binding(191), nullptr) << "unbound after the pass";
    a.finish_frame();
    b.finish_frame();
    EXPECT_EQ(scene.finishes, 2);
    scene.tags.clear();
    a.setup_frame(renderer);
    EXPECT_EQ(scene.tags, std::vector<Tag>{Tag("shadow")}) << "the next frame renders again";
    a.finish_frame();
    renderer.end();
}

// The unit quad at z = 0, drawn only in the pass of its tag.
class TaggedQuad: public Renderable {
public:
    TaggedQuad(const Program &program, const Mesh &mesh, const Tag &tag) : program(program), mesh(mesh), tag(tag) {}

    void render(Renderer &renderer, const Tag &pass) const override
    {
        if (pass != tag)
            return;
        renderer.push_state();
        renderer.set_shader_program(&program);
        mesh.draw(renderer);
        renderer.pop_state();
    }

    const Program &program;
    const Mesh &mesh;
    Tag tag;
};

// The depth map seen from above covers -1 to 1: the quad fills its middle
// half at depth 0.5 only when it draws in the "shadow" pass.
TEST_F(ShadowMapState, DepthMapHoldsOnlyTheShadowPass)
{
    Program program(Testing::white_vertex, Testing::white_fragment);
    Mesh mesh;
    Testing::load_mesh(mesh, Testing::quad_mesh);
    Light light;
    light.set_position(0, 0, 1, 0);
    for (const char *tag: {"shadow", "main"}) {
        TaggedQuad quad(program, mesh, tag);
        ShadowMap shadow(512, quad, light);
        Renderer renderer;
        shadow.setup_frame(renderer);
        shadow.finish_frame();
        renderer.end();
        std::vector<float> depth(512 * 512);
        glBindTexture(GL_TEXTURE_2D, shadow.get_depth_texture().get_id());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        const bool drawn = std::string(tag) == "shadow";
        EXPECT_NEAR(depth[256 * 512 + 256], drawn ? 0.5 : 1, 1e-3) << tag;
        EXPECT_NEAR(depth[200 * 512 + 300], drawn ? 0.5 : 1, 1e-3) << tag;
        EXPECT_NEAR(depth[20 * 512 + 20], 1, 1e-6) << tag;
    }
}

class Throwing: public Renderable {
public:
    void render(Renderer &, const Tag &) const override { throw std::runtime_error("depth"); }
};

TEST_F(ShadowMapState, ThrowingDepthRenderRestoresWhatItChanged)
{
    Throwing scene;
    Light light;
    light.set_position(0, 0, 1, 0);
    ShadowMap shadow(512, scene, light);
    Renderer renderer;
    EXPECT_EQ(thrown_text<std::runtime_error>([&] { shadow.setup_frame(renderer); }), "depth");
    EXPECT_EQ(Framebuffer::current(), &Framebuffer::system());
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    // The pushed state was popped: one state left, so end succeeds.
    EXPECT_NO_THROW(renderer.end());
    shadow.finish_frame();
}

// A floor whose top is z = 0 and a 2×2×2 box standing on it at the origin,
// drawn by "singlepass" with lighting and the shadow lookup, and plainly in
// the "shadow" pass.
class FloorAndBox: public Renderable {
public:
    FloorAndBox()
    {
        using V = BoxBuilder::Vector3;
        BoxBuilder(V(-6, -6, -1), V(12, 12, 1)).build(floor);
        BoxBuilder(V(-1, -1, 0), V(2, 2, 2)).build(box);
    }

    void render(Renderer &renderer, const Tag &tag) const override
    {
        renderer.push_state();
        renderer.set_material(&material);
        renderer.set_shader_program(tag == Tag("shadow") ? &depth : &lit);
        floor.draw(renderer);
        box.draw(renderer);
        renderer.pop_state();
    }

    Mesh floor{(NORMAL3, VERTEX3)};
    Mesh box{(NORMAL3, VERTEX3)};
    Program lit{Orv::Testing::singlepass_program(2 | 128)};
    Program depth{Orv::Testing::singlepass_program(0)};
    Material material;
};

// The picture's frame: the scene under the shadow map in the pass "main",
// the light (1, 0, 1, 0), seen from above at 8 pixels per unit with world
// x from -4.5 to 3.5 and y from -3 to 3 across the 64×48 window.
struct ShadowedFrame {
    FloorAndBox scene;
    Light light;
    Lighting lighting;
    ShadowMap shadow{1024, scene, light};
    Camera camera;
    Pipeline pipeline{64, 48};

    ShadowedFrame()
    {
        light.set_position(1, 0, 1, 0);
        lighting.attach(0, light);
        shadow.set_target(Matrix::Vector3(0, 0, 0), 5);
        shadow.set_darkness(0.7f);
        camera.set_orthographic(8, 6);
        camera.set_position(Matrix::Vector3(-0.5f, 0, 10));
        camera.set_depth_clip(1, 20);
        pipeline.set_camera(&camera);
    }

    Pipeline::Pass &add_pass(const Tag &tag, Renderable &renderable)
    {
        Pipeline::Pass &pass = pipeline.add_pass(tag, renderable);
        pass.set_lighting(&lighting);
        pass.set_depth_test(&DepthTest::lequal());
        return pass;
    }

    void draw()
    {
        Framebuffer::system().bind();
        Framebuffer::system().clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        pipeline.render_frame();
    }
};

// Red of the window pixel over world (x, y).
int red_at(float x, float y)
{
    std::array<unsigned char, 4> rgba{};
    glReadPixels(static_cast<int>((x + 4.5f) * 8), static_cast<int>((y + 3) * 8), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    return rgba[0];
}

// The box's shadow falls on the floor from x = -3 to -1; the light meets
// the floor at 45 degrees everywhere.
TEST_F(ShadowMapPicture, FloorAndBox)
{
    ShadowedFrame frame;
    frame.shadow.enable_for_pass("main");
    frame.add_pass("main", frame.shadow);
    frame.draw();
    const double cosine = std::sqrt(0.5);
    const int open = static_cast<int>(std::lround((0.04 + 0.8 * cosine) * 255));
    const int shadowed = static_cast<int>(std::lround((0.04 + 0.3 * 0.8 * cosine) * 255));
    EXPECT_EQ(open, 154);
    EXPECT_EQ(shadowed, 53);
    for (const auto &[x, y]: {std::pair(-2.0f, 0.0f), std::pair(-2.5f, 0.5f), std::pair(-1.5f, -0.5f)})
        EXPECT_NEAR(red_at(x, y), shadowed, 3) << "in the shadow at " << x << ", " << y;
    for (const auto &[x, y]: {std::pair(2.5f, 0.0f), std::pair(-2.0f, 2.5f), std::pair(-4.0f, -2.0f)})
        EXPECT_NEAR(red_at(x, y), open, 3) << "in the open at " << x << ", " << y;
    EXPECT_NEAR(red_at(0, 0), open, 3) << "the box's top";
}

// Texture-unit choices and uniform and buffer uploads, in order.
void watch_binds_and_data(CallLog &log)
{
    Testing::watch_uploads(log);
    ORV_GL_WATCH(log, glActiveTexture);
    ORV_GL_WATCH(log, glBindTextureUnit);
    Orv::Testing::watch_buffer_uploads(log);
    ORV_GL_WATCH(log, glBindBufferRange);
    ORV_GL_WATCH(log, glBindBufferBase);
}

// In a pass it is not enabled for, the effect draws the scene exactly as
// the scene alone does: the same calls, nothing on unit 191 and no data of
// its own. In an enabled pass the same watch sees unit 191.
TEST_F(ShadowMapState, DisabledTagDrawsAsIfTheEffectWereAbsent)
{
    ShadowedFrame frame;
    frame.shadow.enable_for_pass("main");
    frame.add_pass("main", frame.shadow);
    frame.draw();

    struct Drawn {
        std::vector<std::string> calls;
        int on_191 = 0;
    };
    const auto draw = [&](const Renderable &renderable, const Tag &tag) {
        CallLog log;
        watch_binds_and_data(log);
        Renderer renderer(&frame.camera);
        renderer.set_lighting(&frame.lighting);
        renderer.render(renderable, tag);
        renderer.end();
        EXPECT_EQ(Texture::query_binding(191), nullptr);
        // Each renderer streams its data through a buffer of its own: buffer
        // names are numbered by first use.
        std::vector<long long> buffers;
        Drawn drawn;
        for (auto call: log.calls()) {
            const int buffer_arg = call.name == "glBindBufferRange"               ? 2
                                   : call.name.rfind("glNamedBuffer", 0) == 0 ? 0
                                                                              : -1;
            if (buffer_arg >= 0) {
                long long &buffer = call.args[buffer_arg].integer;
                auto found = std::find(buffers.begin(), buffers.end(), buffer);
                if (found == buffers.end())
                    found = buffers.insert(found, buffer);
                buffer = found - buffers.begin();
            }
            drawn.calls.push_back(call.text());
        }
        drawn.on_191 = log.count("glActiveTexture", GL_TEXTURE0 + 191) + log.count("glBindTextureUnit", 191u);
        return drawn;
    };
    draw(frame.scene, "other");
    const Drawn bare = draw(frame.scene, "other");
    const Drawn disabled = draw(frame.shadow, "other");
    EXPECT_FALSE(bare.calls.empty());
    EXPECT_EQ(disabled.calls, bare.calls);
    EXPECT_EQ(disabled.on_191, 0);
    EXPECT_GT(draw(frame.shadow, "main").on_191, 0);
}

} // namespace
} // namespace Orv::GL
