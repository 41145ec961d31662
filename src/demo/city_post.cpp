/*
 * Sets up and runs the city's full-screen lighting pass. The constructor fixes everything that
 * stays the same between frames: the sampler units, the shadow map's depth texture on unit 2, the
 * nine shadow taps, the eight street-light pools and the base point. Each render then attaches the
 * frame's colour and depth textures and works out the camera and shadow matrices before drawing
 * the shared quad with the pass's program.
 */
#include "demo/city_post.h"

#include "datafile/collection.h"
#include "gl/bind_restore.h"
#include "gl/programs/program.h"
#include "gl/render/depth_test.h"
#include "gl/render/pushed_state.h"
#include "gl/render/renderer.h"
#include "gl/render/shadow_map.h"
#include "gl/scene/camera.h"
#include "gl/scene/mesh.h"

using Orv::GL::Matrix;

namespace {

// The pass covers every pixel and leaves its own depth.
const Orv::GL::DepthTest &always()
{
    // One static test shared by every CityPost and built on first use; the true lets the pass
    // write depth.
    static const Orv::GL::DepthTest test(Orv::GL::ALWAYS, true);
    return test;
}

} // namespace

// Stored, not computed: cos and sin in float and in double differ in the
// last bit for several of these.
const float CityPost::SHADOW_OFFSETS[9][2] = {
    {0.0f, 0.0f},
    {0.95105654f, 0.309017f},
    {0.45399052f, 0.8910065f},
    {-0.30901703f, 0.9510565f},
    {-0.8910066f, 0.45399037f},
    {-0.95105654f, -0.30901697f},
    {-0.45399022f, -0.89100665f},
    {0.30901712f, -0.9510565f},
    {0.8910065f, -0.45399052f},
};

const float CityPost::STREETLIGHTS[8][2] = {
    {-6.5f, 15.0f}, {6.5f, 15.0f}, {15.0f, 6.5f}, {15.0f, -6.5f},
    {-15.0f, 6.5f}, {-15.0f, -6.5f}, {-6.5f, -15.0f}, {6.5f, -15.0f},
};

CityPost::CityPost(Orv::DataFile::Collection &resources, Orv::GL::ShadowMap &shadow_map, float x, float y, float z)
    : shadow_map(shadow_map), quad(get_fullscreen_quad()),
      program(*resources.get<Orv::GL::Program>("citypost.glsl"))
{
    // These unit numbers must match the texturing.attach calls: 0 and 1 in render, 2 just below.
    shader_data.uniform("source", 0);
    shader_data.uniform("depth", 1);
    shader_data.uniform("shadow", 2);
    // The shadow texture is attached once here; only units 0 and 1 change with each frame.
    texturing.attach(2, shadow_map.get_depth_texture());
    shader_data.uniform2_array("shadow_offset", 9, &SHADOW_OFFSETS[0][0]);
    shader_data.uniform2_array("streetlights", 8, &STREETLIGHTS[0][0]);
    shader_data.uniform("base_point", x, y, z);
}

void CityPost::render(Orv::GL::Renderer &renderer, const Orv::GL::Texture &color, const Orv::GL::Texture &depth)
{
    // Declared before PushedState, so the language destroys it last and the earlier depth test
    // comes back after the renderer state has been restored.
    Orv::GL::BindRestore<Orv::GL::DepthTest> depth_test(&always());
    Orv::GL::PushedState pushed(renderer);
    texturing.attach(0, color);
    texturing.attach(1, depth);
    renderer.set_texturing(&texturing);

    Matrix inverse_projection;
    Matrix world_eye;
    if (const Orv::GL::Camera *camera = renderer.get_camera()) {
        inverse_projection = camera->get_projection_matrix();
        inverse_projection.invert();
        world_eye = camera->get_matrix();
    }
    shader_data.uniform("inverse_projection", inverse_projection);
    shader_data.uniform("world_eye_matrix", world_eye);
    // Eye to world, then world to shadow map: world_eye is applied first.
    shader_data.uniform("shadow_matrix", shadow_map.get_shadow_matrix() * world_eye);

    renderer.set_shader_program(&program, &shader_data);
    quad.draw(renderer);
}
