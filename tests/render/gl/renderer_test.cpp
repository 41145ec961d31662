// The renderer on a real context: the standard data read back from the
// program, uploads and binds counted in the call log, the legacy path's
// fixed-function state, and what end leaves bound.

#include "renderer_testing.h"

#include "core/matrix.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_multitexture.h"
#include "gl/extensions/arb_vertex_array_object.h"
#include "gl/extensions/arb_vertex_buffer_object.h"
#include "gl/extensions/ext_draw_range_elements.h"
#include "gl/matrix_stack.h"
#include "gl/programs/program_data.h"
#include "gl/color.h"
#include "gl/render/effect.h"
#include "gl/render/light.h"
#include "gl/render/lighting.h"
#include "gl/render/material.h"
#include "gl/render/renderer.h"
#include "gl/render/winding_test.h"
#include "gl/scene/camera.h"
#include "gl/texture2d.h"
#include "gl/texunit.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Orv::GL {
namespace {

using Orv::Testing::CallLog;
using Orv::Testing::thrown_text;
using RendererState = Orv::Testing::GLTest;
using RendererUploads = Orv::Testing::GLTest;
using RendererLegacy = Orv::Testing::GLTest;

// The plain program and the quad, made once a context is current.
struct Fixture {
    // The plain program declares the standard matrices, so their uploads can be counted and read
    // back.
    Program program{Testing::plain_vertex, Testing::plain_fragment};
    Mesh quad;
    Camera camera;

    // The camera sits 3 units along z with a square aspect ratio.
    Fixture()
    {
        Testing::load_mesh(quad, Testing::quad_mesh);
        camera.set_position({0, 0, 3});
        camera.set_aspect_ratio(1);
    }
};

// Returns data holding a single float uniform.
ProgramData data_of(const std::string &name, float value)
{
    ProgramData data;
    data.uniform(name, value);
    return data;
}

// Compares all 16 elements within 1e-5 and names the element that differs.
void expect_matrix(const Matrix &actual, const Matrix &expected, const char *what)
{
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5) << what << " element " << i;
}

TEST_F(RendererState, NewRendererHasIdentityAndNoFlags)
{
    Fixture f;
    {
        // With the program bound already and no flag set, nothing uploads.
        Renderer renderer(nullptr);
        // The program is bound through GL before the renderer is told about it.
        f.program.bind();
        renderer.set_shader_program(&f.program);
        CallLog log;
        Testing::watch_uploads(log);
        f.quad.draw(renderer);
        // Although the program declares the standard matrices, a fresh renderer uploads none of
        // them.
        EXPECT_EQ(Testing::all_uploads(log), 0);
        // end unbinds the program, which the second renderer relies on.
        renderer.end();
    }
    // end unbound the program: binding it again counts as a change.
    Renderer renderer(nullptr);
    renderer.set_shader_program(&f.program);
    CallLog log;
    Testing::watch_uploads(log);
    f.quad.draw(renderer);
    // The projection goes exactly once for the draw.
    EXPECT_EQ(Testing::uploads(log, f.program, "projection_matrix"), 1);
    // With a null camera, both projection and eye_world are the identity.
    expect_matrix(Testing::uniform_matrix(f.program, "projection_matrix"), Matrix(), "projection");
    expect_matrix(Testing::uniform_matrix(f.program, "eye_world_matrix"), Matrix(), "eye_world");
    // No transform either: the vertices are placed as given.
    expect_matrix(Testing::uniform_matrix(f.program, "eye_obj_matrix"), Matrix(), "eye_obj");
}

