#pragma once
// Diffuse light gathered at probe points: per probe the content is drawn
// into a small cube map from the probe's position, reduced to a 4 × 4 cube
// by a fixed 17-direction cosine kernel, and stored as six layers of a
// cube-map array. Two arrays take turns: the finished one is sampled (also
// while the next is captured), the other is written. The first frame
// captures every probe; later frames one in four, in rotation, and copy the
// rest forward.
//
// In the passes the effect is enabled for, the finished array goes on an
// effect texture unit with the shader data "radiosity" (the unit),
// "radiosity_points", "n_radiosity_points" and "env_eye_matrix".
//
// Owns the capture cube, its depth, its six framebuffers, the probe camera,
// the two arrays and their two framebuffers (raw GL names, which no engine
// Framebuffer records; every frame rebinds the engine's framebuffer
// afterwards). The content, the quad mesh and the two programs are not
// owned. GL thread only.
//
// Errors: unsupported_extension for GL_EXT_framebuffer_object, then
// GL_ARB_direct_state_access; framebuffer_incomplete for a capture face;
// the collection's key_error for a missing item; std::out_of_range for
// more than max_points points.

#include "core/vector.h"
#include "datafile/object_loader.h"
#include "demo/texture_cube_array.h"
#include "gl/framebuffer.h"
#include "gl/programs/program_data.h"
#include "gl/render/effect.h"
#include "gl/renderbuffer.h"
#include "gl/scene/camera.h"
#include "gl/texture_cube.h"

#include <memory>
#include <vector>

namespace Orv::DataFile {
class Collection;
}

namespace Orv::GL {
class Mesh;
class Pipeline;
class Program;
}

class RadiosityMap: public Orv::GL::Effect {
public:
    using Vector3 = Orv::LinAl::Vector<float, 3>;

    // "point" x y z appends a probe position; the end of the file sizes the
    // arrays. A point past max_points is refused with std::out_of_range.
    class Loader;

    // The length of "radiosity_points" in the room's shaders
    // (room_probes.glsl): a point past it would be read out of bounds.
    static constexpr unsigned max_points = 24;

    // capture_size is the edge of the capture cube ("main" uses 64).
    RadiosityMap(Orv::DataFile::Collection &collection, unsigned capture_size, Orv::GL::Pipeline &content);
    ~RadiosityMap() override;

    // Makes new arrays for the points, cleared to black; without points
    // both are null. The render data keeps its old points when there are
    // none.
    void update_points();
    // std::out_of_range "RadiosityMap::set_points" for more than max_points,
    // changing nothing.
    void set_points(const std::vector<Vector3> &new_points);

    // Captures, blurs and copies on the first call of a frame only, with
    // the content's setup_frame; the framebuffer bound before is bound
    // again (through the engine's record) when it returns or throws.
    void setup_frame(Orv::GL::Renderer &renderer) override;
    void finish_frame() override;
    void render(Orv::GL::Renderer &renderer, const Orv::GL::Tag &tag) const override;

    const Orv::GL::ProgramData &get_blur_data() const { return blur_data; }
    const Orv::GL::ProgramData &get_render_data() const { return render_data; }
    const std::vector<Vector3> &get_points() const { return points; }
    // Null while there are no points.
    const TextureCubeArray *get_probe_array(unsigned index) const { return probe_arrays[index].get(); }
    GLuint get_array_framebuffer(unsigned index) const { return array_framebuffers.names[index]; }
    // The array that holds the finished probes.
    unsigned get_current_index() const { return current; }

private:
    // The two names, deleted with the map (also when construction fails
    // after making them).
    struct FramebufferNames {
        GLuint names[2] = {0, 0};

        FramebufferNames() = default;
        ~FramebufferNames();
        FramebufferNames(const FramebufferNames &) = delete;
        FramebufferNames &operator=(const FramebufferNames &) = delete;
    };

    void set_kernel();
    // Draws the six faces of probe p into the capture cube and blurs them
    // into the back array.
    void capture(Orv::GL::Renderer &renderer, unsigned p, unsigned back);
    // Copies every probe not captured this frame from the current array
    // into the back one.
    void copy(Orv::GL::Renderer &renderer, unsigned back);
    // Binds the current array on the unit, or empties the unit; whether an
    // array was bound.
    bool bind_current(unsigned unit) const;

    unsigned capture_size;
    Orv::GL::TextureCube capture_cube;
    Orv::GL::Renderbuffer capture_depth;
    Orv::GL::Framebuffer capture_framebuffers[6];
    Orv::GL::Camera probe_camera;
    unsigned output_size = 4;
    std::unique_ptr<TextureCubeArray> probe_arrays[2];
    FramebufferNames array_framebuffers;
    unsigned current = 0;
    const Orv::GL::Mesh &quad;
    const Orv::GL::Program &blur_program;
    const Orv::GL::Program &copy_program;
    Orv::GL::ProgramData blur_data;
    std::vector<Vector3> points;
    // render sets the unit and the eye matrix in it.
    mutable Orv::GL::ProgramData render_data;
    bool set_up = false;
    bool first_frame = true;
    unsigned interval = 4;
    unsigned phase = 0;
};

class RadiosityMap::Loader: public Orv::DataFile::ObjectLoader<RadiosityMap> {
public:
    explicit Loader(RadiosityMap &map);

    void finish() override;

private:
    void point(float x, float y, float z);
};
