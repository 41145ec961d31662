/*
 * Computes irradiance cubes for a set of probe points. For each probe the content is drawn six
 * times into a capture cube, and a blur program reduces that cube into six layers of a cube-map
 * array. There are two arrays: the one of the last frame is read while the other is written.
 * set_points or the loader places the points, and update_points reallocates both arrays.
 * setup_frame captures once per frame, a rotating subset of the probes or all of them in the first
 * frame, and copies the rest forward; render binds the read array for passes in enabled_passes,
 * and finish_frame rearms setup_frame.
 */
#include "demo/radiosity_map.h"

#include "datafile/collection.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/ext_framebuffer_object.h"
#include "gl/programs/program.h"
#include "gl/render/pipeline.h"
#include "gl/render/pushed_state.h"
#include "gl/render/renderer.h"
#include "gl/require.h"
#include "gl/scene/mesh.h"
#include "strings/format.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

using namespace Orv;
using namespace Orv::GL;

RadiosityMap::FramebufferNames::~FramebufferNames()
{
    // The two names come from one create call and are deleted together.
    if (names[0] || names[1])
        glDeleteFramebuffers(2, names);
}

RadiosityMap::RadiosityMap(DataFile::Collection &collection, unsigned size, Pipeline &content)
    : Effect(content),
      capture_size(size),
      quad(*collection.get<Mesh>("effect2d.mesh")),
      blur_program(*collection.get<Program>("radiosity_blur.glsl")),
      copy_program(*collection.get<Program>("radiosity_copy.glsl"))
{
    // Function-local statics, so the extensions are checked once, at the first construction.
    static const Require framebuffer_object(EXT_framebuffer_object);
    static const Require direct_state_access(ARB_direct_state_access);

    // Mipmapped, so the blur can sample a level as small as the output (sample_lod).
    capture_cube.storage(RGB16F, capture_size);
    capture_cube.set_wrap(CLAMP_TO_EDGE);
    capture_cube.set_min_filter(NEAREST_MIPMAP_NEAREST);
    capture_depth.storage(DEPTH_COMPONENT, capture_size, capture_size);
    // One framebuffer per face, all sharing the one depth buffer, which capture clears before each
    // face.
    for (unsigned i = 0; i < 6; ++i) {
        Framebuffer &framebuffer = capture_framebuffers[i];
        framebuffer.attach(GL_COLOR_ATTACHMENT0, capture_cube, TextureCube::enumerate_faces(i), 0);
        framebuffer.attach(GL_DEPTH_ATTACHMENT, capture_depth);
        framebuffer.require_complete();
    }
    // A 90-degree field of view with a square aspect makes each frustum cover exactly one cube
    // face.
    probe_camera.set_field_of_view(1.5707964f);
    probe_camera.set_aspect_ratio(1);
    probe_camera.set_depth_clip(0.01f, 10);

    glCreateFramebuffers(2, array_framebuffers.names);
    for (GLuint name: array_framebuffers.names) {
        glNamedFramebufferDrawBuffer(name, GL_COLOR_ATTACHMENT0);
        glNamedFramebufferReadBuffer(name, GL_COLOR_ATTACHMENT0);
    }

    // Each face's 3 × 3 matrix is stored column by column (s, t, then the face direction): element
    // (r, c) of face i sits at i * 9 + c * 3 + r, so face 1's t.z is at 9 + 3 + 2 = 14.
    float faces[6 * 9];
    for (unsigned i = 0; i < 6; ++i) {
        const TextureCubeFace face = TextureCube::enumerate_faces(i);
        const Vector3 *columns[3] = {&TextureCube::get_s_direction(face), &TextureCube::get_t_direction(face),
                                     &TextureCube::get_face_direction(face)};
        for (unsigned c = 0; c < 3; ++c)
            for (unsigned r = 0; r < 3; ++r)
                faces[i * 9 + c * 3 + r] = (*columns[c])[r];
    }
    blur_data.uniform_matrix3_array("faces", 6, faces);
    set_kernel();
}

RadiosityMap::~RadiosityMap() = default;