TEST_F(RendererState, CameraAndObjectMatrices)
{
    Fixture f;
    Renderer renderer(nullptr);
    renderer.set_shader_program(&f.program);
    // set_camera replaces the model-view with the view matrix, so this earlier translation is
    // discarded, as the next two checks show.
    renderer.transform(Matrix::translation(5, 0, 0));
    renderer.set_camera(f.camera);
    EXPECT_EQ(renderer.get_camera(), &f.camera);
    EXPECT_EQ(renderer.get_matrix(), f.camera.get_view_matrix());
    f.quad.draw(renderer);
    // The model part is the identity, so eye_obj equals the view matrix.
    expect_matrix(Testing::uniform_matrix(f.program, "eye_obj_matrix"), f.camera.get_view_matrix(), "eye_obj");
    expect_matrix(Testing::uniform_matrix(f.program, "eye_world_matrix"), f.camera.get_view_matrix(), "eye_world");
    expect_matrix(Testing::uniform_matrix(f.program, "projection_matrix"), f.camera.get_projection_matrix(),
                  "projection");

    // The normal matrix is the transpose of the inverse of the upper 3×3.
    Matrix m = Matrix::translation(1, 2, 3);
    // The upper 3 by 3 becomes diag(2, 4, 0.5). Its inverse transpose is diag(0.5, 0.25, 2), and
    // the translation plays no part.
    m.scale({2, 4, 0.5f});
    renderer.set_matrix(m);
    f.quad.draw(renderer);
    // Nine values come back in column-major order.
    const std::vector<float> normal = Testing::uniform_values(f.program, "eye_obj_normal_matrix", 9);
    const std::vector<float> expected{0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 2};
    for (unsigned i = 0; i < 9; ++i)
        EXPECT_NEAR(normal[i], expected[i], 1e-6) << i;
    // A rotation keeps its normals: its normal matrix is itself.
    const Matrix turn = Matrix::rotation(0.5f, {1, 2, 3});
    renderer.set_matrix(turn);
    f.quad.draw(renderer);
    const std::vector<float> turned = Testing::uniform_values(f.program, "eye_obj_normal_matrix", 9);
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned r = 0; r < 3; ++r)
            EXPECT_NEAR(turned[c * 3 + r], turn[c * 4 + r], 1e-5) << c << r;

    // A singular model-view fails the draw and is tried again at the next.
    renderer.set_matrix(Matrix::scaling({1, 0, 1}));
    EXPECT_THROW(f.quad.draw(renderer), LinAl::not_invertible);
    renderer.set_matrix(Matrix());
    CallLog log;
    Testing::watch_uploads(log);
    // After the failure both matrices are still pending and go exactly once with the identity.
    f.quad.draw(renderer);
    EXPECT_EQ(Testing::uploads(log, f.program, "eye_obj_matrix"), 1);
    EXPECT_EQ(Testing::uploads(log, f.program, "eye_obj_normal_matrix"), 1);
    expect_matrix(Testing::uniform_matrix(f.program, "eye_obj_matrix"), Matrix(), "eye_obj after recovery");
}

TEST_F(RendererState, StackUnitsAndErrors)
{
    Renderer renderer(nullptr);
    const unsigned n = TexUnit::get_n_units();
    renderer.push_state();
    // Effect texture units are handed out from the top down: n-1, then n-2.
    EXPECT_EQ(renderer.reserve_effect_texture_unit(), n - 1);
    EXPECT_EQ(renderer.reserve_effect_texture_unit(), n - 2);
    renderer.set_object_lod(2);
    EXPECT_EQ(renderer.get_object_lod(), 2u);
    // Popping restores the lod of 0 and frees the reserved units, so the next reservation is n-1
    // again.
    renderer.pop_state();
    EXPECT_EQ(renderer.get_object_lod(), 0u);
    EXPECT_EQ(renderer.reserve_effect_texture_unit(), n - 1);

    // Popping more states than were pushed throws stack_underflow.
    EXPECT_EQ(thrown_text<stack_underflow>([&] { renderer.pop_state(); }), "Renderer::pop_state");

    // end refuses to drop a state and resets nothing.
    const Matrix moved = Matrix::translation(1, 0, 0);
    renderer.push_state();
    renderer.set_matrix(moved);
    // end refuses while a pushed state remains, and the matrix stays as set.
    EXPECT_EQ(thrown_text<invalid_operation>([&] { renderer.end(); }), "Renderer::end");
    EXPECT_EQ(renderer.get_matrix(), moved);
    renderer.pop_state();
    renderer.end();
    // After a balanced pop, end resets the matrix to the identity.
    EXPECT_EQ(renderer.get_matrix(), Matrix());
}

