// The city stage over the production's data folder: neon texts read from
// "city_text.txt", the city post's shader data, matrices and depth test,
// and the stage's action, pipelines and one frame. Tests that build a
// CityStage hold its 1 GiB shadow map: they run one at a time (the CTest
// resource lock city_shadow_map) and render one frame between them.
#include "demo/city_stage.h"

#include "gl_harness.h"
#include "support/missing_item.h"
#include "support/thrown.h"

#include "core/exceptions.h"
#include "core/time_delta.h"
#include "datafile/builtin_source.h"
#include "datafile/data_errors.h"
#include "datafile/directory_source.h"
#include "datafile/load.h"
#include "demoscene/demo.h"
#include "demoscene/fade_overlay.h"
#include "demoscene/screen_effects.h"
#include "demoscene/sequencer.h"
#include "fs/path.h"
#include "gl/bind_restore.h"
#include "gl/extensions/ext_draw_range_elements.h"
#include "gl/programs/uniform.h"
#include "gl/render/depth_test.h"
#include "gl/render/light.h"
#include "gl/render/pipeline.h"
#include "gl/render/pipeline_template.h"
#include "gl/render/renderer.h"
#include "gl/render/shadow_map.h"
#include "gl/render_target.h"
#include "gl/resources.h"
#include "gl/scene/camera.h"
#include "gl/scene/object_instance.h"
#include "gl/scene/view.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Orv::GL;
using Orv::Testing::missing_item_text;
using Orv::Testing::thrown_text;

using CityText = Orv::Testing::GLTest;
using CityPostPass = Orv::Testing::GLTest;
using CityStageTest = Orv::Testing::GLTest;

// Built from ORV_SOURCE_DIR at compile time; the expected missing-item texts below name this same
// folder, so they match only while the stage reads from it.
const char *const data_dir = ORV_SOURCE_DIR "/data";

// The production's data folder, but for the names hidden, under files
// given in memory, which come first.
class DataFolder: public Orv::DataFile::DirectorySource {
public:
    // Only the production folder is added here; files given in memory reach the resources through
    // Data's own BuiltinSource.
    DataFolder() { add_directory(Orv::FS::Path(data_dir), false); }

    // A hidden name reports as not loadable, so the folder answers for it as if the file were
    // absent.
    bool is_loadable(const Orv::DataFile::CollectionItemTypeBase &type, const std::string &name) const override
    {
        return !is_hidden(name) && DirectorySource::is_loadable(type, name);
    }
    void load(Orv::DataFile::Collection &collection, const Orv::DataFile::CollectionItemTypeBase &type,
              const std::string &name) override
    {
        if (!is_hidden(name))
            DirectorySource::load(collection, type, name);
    }
    // Returning nullptr for the hidden name keeps raw opens, not only typed loads, from reaching
    // the file.
    Orv::IO::Seekable *open(const std::string &name) override
    {
        return is_hidden(name) ? nullptr : DirectorySource::open(name);
    }

    // Set before the stage or city is built; is_hidden compares it whole, so one name is hidden at
    // a time.
    std::string hidden;

private:
    bool is_hidden(const std::string &name) const { return name == hidden; }
};

struct Data {
    Data()
    {
        // As the launcher, before "city.pipe" is read.
        Orv::DemoScene::register_screen_effects();
        resources.add_source(files);
        resources.add_source(folder);
    }

    // The text moves into a std::list, whose elements never move as more are added, so the pointer
    // and size handed to add_object keep pointing at live characters while this Data lives.
    void add_file(const std::string &name, std::string text)
    {
        const std::string &kept = texts.emplace_back(std::move(text));
        files.add_object(name, kept.data(), static_cast<unsigned>(kept.size()));
    }

    // Declared first so destroyed last: members go in the order resources, folder, files, texts,
    // so the characters outlive the source that was given them.
    std::list<std::string> texts;
    Orv::DataFile::BuiltinSource files;
    DataFolder folder;
    // Last, so destroyed first, before the two sources the constructor added to it.
    Resources resources;
};

