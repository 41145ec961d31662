// Render passes and techniques loaded through the GL resources over
// tests/render/gl/techniques (a shader, materials, pictures and two
// techniques), with small technique files added per test.

#include "renderer_testing.h"

#include "datafile/builtin_source.h"
#include "datafile/data_errors.h"
#include "datafile/directory_source.h"
#include "datafile/parser.h"
#include "gl/exceptions.h"
#include "gl/framebuffer.h"
#include "gl/programs/program_data.h"
#include "gl/programs/uniform.h"
#include "gl/render/material.h"
#include "gl/render/renderer.h"
#include "gl/render/technique.h"
#include "gl/render_target.h"
#include "gl/scene/camera.h"
#include "gl/resources.h"
#include "gl/texture2d.h"
#include "gl/texturing.h"
#include "gl/texunit.h"
#include "io/memory.h"
#include "support/missing_item.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace Orv::GL {
namespace {

using Orv::Testing::CallLog;
using Orv::Testing::missing_item_text;
using Orv::Testing::thrown_text;
using PassLoad = Orv::Testing::GLTest;
using PassDraw = Orv::Testing::GLTest;
using PassLegacy = Orv::Testing::GLTest;
using TechniqueLoad = Orv::Testing::GLTest;
using TechniquePicture = Orv::Testing::GLTest;

// Exercises render passes and techniques loaded from data-file text, with named items found
// through a Resources collection over the techniques folder plus in-memory files. Each test builds
// a Data (or a Scene, which adds a quad mesh) and parses statements into a RenderPass or Technique
// with load. It then checks the loaded state, what copies share, the exact error text of failing
// loads, or the GL calls and pixels a draw produces. A named item comes back as the same object on
// each get, so tests compare pointers to see which item a pass holds.
const char *const techniques_dir = ORV_SOURCE_DIR "/tests/render/gl/techniques";

// What a load of "text" reports for an item missing from the techniques
// folder, asked for on line 1.
std::string missing_at_line_1(const std::string &name)
{
    return "text:1: Orv::DataFile::missing_item (" + missing_item_text({techniques_dir}, name) + ")";
}

// Collection for the tests: the directory source serves files on disk and the builtin source
// serves objects a test adds with add_object, both registered in one Resources.
struct Data {
    DataFile::DirectorySource directory;
    DataFile::BuiltinSource files;
    Resources resources;

    Data()
    {
        directory.add_directory(techniques_dir, false);
        // Both sources are registered in the constructor, so objects a test adds to files later
        // are still found through resources.
        resources.add_source(directory);
        resources.add_source(files);
    }

