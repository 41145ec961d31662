// The monitor room in data/: the names the main stage looks for and what
// their objects must carry (a texture on unit 0 of the screens' default
// pass, glass mapped upright, shaders for the animated ones), the levels of
// detail the probes capture, the probe points inside the walls, the room
// shader's radiosity uniforms, the pipelines, cameras and animations.

#include "gl_harness.h"
#include "lens_and_film.h"

#include "datafile/directory_source.h"
#include "datafile/load.h"
#include "demoscene/screen_effects.h"
#include "gl/programs/program.h"
#include "gl/programs/program_data.h"
#include "gl/programs/uniform.h"
#include "gl/render/pipeline_template.h"
#include "gl/render/render_pass.h"
#include "gl/render/tag.h"
#include "gl/render/technique.h"
#include "gl/resources.h"
#include "gl/scene/animated_object.h"
#include "gl/scene/animation.h"
#include "gl/scene/camera.h"
#include "gl/scene/mesh.h"
#include "gl/scene/object.h"
#include "gl/scene/simple_scene.h"
#include "gl/texturing.h"
#include "gl/vertex_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using RoomData = Testing::GLTest;

class DataResources: public Resources {
public:
    DataResources()
    {
        // As the launcher, before "main.pipe" is read.
        DemoScene::register_screen_effects();
        data.add_directory(FS::Path(ORV_SOURCE_DIR "/data"), false);
        add_source(data);
    }

private:
    DataFile::DirectorySource data;
};

enum Kind { MONITOR, DISPLAY, ANIMATED };

struct Named {
    const char *name;
    Kind kind;
    // Scroller pixels across, for the wall displays.
    float span;
};

const Named names[] = {
    {"Commodore 1084 1", MONITOR, 0},
    {"Commodore 1084 2", MONITOR, 0},
    {"PC monitor", MONITOR, 0},
    {"Game Boy", MONITOR, 0},
    {"Wall display 1", DISPLAY, 100},
    {"Curved wall display 1", DISPLAY, 50},
    {"Curved wall display 2", DISPLAY, 50},
    {"Curved wall display 3", DISPLAY, 50},
    {"Wall display 2", DISPLAY, 100},
    {"Amiga ball", ANIMATED, 0},
    {"Amiga 1200.001", ANIMATED, 0},
    {"Party banner.001", ANIMATED, 0},
    {"Roll-up 1", ANIMATED, 0},
    {"Roll-up 2", ANIMATED, 0},
};

struct LoadedRoom {
    explicit LoadedRoom(DataFile::Collection &resources) { DataFile::load<Scene>(scene, resources, "main.scene", map); }

    SimpleScene scene;
    Scene::NameMap map;
};

using Vec = Matrix::Vector3;

Vec world_point(const Matrix &m, const float *p)
{
    return Vec(m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12], m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
               m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]);
}

Vec world_direction(const Matrix &m, const float *p)
{
    return Vec(m[0] * p[0] + m[4] * p[1] + m[8] * p[2], m[1] * p[0] + m[5] * p[1] + m[9] * p[2],
               m[2] * p[0] + m[6] * p[1] + m[10] * p[2]);
}

// A screen's picture stands upright and reads left to right from in front:
// seen against its normal, s grows to the right and t upwards (z).
void expect_upright(const Mesh &mesh, const Matrix &m)
{
    const VertexArray &array = mesh.get_vertices();
    const VertexFormat &format = array.get_format();
    const int n_at = format.offset(NORMAL3), t_at = format.offset(TEXCOORD2), v_at = format.offset(VERTEX3);
    ASSERT_GE(n_at, 0);
    ASSERT_GE(t_at, 0);
    ASSERT_GE(v_at, 0);
    const unsigned count = mesh.get_n_vertices();
    float low_s = 1, high_s = 0, low_t = 1, high_t = 0;
    for (unsigned i = 0; i < count; ++i) {
        const float *v = array.get_data() + std::size_t(i) * array.get_stride();
        low_s = std::min(low_s, v[t_at]);
        high_s = std::max(high_s, v[t_at]);
        low_t = std::min(low_t, v[t_at + 1]);
        high_t = std::max(high_t, v[t_at + 1]);
        for (unsigned j = 0; j < count; ++j) {
            const float *w = array.get_data() + std::size_t(j) * array.get_stride();
            const Vec d = world_point(m, w + v_at) - world_point(m, v + v_at);
            const Vec normal = world_direction(m, v + n_at);
            const Vec right = LinAl::cross(Vec(-normal[0], -normal[1], -normal[2]), Vec(0, 0, 1));
            const float ds = w[t_at] - v[t_at], dt = w[t_at + 1] - v[t_at + 1];
            if (std::fabs(ds) > 0.5f && std::fabs(dt) < 1e-6f) {
                EXPECT_GT(LinAl::dot(d, right) * ds, 0) << "s against the right at vertex " << i;
            }
            if (std::fabs(dt) > 0.5f && std::fabs(ds) < 1e-6f) {
                EXPECT_GT(d[2] * dt, 0) << "t against the up at vertex " << i;
            }
        }
    }
    EXPECT_EQ(low_s, 0);
    EXPECT_EQ(high_s, 1);
    EXPECT_EQ(low_t, 0);
    EXPECT_EQ(high_t, 1);
}