// Counts what is asked of it and reports a placement, a sphere and a key.
struct Probe: Renderable {
    // These are mutable because render is const.
    mutable int renders = 0;
    mutable Tag last;
    int setups = 0;
    int finishes = 0;
    Matrix matrix = Matrix::translation(1, 2, 3);
    Geometry::BoundingSphere<float, 3> sphere{{0, 0, 0}, 2};

    // Uses its own address as the instance key.
    const void *get_instance_key() const override { return this; }
    const Matrix *get_matrix() const override { return &matrix; }
    const Geometry::BoundingSphere<float, 3> *get_bounding_sphere() const override { return &sphere; }
    void setup_frame(Renderer &) override { ++setups; }
    void finish_frame() override { ++finishes; }
    void render(Renderer &, const Tag &tag) const override
    {
        ++renders;
        last = tag;
    }
};

// Its own work is a count and a reserved unit around the wrapped drawing.
struct CountingEffect: Effect {
    mutable int own = 0;

    explicit CountingEffect(Renderable &r) : Effect(r) {}

    void render(Renderer &renderer, const Tag &tag) const override
    {
        // In passes the effect is not enabled for, the wrapped renderable is drawn with no work of
        // the effect's own.
        if (!enabled_passes.count(tag)) {
            renderer.render(renderable, tag);
            return;
        }
        ++own;
        renderer.push_state();
        // The reserved unit is freed again by the pop_state below.
        renderer.reserve_effect_texture_unit();
        renderer.render(renderable, tag);
        renderer.pop_state();
    }
};

struct Bare: Renderable {
    void render(Renderer &, const Tag &) const override {}
};

TEST_F(RendererState, ExclusionAndEffects)
{
    Renderer renderer(nullptr);
    Probe probe;
    CountingEffect effect(probe);

    // A fresh effect does its own work only for the empty tag, so two renders count one.
    renderer.render(effect, Tag());
    renderer.render(effect, "shadow");
    EXPECT_EQ(effect.own, 1);
    EXPECT_EQ(probe.renders, 2);
    EXPECT_EQ(probe.last, Tag("shadow"));

    // Excluded, the wrapped renderable is skipped in every pass.
    renderer.exclude(probe);
    renderer.render(effect, "shadow");
    renderer.render(effect, Tag());
    EXPECT_EQ(effect.own, 2);
    EXPECT_EQ(probe.renders, 2);
    // After include, the probe draws again under any tag.
    renderer.include(probe);
    renderer.render(probe, "x");
    EXPECT_EQ(probe.renders, 3);
    // A failed end keeps the set; a good one clears it.
    renderer.exclude(probe);
    renderer.push_state();
    EXPECT_THROW(renderer.end(), invalid_operation);
    renderer.render(probe, "x");
    EXPECT_EQ(probe.renders, 3);
    renderer.pop_state();
    renderer.end();
    renderer.render(probe, "x");
    EXPECT_EQ(probe.renders, 4);

    // Now "shadow" is enabled and the empty tag is not: own goes from 2 to 3, and the probe is
    // drawn twice, from 4 to 6.
    effect.enable_for_pass("shadow");
    effect.disable_for_pass(Tag());
    renderer.render(effect, "shadow");
    renderer.render(effect, Tag());
    EXPECT_EQ(effect.own, 3);
    EXPECT_EQ(probe.renders, 6);

    // The effect has no instance key of its own but passes on the wrapped matrix, bounding sphere
    // and frame calls.
    EXPECT_EQ(effect.get_instance_key(), nullptr);
    EXPECT_EQ(effect.get_matrix(), &probe.matrix);
    EXPECT_EQ(effect.get_bounding_sphere(), &probe.sphere);
    effect.setup_frame(renderer);
    effect.finish_frame();
    EXPECT_EQ(probe.setups, 1);
    EXPECT_EQ(probe.finishes, 1);

    // A renderable that overrides nothing reports null for all three.
    Bare bare;
    EXPECT_EQ(bare.get_instance_key(), nullptr);
    EXPECT_EQ(bare.get_matrix(), nullptr);
    EXPECT_EQ(bare.get_bounding_sphere(), nullptr);
}

