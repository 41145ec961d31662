#pragma once
// The city stage's full-screen pass: lights the rendered city from its
// depth buffer with street-light pools and a nine-tap look-up of the shadow
// map, in the collection's shader "citypost.glsl".
//
// Units: 0 the scene colour ("source"), 1 the scene depth ("depth"), 2 the
// shadow map's depth texture ("shadow"). Each render gives the shader the
// camera's "inverse_projection", its "world_eye_matrix" (eye to world) and
// "shadow_matrix" (eye to shadow map), and binds a shared ALWAYS depth test
// that writes depth only for the draw: the depth test bound before is bound
// again afterwards, or none when there was none, also when the draw throws.
//
// Refers to the shadow map, the shared quad and the collection's program
// without owning them. Errors: the collection's for a missing program;
// LinAl::not_invertible from render on a singular camera projection. GL
// thread only.

#include "gl/programs/program_data.h"
#include "gl/render/post_processor.h"
#include "gl/texturing.h"

namespace Orv::DataFile {
class Collection;
}

namespace Orv::GL {
class Mesh;
class Program;
class ShadowMap;
} // namespace Orv::GL

class CityPost: public Orv::GL::PostProcessor {
public:
    // The base point is the city's origin at ground level.
    CityPost(Orv::DataFile::Collection &resources, Orv::GL::ShadowMap &shadow_map, float x, float y, float z);
    CityPost(const CityPost &) = delete;
    CityPost &operator=(const CityPost &) = delete;

    // Without a camera in the renderer the matrices are those of the
    // renderer's own default: identity projection and placement.
    void render(Orv::GL::Renderer &renderer, const Orv::GL::Texture &color, const Orv::GL::Texture &depth) override;

    const Orv::GL::ProgramData &get_shader_data() const { return shader_data; }
    const Orv::GL::Texturing &get_texturing() const { return texturing; }

    // The nine shadow taps: the centre, then a ring at 18 + 45k degrees.
    static const float SHADOW_OFFSETS[9][2];
    // The pools around a crossing, relative to its centre.
    static const float STREETLIGHTS[8][2];

private:
    const Orv::GL::ShadowMap &shadow_map;
    const Orv::GL::Mesh &quad;
    const Orv::GL::Program &program;
    Orv::GL::Texturing texturing;
    Orv::GL::ProgramData shader_data;
};