    const Texture *texture(const std::string &name) { return resources.get<Texture>(name); }
    const Technique &technique(const std::string &name) { return *resources.get<Technique>(name); }
};

// Parses text into object through its nested Loader; a collection is needed for statements that
// name items, while nullptr selects the loader without one, under which such statements throw
// no_collection (see PassLoad.Errors).
template<class T>
void load(T &object, const std::string &text, DataFile::Collection *collection)
{
    // The memory stream reads the string's bytes, so text must outlive the parser; the size is
    // narrowed to unsigned.
    IO::Memory in(text.data(), static_cast<unsigned>(text.size()));
    // "text" is the source name that error messages start with, e.g. "text:2:" for a statement on
    // the second line.
    DataFile::Parser parser(in, "text");
    if (collection) {
        typename T::Loader loader(object, *collection);
        loader.load(parser);
    } else {
        typename T::Loader loader(object);
        loader.load(parser);
    }
}

// The data error's text, which names the statement's source and line.
template<class T>
std::string load_error(T &object, const std::string &text, DataFile::Collection *collection)
{
    // Returns the caught data_error's text, or the helper's nothing-thrown marker when the load
    // succeeds.
    return thrown_text<DataFile::data_error>([&] { load(object, text, collection); });
}

// One load runs every RenderPass statement: shader and uniforms build program data for that
// shader, texunit fills a texturing, the slot statements record names, and material and back_faces
// set the rest.
TEST_F(PassLoad, Statements)
{
    Data d;
    RenderPass pass;
    load(pass,
         "shader \"textured.glsl\";\n"
         "uniforms { uniform \"gain\" 0.25; };\n"
         "texunit 0 \"diffuse_map\" { texture \"red.png\"; texture \"green.png\"; };\n"
         "texunit 2 \"diffuse_map\" { };\n"
         "uniform_slot \"gain\";\n"
         "material_slot \"surface\";\n"
         "material \"grey.mat\";\n"
         "back_faces true;\n",
         &d.resources);
    // Same pointer as the collection's item: a named shader is shared, not copied.
    EXPECT_EQ(pass.get_shader_program(), d.resources.get<Program>("textured.glsl"));
    ASSERT_NE(pass.get_shader_data(), nullptr);
    EXPECT_EQ(pass.get_shader_data()->get_program(), pass.get_shader_program());
    EXPECT_EQ(pass.get_shader_data()->get_uniform_names(), std::vector<std::string>{"gain"});
    ASSERT_NE(pass.get_texturing(), nullptr);
    // Within one texunit block the second texture replaces the first, so unit 0 holds green.png.
    EXPECT_EQ(pass.get_texturing()->get_attached_texture(0), d.texture("green.png"));
    // Unit 2's block names no texture, so nothing is attached there, though the slot points to it.
    EXPECT_EQ(pass.get_texturing()->get_attached_texture(2), nullptr);
    // The later "texunit" of a slot wins.
    EXPECT_EQ(pass.get_texture_index("diffuse_map"), 2);
    // Unknown slots give -1 and an empty string rather than throwing.
    EXPECT_EQ(pass.get_texture_index("normal_map"), -1);
    EXPECT_EQ(pass.get_slotted_uniform_name("gain"), "gain");
    EXPECT_EQ(pass.get_slotted_uniform_name("tint"), "");
    EXPECT_EQ(pass.get_material(), d.resources.get<Material>("grey.mat"));
    EXPECT_EQ(pass.get_material_slot_name(), "surface");
    EXPECT_TRUE(pass.get_back_faces());

    // A texunit with no slot name and no texture still creates a texturing, with zero attachments.
    RenderPass empty_unit;
    load(empty_unit, "texunit 1 { };", nullptr);
    ASSERT_NE(empty_unit.get_texturing(), nullptr);
    EXPECT_EQ(empty_unit.get_texturing()->get_n_attachments(), 0u);

    // An inline texture and an inline material need no collection.
    RenderPass inline_items;
    load(inline_items, "texunit 0 { texture2d { storage RGBA 1 1; }; }; material { diffuse 1 0 0 1; };", nullptr);
    ASSERT_NE(inline_items.get_texturing()->get_attached_texture(0), nullptr);
    EXPECT_EQ(inline_items.get_material()->get_diffuse(), Color(1, 0, 0, 1));
}

TEST_F(PassLoad, Errors)
{
    Data d;
    const struct {
        const char *text;
        bool collection;
        std::string message;
    } cases[] = {
        {"back_faces false;\nuniforms { };", true, "text:2: Orv::GL::invalid_operation (RenderPass::Loader::uniforms)"},
        {"shader \"textured.glsl\";", false, "text:1: Orv::DataFile::no_collection (Orv::GL::RenderPass)"},
        {"material \"grey.mat\";", false, "text:1: Orv::DataFile::no_collection (Orv::GL::RenderPass)"},
        {"texunit 0 { texture \"red.png\"; };", false, "text:1: Orv::DataFile::no_collection (Orv::GL::Texturing)"},
        {"shader \"missing.glsl\";", true, missing_at_line_1("missing.glsl")},
        {"shader \"textured.glsl\"; uniforms { uniform \"nosuch\" 1.0; };", true, "text:1: Orv::key_error (\"nosuch\")"},
        // The unit count of llvmpipe; the inline texture is freed.
        {"texunit 192 { texture2d { storage RGBA 1 1; }; };", false,
         "text:1: std::out_of_range (Texturing::set_attachment)"},
    };
    // The out-of-range case relies on 192 units; on a context with another count the test stops
    // here instead of reporting a misleading message.
    ASSERT_EQ(TexUnit::get_n_units(), 192u);
    for (const auto &c: cases) {
        RenderPass pass;
        // The case text is streamed after the check, so a failure names the statement that caused
        // it.
        EXPECT_EQ(load_error(pass, c.text, c.collection ? &d.resources : nullptr), c.message) << c.text;
    }
}

// A second "material" drops the first; an inline one is destroyed then,
// which a bound material shows by binding the default in its place.
TEST_F(PassLegacy, SecondMaterialDestroysAnInlineFirst)
{
    Data d;
    RenderPass pass;
    load(pass, "material { diffuse 1 0 0 1; };", &d.resources);
    // Binding the inline material makes it current, so its destruction shows through
    // Material::current.
    pass.get_material()->bind();
    // The log is created after the first load, so it records only calls made by the second one.
    CallLog log;
    load(pass, "material \"grey.mat\";", &d.resources);
    EXPECT_GT(log.count("glMaterialfv"), 0) << log.text();
    EXPECT_EQ(Material::current(), &Material::get_default());
    EXPECT_EQ(pass.get_material(), d.resources.get<Material>("grey.mat"));
}

// A copied pass shares the shader data and material pointers but gets its own texturing, so
// textures set on the copy leave the original's units alone.
TEST_F(PassLoad, CopiesShareDataAndMaterial)
{
    Data d;
    RenderPass pass;
    load(pass, "shader \"textured.glsl\"; uniforms { uniform \"gain\" 1.0; }; material \"grey.mat\";"
               "texunit 0 { texture \"red.png\"; };",
         &d.resources);
    RenderPass copy(pass);
    EXPECT_EQ(copy.get_shader_data(), pass.get_shader_data());
    EXPECT_EQ(copy.get_material(), pass.get_material());
    ASSERT_NE(copy.get_texturing(), pass.get_texturing());
    copy.set_texture(0, d.texture("green.png"));
    // Unit 1 did not exist in the original; adding it to the copy must not grow the original's
    // attachment count, checked below.
    copy.set_texture(1, d.texture("green.png"));
    EXPECT_EQ(pass.get_texturing()->get_attached_texture(0), d.texture("red.png"));
    EXPECT_EQ(pass.get_texturing()->get_n_attachments(), 1u);

    RenderPass assigned;
    // Assignment copies the texturing too, so unit 1 set on copy appears in assigned.
    assigned = copy;
    EXPECT_EQ(assigned.get_texturing()->get_attached_texture(1), d.texture("green.png"));
    // Assigning a pass to itself keeps its texturing.
    RenderPass &same = assigned;
    // Through a reference, so this is a real self-assignment; the texturing must survive with unit
    // 0 still holding green.png.
    assigned = same;
    ASSERT_NE(assigned.get_texturing(), nullptr);
    EXPECT_EQ(assigned.get_texturing()->get_attached_texture(0), d.texture("green.png"));
    EXPECT_EQ(assigned.get_shader_data(), pass.get_shader_data());
}

// Data plus a quad mesh, for the tests that draw.
struct Scene {
    Data d;
    Mesh quad;