TEST_F(RendererUploads, SameDataAtTheSameDepthUploadsOnce)
{
    Fixture f;
    Renderer renderer(&f.camera);
    renderer.set_shader_program(&f.program);
    const ProgramData d = data_of("a", 0.25f);
    CallLog log;
    Testing::watch_uploads(log);
    ORV_GL_WATCH(log, glDrawRangeElements);
    // Each object pushes, moves and adds the same data at the same depth. The data goes once,
    // while the moved model-view goes all 100 times.
    for (int i = 0; i < 100; ++i) {
        renderer.push_state();
        renderer.transform(Matrix::translation(0.01f * float(i), 0, 0));
        renderer.add_shader_data(d);
        f.quad.draw(renderer);
        renderer.pop_state();
    }
    // One upload for the same data at the same depth.
    EXPECT_EQ(Testing::uploads(log, f.program, "a"), 1);
    EXPECT_EQ(Testing::uploads(log, f.program, "eye_obj_matrix"), 100);
    EXPECT_EQ(log.count("glDrawRangeElements") + log.count("glDrawElements"), 100);
    // The program holds the value from that single upload.
    EXPECT_FLOAT_EQ(Testing::uniform_values(f.program, "a", 1)[0], 0.25f);
}

TEST_F(RendererUploads, ReplacedAndPoppedEntries)
{
    Fixture f;
    Renderer renderer(&f.camera);
    renderer.set_shader_program(&f.program);
    const ProgramData d1 = data_of("a", 1), d2 = data_of("b", 2), d3 = data_of("a", 3);
    // d1 is the entry at depth 0 and d2 the entry at depth 1.
    renderer.push_state();
    renderer.add_shader_data(d1);
    renderer.push_state();
    renderer.add_shader_data(d2);
    f.quad.draw(renderer);
    EXPECT_EQ(Testing::uniform_values(f.program, "b", 1)[0], 2);

    // Back to one entry: it is applied again, the popped one is not and
    // its value stays in the program.
    renderer.pop_state();
    CallLog log;
    Testing::watch_uploads(log);
    f.quad.draw(renderer);
    EXPECT_EQ(Testing::uploads(log, f.program, "a"), 1);
    EXPECT_EQ(Testing::uploads(log, f.program, "b"), 0);
    EXPECT_EQ(Testing::uniform_values(f.program, "b", 1)[0], 2);

    // Another object at depth 0 replaces d1 and drops d2 above it, so d2
    // comes back as a new entry.
    renderer.pop_state();
    renderer.push_state();
    // d3 takes the place of d1 at depth 0. It uploads "a" as 3 and sends nothing for "b".
    renderer.add_shader_data(d3);
    log.clear();
    f.quad.draw(renderer);
    EXPECT_EQ(Testing::uploads(log, f.program, "a"), 1);
    EXPECT_EQ(Testing::uploads(log, f.program, "b"), 0);
    EXPECT_EQ(Testing::uniform_values(f.program, "a", 1)[0], 3);
    renderer.push_state();
    renderer.add_shader_data(d2);
    log.clear();
    f.quad.draw(renderer);
    // d2 added again is a new entry, so it uploads once more.
    EXPECT_EQ(Testing::uploads(log, f.program, "b"), 1);

    // Popped entries trimmed away are not applied again.
    renderer.pop_state();
    // After the trim, d3 is unchanged at depth 0 and uploads nothing. The model-view goes once.
    renderer.trim_shader_data();
    log.clear();
    f.quad.draw(renderer);
    EXPECT_EQ(Testing::uploads(log, f.program, "a"), 0);
    EXPECT_EQ(Testing::uploads(log, f.program, "eye_obj_matrix"), 1);
}