TEST_F(RoomData, SceneNamesEveryObjectWithWhatItNeeds)
{
    DataResources resources;
    LoadedRoom room(resources);
    // The fourteen names and the room itself.
    EXPECT_GT(room.map.size(), std::size(names));
    EXPECT_EQ(room.scene.get_members().size(), room.map.size());

    for (const Named &n: names) {
        SCOPED_TRACE(n.name);
        ASSERT_EQ(room.map.count(n.name), 1u);
        const auto *instance = dynamic_cast<const AnimatedObject *>(room.map.at(n.name));
        ASSERT_NE(instance, nullptr);
        const Object &object = instance->get_object();
        const Technique *technique = object.get_technique(0);
        ASSERT_NE(technique, nullptr);
        const RenderPass &pass = technique->get_pass(Tag());
        ASSERT_NE(pass.get_shader_program(), nullptr);
        EXPECT_NO_THROW(instance->get_shader_data());
        if (n.kind == ANIMATED)
            continue;

        ASSERT_NE(pass.get_texturing(), nullptr);
        EXPECT_NE(pass.get_texturing()->get_attached_texture(0), nullptr);
        ASSERT_NE(object.get_mesh(0), nullptr);
        expect_upright(*object.get_mesh(0), instance->get_matrix());
        if (n.kind == MONITOR) {
            // The glass is one face.
            EXPECT_EQ(object.get_mesh(0)->get_n_vertices(), 4u);
            continue;
        }
        const Program &program = *pass.get_shader_program();
        for (const char *name: {"diffuse_map", "offset"})
            EXPECT_EQ(program.get_uniforms().count(name), 1u) << name;
        ASSERT_NE(pass.get_shader_data(), nullptr);
        const auto *span = dynamic_cast<const UniformScalar<float> *>(&pass.get_shader_data()->get_uniform("span"));
        ASSERT_NE(span, nullptr);
        EXPECT_EQ(span->get_value(), n.span);
    }
}

// The probes capture the room at level of detail 1: the big meshes have one
// and the whole room stays small there.
TEST_F(RoomData, LevelOneIsSmallForTheProbes)
{
    DataResources resources;
    LoadedRoom room(resources);
    unsigned total = 0;
    for (const auto &[name, renderable]: room.map) {
        SCOPED_TRACE(name);
        const Object &object = dynamic_cast<const ObjectInstance &>(*renderable).get_object();
        ASSERT_NE(object.get_mesh(0), nullptr);
        if (object.get_mesh(0)->get_n_vertices() > 500) {
            EXPECT_NE(object.get_mesh(1), nullptr);
        }
        const Mesh *level1 = object.get_mesh(1) ? object.get_mesh(1) : object.get_mesh(0);
        total += level1->get_n_vertices();
    }
    EXPECT_LT(total, 20000u);
}