    Scene() { Testing::load_mesh(quad, Testing::quad_mesh); }
};

// Returns the 2D texture bound on unit 0, where 0 means none; the -1 remains only if the query
// writes nothing. It leaves unit 0 active.
GLint bound_texture_2d()
{
    GLint id = -1;
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
    return id;
}

// A pass without textures takes back the single texture and the texturing
// that were set before it.
TEST_F(PassDraw, NoTexunitClearsTextures)
{
    Scene s;
    RenderPass plain;
    load(plain, "shader \"textured.glsl\"; uniforms { uniform \"tint\" 1.0 1.0 1.0 1.0; uniform \"gain\" 1.0; };",
         &s.d.resources);
    RenderPass textured;
    load(textured, "texunit 0 { texture \"red.png\"; };", &s.d.resources);
    Renderer renderer;
    // Applying plain first gives the renderer its shader and uniforms before either kind of
    // texture is set.
    plain.apply(renderer);
    // In the false round a lone texture is set on the renderer, in the true round a pass with a
    // texturing is applied; in both, applying plain again must leave unit 0 with nothing bound.
    for (bool texturing: {false, true}) {
        if (texturing)
            textured.apply(renderer);
        else
            renderer.set_texture(s.d.texture("green.png"));
        // The shader is set explicitly so the quad is drawn with plain's program in both rounds.
        renderer.set_shader_program(plain.get_shader_program(), plain.get_shader_data());
        s.quad.draw(renderer);
        // Confirms a texture was bound, so the zero checked later comes from plain.apply and not
        // from nothing ever being bound.
        EXPECT_NE(bound_texture_2d(), 0);
        plain.apply(renderer);
        s.quad.draw(renderer);
        EXPECT_EQ(bound_texture_2d(), 0) << texturing;
    }
}

TEST_F(PassDraw, SecondDrawMakesNoProgramCallOrUpload)
{
    Scene s;
    RenderPass pass;
    load(pass, "shader \"textured.glsl\"; uniforms { uniform \"tint\" 1.0 0.5 1.0 1.0; uniform \"gain\" 1.0; };"
               "texunit 0 { texture \"red.png\"; }; material \"grey.mat\";",
         &s.d.resources);
    Renderer renderer;
    // As a renderable draws: the pass applied in a state of its own.
    const auto draw = [&] {
        renderer.push_state();
        pass.apply(renderer);
        s.quad.draw(renderer);
        renderer.pop_state();
    };
    // Started before the first draw, which must make one glUseProgram call and some uniform
    // uploads.
    CallLog log;
    ORV_GL_WATCH(log, glUseProgram);
    Testing::watch_uploads(log);
    draw();
    EXPECT_EQ(log.count("glUseProgram"), 1) << log.text();
    EXPECT_GT(Testing::all_uploads(log), 0) << log.text();
    // Cleared so that only the second draw is counted.
    log.clear();
    draw();
    // The program is still in use from the first draw and the pass's values are unchanged, so
    // nothing of the pass is sent again.
    EXPECT_EQ(log.count("glUseProgram"), 0) << log.text();
    // pop_state has the renderer send the object matrices again; nothing
    // of the pass is sent.
    const Program &program = *pass.get_shader_program();
    for (const char *name: {"tint", "gain", "material.diffuse"})
        EXPECT_EQ(Testing::uploads(log, program, name), 0) << name << ": " << log.text();
    // Each upload in the second draw is one of the two matrices, so the counts must add up
    // exactly.
    EXPECT_EQ(Testing::all_uploads(log), Testing::uploads(log, program, "projection_matrix") +
                                             Testing::uploads(log, program, "eye_obj_matrix"))
        << log.text();
}

TEST_F(TechniqueLoad, PassesAndInherit)
{
    Data d;
    // base.tech has a default pass, tagged by the empty string, and a "shadow" pass, and has
    // shaders.
    const Technique &base = d.technique("base.tech");
    EXPECT_TRUE(base.has_pass(""));
    EXPECT_TRUE(base.has_pass("shadow"));
    EXPECT_FALSE(base.has_pass("extra"));
    EXPECT_TRUE(base.has_shaders());
    // A missing pass throws key_error whose text is the tag's printed form, not the name asked
    // for.
    EXPECT_EQ(thrown_text<key_error>([&] { base.get_pass("extra"); }), "Orv::GL::Tag()");

    // Passes before "inherit" are dropped.
    Technique late;
    // inherit replaces the whole pass set with copies of the base's passes, so the earlier "extra"
    // is gone and two passes remain.
    load(late, "pass \"extra\" { }; inherit \"base.tech\";", &d.resources);
    EXPECT_FALSE(late.has_pass("extra"));
    EXPECT_EQ(late.get_passes().size(), 2u);
    // Inherited passes share data and material, not the texturing.
    EXPECT_EQ(late.get_pass("").get_shader_data(), base.get_pass("").get_shader_data());
    EXPECT_EQ(late.get_pass("").get_material(), base.get_pass("").get_material());
    EXPECT_NE(late.get_pass("").get_texturing(), base.get_pass("").get_texturing());

    Technique after;
    EXPECT_EQ(load_error(after, "inherit \"base.tech\";\npass \"extra\" { };\npass \"shadow\" { };", &d.resources),
              "text:3: Orv::key_error (Orv::GL::Tag())");
    EXPECT_TRUE(after.has_pass("extra"));

    Technique plain;
    // Loaded without a collection, so only inline items are possible; neither pass names a shader.
    load(plain, "pass \"\" { material { diffuse 1 0 0 1; }; }; pass \"shadow\" { back_faces true; };", nullptr);
    EXPECT_FALSE(plain.has_shaders());
    // Reloading the same technique: without a collection the error names Technique, and a missing
    // base reports the usual missing item.
    EXPECT_EQ(load_error(plain, "inherit \"base.tech\";", nullptr),
              "text:1: Orv::DataFile::no_collection (Orv::GL::Technique)");
    EXPECT_EQ(load_error(plain, "inherit \"missing.tech\";", &d.resources), missing_at_line_1("missing.tech"));
}

// Three passes that share one material object, and two with a slot.
const char *const shared_material = "pass \"a\" { material \"grey.mat\"; };\n"
                                    "pass \"b\" { material \"grey.mat\"; };\n"
                                    "pass \"c\" { material \"grey.mat\"; };\n"
                                    "pass \"d\" { };\n"
                                    "pass \"e\" { material_slot \"s\"; };\n"
                                    "pass \"f\" { material_slot \"s\"; };\n";

TEST_F(TechniqueLoad, InheritMaterial)
{
    Data d;
    // Added to the builtin source after construction; the collection still finds it by name.
    d.files.add_object("shared.tech", shared_material);
    const Material *grey = d.resources.get<Material>("grey.mat");
    const Material *blue = d.resources.get<Material>("blue.mat");

    // The first word of the material statement names a material slot ("s") or a pass tag; naming
    // tag "b" changes each pass holding the same material object as b, so a, b and c change, while
    // "d", which had none, changes only itself.
    const struct {
        const char *slot;
        std::vector<const char *> changed;
    } cases[] = {
        {"s", {"e", "f"}},
        {"b", {"a", "b", "c"}},
        {"d", {"d"}},
    };
    for (const auto &c: cases) {
        Technique t;
        load(t, std::string("inherit \"shared.tech\" { material \"") + c.slot + "\" \"blue.mat\"; };", &d.resources);
        for (const auto &[tag, pass]: t.get_passes()) {
            bool changed = false;
            for (const char *name: c.changed)
                changed |= Tag(name) == tag;
            // The expected unchanged material is grey for passes a to c and null for d and for the
            // slotted e and f, which name no material.
            const Material *before = pass.get_material_slot_name().empty() && Tag("d") != tag ? grey : nullptr;
            EXPECT_EQ(pass.get_material(), changed ? blue : before) << c.slot;
        }
    }
    Technique t;
    // An unknown word fails as key_error with a tag in its text, and a missing material fails as a
    // missing item.
    EXPECT_EQ(load_error(t, "inherit \"shared.tech\" { material \"x\" \"blue.mat\"; };", &d.resources),
              "text:1: Orv::key_error (Orv::GL::Tag())");
    EXPECT_EQ(load_error(t, "inherit \"shared.tech\" { material \"s\" \"missing.mat\"; };", &d.resources),
              missing_at_line_1("missing.mat"));
}

// Reads a float uniform's value; the reference dynamic_cast throws std::bad_cast if the uniform
// holds another type, which fails the test.
float scalar(const Uniform &u)
{
    return dynamic_cast<const UniformScalar<float> &>(u).get_value();
}

// Same for a four-float vector, returning a pointer to its four values.
const float *vector4(const Uniform &u)
{
    return dynamic_cast<const UniformVector<float, 4> &>(u).get_values();
}

TEST_F(TechniqueLoad, InheritUniforms)
{
    Data d;
    const Technique &base = d.technique("base.tech");
    Technique t;
    load(t, "inherit \"base.tech\" { uniforms { uniform \"tint\" 0.0 1.0 0.0 1.0; uniform \"gain\" 3.0; }; };",
         &d.resources);
    // The default pass slots "tint", so inheriting with new uniforms gives that pass a new data
    // object while base keeps its own.
    const RenderPass &plain = t.get_pass("");
    const ProgramData &old_data = *base.get_pass("").get_shader_data();
    ASSERT_NE(plain.get_shader_data(), &old_data);
    // "gain" is slotted nowhere: the plain pass keeps its own value.
    const float *tint = vector4(plain.get_shader_data()->get_uniform("tint"));
    EXPECT_EQ(std::vector<float>(tint, tint + 4), (std::vector<float>{0, 1, 0, 1}));
    EXPECT_EQ(scalar(plain.get_shader_data()->get_uniform("gain")), 1.0f);
    // The base's tint is still 1: the new values went into a copy.
    EXPECT_EQ(vector4(old_data.get_uniform("tint"))[0], 1.0f);
    // The shadow pass slots nothing given here, so it keeps sharing the base's data.
    EXPECT_EQ(t.get_pass("shadow").get_shader_data(), base.get_pass("shadow").get_shader_data());
    // Nothing slotted: every pass keeps its data object.
    Technique none;
    // "gain" alone matches no slot, so no pass's data is copied.
    load(none, "inherit \"base.tech\" { uniforms { uniform \"gain\" 3.0; }; };", &d.resources);
    EXPECT_EQ(none.get_pass("").get_shader_data(), &old_data);
    EXPECT_EQ(none.get_pass("shadow").get_shader_data(), base.get_pass("shadow").get_shader_data());
}

// A pass with a uniform slot but no shader data starts from an empty set
// tied to no program.
TEST_F(TechniqueLoad, UniformSlotWithoutData)
{
    Technique t;
    // No collection and no shader: the default pass has only a uniform slot.
    load(t, "pass \"\" { uniform_slot \"gain\"; }; pass \"other\" { };", nullptr);
    ProgramData values;
    values.uniform("gain", 2.0f);
    values.uniform("unslotted", 1.0f);
    // True because a slotted uniform was taken; only slotted names are copied in, so "unslotted"
    // is dropped.
    EXPECT_TRUE(t.replace_uniforms(values));
    const ProgramData *data = t.get_pass("").get_shader_data();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->get_program(), nullptr);
    EXPECT_EQ(data->get_uniform_names(), std::vector<std::string>{"gain"});
    // The other pass has no slot, so it gets no data object.
    EXPECT_EQ(t.get_pass("other").get_shader_data(), nullptr);
    ProgramData unslotted;
    unslotted.uniform("unslotted", 1.0f);
    // False when no value matches any slot.
    EXPECT_FALSE(t.replace_uniforms(unslotted));
}