TEST_F(RendererUploads, NothingChangedMakesOnlyTheDraw)
{
    Fixture f;
    Renderer renderer(&f.camera);
    const ProgramData d = data_of("a", 0.5f);
    // The data given with the program is uploaded on the first draw, which leaves nothing pending.
    renderer.set_shader_program(&f.program, &d);
    f.quad.draw(renderer);
    CallLog log;
    Testing::watch_uploads(log);
    ORV_GL_WATCH(log, glUseProgram);
    ORV_GL_WATCH(log, glBindVertexArray);
    ORV_GL_WATCH(log, glBindBuffer);
    ORV_GL_WATCH(log, glActiveTexture);
    ORV_GL_WATCH(log, glDrawRangeElements);
    renderer.trim_shader_data();
    f.quad.draw(renderer);
    // With nothing changed, the only call is the draw. The program, vertex array, buffers and
    // texture unit are not bound again.
    ASSERT_EQ(log.calls().size(), 1u) << log.text();
    // Either draw entry point counts.
    EXPECT_TRUE(log.count("glDrawRangeElements") + log.count("glDrawElements") == 1) << log.text();
}

// The plain program with a material colour.
const char *const material_vertex = R"(#version 330
layout(location = 0) in vec4 vertex;
struct Material { vec4 diffuse; };
uniform Material material;
uniform mat4 projection_matrix;
uniform mat4 eye_world_matrix;
uniform mat4 eye_obj_matrix;
uniform float a;
out vec4 color;
void main()
{
    color = material.diffuse * a * eye_world_matrix[0][0];
    gl_Position = projection_matrix * eye_obj_matrix * vertex;
}
)";

TEST_F(RendererUploads, MaterialThenStandardThenStack)
{
    Fixture f;
    Program program(material_vertex, Testing::plain_fragment);
    Renderer renderer(&f.camera);
    Material material;
    material.set_diffuse(Color(0.5f, 0.5f, 0.5f, 1));
    ProgramData over;
    const Matrix replaced = Matrix::translation(4, 5, 6);
    // Both this uniform and material.diffuse are also set by the renderer itself. The data given
    // with the program must override them.
    over.uniform("eye_world_matrix", replaced);
    over.uniform("material.diffuse", Color(0.25f, 0.25f, 0.25f, 1));
    over.uniform("a", 1.0f);
    renderer.set_material(&material);
    renderer.set_shader_program(&program, &over);
    CallLog log;
    Testing::watch_uploads(log);
    f.quad.draw(renderer);
    // Later uploads win.
    expect_matrix(Testing::uniform_matrix(program, "eye_world_matrix"), replaced, "eye_world");
    EXPECT_FLOAT_EQ(Testing::uniform_values(program, "material.diffuse", 4)[0], 0.25f);

    struct Upload {
        const char *entry_point;
        const char *name;
        int at = -1;
    };
    // Expected order: material first, then the standard matrices, then the program's data. Each
    // upload is found as the first call to its entry point whose first argument is the uniform's
    // location.
    Upload order[] = {{"glUniform4fv", "material.diffuse"},
                      {"glUniformMatrix4fv", "projection_matrix"},
                      {"glUniform1fv", "a"}};
    for (Upload &u: order) {
        const int location = program.get_uniform_location(u.name);
        for (int i = 0; i < int(log.calls().size()); ++i)
            if (log.calls()[i].name == u.entry_point && log.calls()[i].args[0].integer == location) {
                u.at = i;
                break;
            }
        EXPECT_GE(u.at, 0) << u.name;
    }
    EXPECT_LT(order[0].at, order[1].at) << log.text();
    EXPECT_LT(order[1].at, order[2].at) << log.text();

    // The material's data goes again only when it or the program changes.
    log.clear();
    // Moving the object does not resend the material. Setting the same material again does, once.
    renderer.transform(Matrix::translation(0, 0, 1));
    f.quad.draw(renderer);
    EXPECT_EQ(Testing::uploads(log, program, "material.diffuse"), 0);
    renderer.set_material(&material);
    f.quad.draw(renderer);
    EXPECT_EQ(Testing::uploads(log, program, "material.diffuse"), 1);
}

