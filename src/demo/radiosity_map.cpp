#include "demo/radiosity_map.h"

#include "datafile/collection.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/ext_framebuffer_object.h"
#include "gl/programs/program.h"
#include "gl/render/pipeline.h"
#include "gl/render/renderer.h"
#include "gl/require.h"
#include "gl/scene/mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Orv::GL {

RadiosityMap::FramebufferNames::~FramebufferNames()
{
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
    static const Require framebuffer_object(EXT_framebuffer_object);
    static const Require direct_state_access(ARB_direct_state_access);

    capture_cube.storage(RGB16F, capture_size);
    capture_cube.set_wrap(CLAMP_TO_EDGE);
    capture_cube.set_min_filter(NEAREST_MIPMAP_NEAREST);
    capture_depth.storage(DEPTH_COMPONENT, capture_size, capture_size);
    for (unsigned i = 0; i < 6; ++i) {
        Framebuffer &framebuffer = capture_framebuffers[i];
        framebuffer.attach(GL_COLOR_ATTACHMENT0, capture_cube, TextureCube::enumerate_faces(i), 0);
        framebuffer.attach(GL_DEPTH_ATTACHMENT, capture_depth);
        framebuffer.require_complete();
    }
    probe_camera.set_field_of_view(1.5707964f);
    probe_camera.set_aspect_ratio(1);
    probe_camera.set_depth_clip(0.01f, 10);

    glCreateFramebuffers(2, array_framebuffers.names);
    for (GLuint name: array_framebuffers.names) {
        glNamedFramebufferDrawBuffer(name, GL_COLOR_ATTACHMENT0);
        glNamedFramebufferReadBuffer(name, GL_COLOR_ATTACHMENT0);
    }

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
    for (unsigned ratio = capture_size / output_size; ratio > 1; ratio /= 2)
        ++lod;
    blur_data.uniform("sample_lod", lod);
}

void RadiosityMap::update_points()
{
    const float black[4] = {0, 0, 0, 1};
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
    points = new_points;
    update_points();
}

void RadiosityMap::render(Renderer &renderer, const Tag &tag) const
{
    renderer.render(renderable, tag);
}

RadiosityMap::Loader::Loader(RadiosityMap &map) : ObjectLoader(map)
{
    add("point", &Loader::point);
}

void RadiosityMap::Loader::finish()
{
    get_object().update_points();
}

void RadiosityMap::Loader::point(float x, float y, float z)
{
    get_object().points.emplace_back(x, y, z);
}

} // namespace Orv::GL
