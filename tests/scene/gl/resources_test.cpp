// The GL resource collection over tests/scene/data/resources, a directory
// with an item of every type: the item types in their order, items that
// name other items, collection files, textures chosen by suffix, picture
// textures read back from OpenGL, meshes and pictures through a resource
// manager, programs and their errors, and the built-in source. Each test
// is a scenario of its own (tests/scene/extra.cmake).

#include "gl_harness.h"
#include "textures/texture_support.h"

#include "datafile/builtin_source.h"
#include "datafile/directory_source.h"
#include "datafile/parser.h"
#include "fs/path.h"
#include "gl/programs/program.h"
#include "gl/programs/shader.h"
#include "gl/render/lighting.h"
#include "gl/render/material.h"
#include "gl/render/pipeline_template.h"
#include "gl/render/tag.h"
#include "gl/render/technique.h"
#include "gl/resource_manager.h"
#include "gl/resources.h"
#include "gl/scene/animation.h"
#include "gl/scene/armature.h"
#include "gl/scene/camera.h"
#include "gl/scene/font.h"
#include "gl/scene/keyframe.h"
#include "gl/scene/mesh.h"
#include "gl/scene/object.h"
#include "gl/scene/pose.h"
#include "gl/texture1d.h"
#include "gl/texture2d.h"
#include "gl/texture2d_array.h"
#include "gl/texture3d.h"
#include "gl/texture_cube.h"
#include "io/seekable.h"
#include "support/missing_item.h"
#include "support/temp_dir.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Testing::level_parameter;
using Testing::missing_item_text;
using Testing::texture_parameter;
using Testing::thrown_text;

// The macro and the literal join into one string naming the fixture directory in the source tree.
const char *const data_dir = ORV_SOURCE_DIR "/tests/scene/data/resources";

std::string read_all(IO::Base &io)
{
    std::string text;
    char block[256];
    // Each read adds only the bytes it returned, so a short final block is not padded.
    while (!io.eof())
        text.append(block, io.read(block, sizeof block));
    return text;
}

// Filters and level count of a texture of "a.png" (4 × 4), read back.
void expect_picture(const Texture2D &picture, GLint min, GLint mag, int levels)
{
    EXPECT_EQ(texture_parameter(picture, GL_TEXTURE_MIN_FILTER), min);
    EXPECT_EQ(texture_parameter(picture, GL_TEXTURE_MAG_FILTER), mag);
    // A 4-wide picture halves its width per level, so 3 levels give widths 4, 2 and 1; the next
    // level reports width 0, proving there are no more levels.
    EXPECT_EQ(level_parameter(picture, levels - 1, GL_TEXTURE_WIDTH), 4 >> (levels - 1));
    EXPECT_EQ(level_parameter(picture, levels, GL_TEXTURE_WIDTH), 0);
}

// A collection over the fixture directory, with further directories asked
// before it when given.
class ResourceTest: public Testing::GLTest {
protected:
    // The collection is destroyed before the base teardown, so its GL objects go while the context
    // is still current.
    void TearDown() override
    {
        resources.reset();
        GLTest::TearDown();
    }

    // Directories given here are asked before the fixture directory, in the order given.
    Resources &open(std::initializer_list<const Testing::TempDir *> before = {})
    {
        for (const Testing::TempDir *dir: before)
            earlier.add_directory(FS::Path(dir->path()), false);
        data.add_directory(FS::Path(data_dir), false);
        resources = std::make_unique<Resources>();
        // The earlier source is added only when it has directories, and before data so that it is
        // asked first.
        if (before.size())
            resources->add_source(earlier);
        resources->add_source(data);
        return *resources;
    }

    // Kept as a member so a test can add more directories to it and append it as a source later.
    DataFile::DirectorySource earlier;
    DataFile::DirectorySource data;
    // Reset either by a test or by TearDown, always before the GL context goes.
    std::unique_ptr<Resources> resources;
};