TEST_F(TechniqueLoad, InheritTexture)
{
    Data d;
    const Technique &green = d.technique("green.tech");
    EXPECT_EQ(green.get_pass("").get_texturing()->get_attached_texture(0), d.texture("green.png"));
    EXPECT_EQ(d.technique("base.tech").get_pass("").get_texturing()->get_attached_texture(0), d.texture("red.png"));

    Technique t;
    // normal_map is no slot in base.tech; this key_error text is the quoted name, unlike the tag
    // errors above.
    EXPECT_EQ(load_error(t, "inherit \"base.tech\" { texture \"normal_map\" \"green.png\"; };", &d.resources),
              "text:1: Orv::key_error (\"normal_map\")");
    Technique copy(green);
    // replace_texture returns false and changes nothing when the slot is unknown.
    EXPECT_FALSE(copy.replace_texture("normal_map", d.texture("red.png")));
    EXPECT_EQ(copy.get_pass("").get_texturing()->get_attached_texture(0), d.texture("green.png"));
    EXPECT_EQ(copy.get_pass("shadow").get_texturing(), nullptr);
}

// A technique that names itself keeps its passes; only an item can do so,
// since the collection would recurse while loading it.
TEST_F(TechniqueLoad, InheritItself)
{
    Data d;
    // Taken as a mutable item so it can be reloaded in place.
    Technique &base = *d.resources.get<Technique>("base.tech");
    const ProgramData *data = base.get_pass("").get_shader_data();
    // The passes are replaced by copies of themselves, so the default pass keeps its data pointer
    // and the shadow pass ends up with blue.mat.
    load(base, "inherit \"base.tech\" { material \"surface\" \"blue.mat\"; };", &d.resources);
    EXPECT_EQ(base.get_passes().size(), 2u);
    EXPECT_EQ(base.get_pass("").get_shader_data(), data);
    EXPECT_EQ(base.get_pass("shadow").get_material(), d.resources.get<Material>("blue.mat"));
}

