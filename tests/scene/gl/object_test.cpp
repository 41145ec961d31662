// Objects, their instances and instance arrays, drawn through the renderer
// into a render target without camera (clip space is object space).

#include "gl_harness.h"
#include "../../render/gl/renderer_testing.h"
#include "tinted_quads.h"

#include "core/exceptions.h"
#include "datafile/collection.h"
#include "datafile/data_errors.h"
#include "datafile/parser.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/arb_draw_instanced.h"
#include "gl/extensions/arb_vertex_buffer_object.h"
#include "gl/extensions/arb_vertex_shader.h"
#include "gl/extensions/ext_draw_range_elements.h"
#include "gl/framebuffer.h"
#include "gl/programs/program_data.h"
#include "gl/render/renderer.h"
#include "gl/render/technique.h"
#include "gl/render_target.h"
#include "gl/scene/instance_array.h"
#include "gl/scene/mesh.h"
#include "gl/scene/object.h"
#include "gl/scene/object_instance.h"
#include "gl/vertex_array.h"
#include "io/memory.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Orv::GL {
namespace {

using Orv::Testing::CallLog;
using Orv::Testing::thrown_text;
using ObjectLevels = Orv::Testing::GLTest;
using ObjectDrawing = Orv::Testing::GLTest;
using InstanceArrays = Orv::Testing::GLTest;
using Testing::Picture;
using Testing::small_quad;
using Testing::Tinted;
using Testing::tint_fragment;
using Testing::tint_vertex;

// The placement comes from the attribute only; the model-view is the view.
std::string instanced_vertex(int location)
{
    // Builds a vertex shader whose three-row array instance_transform starts at the given location
    // and so fills three consecutive attribute locations. Each row is dotted with the vertex to
    // give x, y and z, so the attribute carries the first three rows of an affine matrix; the
    // fourth row is taken as 0 0 0 1.
    return "#version 330\nlayout(location = 0) in vec4 vertex;\nlayout(location = " + std::to_string(location) +
           R"() in vec4 instance_transform[3];
uniform mat4 projection_matrix;
uniform mat4 eye_obj_matrix;
void main()
{
    vec4 placed = vec4(dot(instance_transform[0], vertex), dot(instance_transform[1], vertex), dot(instance_transform[2], vertex), 1.0);
    gl_Position = projection_matrix * eye_obj_matrix * placed;
}
)";
}

// Moves a quad within the xy plane only, because these tests draw straight into clip space.
Matrix translation(float x, float y)
{
    return Matrix::translation(x, y, 0);
}

// Both branches are compiled for every T, so T::Loader must accept both (item) and (item,
// collection).
template<class T>
void load_with(T &item, DataFile::Collection *collection, const std::string &text)
{
    // The stream reads the caller's string in place, so the text must live until loading ends; it
    // does, being a parameter of this call.
    IO::Memory in(text.data(), static_cast<unsigned>(text.size()));
    // The source name "text" is why the expected error messages begin with "text:1:".
    DataFile::Parser parser(in, "text");
    if (collection) {
        typename T::Loader loader(item, *collection);
        loader.load(parser);
    } else {
        typename T::Loader loader(item);
        loader.load(parser);
    }
}

