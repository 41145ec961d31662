// Meshes drawn through the renderer into a render target: where a quad
// lands, face culling by winding, a lit picture, and instanced draws.

#include "gl_harness.h"
#include "../../render/gl/renderer_testing.h"

#include "gl/extensions/arb_draw_instanced.h"
#include "gl/framebuffer.h"
#include "gl/programs/program_data.h"
#include "gl/render/light.h"
#include "gl/render/lighting.h"
#include "gl/render/material.h"
#include "gl/render/renderer.h"
#include "gl/render_target.h"
#include "gl/scene/camera.h"
#include "gl/scene/mesh.h"
#include "gl/vertex_setup.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace Orv::GL {
namespace {

using Orv::Testing::CallLog;
using MeshRendering = Orv::Testing::GLTest;

// A 64×64 target bound and cleared to black, seen by a camera at (0, 0, 3).
struct Picture {
    RenderTarget target{64, 64, (RENDER_COLOR, RGB)};
    Camera camera;

    Picture()
    {
        camera.set_position({0, 0, 3});
        camera.set_aspect_ratio(1);
        target.get_framebuffer().bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ~Picture() { Framebuffer::unbind(); }

    // 0xRRGGBB of the target, bottom row first.
    static unsigned pixel(int x, int y)
    {
        unsigned char rgba[4] = {};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return unsigned(rgba[0]) << 16 | unsigned(rgba[1]) << 8 | rgba[2];
    }

    // Window coordinates of a point at z = 0.
    Camera::Vector2 window(float x, float y) const
    {
        const Camera::Vector3 ndc = camera.project(Camera::Vector3(x, y, 0));
        return Camera::Vector2((ndc.x + 1) * 32, (ndc.y + 1) * 32);
    }
};

// Draws with the plain program in white, or without a program.
void draw_white(Renderer &renderer, const Mesh &mesh, const Program *program)
{
    static const ProgramData white = [] {
        ProgramData d;
        d.uniform("a", 1.0f);
        d.uniform("b", 1.0f);
        return d;
    }();
    renderer.set_shader_program(program, &white);
    mesh.draw(renderer);
}

// An off-centre rectangle: a pixel just inside and one just outside each
// edge, as the camera projects the corners.
void expect_quad_where_projected(bool with_program)
{
    Picture picture;
    Mesh quad;
    Testing::load_mesh(quad, R"(
vertices VERTEX3 NORMAL3
{
    normal 0 0 1;
    vertex -0.6 -0.2 0;
    vertex 0.3 -0.2 0;
    vertex 0.3 0.7 0;
    vertex -0.6 0.7 0;
};
batch TRIANGLE_FAN { indices 0 1 2 3; };
)");
    std::unique_ptr<Program> program;
    if (with_program)
        program = std::make_unique<Program>(Testing::plain_vertex, Testing::plain_fragment);
    {
        Renderer renderer(&picture.camera);
        draw_white(renderer, quad, program.get());
    }
    const auto low = picture.window(-0.6f, -0.2f);
    const auto high = picture.window(0.3f, 0.7f);
    const int left = int(low.x), right = int(high.x), bottom = int(low.y), top = int(high.y);
    const int mid_x = (left + right) / 2, mid_y = (bottom + top) / 2;
    struct Probe {
        int x, y;
        bool lit;
    };
    const Probe probes[] = {
        {left + 1, mid_y, true},   {left - 1, mid_y, false}, {right - 1, mid_y, true}, {right + 1, mid_y, false},
        {mid_x, bottom + 1, true}, {mid_x, bottom - 1, false}, {mid_x, top - 1, true}, {mid_x, top + 1, false},
    };
    for (const Probe &p: probes)
        EXPECT_EQ(Picture::pixel(p.x, p.y), p.lit ? 0xffffffu : 0u) << p.x << ", " << p.y;
}

TEST_F(MeshRendering, LandsWhereProjected)
{
    expect_quad_where_projected(true);
}

TEST_F(MeshRendering, LandsWhereProjectedWithoutProgram)
{
    expect_quad_where_projected(false);
}

TEST_F(MeshRendering, WindingCullsBackFaces)
{
    Picture picture;
    Program program(Testing::plain_vertex, Testing::plain_fragment);
    // Seen from +Z, the left triangle turns clockwise, the right one not.
    Mesh mesh;
    Testing::load_mesh(mesh, R"(
vertices NORMAL3 VERTEX3
{
    normal 0 0 1;
    vertex -0.8 -0.4 0; vertex -0.8 0.4 0; vertex -0.2 0 0;
    vertex 0.2 -0.4 0; vertex 0.8 0 0; vertex 0.2 0.4 0;
};
batch TRIANGLES { indices 0 1 2 3 4 5; };
winding CLOCKWISE;
)");
    const auto left = picture.window(-0.6f, 0), right = picture.window(0.4f, 0);
    Renderer renderer(&picture.camera);
    draw_white(renderer, mesh, &program);
    EXPECT_EQ(Picture::pixel(int(left.x), int(left.y)), 0xffffffu);
    EXPECT_EQ(Picture::pixel(int(right.x), int(right.y)), 0u);

    glClear(GL_COLOR_BUFFER_BIT);
    renderer.set_reverse_winding(true);
    mesh.draw(renderer);
    EXPECT_EQ(Picture::pixel(int(left.x), int(left.y)), 0u);
    EXPECT_EQ(Picture::pixel(int(right.x), int(right.y)), 0xffffffu);
}

// A default material under one white directional light from 30° above
// the view axis: ambient 0.2 × 0.2 and diffuse 0.8 × cos 60°, 0.44.
void expect_lit_picture(const Program *program)
{
    Picture picture;
    Mesh quad;
    Testing::load_mesh(quad, Testing::quad_mesh);
    Material material;
    Light light;
    light.set_position(0, 0.8660254f, 0.5f, 0);
    Lighting lighting;
    lighting.attach(0, light);
    {
        Renderer renderer(&picture.camera);
        renderer.set_material(&material);
        renderer.set_lighting(&lighting);
        renderer.set_shader_program(program);
        quad.draw(renderer);
    }
    const unsigned p = Picture::pixel(32, 32);
    for (unsigned shift: {16u, 8u, 0u})
        EXPECT_NEAR(double((p >> shift) & 0xff), 112, 2) << shift;
}

TEST_F(MeshRendering, LitByTheStandardProgram)
{
    ProgramBuilder::StandardFeatures features;
    features.material = true;
    features.lighting = true;
    const Program program(features);
    expect_lit_picture(&program);
}

TEST_F(MeshRendering, LitByTheFixedFunctionPath)
{
    expect_lit_picture(nullptr);
}

TEST_F(MeshRendering, InstancedThroughASetupOfItsVertices)
{
    Picture picture;
    Program program(Testing::plain_vertex, Testing::plain_fragment);
    Mesh quad, other;
    Testing::load_mesh(quad, Testing::quad_mesh);
    Testing::load_mesh(other, Testing::quad_mesh);
    Renderer renderer(&picture.camera);
    draw_white(renderer, quad, &program);

    VertexSetup foreign;
    foreign.set_vertex_array(other.get_vertices());
    EXPECT_EQ(Orv::Testing::thrown_text<std::invalid_argument>([&] { quad.draw_instanced(renderer, foreign, 2); }),
              "Mesh::draw_instanced");

    // The setup is bound in place of the mesh drawn before in the state.
    VertexSetup own;
    own.set_vertex_array(quad.get_vertices());
    own.set_index_buffer(*quad.get_index_buffer());
    CallLog log;
    ORV_GL_WATCH(log, glDrawElementsInstanced);
    quad.draw_instanced(renderer, own, 3);
    EXPECT_EQ(log.count("glDrawElementsInstanced", GLenum(GL_TRIANGLES), 6), 1) << log.text();
    GLint bound = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), own.get_id());
    EXPECT_EQ(Picture::pixel(32, 32), 0xffffffu);
}

} // namespace
} // namespace Orv::GL