// Exact float equality on all 16 elements, with no tolerance, for matrices that two paths must
// produce bit for bit.
bool same(const Matrix &a, const Matrix &b)
{
    for (unsigned i = 0; i < 16; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Picks the uniform's type by dynamic_cast: a mat4 gives 16 floats, a vec3 gives 3, and a vec2
// array gives 2 per element, so nine offsets give 18. Any other type records a test failure and
// returns an empty vector, which then also fails the caller's comparison.
std::vector<float> floats(const ProgramData &data, const std::string &name)
{
    const Uniform &u = data.get_uniform(name);
    if (auto *m = dynamic_cast<const UniformMatrix<float, 4, 4> *>(&u))
        return {m->get_values(), m->get_values() + 16};
    if (auto *v = dynamic_cast<const UniformVector<float, 3> *>(&u))
        return {v->get_values(), v->get_values() + 3};
    if (auto *a = dynamic_cast<const UniformArray<UniformVector<float, 2>> *>(&u))
        return {a->get_values(), a->get_values() + 2 * a->size()};
    ADD_FAILURE() << name << " is no mat4, vec3 or vec2 array";
    return {};
}

std::vector<float> floats(const Matrix &m)
{
    return {m.data(), m.data() + 16};
}

// The reference cast throws std::bad_cast when the uniform is not an int scalar, which fails the
// test.
int int_value(const ProgramData &data, const std::string &name)
{
    return dynamic_cast<const UniformScalar<int> &>(data.get_uniform(name)).get_value();
}

// Draws nothing, in no pass.
class Nothing: public Renderable {
public:
    // Serves as the shadow map's scene, so the post's uniforms can be read from a map that draws
    // nothing.
    void render(Renderer &, const Tag &) const override {}
};

TEST_F(CityText, StatementsPlaceTexts)
{
    // 90 degrees divided in double, then rounded to float.
    EXPECT_EQ(static_cast<float>(90 / 57.29577951308232), 1.5707964f);

    // The first three statements give every field in a block; the last two have no block and take
    // the defaults.
    Data data;
    data.add_file("t.txt", "roof_text \"A\" { orientation 90; position 200 100 0; size 2; };\n"
                           "wall_text \"A\" { orientation 5.9; position 200 40 20; size 1; };\n"
                           "wall_text \"A\" { orientation -0.5; position 200 40 20; size 1; };\n"
                           "roof_text \"A\";\n"
                           "wall_text \"AB\";\n");
    City city(data.resources, 170, 70, 16, 16);
    CityStage::Text text{city};
    Orv::DataFile::load(text, data.resources, "t.txt");
    // One instance per letter: A, A, A, A, then A and B. The three wall_text statements make the 3
    // signs, and the roof texts make none.
    const unsigned letters = 6;
    ASSERT_EQ(city.get_neon_instances().size(), letters);
    ASSERT_EQ(city.get_n_signs(), 3U);
    // On the roof of the first plot, 27 floors up.
    EXPECT_EQ(city.get_neon_instances()[0]->get_matrix()[14], 108);

    // The same texts placed directly: modes truncated toward zero (5.9 is
    // 5, not 6; -0.5 is 0, not -1), defaults without a block.
    city.add_roof_text(200, 100, 1.5707964f, 2, "A");
    city.add_wall_text(200, 40, 20, 5, 1, "A");
    city.add_wall_text(200, 40, 20, 0, 1, "A");
    // The defaults the blockless statements must match: position 0 0 0, orientation or mode 0, and
    // size 1.
    city.add_roof_text(0, 0, 0, 1, "A");
    city.add_wall_text(0, 0, 0, 0, 1, "AB");
    const auto &neon = city.get_neon_instances();
    // The direct calls append after the loaded instances, so instance i and instance letters + i
    // come from the same statement.
    ASSERT_EQ(neon.size(), 2 * letters);
    for (unsigned i = 0; i < letters; ++i)
        EXPECT_TRUE(same(neon[i]->get_matrix(), neon[letters + i]->get_matrix())) << i;
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_TRUE(same(city.get_sign(i).get_matrix(), city.get_sign(3 + i).get_matrix())) << i;
    // Modes 5 and 0 give different sign matrices, so the matches above are not between matrices
    // that are all alike.
    EXPECT_FALSE(same(city.get_sign(0).get_matrix(), city.get_sign(1).get_matrix()));

    const struct {
        const char *text;
        const char *error;
    } errors[] = {
        {"wall_text \"A\" { orientation 3e9; };", "e.txt:1: std::out_of_range (CityStage::Text::Loader::wall_text)"},
        {"roof_text \"A\" { position 1 2; };", "e.txt:1: Orv::DataFile::invalid_signature (position ii)"},
    };
    for (const auto &e: errors) {
        Data bad;
        bad.add_file("e.txt", e.text);
        CityStage::Text into{city};
        EXPECT_EQ(thrown_text([&] { Orv::DataFile::load(into, bad.resources, "e.txt"); }), e.error) << e.text;
    }
}

TEST_F(CityPostPass, ShaderData)
{
    Data data;
    Nothing nothing;
    const Light light;
    // The map's scene draws nothing; this test reads only the post's uniforms and texturing.
    ShadowMap shadow_map(64, nothing, light);
    // The last three numbers come back unchanged as the base_point uniform checked below.
    const CityPost post(data.resources, shadow_map, 170, 70, 0);
    const ProgramData &shdata = post.get_shader_data();
    EXPECT_EQ(shdata.get_program(), nullptr);
    // The samplers use units 0, 1 and 2; unit 2 is where the texturing holds the shadow map's
    // depth texture, as the last check confirms.
    EXPECT_EQ(int_value(shdata, "source"), 0);
    EXPECT_EQ(int_value(shdata, "depth"), 1);
    EXPECT_EQ(int_value(shdata, "shadow"), 2);
    // Bit for bit as written down; cos and sin of the angles miss some.
    EXPECT_EQ(floats(shdata, "shadow_offset"),
              (std::vector<float>{0, 0, 0.95105654f, 0.309017f, 0.45399052f, 0.8910065f, -0.30901703f, 0.9510565f,
                                  -0.8910066f, 0.45399037f, -0.95105654f, -0.30901697f, -0.45399022f, -0.89100665f,
                                  0.30901712f, -0.9510565f, 0.8910065f, -0.45399052f}));
    // Eight vec2 positions, 16 floats, compared in the order written.
    EXPECT_EQ(floats(shdata, "streetlights"), (std::vector<float>{-6.5f, 15, 6.5f, 15, 15, 6.5f, 15, -6.5f, -15, 6.5f,
                                                                  -15, -6.5f, -6.5f, -15, 6.5f, -15}));
    EXPECT_EQ(floats(shdata, "base_point"), (std::vector<float>{170, 70, 0}));
    EXPECT_EQ(post.get_texturing().get_attached_texture(2), &shadow_map.get_depth_texture());

    // With no sources at all, construction fails with a key_error whose text is the one for
    // citypost.glsl.
    Resources bare;
    EXPECT_EQ(thrown_text<Orv::key_error>([&] { CityPost p(bare, shadow_map, 0, 0, 0); }),
              Orv::key_error(std::string("citypost.glsl")).what());
}

TEST_F(CityPostPass, MatricesAndDepthTest)
{
    Data data;
    Nothing nothing;
    Light light;
    light.set_position(-0.4f, -0.6f, 0.7f, 0);
    ShadowMap shadow_map(64, nothing, light);
    shadow_map.set_target(Matrix::Vector3(620, 520, 0), 500);
    CityPost post(data.resources, shadow_map, 170, 70, 0);
    const ProgramData &shdata = post.get_shader_data();

    // Both targets are 32 by 32. scene supplies the colour and depth textures the post reads;
    // output is bound for the post's draw and restored when bound leaves scope.
    RenderTarget scene(32, 32, (RENDER_COLOR, RENDER_DEPTH));
    RenderTarget output(32, 32, (RENDER_COLOR, RENDER_DEPTH));
    BindRestore<Framebuffer> bound(&output.get_framebuffer());
    Camera camera;
    // The same spot the flythrough puts the stage camera at beat 0, as ActionTextsAndPipelines
    // checks.
    camera.set_position(Matrix::Vector3(860, 820, 6));
    camera.look_at(Matrix::Vector3(860, 900, 10));
    camera.set_depth_clip(0.5f, 1500);

    // The depth calls and the draw, in order.
    auto depth_calls = [](const Orv::Testing::CallLog &log) {
        std::string text;
        for (const Orv::Testing::Call &call: log.calls()) {
            const bool depth_switch = (call.name == "glEnable" || call.name == "glDisable") &&
                                      call.args.at(0).integer == GL_DEPTH_TEST;
            if (depth_switch || call.name == "glDepthFunc")
                text += call.text() + " ";
            else if (call.name == "glDrawRangeElements" || call.name == "glDrawElements")
                text += "draw ";
        }
        return text;
    };
    // With no test bound, the post's own enable and function are followed by a disable. With
    // lequal bound before, the calls after the draw restore lequal, so in both cases the state
    // ends as it began.
    const struct {
        const DepthTest *before;
        const char *calls;
    } cases[] = {
        {nullptr, "glEnable(0xb71) glDepthFunc(0x207) draw glDisable(0xb71) "},
        {&DepthTest::lequal(), "glEnable(0xb71) glDepthFunc(0x207) draw glEnable(0xb71) glDepthFunc(0x203) "},
    };
    {
        // The map's matrix, as a frame sets it before the post-processors.
        Renderer renderer(&camera);
        shadow_map.setup_frame(renderer);
        shadow_map.finish_frame();
        renderer.end();
    }
    // BindRestore binds this case's test, or none, for the iteration and restores the outer one
    // afterwards, so the check after render sees only what post.render left.
    for (const auto &c: cases) {
        BindRestore<DepthTest> before(c.before);
        Renderer renderer(&camera);
        Orv::Testing::CallLog log;
        ORV_GL_WATCH(log, glDrawRangeElements);
        post.render(renderer, scene.get_target_texture(RENDER_COLOR), scene.get_target_texture(RENDER_DEPTH));
        renderer.end();
        EXPECT_EQ(depth_calls(log), c.calls);
        EXPECT_EQ(DepthTest::current(), c.before);
    }

    // The inverse is computed here the same way, so the uniform must match it exactly.
    Matrix inverse = camera.get_projection_matrix();
    inverse.invert();
    EXPECT_EQ(floats(shdata, "inverse_projection"), floats(inverse));
    EXPECT_EQ(floats(shdata, "world_eye_matrix"), floats(camera.get_matrix()));
    // world_eye_matrix is the camera's matrix, so this product takes eye coordinates straight to
    // the map's coordinates.
    EXPECT_EQ(floats(shdata, "shadow_matrix"), floats(shadow_map.get_shadow_matrix() * camera.get_matrix()));
    // The shadow matrix takes the camera's own position to where the map
    // puts that world point.
    const Matrix::Vector4 eye_origin(0, 0, 0, 1);
    const Matrix::Vector4 via_eye = Matrix(shadow_map.get_shadow_matrix() * camera.get_matrix()).transform(eye_origin);
    const Matrix::Vector4 via_world = shadow_map.get_shadow_matrix().transform(Matrix::Vector4(860, 820, 6, 1));
    // The tolerance covers rounding, since the two paths multiply in different orders.
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_NEAR(via_eye[i], via_world[i], 1e-5f) << i;

    // Without a camera, the renderer's own identity matrices.
    {
        Renderer renderer(nullptr);
        post.render(renderer, scene.get_target_texture(RENDER_COLOR), scene.get_target_texture(RENDER_DEPTH));
        renderer.end();
        EXPECT_EQ(floats(shdata, "inverse_projection"), floats(Matrix()));
        EXPECT_EQ(floats(shdata, "world_eye_matrix"), floats(Matrix()));
        // With the camera matrix at identity, the product reduces to the map's own matrix.
        EXPECT_EQ(floats(shdata, "shadow_matrix"), floats(shadow_map.get_shadow_matrix()));
    }

    // A projection of no depth (its far term underflows to 0) cannot be
    // inverted: the error leaves the depth test and the renderer's state as
    // they were.
    Camera flat;
    flat.set_depth_clip(1e-25f, 1e-24f);
    // Lequal is bound first, so the check below can see that the failed render put it back.
    BindRestore<DepthTest> before(&DepthTest::lequal());
    Renderer renderer(&flat);
    EXPECT_THROW(post.render(renderer, scene.get_target_texture(RENDER_COLOR), scene.get_target_texture(RENDER_DEPTH)),
                 Orv::LinAl::not_invertible);
    EXPECT_EQ(DepthTest::current(), &DepthTest::lequal());
    EXPECT_NO_THROW(renderer.end());
}

// The stage's texts are the test's own, so that the placeholder
// "city_text.txt" may change.
struct StageData: Data {
    // One roof text of two letters and one wall text of one letter, so the stage holds 3 neon
    // instances and 1 sign.
    StageData() { add_file("city_text.txt", "roof_text \"AB\" { position 200 100 0; };\nwall_text \"A\";\n"); }
};

// The stage's action over a sequencer of its own at beat 0.
void play_flythrough(CityStage &stage, AnimationPlayer &player)
{
    Orv::DemoScene::Sequencer sequencer(120);
    // The stage's actions are registered under this prefix, which is how the flythrough is then
    // found by name.
    stage.add_actions(sequencer, "city_stage.");
    Orv::DemoScene::Action &flythrough = sequencer.get_named_action("city_stage.flythrough");
    EXPECT_NO_THROW(flythrough.validate());
    Orv::DemoScene::Demo::AnimationAction animation(player);
    // The animation action drives the same player the stage was built with; it is added before the
    // flythrough is scheduled.
    sequencer.add_action(animation);
    sequencer.add_action(flythrough, 0, 60);
    // A tick of zero time applies the flythrough's starting state, which puts the camera at 860,
    // 820, 6.
    sequencer.tick(Orv::Time::TimeDelta(0));
}

TEST_F(CityStageTest, MissingItemsStopConstruction)
{
    // A pipeline that names no lighting, so that the stage is the first to
    // ask for it.
    const char *const unlit_pipe = "pass \"\" \"scene\";\npostprocessor \"citypost\";";
    const struct {
        const char *hidden;
        const char *file;
        const char *text;
        std::string error;
    } cases[] = {
        {"city.pipe", "", "", missing_item_text({data_dir}, "city.pipe")},
        {"city.lightn", "city.pipe", unlit_pipe, missing_item_text({data_dir}, "city.lightn")},
        {"", "city.lightn", "light 1 { position 0 0 1 0; };", "no light 0 in city.lightn"},
        {"citypost.glsl", "", "", missing_item_text({data_dir}, "citypost.glsl")},
        // IO::file_not_found, whose text is the name.
        {"city_text.txt", "", "", "city_text.txt"},
    };
    // Each case uses a fresh Data with one name hidden or one file given in memory. The in-memory
    // city.lightn that defines only light 1 shows that the stage needs light 0.
    for (const auto &c: cases) {
        Data data;
        data.folder.hidden = c.hidden;
        if (*c.file)
            data.add_file(c.file, c.text);
        Orv::DemoScene::FadeOverlay fade;
        AnimationPlayer player;
        EXPECT_EQ(thrown_text([&] { CityStage stage(data.resources, fade, player); }), c.error) << c.hidden;
    }
}

TEST_F(CityStageTest, ActionTextsAndPipelines)
{
    StageData data;
    Orv::DemoScene::FadeOverlay fade;
    AnimationPlayer player;
    CityStage stage(data.resources, fade, player);
    City &city = stage.get_city();
    EXPECT_EQ(city.get_neon_instances().size(), 3U);
    EXPECT_EQ(city.get_n_signs(), 1U);
    // The stage keeps the template held by the resources, not a copy of its own.
    EXPECT_EQ(&stage.get_pipeline_template(), data.resources.get<PipelineTemplate>("city.pipe"));

    play_flythrough(stage, player);
    const Matrix::Vector3 &at = stage.get_camera().get_position();
    EXPECT_NEAR(at.x, 860, 1e-3f);
    EXPECT_NEAR(at.y, 820, 1e-3f);
    EXPECT_NEAR(at.z, 6, 1e-3f);

    RenderTarget target(320, 180, (RENDER_COLOR, RENDER_DEPTH));
    View view(target.get_framebuffer());
    // No pipeline exists until a view is set up; the pipeline then takes the 320 by 180 size of
    // the view's target.
    EXPECT_EQ(stage.get_pipeline(), nullptr);
    stage.setup_view(view);
    const Pipeline *pipeline = stage.get_pipeline();
    ASSERT_NE(pipeline, nullptr);
    EXPECT_EQ(pipeline->get_width(), 320U);
    EXPECT_EQ(pipeline->get_height(), 180U);
    ASSERT_EQ(pipeline->get_passes().size(), 1U);
    EXPECT_EQ(pipeline->get_passes().front().tag, Tag());
    // The one pass renders the shadow map under the default tag.
    EXPECT_EQ(pipeline->get_passes().front().renderable, &stage.get_shadow_map());
    // The city post first, the template's other effects, the fade last.
    const auto &post = pipeline->get_postprocessors();
    // The pipeline has one more post-processor than the template, namely the fade at the end.
    ASSERT_EQ(post.size(), stage.get_pipeline_template().get_postprocessors().size() + 1);
    EXPECT_EQ(post[0].get(), &stage.get_city_post());
    EXPECT_EQ(post.back().get(), &fade);

    // Again for the same view: a new pipeline in its place.
    stage.setup_view(view);
    // The pointer differs, so the first pipeline was replaced rather than reused.
    EXPECT_NE(stage.get_pipeline(), pipeline);
    EXPECT_EQ(stage.get_pipeline()->get_postprocessors().back().get(), &fade);
}

TEST_F(CityStageTest, OneFrame)
{
    StageData data;
    // Transparent, as it starts.
    Orv::DemoScene::FadeOverlay fade;
    AnimationPlayer player;
    CityStage stage(data.resources, fade, player);
    play_flythrough(stage, player);
    // What the production's camera file gives: a view along the street.
    Camera &camera = stage.get_camera();
    // Only the field of view and depth clip are set here; the position comes from the flythrough
    // tick above.
    camera.set_field_of_view(1.0f);
    camera.set_depth_clip(0.5f, 1500);

    RenderTarget target(320, 180, (RENDER_COLOR, RENDER_DEPTH));
    View view(target.get_framebuffer());
    Orv::DemoScene::Stage::UseInView use(view, stage);
    // start makes the stage's pipeline the view's content, which is checked before rendering.
    use.start(0, 0);
    ASSERT_EQ(view.get_content(), stage.get_pipeline());
    view.render();

    std::vector<unsigned char> pixels(4 * 320 * 180);
    {
        BindRestore<Framebuffer> bound(&target.get_framebuffer());
        ::glPixelStorei(GL_PACK_ALIGNMENT, 1);
        ::glReadPixels(0, 0, 320, 180, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    unsigned lit = 0;
    // A pixel counts as lit when any of its red, green or blue bytes is nonzero; alpha is ignored.
    for (unsigned i = 0; i < 320 * 180; ++i)
        if (pixels[4 * i] || pixels[4 * i + 1] || pixels[4 * i + 2])
            ++lit;
    // More than a tenth lit means over 5760 of the 57600 pixels.
    EXPECT_GT(lit, 320U * 180 / 10);
    // Checked after the frame and the read-back, so an error flagged anywhere along the way fails
    // here.
    EXPECT_EQ(::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
