/*
 * Renders a light's depth view of the wrapped renderable into a square depth texture once per
 * frame, and feeds that texture to shaders in the passes the effect is enabled for. The
 * constructor creates the comparing depth texture and attaches it to the effect's own framebuffer.
 * setup_frame places an orthographic camera at the target, oriented by the light, derives the
 * shadow matrix and draws the "shadow" pass. finish_frame clears the once-per-frame flag. render
 * binds the texture on a reserved effect unit and adds uniforms for the current camera.
 */
#include "gl/render/shadow_map.h"

#include "gl/render/depth_test.h"
#include "gl/render/light.h"
#include "gl/render/pushed_state.h"
#include "gl/render/renderer.h"
#include "gl/scene/camera.h"

#include <stdexcept>

namespace Orv::GL {

ShadowMap::ShadowMap(unsigned size, Renderable &renderable, const Light &light)
    : Effect(renderable), size(size), light(light)
{
    depth_texture.storage(DEPTH_COMPONENT, size, size, 1);
    depth_texture.set_min_filter(LINEAR);
    depth_texture.set_compare_enabled(true);
    depth_texture.set_compare_func(LEQUAL);
    // Clamping keeps lookups that fall just outside the map on its edge texels.
    depth_texture.set_wrap_s(CLAMP_TO_EDGE);
    depth_texture.set_wrap_t(CLAMP_TO_EDGE);
    framebuffer.attach(GL_DEPTH_ATTACHMENT, depth_texture, 0);
    framebuffer.require_complete();
    // Going through set_darkness stores the default in shadow_data, like later calls do.
    set_darkness(0.7f);
}

void ShadowMap::set_target(const LinAl::Vector<float, 3> &t, float r)
{
    target = t;
    radius = r;
}

void ShadowMap::set_darkness(float darkness)
{
    if (!(darkness >= 0 && darkness <= 1))
        throw std::invalid_argument("ShadowMap::set_darkness");
    shadow_data.uniform("shadow_darkness", darkness);
}

void ShadowMap::set_depth_bias(float bias)
{
    if (!(bias >= 0))
        throw std::invalid_argument("ShadowMap::set_depth_bias");
    depth_bias = bias;
}

void ShadowMap::setup_frame(Renderer &renderer)
{
    // A second call in the same frame does nothing; finish_frame clears the flag.
    if (rendered)
        return;
    rendered = true;
    renderable.setup_frame(renderer);

    Camera camera;
    camera.set_object_matrix(light.get_matrix());
    camera.set_position(target);
    // A 2r by 2r view with depth from -r to r covers the sphere of radius r around the target.
    camera.set_orthographic(2 * radius, 2 * radius);
    camera.set_depth_clip(-radius, radius);

    Matrix m = camera.get_matrix();
    m *= Matrix::scaling({2 * radius, 2 * radius, -2 * radius});
    m *= Matrix::translation(-0.5f, -0.5f, depth_bias / size - 0.5f);
    // The inverse maps world coordinates to 0..1 map coordinates. With radius 5, eye x 5 goes to 1
    // and -5 to 0; eye z 5 (near) goes to 0 and -5 (far) to 1. It then subtracts depth_bias/size
    // (4/1024 ≈ 0.004), so a surface compares as slightly nearer than its stored depth.
    m.invert();
    shadow_matrix = m;

    // The previous framebuffer is restored on both the normal path and the exception path.
    Framebuffer &remembered = *Framebuffer::current();
    framebuffer.bind();
    DepthTest::lequal().bind();
    try {
        framebuffer.clear(GL_DEPTH_BUFFER_BIT);
        // The state pops at the end of this scope, before the framebuffer is restored.
        PushedState pushed(renderer);
        renderer.set_camera(camera);
        renderer.render(renderable, "shadow");
    } catch (...) {
        DepthTest::unbind();
        remembered.bind();
        throw;
    }
    DepthTest::unbind();
    remembered.bind();
}

void ShadowMap::finish_frame()
{
    renderable.finish_frame();
    rendered = false;
}

void ShadowMap::render(Renderer &renderer, const Tag &tag) const
{
    // Passes the effect is not enabled for go straight to the wrapped renderable.
    if (!enabled_passes.count(tag)) {
        renderer.render(renderable, tag);
        return;
    }
    PushedState pushed(renderer);
    // The unit is released when the pushed state pops.
    const unsigned unit = renderer.reserve_effect_texture_unit();
    try {
        shadow_data.uniform("shadow", static_cast<int>(unit));
        depth_texture.bind_to(unit, true);
        if (const Camera *camera = renderer.get_camera()) {
            Matrix m = shadow_matrix;
            // Eye to world through the camera placement, then world to map. Without a camera, eye
            // space is world space.
            m *= camera->get_matrix();
            shadow_data.uniform("shd_eye_matrix", m);
        } else
            shadow_data.uniform("shd_eye_matrix", shadow_matrix);
        // The data is added by address, so the draws read the values set just above.
        renderer.add_shader_data(shadow_data);
        renderer.render(renderable, tag);
    } catch (...) {
        Texture::unbind_from(unit);
        throw;
    }
    Texture::unbind_from(unit);
}

} // namespace Orv::GL