void RadiosityMap::set_kernel()
{
    constexpr double pi = std::numbers::pi;
    std::vector<float> directions;
    double weight_sum = 0;
    // Rings at 0, 36 and 72 degrees from +z, about ten directions per unit
    // of the ring's radius.
    for (int k = 0; k <= 4; k += 2) {
        const double theta = k / 20.0 * 2 * pi;
        // Traced: theta 0 gives n = 1; 36° gives round(10 × 0.588) = 6; 72° gives round(10 ×
        // 0.951) = 10. That makes 17 directions and weight_sum ≈ 1 + 6 × 0.809 + 10 × 0.309 ≈
        // 8.94.
        const long n = std::max(1L, std::lround(10 * std::sin(theta)));
        for (long j = 0; j < n; ++j) {
            const double phi = double(j) / double(n) * 2 * pi;
            directions.push_back(static_cast<float>(std::cos(phi) * std::sin(theta)));
            directions.push_back(static_cast<float>(std::sin(phi) * std::sin(theta)));
            directions.push_back(static_cast<float>(std::cos(theta)));
            weight_sum += std::cos(theta);
        }
    }
    blur_data.uniform3_array("directions", static_cast<unsigned>(directions.size() / 3), directions.data());
    blur_data.uniform("weight_sum", static_cast<float>(weight_sum));

    // The capture level whose faces are as large as the output's.
    int lod = 0;
    // Counts halvings: capture_size 64 over output_size 16 gives ratio 4, then 2, then stops at 1,
    // so lod 2.
    for (unsigned ratio = capture_size / output_size; ratio > 1; ratio /= 2)
        ++lod;
    blur_data.uniform("sample_lod", lod);
}

void RadiosityMap::update_points()
{
    const float black[4] = {0, 0, 0, 1};
    // Both arrays are rebuilt, since either may be the next one written.
    for (unsigned i = 0; i < 2; ++i) {
        const GLuint framebuffer = array_framebuffers.names[i];
        // Detached first, so that no framebuffer names a deleted texture.
        glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, 0, 0);
        probe_arrays[i].reset();
        if (points.empty())
            continue;
        auto array = std::make_unique<TextureCubeArray>();
        array->storage(RGB16F, output_size, static_cast<unsigned>(points.size()), 1);
        array->set_filter(LINEAR);
        array->set_wrap(CLAMP_TO_EDGE);
        array->allocate(0);
        glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, array->get_id(), 0);
        // New storage is undefined and may hold NaNs, which the first
        // frame's capture would read and the blur spread to every probe.
        glClearNamedFramebufferfv(framebuffer, GL_COLOR, 0, black);
        probe_arrays[i] = std::move(array);
    }
    // With no points both arrays stay null, and bind_current unbinds the unit instead.
    if (points.empty())
        return;
    std::vector<float> positions;
    positions.reserve(points.size() * 3);
    for (const Vector3 &p: points)
        positions.insert(positions.end(), {p.x, p.y, p.z});
    render_data.uniform3_array("radiosity_points", static_cast<unsigned>(points.size()), positions.data());
    render_data.uniform("n_radiosity_points", static_cast<int>(points.size()));
}

void RadiosityMap::set_points(const std::vector<Vector3> &new_points)
{
    // Checked before assigning, so a list that is too long leaves the old points and arrays in
    // place.
    if (new_points.size() > max_points)
        throw std::out_of_range("RadiosityMap::set_points");
    points = new_points;
    update_points();
}

bool RadiosityMap::bind_current(unsigned unit) const
{
    // current holds the array finished last frame; the other one is the target of the next
    // capture.
    if (const TextureCubeArray *array = probe_arrays[current].get()) {
        array->bind_to(unit);
        return true;
    }
    Texture::unbind_from(unit);
    return false;
}

void RadiosityMap::setup_frame(Renderer &renderer)
{
    // Later calls are no-ops until finish_frame clears the flag, so content shared by several
    // views is captured once per frame.
    if (set_up)
        return;
    set_up = true;
    renderable.setup_frame(renderer);

    PushedState pushed(renderer);
    const unsigned unit = renderer.reserve_effect_texture_unit();
    render_data.uniform("radiosity", static_cast<int>(unit));
    // The capture draws read the previous frame's array through render_data, so each frame's
    // probes are lit by the last frame's.
    const bool bound = bind_current(unit);
    // The stack may still hold this data at this depth from an earlier
    // draw; added anew, it is uploaded again.
    renderer.trim_shader_data();
    renderer.add_shader_data(render_data);
    renderer.set_object_lod(1);
    const unsigned back = 1 - current;

    const Framebuffer &remembered = *Framebuffer::current();
    try {
        capture_framebuffers[0].bind();
        const std::size_t count = points.size();
        // With an interval of 4 and phase 1, probes 1, 5, 9 and so on are captured; the copy fills
        // in the rest.
        const unsigned step = first_frame ? 1 : interval;
        for (std::size_t p = phase; p < count; p += step)
            capture(renderer, static_cast<unsigned>(p), back);
        if (step > 1)
            copy(renderer, back);
    } catch (...) {
        // On failure current, phase and first_frame stay as they were, so the next frame repeats
        // the same probes into the same array.
        remembered.bind();
        if (bound)
            Texture::unbind_from(unit);
        throw;
    }
    first_frame = false;
    current = back;
    // phase cycles through 0 to interval − 1, so each probe is captured again once every interval
    // frames.
    phase = (phase + 1) % interval;

    // Raw binds above left GL and the engine's record apart; the record
    // names a capture framebuffer, so this binds for real.
    remembered.bind();
    if (bound)
        Texture::unbind_from(unit);
}