using ResourceItems = ResourceTest;
using ResourcePictures = ResourceTest;
using ResourceMeshes = ResourceTest;
using ResourcePrograms = ResourceTest;
using ResourceBuiltins = ResourceTest;

// One row of the item-type table: what the type is, and a request for an
// item of its class under the name that checks what was loaded.
struct Row {
    // The keyword the type is expected to report.
    std::string keyword;
    std::string name;
    // The suffixes the type is expected to list, in order.
    std::vector<std::string> suffixes;
    // The table's expectation, compared in EveryTypeInOrder with the library's own answer for the
    // type.
    bool loader_has_collection;
    // Looks up the type the collection would use for this row's name.
    std::function<const DataFile::CollectionItemTypeBase *(Resources &)> type;
    // The library's DataFile::loader_takes_collection answer for the row's type.
    bool takes_collection;
    // Fetches and checks the item, run inside the row's trace.
    std::function<void(Resources &)> get;
};

template<class T>
Row row(const std::string &keyword, const std::string &name, std::vector<std::string> suffixes,
        bool loader_has_collection, std::function<void(const T &)> check)
{
    Row r{keyword, name, std::move(suffixes), loader_has_collection, nullptr,
          DataFile::loader_takes_collection<T>, nullptr};
    // Both lambdas copy name and check, so the Row needs nothing from this call once it returns.
    r.type = [name](Resources &res) { return res.get_type<T>(name); };
    r.get = [name, check](Resources &res) {
        // A second request must give the same pointer, so the item is kept after the first load
        // and not read again.
        const T *item = res.get<T>(name);
        EXPECT_EQ(res.get<T>(name), item);
        // Made by the row's own type.
        EXPECT_EQ(res.get_type_for_item(res.get_var(name, nullptr)), res.get_type<T>(name));
        check(*item);
    };
    return r;
}

std::vector<Row> table()
{
    // One row for each item type; EveryTypeInOrder walks the rows in this order.
    return {
        row<Animation>("animation", "walk.anim", {".anim"}, true,
                       [](const Animation &a) { EXPECT_EQ(a.get_keyframes().size(), 2u); }),
        row<Armature>("armature", "body.arma", {".arma"}, false,
                      [](const Armature &a) { EXPECT_EQ(a.get_link(1).get_name(), "tip"); }),
        row<Camera>("camera", "view.camera", {".camera"}, false,
                    [](const Camera &c) {
                        EXPECT_EQ(c.get_position(), Camera::Vector3(0, 0, 5));
                        // 60 degrees expressed in radians, as degrees divided by degrees per
                        // radian.
                        EXPECT_FLOAT_EQ(c.get_field_of_view(), 60 / 57.29577951308232);
                    }),
        row<Font>("font", "sign.font", {".font"}, true,
                  [](const Font &f) { EXPECT_EQ(f.get_glyph_advance(65, 0), 2.0f); }),
        row<KeyFrame>("keyframe", "walk.kframe", {".kframe"}, true,
                      [](const KeyFrame &k) {
                          EXPECT_EQ(k.get_transform().get_position(), Transform::Vector3(1, 2, 3));
                      }),
        row<Lighting>("lighting", "sun.lightn", {".lightn"}, false,
                      [](const Lighting &l) { EXPECT_EQ(l.get_ambient(), Color(0.25f, 0.25f, 0.25f, 1)); }),
        row<Material>("material", "paint.mat", {".mat"}, true,
                      [](const Material &m) { EXPECT_EQ(m.get_diffuse(), Color(0.5f, 0.5f, 0.5f, 1)); }),
        row<Mesh>("mesh", "quad.mesh", {".mesh"}, false,
                  [](const Mesh &m) {
                      EXPECT_TRUE(m.is_loaded());
                      EXPECT_EQ(m.get_n_vertices(), 4u);
                  }),
        row<Object>("object", "box.object", {".object"}, true,
                    [](const Object &o) { EXPECT_EQ(o.get_n_levels(), 1u); }),
        row<PipelineTemplate>("pipeline", "scene.pipe", {".pipe"}, true,
                              [](const PipelineTemplate &p) {
                                  EXPECT_TRUE(p.get_hdr());
                                  EXPECT_EQ(p.get_passes().size(), 1u);
                                  EXPECT_EQ(p.get_postprocessors().size(), 1u);
                              }),
        row<Pose>("pose", "bent.pose", {".pose"}, true, [](const Pose &p) { EXPECT_EQ(p.get_n_links(), 2u); }),
        row<Program>("shader", "flat.glsl", {".shader", ".glsl"}, false,
                     [](const Program &p) { EXPECT_TRUE(p.is_linked()); }),
        row<Technique>("technique", "plain.tech", {".tech"}, true,
                       [](const Technique &t) { EXPECT_TRUE(t.has_pass(Tag())); }),
        row<Texture1D>("texture1d", "line.tex1d", {".tex1d"}, true,
                       [](const Texture1D &t) { EXPECT_EQ(Testing::texels(t, GL_RGBA, 8), "abcdefgh"); }),
        row<Texture2D>("texture2d", "a.png", {".tex2d", ".png", ".jpg"}, true,
                       [](const Texture2D &t) { EXPECT_EQ(t.get_width(), 4u); }),
        row<Texture3D>("texture3d", "v.tex3d", {".tex3d"}, true,
                       [](const Texture3D &t) { EXPECT_EQ(Testing::texels(t, GL_RGBA, 8), "abcdefgh"); }),
        row<TextureCube>("texture_cube", "sky.texcb", {".texcb"}, true,
                         [](const TextureCube &t) {
                             EXPECT_EQ(Testing::texels(t, GL_RGBA, 4, GL_TEXTURE_CUBE_MAP_POSITIVE_X), "abcd");
                         }),
        row<Texture2DArray>("texture2d_array", "layers.tex2da", {".tex2da"}, true,
                            [](const Texture2DArray &t) { EXPECT_EQ(t.get_depth(), 2u); }),
    };
}

