// The shadow map on a real context: its matrix against the light camera's
// own projection, its setters, and its depth render and binds in the call
// log.

#include "renderer_testing.h"

#include "gl/framebuffer.h"
#include "gl/render/light.h"
#include "gl/render/pipeline.h"
#include "gl/render/renderer.h"
#include "gl/render/shadow_map.h"
#include "gl/scene/camera.h"
#include "gl/scene/mesh.h"
#include "gl/texture.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Orv::Testing::CallLog;
using Orv::Testing::thrown_text;
using ShadowMapState = Orv::Testing::GLTest;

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

const char *const depth_vertex = R"(#version 330
layout(location = 0) in vec4 vertex;
uniform mat4 projection_matrix;
uniform mat4 eye_obj_matrix;
void main() { gl_Position = projection_matrix * eye_obj_matrix * vertex; }
)";

const char *const depth_fragment = R"(#version 330
out vec4 frag_color;
void main() { frag_color = vec4(1.0); }
)";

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
    Program program(depth_vertex, depth_fragment);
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

} // namespace
} // namespace Orv::GL