void RadiosityMap::capture(Renderer &renderer, unsigned p, unsigned back)
{
    PushedState pushed(renderer);
    const Vector3 &position = points[p];
    // Probe p's layers in the array are 6 × p to 6 × p + 5, matching base_layer below.
    for (unsigned i = 0; i < 6; ++i) {
        const TextureCubeFace face = TextureCube::enumerate_faces(i);
        capture_framebuffers[i].bind();
        capture_framebuffers[i].clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Right along s, up along t, looking down the face's axis; set in
        // one step, since look and up set one by one would pass through a
        // parallel pair.
        const Vector3 &s = TextureCube::get_s_direction(face);
        const Vector3 &t = TextureCube::get_t_direction(face);
        const Vector3 &axis = TextureCube::get_face_direction(face);
        const float placement[16] = {
            s.x, s.y, s.z, 0,
            t.x, t.y, t.z, 0,
            -axis.x, -axis.y, -axis.z, 0,
            position.x, position.y, position.z, 1,
        };
        probe_camera.set_object_matrix(Matrix(placement));
        renderer.set_camera(probe_camera);
        renderer.render(renderable, Tag());
    }

    blur_data.uniform("base_layer", static_cast<int>(6 * p));
    // A raw bind that bypasses the engine's record; setup_frame restores the record through
    // remembered.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, array_framebuffers.names[back]);
    ::glViewport(0, 0, output_size, output_size);
    // Rebuilt after all six faces, so the level at sample_lod reflects this probe.
    capture_cube.generate_mipmap();
    renderer.set_texture(&capture_cube);
    // The blur data may sit at this depth from the last probe, with
    // another base layer: added anew, it is uploaded again.
    renderer.trim_shader_data();
    renderer.set_shader_program(&blur_program, &blur_data);
    quad.draw(renderer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
}

void RadiosityMap::copy(Renderer &renderer, unsigned back)
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, array_framebuffers.names[back]);
    ::glViewport(0, 0, output_size, output_size);
    // Probes not captured this frame are carried from the current array into the back one, so the
    // back array is complete when it becomes current.
    renderer.set_shader_program(&copy_program);
    const std::size_t count = points.size();
    for (std::size_t i = 0; i < count; ++i) {
        // This test skips exactly the probes that setup_frame's loop captured in this frame.
        if (i % interval == phase)
            continue;
        PushedState pushed(renderer);
        blur_data.uniform("base_layer", static_cast<int>(6 * i));
        renderer.trim_shader_data();
        renderer.add_shader_data(blur_data);
        quad.draw(renderer);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
}

void RadiosityMap::finish_frame()
{
    if (!set_up)
        return;
    set_up = false;
    renderable.finish_frame();
}

void RadiosityMap::render(Renderer &renderer, const Tag &tag) const
{
    // Passes not enabled draw the content without the radiosity data.
    if (!enabled_passes.count(tag)) {
        renderer.render(renderable, tag);
        return;
    }
    PushedState pushed(renderer);
    const unsigned unit = renderer.reserve_effect_texture_unit();
    render_data.uniform("radiosity", static_cast<int>(unit));
    // Only the rotation of the camera placement is passed, turning eye-space directions into world
    // space for the lookup; it is the identity without a camera.
    LinAl::Matrix<float, 3, 3> eye_to_world = LinAl::Matrix<float, 3, 3>::identity();
    if (const Camera *camera = renderer.get_camera()) {
        const Matrix &placement = camera->get_matrix();
        for (unsigned c = 0; c < 3; ++c)
            for (unsigned r = 0; r < 3; ++r)
                eye_to_world(r, c) = placement(r, c);
    }
    render_data.uniform("env_eye_matrix", eye_to_world);
    const bool bound = bind_current(unit);
    try {
        renderer.trim_shader_data();
        renderer.add_shader_data(render_data);
        renderer.render(renderable, tag);
    } catch (...) {
        if (bound)
            Texture::unbind_from(unit);
        throw;
    }
    if (bound)
        Texture::unbind_from(unit);
}

RadiosityMap::Loader::Loader(RadiosityMap &map) : ObjectLoader(map)
{
    add("point", &Loader::point);
}

void RadiosityMap::Loader::finish()
{
    // Points added by the loader reach the arrays and uniforms only here.
    get_object().update_points();
}

void RadiosityMap::Loader::point(float x, float y, float z)
{
    if (get_object().points.size() >= max_points)
        throw std::out_of_range(format("point %u is past the %u the probe shaders hold",
                                       unsigned(get_object().points.size()) + 1, max_points));
    get_object().points.emplace_back(x, y, z);
}