TEST_F(ResourceItems, EveryTypeInOrder)
{
    Resources &res = open();
    // Pictures without mipmaps: generating them draws, and this scenario
    // looks for leaks.
    res.set_default_texture_filter(LINEAR);
    // For each row: the type exists, reports its keyword and suffixes, agrees about taking a
    // collection, and then builds and checks its item.
    for (const Row &r: table()) {
        SCOPED_TRACE(r.keyword);
        const DataFile::CollectionItemTypeBase *type = r.type(res);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->get_keyword(), r.keyword);
        EXPECT_EQ(type->get_suffixes(), r.suffixes);
        EXPECT_EQ(r.takes_collection, r.loader_has_collection);
        r.get(res);
    }
    // The texture types answer for Texture by suffix, and the last of them
    // for any other name.
    EXPECT_EQ(res.get_type<Texture>("x.tex2d")->get_keyword(), "texture2d");
    EXPECT_EQ(res.get_type<Texture>("stack")->get_keyword(), "texture2d_array");

    // Everything goes with the collection, while the context is current.
    resources.reset();
    // Destroying the collection must raise no GL error.
    EXPECT_EQ(::glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ResourceItems, NamesThroughTheCollection)
{
    Resources &res = open();
    res.set_default_texture_filter(LINEAR);
    // With sRGB conversion on, pictures get sRGB formats and material colours are converted to
    // linear.
    res.set_srgb_conversion(true);

    const Object *box = res.get<Object>("box.object");
    // An item that names another receives the very item the collection hands out for that name.
    EXPECT_EQ(box->get_mesh(0), res.get<Mesh>("quad.mesh"));
    EXPECT_EQ(box->get_technique(0), res.get<Technique>("plain.tech"));
    const RenderPass &pass = res.get<Technique>("plain.tech")->get_pass(Tag());
    EXPECT_EQ(pass.get_shader_program(), res.get<Program>("flat.glsl"));
    EXPECT_EQ(pass.get_material(), res.get<Material>("paint.mat"));

    const PipelineTemplate *pipe = res.get<PipelineTemplate>("scene.pipe");
    ASSERT_EQ(pipe->get_passes().size(), 1u);
    EXPECT_EQ(pipe->get_passes()[0].lighting.get(), res.get<Lighting>("sun.lightn"));

    const KeyFrame *walk = res.get<KeyFrame>("walk.kframe");
    const Pose *bent = res.get<Pose>("bent.pose");
    EXPECT_EQ(walk->get_pose(), bent);
    EXPECT_EQ(bent->get_armature(), res.get<Armature>("body.arma"));

    const Animation *anim = res.get<Animation>("walk.anim");
    EXPECT_EQ(anim->get_armature(), res.get<Armature>("body.arma"));
    ASSERT_EQ(anim->get_keyframes().size(), 2u);
    EXPECT_EQ(anim->get_keyframes()[0].keyframe.get(), res.get<KeyFrame>("rest.kframe"));
    EXPECT_EQ(anim->get_keyframes()[1].keyframe.get(), walk);
    // The second keyframe of the animation sits at two seconds.
    EXPECT_EQ(anim->get_keyframes()[1].time, 2 * Time::sec);

    // The font's texture is the a.png item itself, not a second copy.
    EXPECT_EQ(&res.get<Font>("sign.font")->get_texture(), res.get<Texture2D>("a.png"));
    // The picture is sRGB, and the material's colours are made linear.
    EXPECT_EQ(level_parameter(*res.get<Texture2D>("a.png"), 0, GL_TEXTURE_INTERNAL_FORMAT), GL_SRGB8);
    // 0.5 made linear by the sRGB curve is ((0.5 + 0.055) / 1.055)^2.4, about 0.2140411.
    EXPECT_FLOAT_EQ(res.get<Material>("paint.mat")->get_diffuse().r, 0.2140411f);
}

