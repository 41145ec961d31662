// The stand-in monitor room in data/: the names the main stage looks for,
// what its objects must carry (a texture on unit 0 of the screens' default
// pass, shaders for the animated ones, a box at level of detail 1), and a
// room shader that takes every uniform the radiosity map sets.

#include "gl_harness.h"

#include "datafile/directory_source.h"
#include "datafile/load.h"
#include "gl/programs/program.h"
#include "gl/render/render_pass.h"
#include "gl/render/tag.h"
#include "gl/render/technique.h"
#include "gl/resources.h"
#include "gl/scene/animated_object.h"
#include "gl/scene/camera.h"
#include "gl/scene/mesh.h"
#include "gl/scene/object.h"
#include "gl/scene/simple_scene.h"
#include "gl/texturing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Orv::GL {
namespace {

using RoomData = Testing::GLTest;

class DataResources: public Resources {
public:
    DataResources()
    {
        data.add_directory(FS::Path(ORV_SOURCE_DIR "/data"), false);
        add_source(data);
    }

private:
    DataFile::DirectorySource data;
};

enum Kind { ROOM, MONITOR, DISPLAY, ANIMATED };

struct Named {
    const char *name;
    Kind kind;
};

const Named names[] = {
    {"Floor", ROOM},
    {"North wall", ROOM},
    {"South wall", ROOM},
    {"East wall", ROOM},
    {"West wall", ROOM},
    {"Commodore 1084 1", MONITOR},
    {"Commodore 1084 2", MONITOR},
    {"PC monitor", MONITOR},
    {"Game Boy", MONITOR},
    {"Wall display 1", DISPLAY},
    {"Curved wall display 1", DISPLAY},
    {"Curved wall display 2", DISPLAY},
    {"Curved wall display 3", DISPLAY},
    {"Wall display 2", DISPLAY},
    {"Amiga ball", ANIMATED},
    {"Amiga 1200.001", ANIMATED},
    {"Party banner.001", ANIMATED},
    {"Roll-up 1", ANIMATED},
    {"Roll-up 2", ANIMATED},
};

TEST_F(RoomData, SceneNamesEveryObjectWithWhatItNeeds)
{
    DataResources resources;
    SimpleScene scene;
    Scene::NameMap map;
    DataFile::load<Scene>(scene, resources, "main.scene", map);
    EXPECT_EQ(map.size(), std::size(names));
    EXPECT_EQ(scene.get_members().size(), std::size(names));

    for (const Named &n: names) {
        SCOPED_TRACE(n.name);
        ASSERT_EQ(map.count(n.name), 1u);
        const auto *instance = dynamic_cast<const AnimatedObject *>(map.at(n.name));
        ASSERT_NE(instance, nullptr);
        const Object &object = instance->get_object();

        // Level 1 is one box: six faces of four vertices.
        const Mesh *lod1 = object.get_mesh(1);
        ASSERT_NE(lod1, nullptr);
        EXPECT_EQ(lod1->get_n_vertices(), 24u);
        EXPECT_EQ(object.get_mesh(2), nullptr);

        const Technique *technique = object.get_technique(0);
        ASSERT_NE(technique, nullptr);
        const RenderPass &pass = technique->get_pass(Tag());
        EXPECT_NE(pass.get_shader_program(), nullptr);
        EXPECT_NO_THROW(instance->get_shader_data());
        if (n.kind == MONITOR || n.kind == DISPLAY) {
            ASSERT_NE(pass.get_texturing(), nullptr);
            EXPECT_NE(pass.get_texturing()->get_attached_texture(0), nullptr);
        }
    }
}

TEST_F(RoomData, RoomShaderTakesTheRadiosityUniforms)
{
    DataResources resources;
    const Program &room = *resources.get<Program>("room.glsl");
    for (const char *name: {"radiosity", "radiosity_points", "n_radiosity_points", "env_eye_matrix"})
        EXPECT_EQ(room.get_uniforms().count(name), 1u) << name;
    EXPECT_EQ(room.get_uniform_info("radiosity").type, GLenum(GL_SAMPLER_CUBE_MAP_ARRAY));

    const Program &display = *resources.get<Program>("wall_display.glsl");
    for (const char *name: {"diffuse_map", "offset", "span"})
        EXPECT_EQ(display.get_uniforms().count(name), 1u) << name;
}

TEST_F(RoomData, CameraLooksAtTheFirstMonitor)
{
    DataResources resources;
    SimpleScene scene;
    Scene::NameMap map;
    DataFile::load<Scene>(scene, resources, "main.scene", map);
    Camera camera;
    DataFile::load(camera, resources, "main.camera");

    // The monitor's centre lies straight ahead, down the camera's -z.
    const auto &monitor = dynamic_cast<const ObjectInstance &>(*map.at("Commodore 1084 1"));
    const Matrix &m = monitor.get_matrix();
    const Matrix::Vector3 ahead = Matrix::Vector3(m[12], m[13], m[14]) - camera.get_position();
    const Matrix::Vector3 look = camera.get_look_direction();
    const float cosine = LinAl::dot(ahead, look) / std::sqrt(LinAl::dot(ahead, ahead) * LinAl::dot(look, look));
    EXPECT_GT(cosine, 0.9999f);
}

} // namespace
} // namespace Orv::GL