TEST_F(RendererState, EndLeavesNothingBound)
{
    Fixture f;
    Texture2D texture;
    texture.storage(RGB8, 1, 1, 1);
    {
        Renderer renderer(&f.camera);
        renderer.set_shader_program(&f.program);
        renderer.set_texture(&texture);
        // The winding test makes the draw enable face culling.
        f.quad.set_winding(&WindingTest::counterclockwise());
        f.quad.draw(renderer);
        GLint value = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &value);
        EXPECT_NE(value, 0);
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        // Destroyed with states left: they are dropped and it ends.
        renderer.push_state();
        renderer.push_state();
    }
    struct Case {
        GLenum query;
        const char *name;
    };
    const Case cases[] = {{GL_CURRENT_PROGRAM, "program"},
                          {GL_VERTEX_ARRAY_BINDING, "vertex array"},
                          {GL_ELEMENT_ARRAY_BUFFER_BINDING, "element buffer"},
                          {GL_TEXTURE_BINDING_2D, "unit 0"}};
    // Unit 0 is made active so that the 2D binding query reads that unit.
    glActiveTexture(GL_TEXTURE0);
    for (const Case &c: cases) {
        GLint value = -1;
        glGetIntegerv(c.query, &value);
        EXPECT_EQ(value, 0) << c.name;
    }
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

// Reads the fixed-function matrices, so it takes the legacy path.
const char *const builtin_vertex = R"(#version 120
uniform float a;
uniform mat4 eye_obj_matrix;
void main()
{
    gl_FrontColor = vec4(a, eye_obj_matrix[0][0], 1.0, 1.0);
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
)";
// Passes the fixed-function colour through, so the vertex stage decides the output.
const char *const builtin_fragment = "#version 120\nvoid main() { gl_FragColor = gl_Color; }\n";

TEST_F(RendererLegacy, MaterialsAndMatrices)
{
    Fixture f;
    // The caller's matrices, which end gives back.
    const Matrix caller_modelview = Matrix::translation(7, 0, 0);
    const Matrix caller_projection = Matrix::scaling({2, 2, 1});
    // The caller's fixed-function matrices are set before any renderer exists. end must give them
    // back.
    MatrixStack::modelview() = caller_modelview;
    MatrixStack::projection() = caller_projection;
    Material material;
    material.set_diffuse(Color(1, 0.5f, 0.25f, 1));
    {
        Renderer renderer(&f.camera);
        CallLog log;
        // No material and none bound: the fixed-function one is left alone.
        f.quad.draw(renderer);
        EXPECT_EQ(log.count("glMaterialfv") + log.count("glMaterialf"), 0);
        // On the legacy path the draw loads the view and projection into the fixed-function
        // stacks.
        expect_matrix(Orv::Testing::read_matrix(GL_MODELVIEW_MATRIX), f.camera.get_view_matrix(), "modelview");
        expect_matrix(Orv::Testing::read_matrix(GL_PROJECTION_MATRIX), f.camera.get_projection_matrix(), "projection");

        renderer.set_material(&material);
        log.clear();
        f.quad.draw(renderer);
        // Setting the material sends four vector parameters and one scalar parameter to both
        // faces.
        EXPECT_EQ(log.count("glMaterialfv", GLenum(GL_FRONT_AND_BACK)), 4);
        EXPECT_EQ(log.count("glMaterialf", GLenum(GL_FRONT_AND_BACK)), 1);
        float diffuse[4] = {};
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
        // The front face reads back the diffuse green of 0.5.
        EXPECT_FLOAT_EQ(diffuse[1], 0.5f);

        // Dropping it restores the default once.
        renderer.set_material(nullptr);
        log.clear();
        f.quad.draw(renderer);
        f.quad.draw(renderer);
        // Dropping the material sends the default's four vectors for the first draw only, not for
        // the second.
        EXPECT_EQ(log.count("glMaterialfv"), 4);

        Matrix moved = f.camera.get_view_matrix();
        // moved is the view matrix times translation(0, 1, 0), since transform composes on the
        // object side.
        moved.translate({0, 1, 0});
        renderer.transform(Matrix::translation(0, 1, 0));
        f.quad.draw(renderer);
        expect_matrix(Orv::Testing::read_matrix(GL_MODELVIEW_MATRIX), moved, "moved modelview");
        renderer.end();
        expect_matrix(Orv::Testing::read_matrix(GL_MODELVIEW_MATRIX), caller_modelview, "caller's modelview");
        expect_matrix(Orv::Testing::read_matrix(GL_PROJECTION_MATRIX), caller_projection, "caller's projection");

        // Without a camera the projection is the identity.
        Renderer bare(nullptr);
        bare.set_camera(f.camera);
        bare.push_state();
        bare.pop_state();
        bare.begin(nullptr);
        f.quad.draw(bare);
        expect_matrix(Orv::Testing::read_matrix(GL_PROJECTION_MATRIX), Matrix(), "projection without a camera");
    }
    // Once the renderer is gone, lighting and culling are off and the caller's model-view is back.
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    expect_matrix(Orv::Testing::read_matrix(GL_MODELVIEW_MATRIX), caller_modelview, "caller's modelview at last");
}