TEST_F(ObjectLevels, AccessRules)
{
    Mesh mesh;
    Testing::load_mesh(mesh, small_quad);
    Program program(tint_vertex, tint_fragment);
    Tinted white(program, 1, 1, 1), red(program, 1, 0, 0);

    // out_of_range picks which wrapped exception type is expected in the data_error message.
    struct Case {
        const char *text;
        bool out_of_range;
    };
    // Level 1 needs a complete level 0; level 2 skips a level.
    const Case cases[] = {
        {"level_of_detail 1 { };", false},
        {"mesh { vertices VERTEX3 { vertex 0 0 0; }; }; level_of_detail 1 { };", false},
        {"level_of_detail 2 { };", true},
    };
    // Each case gets a fresh Object, so levels read in one case cannot satisfy the next.
    for (const Case &c: cases) {
        Object object;
        // The data_error message names the wrapped exception's type and the loader function that
        // threw.
        const std::string type = c.out_of_range ? "std::out_of_range" : "Orv::GL::invalid_operation";
        EXPECT_EQ(thrown_text<DataFile::data_error>([&] { load_with(object, nullptr, c.text); }),
                  "text:1: " + type + " (Object::LodLoader::LodLoader)")
            << c.text;
    }

    Object object;
    // On an empty object, asking for level 1 is invalid_operation, but level 2 is out_of_range;
    // this matches the first and third file cases.
    EXPECT_EQ(thrown_text<invalid_operation>([&] { object.set_mesh(1, &mesh); }), "Object::set_mesh");
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { object.set_technique(2, &white.technique); }),
              "Object::set_technique");
    // A mesh alone does not complete level 0, so level 1 is still refused until level 0 also has a
    // technique.
    object.set_mesh(0, &mesh);
    EXPECT_EQ(thrown_text<invalid_operation>([&] { object.set_technique(1, &red.technique); }),
              "Object::set_technique");
    object.set_technique(0, &white.technique);

    // A new level starts as a copy of the last one.
    Mesh other;
    // Level 1 is created as a copy of level 0, which is why its technique is white although only
    // the mesh was set.
    object.set_mesh(1, &other);
    EXPECT_EQ(object.get_n_levels(), 2u);
    EXPECT_EQ(object.get_technique(1), &white.technique);
    EXPECT_EQ(object.get_mesh(1), &other);
    EXPECT_EQ(object.get_mesh(0), &mesh);
    // get_mesh answers null for a level past the end, while get_pass with level 2 out of two
    // levels throws.
    EXPECT_EQ(object.get_mesh(7), nullptr);
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { object.get_pass(Tag(), 2); }), "Object::get_pass");
    // An existing level with no pass for the tag gives null rather than an exception.
    EXPECT_EQ(object.get_pass(Tag("shadow"), 0), nullptr);
    EXPECT_EQ(object.get_pass(Tag(), 1), &white.technique.get_pass(Tag()));
}

TEST_F(ObjectLevels, BoundingSpheres)
{
    Object none;
    // Without a mesh or a hint the sphere is marked empty and its radius stays zero.
    EXPECT_TRUE(none.get_bounding_sphere()->empty);
    EXPECT_EQ(none.get_bounding_sphere()->radius, 0.0f);

    Object flat;
    // VERTEX2 positions have z taken as 0. The points (1,2) and (3,2) lie 2 apart, so any sphere
    // holding both needs a radius of at least 1.
    load_with(flat, nullptr, "mesh { vertices VERTEX2 { vertex 1 2; vertex 3 2; vertex 2 5; }; };");
    const auto *s = flat.get_bounding_sphere();
    ASSERT_FALSE(s->empty);
    EXPECT_EQ(s->center.z, 0.0f);
    EXPECT_GT(s->radius, 1.0f);

    // The hint gives way to the positions of the mesh read before it.
    Object hinted;
    // The mesh ends at x = -1 and x = 1, giving centre 0 and radius 1; the hint's centre (9,9,9)
    // and radius 50 are ignored.
    load_with(hinted, nullptr, "mesh { vertices VERTEX3 { vertex -1 0 0; vertex 1 0 0; }; }; bounding_sphere_hint 9 9 9 50;");
    EXPECT_NEAR(hinted.get_bounding_sphere()->radius, 1.0f, 1e-5f);
    EXPECT_NEAR(hinted.get_bounding_sphere()->center.x, 0.0f, 1e-5f);

    Object only_hint;
    // The four numbers are centre x, y, z and radius, so 1 2 3 4 gives centre (1,2,3) and radius
    // 4.
    load_with(only_hint, nullptr, "bounding_sphere_hint 1 2 3 4;");
    EXPECT_EQ(only_hint.get_bounding_sphere()->radius, 4.0f);
    EXPECT_EQ(only_hint.get_bounding_sphere()->center.y, 2.0f);
}