TEST_F(ResourceItems, CollectionFileOfEveryKeyword)
{
    Resources &res = open();
    {
        // open_raw hands over a stream of the file's bytes; ASSERT_TRUE checks that one was found.
        const std::unique_ptr<IO::Seekable> file(res.open_raw("every.ovc"));
        ASSERT_TRUE(file);
        DataFile::Parser parser(*file, "every.ovc");
        // Loading the file through the collection's own loader adds each named item in it to the
        // collection.
        DataFile::Collection::Loader(res).load(parser);
    }
    EXPECT_EQ(res.get<Animation>("n")->get_keyframes().size(), 2u);
    EXPECT_EQ(res.get<Armature>("ar")->get_link(2).get_name(), "r");
    EXPECT_EQ(res.get<Camera>("c")->get_position(), Camera::Vector3(0, 0, 2));
    EXPECT_EQ(res.get<Font>("f")->get_glyph_advance(32, 0), 1.0f);
    EXPECT_EQ(res.get<Pose>("p")->get_n_links(), 3u);
    EXPECT_EQ(res.get<KeyFrame>("k")->get_pose(), res.get<Pose>("p"));
    EXPECT_EQ(res.get<Lighting>("l")->get_ambient(), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(res.get<Material>("m")->get_diffuse(), Color(1, 0, 0, 1));
    EXPECT_EQ(res.get<PipelineTemplate>("pl")->get_passes().at(0).lighting.get(), res.get<Lighting>("l"));
    EXPECT_EQ(res.get<Mesh>("q")->get_n_vertices(), 3u);
    EXPECT_TRUE(res.get<Program>("s")->is_linked());
    EXPECT_EQ(res.get<Technique>("t")->get_pass(Tag()).get_shader_program(), res.get<Program>("s"));
    EXPECT_EQ(res.get<Object>("o")->get_mesh(0), res.get<Mesh>("q"));
    // The targets show which texture type each texture keyword produced.
    EXPECT_EQ(res.get<Texture>("t1")->get_target(), GLenum(GL_TEXTURE_1D));
    EXPECT_EQ(res.get<Texture>("t2")->get_target(), GLenum(GL_TEXTURE_2D));
    EXPECT_EQ(res.get<Texture>("t3")->get_target(), GLenum(GL_TEXTURE_3D));
    EXPECT_EQ(res.get<Texture>("tc")->get_target(), GLenum(GL_TEXTURE_CUBE_MAP));
    EXPECT_EQ(res.get<Texture>("ta")->get_target(), GLenum(GL_TEXTURE_2D_ARRAY));
    resources.reset();
    EXPECT_EQ(::glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ResourceItems, TexturesBySuffix)
{
    Testing::TempDir dir;
    // A file that is not a picture, in a directory asked before the fixture data.
    std::ofstream(dir / "bad.png") << "not a picture";
    Resources &res = open({&dir});
    res.set_default_texture_filter(LINEAR);
    Texture *sky = res.get<Texture>("sky.texcb");
    // Asking through the Texture base gives the same object as asking for its own type.
    EXPECT_EQ(sky, res.get<TextureCube>("sky.texcb"));
    EXPECT_NE(dynamic_cast<Texture3D *>(res.get<Texture>("v.tex3d")), nullptr);
    EXPECT_NE(dynamic_cast<Texture2D *>(res.get<Texture>("a.png")), nullptr);
    // No texture suffix: read as the last texture type.
    auto *stack = dynamic_cast<Texture2DArray *>(res.get<Texture>("stack"));
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->get_depth(), 3u);
    // The item stays the type it was made as.
    EXPECT_THROW(res.get<Texture2D>("sky.texcb"), type_mismatch);
    // The message lists the directories in the order they are asked: the temporary one, then the
    // data.
    EXPECT_EQ(thrown_text<key_error>([&] { res.get<Texture>("none.png"); }),
              missing_item_text({dir.path(), data_dir}, "none.png"));
    // A picture that fails to decode adds nothing and leaks nothing.
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(thrown_text([&] { res.get<Texture>("bad.png"); }), Testing::nothing_thrown);
}

TEST_F(ResourcePictures, DefaultsReadBack)
{
    Resources &res = open();
    // In this scenario mipmaps can be generated, so the default filter uses them.
    ASSERT_EQ(res.get_default_texture_filter(), LINEAR_MIPMAP_LINEAR);
    const Texture2D &mipmapped = *res.get<Texture2D>("a.png");
    // With mipmaps, the 4-wide picture has three levels, and without sRGB conversion its format is
    // GL_RGB8.
    expect_picture(mipmapped, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, 3);
    EXPECT_EQ(level_parameter(mipmapped, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB8);

    // A texture file is read by its loader, not decoded as a picture.
    const Texture2D &file = *res.get<Texture2D>("x.tex2d");
    EXPECT_EQ(file.get_levels(), 1u);
    EXPECT_EQ(Testing::texels(file, GL_RGBA, 4), "wxyz");

    // Settings apply to the pictures made after them.
    Resources other;
    other.add_source(data);
    other.set_default_texture_filter(NEAREST);
    other.set_default_texture_anisotropy(8);
    other.set_srgb_conversion(true);
    const Texture2D &nearest = *other.get<Texture2D>("a.png");
    // A NEAREST filter uses no mipmaps, leaving a single level.
    expect_picture(nearest, GL_NEAREST, GL_NEAREST, 1);
    EXPECT_EQ(texture_parameter(nearest, GL_TEXTURE_MAX_ANISOTROPY_EXT), 8);
    EXPECT_EQ(level_parameter(nearest, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_SRGB8);
    // A picture with alpha gets the alpha sRGB format.
    EXPECT_EQ(level_parameter(*other.get<Texture2D>("alpha.png"), 0, GL_TEXTURE_INTERNAL_FORMAT), GL_SRGB8_ALPHA8);

    // A managed picture gets its mipmaps when it loads.
    ResourceManager manager;
    // Loads run at once inside resource_used instead of in the background.
    manager.set_async_loads(false);
    Resources managed;
    managed.add_source(data);
    managed.set_resource_manager(&manager);
    Texture2D &later = *managed.get<Texture2D>("a.png");
    manager.resource_used(later);
    // Loading the picture through the manager still gives it three levels.
    ASSERT_TRUE(later.is_loaded());
    expect_picture(later, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, 3);
}

TEST_F(ResourcePictures, LinearWithoutMipmapGeneration)
{
    // This scenario runs where mipmap generation is unavailable.
    ASSERT_FALSE(Texture::can_generate_mipmap());
    Resources &res = open();
    // The default filter then falls back to LINEAR, and pictures get a single level.
    EXPECT_EQ(res.get_default_texture_filter(), LINEAR);
    expect_picture(*res.get<Texture2D>("a.png"), GL_LINEAR, GL_LINEAR, 1);
}

TEST_F(ResourceMeshes, AtOnceOrThroughTheManager)
{
    {
        Resources &res = open();
        EXPECT_TRUE(res.get<Mesh>("quad.mesh")->is_loaded());
        EXPECT_EQ(thrown_text<key_error>([&] { res.get<Mesh>("none.mesh"); }),
                  missing_item_text({data_dir}, "none.mesh"));
        // Reset here so that a fresh collection can be made with the manager below.
        resources.reset();
    }

    // The manager outlives the collection, whose items leave it.
    ResourceManager manager;
    manager.set_async_loads(false);
    // With this policy an item is loaded as soon as it is fetched.
    manager.set_loading_policy(ResourceManager::LOAD_IMMEDIATELY);
    Resources &res = *(resources = std::make_unique<Resources>());
    res.add_source(data);
    res.set_resource_manager(&manager);
    const Mesh *now = res.get<Mesh>("quad.mesh");
    EXPECT_TRUE(now->is_loaded());
    EXPECT_EQ(now->get_n_vertices(), 4u);
    // The manager records which collection and name each item came from.
    const ResourceLocation *location = manager.get_resource_location(*now);
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->collection, &res);
    EXPECT_EQ(location->name, "quad.mesh");

    // On demand: empty until first used.
    manager.set_loading_policy(ResourceManager::LOAD_ON_DEMAND);
    Testing::TempDir copy;
    // The new file is a byte copy of quad.mesh under another name.
    std::ofstream(copy / "later.mesh") << read_all(*std::unique_ptr<IO::Seekable>(res.open_raw("quad.mesh")));
    // This source is added after data, so it is asked second, as the missing-item message's order
    // shows.
    earlier.add_directory(FS::Path(copy.path()), false);
    res.add_source(earlier);
    Mesh *later = res.get<Mesh>("later.mesh");
    // On demand, the fetched mesh is empty until the manager is told it is used.
    EXPECT_FALSE(later->is_loaded());
    EXPECT_EQ(later->get_n_vertices(), 0u);
    manager.resource_used(*later);
    EXPECT_TRUE(later->is_loaded());
    EXPECT_EQ(later->get_n_vertices(), 4u);
    EXPECT_EQ(thrown_text<key_error>([&] { res.get<Mesh>("none.mesh"); }),
              missing_item_text({data_dir, copy.path()}, "none.mesh"));

    // Pictures too, with the collection's settings; decoded when loaded.
    res.set_default_texture_filter(NEAREST);
    res.set_default_texture_anisotropy(8);
    Texture2D *picture = res.get<Texture2D>("a.png");
    EXPECT_FALSE(picture->is_loaded());
    EXPECT_EQ(manager.get_resource_location(*picture)->name, "a.png");
    manager.resource_used(*picture);
    EXPECT_TRUE(picture->is_loaded());
    expect_picture(*picture, GL_NEAREST, GL_NEAREST, 1);
    EXPECT_EQ(texture_parameter(*picture, GL_TEXTURE_MAX_ANISOTROPY_EXT), 8);
    // The collection is destroyed here, before the local manager goes at the end of the test.
    resources.reset();
}

TEST_F(ResourcePrograms, SourcesFilesAndErrors)
{
    Testing::TempDir dir;
    std::ofstream(dir / "broken.glsl") << "#pragma ORV stage(vertex)\n"
                                          "void main()\n"
                                          "{\n"
                                          "\tgl_Position = vec4(0.0)\n"
                                          "}\n";
    // Importing the broken file reports the error under the imported file's name and line.
    std::ofstream(dir / "importer.glsl") << "import broken;\n";
    std::ofstream(dir / "empty.glsl");
    // Passes the dialect compiler; the driver refuses the return type.
    std::ofstream(dir / "shade.glsl") << "#pragma ORV stage(fragment)\n"
                                         "vec4 shade()\n"
                                         "{\n"
                                         "\treturn vec3(1.0);\n"
                                         "}\n";
    // orv_interface comes from the built-ins, shade from the temporary directory.
    std::ofstream(dir / "driver.glsl") << "import orv_interface;\n"
                                          "import shade;\n"
                                          "#pragma ORV stage(vertex)\n"
                                          "void main() { gl_Position = vertex; }\n"
                                          "#pragma ORV stage(fragment)\n"
                                          "void main() { frag_color = shade(); }\n";
    Resources &res = open({&dir});

    // Imports from the data directory and from the built-ins.
    const Program *flat = res.get<Program>("flat.glsl");
    EXPECT_TRUE(flat->is_linked());
    EXPECT_GE(flat->get_uniform_location("tint"), 0);
    EXPECT_GE(flat->get_uniform_location("eye_obj_matrix"), 0);
    // A program file.
    const Program *file = res.get<Program>("flat.shader");
    EXPECT_TRUE(file->is_linked());
    EXPECT_EQ(file->get_attribute_location("pos"), 3);

    // The compiler's errors name the source, also an imported one.
    for (const char *name: {"broken.glsl", "importer.glsl"})
        EXPECT_EQ(thrown_text([&] { res.get<Program>(name); }),
                  "broken.glsl:5: Syntax error at '}': expected an operator")
            << name;
    // Mesa's log lines keep their own form, "0:6(2): error: ...", after the
    // name of the source; an empty source leaves the driver nothing to link.
    EXPECT_TRUE(thrown_text<compile_error>([&] { res.get<Program>("driver.glsl"); }).starts_with("driver.glsl: 0:"));
    EXPECT_EQ(thrown_text<compile_error>([&] { res.get<Program>("empty.glsl"); }),
              "empty.glsl: error: no shaders attached to the program\n");
    // A driver failure and a compiler failure leave the same status on their names.
    EXPECT_EQ(res.get_status("driver.glsl", *res.get_type<Program>("driver.glsl")), 2);
    EXPECT_EQ(res.get_status("broken.glsl", *res.get_type<Program>("broken.glsl")), 2);

    // Nothing was added: the next request reads the source again.
    std::ofstream(dir / "broken.glsl") << "#pragma ORV stage(vertex)\n"
                                          "void main() { gl_Position = vec4(0.0); }\n";
    EXPECT_TRUE(res.get<Program>("broken.glsl")->is_linked());
}

TEST_F(ResourceBuiltins, DataDirectoryDoesNotShadowThem)
{
    Testing::TempDir dir;
    // Files named like built-ins, placed in a directory asked before the fixture data.
    std::ofstream(dir / "singlepass.glsl") << "this is not a shader\n";
    std::ofstream(dir / "orv_interface.glsl") << "this is not a shader\n";
    Resources &res = open({&dir});
    for (const char *name: {"singlepass.glsl", "orv_interface.glsl"}) {
        // The built-in source is opened directly to give the text to compare against.
        const std::unique_ptr<IO::Seekable> builtin(Resources::get_builtins().open(name));
        const std::unique_ptr<IO::Seekable> found(res.open_raw(name));
        ASSERT_TRUE(found);
        // open_raw returns the built-in text, not the temporary file of the same name.
        EXPECT_EQ(read_all(*found), read_all(*builtin)) << name;
    }
    // flat.glsl imports orv_interface.
    EXPECT_TRUE(res.get<Program>("flat.glsl")->is_linked());
}

} // namespace
} // namespace Orv::GL