// A base technique with a "diffuse_map" slot and one inheriting it with
// another picture: a quad drawn with each shows its own texture.
TEST_F(TechniquePicture, InheritedTextureIsDrawn)
{
    Scene s;
    RenderTarget target{64, 64, (RENDER_COLOR, RGB)};
    // Drawing goes into the 64 by 64 target; the camera sits 3 units along Z with a square aspect.
    target.get_framebuffer().bind();
    Camera camera;
    camera.set_position({0, 0, 3});
    camera.set_aspect_ratio(1);
    for (const auto &[name, colour]: {std::pair{"green.tech", std::array<int, 3>{0, 255, 0}},
                                      std::pair{"base.tech", std::array<int, 3>{255, 0, 0}}}) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        {
            // Scoped to one round, so each technique is drawn by a fresh renderer.
            Renderer renderer(&camera);
            s.d.technique(name).get_pass("").apply(renderer);
            s.quad.draw(renderer);
        }
        unsigned char rgba[4] = {};
        // Packs rows tightly for the read below.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Pixel (32, 32) is the centre of the target, where the quad is expected to cover.
        glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        EXPECT_EQ((std::array<int, 3>{rgba[0], rgba[1], rgba[2]}), colour) << name;
    }
    // Rebinds the default framebuffer, so the target is no longer bound when it is destroyed at
    // the end of the test.
    Framebuffer::unbind();
}

} // namespace
} // namespace Orv::GL