TEST_F(RendererLegacy, ProgramReadingBuiltins)
{
    Fixture f;
    Program builtin(builtin_vertex, builtin_fragment);
    // The program reads gl_ModelViewProjectionMatrix, which puts it on the legacy path.
    ASSERT_TRUE(builtin.uses_legacy_variables());
    Renderer renderer(&f.camera);
    const ProgramData d = data_of("a", 0.75f);
    renderer.set_shader_program(&builtin, &d);
    renderer.transform(Matrix::translation(0, 0, -1));
    CallLog log;
    Testing::watch_uploads(log);
    f.quad.draw(renderer);
    // The stack, but neither the standard data nor a matrix upload.
    EXPECT_EQ(Testing::uploads(log, builtin, "a"), 1);
    EXPECT_EQ(Testing::uploads(log, builtin, "eye_obj_matrix"), 0);
    EXPECT_EQ(Testing::all_uploads(log), 1) << log.text();
    expect_matrix(Orv::Testing::read_matrix(GL_MODELVIEW_MATRIX), renderer.get_matrix(), "modelview");

    // The next shader-path draw uploads what was left.
    renderer.set_shader_program(&f.program);
    log.clear();
    f.quad.draw(renderer);
    EXPECT_EQ(Testing::uploads(log, f.program, "eye_obj_matrix"), 1);
    EXPECT_EQ(Testing::uploads(log, f.program, "projection_matrix"), 1);
    expect_matrix(Testing::uniform_matrix(f.program, "eye_obj_matrix"), renderer.get_matrix(), "eye_obj");
}

TEST_F(RendererLegacy, LightingUnderItsOwnMatrix)
{
    Fixture f;
    const Matrix caller = Matrix::translation(0, 0, -9);
    MatrixStack::modelview() = caller;
    Light light;
    // This is a point light (w = 1) at (0, 1, 0).
    light.set_position(0, 1, 0, 1);
    Lighting lighting;
    lighting.attach(0, light);
    {
        Renderer renderer(&f.camera);
        renderer.set_lighting(&lighting);
        // at_set is the matrix when the lighting was set. The transform that follows must not move
        // the light.
        const Matrix at_set = renderer.get_matrix();
        renderer.transform(Matrix::translation(3, 0, 0));
        f.quad.draw(renderer);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        // Fixed-function light positions are stored in eye coordinates.
        float position[4] = {};
        glGetLightfv(GL_LIGHT0, GL_POSITION, position);
        // In column-major order, the eye y of (0, 1, 0, 1) is at_set[5]*1 plus the translation
        // at_set[13]. The z is compared with the translation alone.
        const float expected_y = at_set[5] + at_set[13];
        EXPECT_NEAR(position[1], expected_y, 1e-5);
        EXPECT_NEAR(position[2], at_set[14], 1e-5);
        expect_matrix(Orv::Testing::read_matrix(GL_MODELVIEW_MATRIX), renderer.get_matrix(), "modelview");
    }
    // The caller's model-view, not the lighting's.
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    // The renderer's end gives back the caller's model-view, not the one used for the lighting.
    expect_matrix(Orv::Testing::read_matrix(GL_MODELVIEW_MATRIX), caller, "caller's modelview");
}

} // namespace
} // namespace Orv::GL
