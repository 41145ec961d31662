#pragma once
// Shadows from one light on a wrapped renderable: once per frame the
// wrapped renderable is drawn with the tag "shadow" from the light's
// direction into a square depth texture covering a sphere around a target
// point; in the passes the effect is enabled for, the texture goes on an
// effect unit with the shader data "shadow", "shd_eye_matrix" and
// "shadow_darkness".
//
// Only the light's placement is read (as a directional light); the light
// and the wrapped renderable are not owned. GL thread only.

#include "core/vector.h"
#include "gl/framebuffer.h"
#include "gl/matrix.h"
#include "gl/programs/program_data.h"
#include "gl/render/effect.h"
#include "gl/texture2d.h"

#include <cstdint>

namespace Orv::GL {

class Light;

class ShadowMap: public Effect {
public:
    // framebuffer_incomplete when the driver cannot render into the map.
    ShadowMap(unsigned size, Renderable &renderable, const Light &light);

    void set_target(const LinAl::Vector<float, 3> &target, float radius);
    // std::invalid_argument "ShadowMap::set_darkness" outside 0 to 1.
    void set_darkness(float darkness);
    // std::invalid_argument "ShadowMap::set_depth_bias" below 0; in texels
    // of the depth range.
    void set_depth_bias(float bias);

    // World to map coordinates, as of the last setup_frame.
    const Matrix &get_shadow_matrix() const { return shadow_matrix; }
    const Texture2D &get_depth_texture() const { return depth_texture; }

    // Renders the map on the first call of a frame; not-invertible for a
    // radius of 0.
    void setup_frame(Renderer &renderer) override;
    void finish_frame() override;
    void render(Renderer &renderer, const Tag &tag) const override;

private:
    std::uint32_t size;
    const Light &light;
    Framebuffer framebuffer;
    Matrix shadow_matrix;
    Texture2D depth_texture;
    LinAl::Vector<float, 3> target{0, 0, 0};
    float radius = 1;
    float depth_bias = 4;
    mutable ProgramData shadow_data;
    bool rendered = false;
};

} // namespace Orv::GL