TEST_F(ObjectDrawing, LevelsPassesAndKeys)
{
    Mesh mesh;
    Testing::load_mesh(mesh, small_quad);
    Program program(tint_vertex, tint_fragment);
    Tinted white(program, 1, 1, 1), red(program, 1, 0, 0);
    // The constructor fills level 0; setting a technique on level 1 then copies level 0's mesh and
    // swaps in red.
    Object object(&mesh, &white.technique);
    object.set_technique(1, &red.technique);
    ObjectInstance a(object), b(object);
    // Every instance of one object uses the object as its key, so two instances compare equal.
    EXPECT_EQ(a.get_instance_key(), &object);
    EXPECT_EQ(a.get_instance_key(), b.get_instance_key());
    // The instance hands out the object's sphere itself, not a copy of its own.
    EXPECT_EQ(a.get_bounding_sphere(), object.get_bounding_sphere());
    a.set_matrix(translation(0.5f, 0));
    // Through the Renderable interface, get_matrix points at the instance's own matrix.
    EXPECT_EQ(static_cast<const Renderable &>(a).get_matrix(), &a.get_matrix());

    Picture picture;
    {
        // The renderer lives in a block so that end() and its destruction happen before pixels are
        // read.
        Renderer renderer;
        a.render(renderer, Tag());
        // LOD 5 is beyond both levels; b comes out red, so a level past the end falls back to the
        // last level.
        renderer.set_object_lod(5);
        b.render(renderer, Tag());
        renderer.end();
    }
    // a, moved to x = 0.5, uses level 0 (white); b at the origin uses level 1 (red); nothing is
    // drawn at x = -0.5.
    EXPECT_EQ(Picture::at(0.5f, 0), 0xffffffu);
    EXPECT_EQ(Picture::at(0, 0), 0xff0000u);
    EXPECT_EQ(Picture::at(-0.5f, 0), 0u);

    // No pass for the tag, or no mesh: no draw and no state left behind.
    CallLog log;
    // The log records draw calls, to show that neither render below issues one.
    ORV_GL_WATCH(log, glDrawRangeElements);
    Renderer renderer;
    a.render(renderer, Tag("shadow"));
    Object bare;
    bare.set_technique(0, &white.technique);
    ObjectInstance c(bare);
    c.render(renderer, Tag());
    // An underflow on pop shows that neither render left a pushed state behind.
    EXPECT_THROW(renderer.pop_state(), stack_underflow);
    EXPECT_EQ(log.text(), "");

    Object plain;
    ObjectInstance d(plain);
    // With no technique at all, both the instance and the object throw instead of skipping
    // quietly.
    EXPECT_EQ(thrown_text<std::logic_error>([&] { d.render(renderer, Tag()); }), "no technique");
    EXPECT_EQ(thrown_text<std::logic_error>([&] { plain.render(renderer, Tag()); }), "no technique");
}

TEST_F(ObjectDrawing, InlineFileRenders)
{
    DataFile::Collection shaders;
    // The keyword "shader" lets the technique's shader statement find the program by name in this
    // collection.
    shaders.add_type<Program>().set_keyword("shader");
    shaders.add("tint.shader", new Program(tint_vertex, tint_fragment));
    Object object;
    // The object file inlines the quad mesh and a one-pass technique whose tint uniform is opaque
    // green.
    load_with(object, &shaders, std::string("mesh {") + small_quad + R"(};
technique { pass "" { shader "tint.shader"; uniforms { uniform "tint" 0.0 1.0 0.0 1.0; }; }; };
)");
    ObjectInstance instance(object);
    // Instances have their own loader; its transform statement sets the matrix that places the
    // quad at (-0.5, 0.5).
    ObjectInstance::Loader loader(instance);
    {
        const std::string text = "transform { position -0.5 0.5 0; };";
        IO::Memory in(text.data(), static_cast<unsigned>(text.size()));
        DataFile::Parser parser(in, "text");
        loader.load(parser);
    }
    Picture picture;
    // This overload takes no renderer, yet the green quad lands at the position the loaded
    // transform gave.
    instance.render(Tag());
    EXPECT_EQ(Picture::at(-0.5f, 0.5f), 0x00ff00u);
    EXPECT_EQ(Picture::at(0, 0), 0u);
}