// 12 to 24 points, all inside the walls (the floor 6 x 5 around the origin,
// the ceiling at 2.7); the room shaders have room for all of them.
TEST_F(RoomData, ProbesLieInsideTheRoom)
{
    DataResources resources;
    std::ifstream in(ORV_SOURCE_DIR "/data/main_radiosity.txt");
    std::string line;
    unsigned points = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword != "point")
            continue;
        float x = 0, y = 0, z = 0;
        char semicolon = 0;
        ASSERT_TRUE(words >> x >> y >> z >> semicolon) << line;
        EXPECT_TRUE(std::fabs(x) < 3 && std::fabs(y) < 2.5f && z > 0 && z < 2.7f) << line;
        ++points;
    }
    EXPECT_GE(points, 12u);
    EXPECT_LE(points, 24u);

    // On screen and in the probes' captures.
    for (const char *file: {"room.glsl", "room_capture.glsl"}) {
        SCOPED_TRACE(file);
        const Program &room = *resources.get<Program>(file);
        for (const char *name: {"radiosity", "radiosity_points", "n_radiosity_points"})
            EXPECT_EQ(room.get_uniforms().count(name), 1u) << name;
        EXPECT_EQ(room.get_uniform_info("radiosity").type, GLenum(GL_SAMPLER_CUBE_MAP_ARRAY));
        EXPECT_GE(room.get_uniform_info("radiosity_points").array_size, int(points));
    }
    EXPECT_EQ(resources.get<Program>("room.glsl")->get_uniforms().count("env_eye_matrix"), 1u);
}

// Both pipelines draw the scene slot; the window's ends in the lens and
// film, the probes' has no post-processing.
TEST_F(RoomData, PipelinesDrawTheSceneSlot)
{
    DataResources resources;
    for (const char *name: {"main.pipe", "main_radiosity.pipe"}) {
        SCOPED_TRACE(name);
        const PipelineTemplate &pipe = *resources.get<PipelineTemplate>(name);
        ASSERT_EQ(pipe.get_passes().size(), 1u);
        EXPECT_EQ(pipe.get_passes()[0].tag, "");
        EXPECT_EQ(pipe.get_passes()[0].renderable, "scene");
        EXPECT_LE(pipe.get_max_multisample(), 4u);
    }
    EXPECT_TRUE(resources.get<PipelineTemplate>("main_radiosity.pipe")->get_postprocessors().empty());
    const PipelineTemplate &room = *resources.get<PipelineTemplate>("main.pipe");
    EXPECT_EQ(room.get_postprocessors().size(), 2u);
    Testing::expect_lens_and_film(room);
}

// Every camera of the room clips near at 5 cm or more and takes its field
// of view in degrees; "main.camera" looks at the middle of the first
// Commodore screen.
TEST_F(RoomData, CamerasAndAnimationsLoad)
{
    DataResources resources;
    unsigned cameras = 0;
    for (const auto &entry: std::filesystem::directory_iterator(ORV_SOURCE_DIR "/data")) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".camera") || !(name == "main.camera" || name.starts_with("room_")))
            continue;
        SCOPED_TRACE(name);
        const Camera &camera = *resources.get<Camera>(name);
        EXPECT_GE(camera.get_near_clip(), 0.05f);
        EXPECT_GT(camera.get_field_of_view(), 30 / 57.3f);
        EXPECT_LT(camera.get_field_of_view(), 80 / 57.3f);
        ++cameras;
    }
    EXPECT_GE(cameras, 5u);

    LoadedRoom room(resources);
    const Camera &camera = *resources.get<Camera>("main.camera");
    const auto &monitor = dynamic_cast<const ObjectInstance &>(*room.map.at("Commodore 1084 1"));
    const Matrix &m = monitor.get_matrix();
    const Vec ahead = Vec(m[12], m[13], m[14]) - camera.get_position();
    const Vec look = camera.get_look_direction();
    const float cosine = LinAl::dot(ahead, look) / std::sqrt(LinAl::dot(ahead, ahead) * LinAl::dot(look, look));
    EXPECT_GT(cosine, 0.9999f);

    // The things' animations loop; a camera move has a length.
    for (const char *name: {"amiga_ball.anim", "big_amiga.anim", "party_banner.anim", "credits_roll.anim", "tavrin_roll.anim"}) {
        const Animation &animation = *resources.get<Animation>(name);
        EXPECT_TRUE(animation.is_looping()) << name;
        EXPECT_GT(animation.get_duration(), Time::zero) << name;
    }
    EXPECT_FALSE(resources.get<Animation>("room_dolly_in.anim")->is_looping());
}

} // namespace
} // namespace Orv::GL