// Three instances of a quad in a row; the second placed last.
struct Row {
    Mesh mesh;
    Program program;
    Tinted white;
    // object points at mesh and white.technique, so a Row must outlive every array built on its
    // object.
    Object object;

    // Members start in declaration order, so program is ready before white is built on it.
    // Location 12 puts instance_transform at locations 12 to 14.
    Row(): program(instanced_vertex(12), tint_fragment), white(program, 1, 1, 1)
    {
        Testing::load_mesh(mesh, small_quad);
        object.set_mesh(0, &mesh);
        object.set_technique(0, &white.technique);
    }
};

void expect_three_squares(InstanceArray &array)
{
    // i = 0, 1, 2 gives x = -0.6, 0 and 0.6; only i = 1 is raised to y = 0.5.
    for (int i = 0; i < 3; ++i)
        array.append().set_matrix(translation(-0.6f + 0.6f * float(i), i == 1 ? 0.5f : 0));
    Picture picture;
    Renderer renderer;
    array.render(renderer, Tag());
    renderer.end();
    // Each quad's centre is white; the origin and (-0.6, 0.5) stay black, which shows the second
    // quad was really moved up.
    EXPECT_EQ(Picture::at(-0.6f, 0), 0xffffffu);
    EXPECT_EQ(Picture::at(0, 0.5f), 0xffffffu);
    EXPECT_EQ(Picture::at(0.6f, 0), 0xffffffu);
    EXPECT_EQ(Picture::at(0, 0), 0u);
    EXPECT_EQ(Picture::at(-0.6f, 0.5f), 0u);
}

TEST_F(InstanceArrays, DrawInstanced)
{
    Row row;
    InstanceArray array(row.object);
    // Non-null instance data means the array keeps per-instance rows in a vertex array for
    // instanced drawing.
    ASSERT_NE(array.get_instance_data(), nullptr);
    expect_three_squares(array);
}

TEST_F(InstanceArrays, DrawEachWithoutInstancedArrays)
{
    Row row;
    InstanceArray array(row.object);
    // With no instance data, each instance is drawn on its own, its rows set as constant
    // attributes.
    ASSERT_EQ(array.get_instance_data(), nullptr);
    CallLog log;
    ORV_GL_WATCH(log, glVertexAttrib4f);
    expect_three_squares(array);
    // Nine calls are three instances times three rows; three of them go to location 12, one per
    // instance.
    EXPECT_EQ(log.count("glVertexAttrib4f"), 9) << log.text();
    EXPECT_EQ(log.count("glVertexAttrib4f", 12u), 3);
}

TEST_F(InstanceArrays, RowsAndUploads)
{
    Row row;
    {
        // Nothing drawn, so the technique is never asked for.
        InstanceArray empty(row.object);
        // The technique is removed only around the empty array's render and restored before the
        // next array is built, since the constructor needs the technique's passes.
        row.object.set_technique(0, nullptr);
        Renderer renderer;
        empty.render(renderer, Tag());
        row.object.set_technique(0, &row.white.technique);
    }
    InstanceArray array(row.object);
    // The location comes from the program's instance_transform attribute, 12 here.
    EXPECT_EQ(array.get_matrix_location(), 12);
    auto &first = array.append();
    auto &second = array.append();
    array.append();
    // This reference is kept through later appends and removals to read the array's current
    // contents.
    const VertexArray &data = *array.get_instance_data();
    const std::vector<float> before(data.get_data(), data.get_data() + data.size());
    // Three instances with three rows of four floats each make 36 floats.
    ASSERT_EQ(before.size(), 36u);
    float values[16];
    for (unsigned i = 0; i < 16; ++i)
        values[i] = float(i + 1);
    second.set_matrix(Matrix(values));
    for (unsigned i = 0; i < 36; ++i) {
        // The second instance owns floats 12 to 23. r is the stored row and c the place within it,
        // and the stored element is values[c * 4 + r]; for example i = 13 gives r = 0, c = 1 and
        // values[4] = 5. The matrix's fourth row (values 4, 8, 12, 16) is never stored.
        const unsigned r = (i - 12) / 4, c = (i - 12) % 4;
        const float expected = i >= 12 && i < 24 ? values[c * 4 + r] : before[i];
        EXPECT_EQ(data.get_data()[i], expected) << i;
    }

    CallLog log;
    // Upload calls and instanced draws go into one log, so their order can be compared.
    Orv::Testing::watch_buffer_uploads(log);
    ORV_GL_WATCH(log, glDrawElementsInstanced);
    Picture picture;
    Renderer renderer;
    array.render(renderer, Tag());
    const std::string first_frame = log.text();
    EXPECT_EQ(log.count("glDrawElementsInstanced"), 1) << first_frame;
    // The first frame must upload the instance buffer before it draws.
    const auto upload = first_frame.find("Buffer");
    ASSERT_NE(upload, std::string::npos) << first_frame;
    EXPECT_LT(upload, first_frame.find("glDrawElementsInstanced")) << first_frame;
    log.clear();
    // Nothing changed between the frames, so the second draws without uploading again.
    array.render(renderer, Tag());
    EXPECT_EQ(log.count("glDrawElementsInstanced"), 1);
    EXPECT_EQ(log.count("glNamedBufferSubData") + log.count("glNamedBufferData") + log.count("glBufferSubData") +
                  log.count("glBufferData"),
              0)
        << log.text();

    // A pass for no tag of ours draws nothing.
    log.clear();
    // The technique has no "shadow" pass, so the array issues no draw for that tag.
    array.render(renderer, Tag("shadow"));
    EXPECT_EQ(log.count("glDrawElementsInstanced"), 0);
    renderer.end();

    // Removal: unknown instances change nothing; the last moves in.
    ObjectInstance stranger(row.object);
    // An instance of the same object that was never appended is a key_error, and the array keeps
    // its size.
    EXPECT_THROW(array.remove(stranger), key_error);
    EXPECT_EQ(array.size(), 3u);
    float moved[16];
    for (unsigned i = 0; i < 16; ++i)
        moved[i] = -float(i);
    // Removing the first slot moves the last instance into it, while second keeps slot 1; the data
    // shrinks to 2 × 12 = 24 floats.
    array.remove(first);
    ASSERT_EQ(array.size(), 2u);
    EXPECT_EQ(data.size(), 24u);
    EXPECT_EQ(&array.get_instance(1), &second);
    // Slot 0 now holds the former third instance, so its row 0, column 1 reads moved[4] = -4, and
    // float 12 still starts second's block with values[0] = 1.
    array.get_instance(0).set_matrix(Matrix(moved));
    EXPECT_EQ(data.get_data()[1], moved[4]);
    EXPECT_EQ(data.get_data()[12], values[0]);
}

TEST_F(InstanceArrays, PassesMustAgree)
{
    Row row;
    Program other(instanced_vertex(8), tint_fragment);
    ProgramData data;
    // Each copy keeps the default pass and gains an "other" pass, so the passes can disagree.
    Technique disagreeing = row.white.technique;
    // This program puts the instance matrix at location 8, unlike 12 in the default pass.
    disagreeing.add_pass(Tag("other")).set_shader_program(&other, &data);
    Technique programless = row.white.technique;
    programless.add_pass(Tag("other"));
    // Differing matrix locations and a pass with no program both make the constructor refuse.
    for (const Technique *t: {&disagreeing, &programless}) {
        row.object.set_technique(0, t);
        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { InstanceArray array(row.object); }),
                  "InstanceArray::InstanceArray");
    }
    Object bare;
    // An object with no technique is refused in the same way.
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { InstanceArray array(bare); }), "InstanceArray::InstanceArray");
}

} // namespace
} // namespace Orv::GL
