// The per-frame half of the radiosity probes: which probes each frame
// captures and how, the renderer and framebuffer state around it, the
// probe data in the passes, and the probes the data shaders compute from a
// room whose one wall is coloured.

#include "gl_harness.h"
#include "radiosity_testing.h"

#include "core/exceptions.h"
#include "demo/radiosity_map.h"
#include "gl/extensions/arb_shader_objects.h"
#include "gl/extensions/ext_draw_range_elements.h"
#include "gl/extensions/ext_framebuffer_object.h"
#include "gl/programs/program.h"
#include "gl/programs/uniform.h"
#include "gl/render/pipeline.h"
#include "gl/render/renderer.h"
#include "gl/texunit.h"
#include "strings/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

namespace Orv::GL {
namespace {

using Testing::RadiosityResources;

using RadiosityFrame = Testing::GLTest;

using Vector3 = RadiosityMap::Vector3;
using Matrix3 = LinAl::Matrix<float, 3, 3>;

// Compares each component against the tolerance on its own rather than the distance between the
// vectors, so {1, 0, 0} and {1, 0, 1e-6} match at the default 1e-5, but a vector off by 2e-5 in
// any single axis does not.
bool near(const Vector3 &a, const Vector3 &b, float tolerance = 1e-5f)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

// The content: records every render it is given, and clears what it draws
// into when asked: the wall colour looking along +X, grey elsewhere.
class Room: public Pipeline {
public:
    // One entry per call to render: what the renderer, the GL bindings and the map's render
    // uniforms held at that moment, so the tests can check state after the frame has run.
    struct Draw {
        Tag tag;
        const Camera *camera;
        Vector3 position, look, up;
        unsigned lod;
        GLint framebuffer;
        // The unit "radiosity" names holds the map's finished array.
        bool probes_on_unit;
        // Some unit holds a cube-map array.
        bool any_cube_array;
        Matrix3 eye_matrix;
    };

    Room() : Pipeline(64, 64) {}

    // Counts before forwarding, so a test can compare setups with the frames it ran and see that
    // the map passes setup on only once per frame.
    void setup_frame(Renderer &renderer) override
    {
        ++setups;
        Pipeline::setup_frame(renderer);
    }

    void finish_frame() override
    {
        ++finishes;
        Pipeline::finish_frame();
    }

    // Snapshots the state into a Draw, optionally clears the bound target, then draws as the base
    // pipeline would; the snapshot is taken before the clear and the base render.
    void render(Renderer &renderer, const Tag &tag) const override
    {
        // Vectors and flags start empty or false; the camera pose is filled in only when the
        // renderer has a camera, so a draw without one keeps zero vectors.
        Draw d{tag, renderer.get_camera(), {}, {}, {}, renderer.get_object_lod(), 0, false, false, Matrix3()};
        if (d.camera) {
            d.position = d.camera->get_position();
            d.look = d.camera->get_look_direction();
            d.up = d.camera->get_up_direction();
        }
        ::glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &d.framebuffer);
        // map must point at a live RadiosityMap before the first render; Scene sets it in its
        // constructor.
        const ProgramData &data = map->get_render_data();
        const std::vector<std::string> names = data.get_uniform_names();
        const auto has = [&](const char *name) { return std::find(names.begin(), names.end(), name) != names.end(); };
        // The uniform may be absent, so it is looked up by name first; a uniform of another type
        // would make the reference dynamic_cast throw std::bad_cast.
        if (has("radiosity")) {
            const int unit = dynamic_cast<const UniformScalar<int> &>(data.get_uniform("radiosity")).get_value();
            // With no points the map has no array, and the null check keeps probes_on_unit false
            // instead of comparing the unit's texture against null.
            const TextureCubeArray *array = map->get_probe_array(map->get_current_index());
            d.probes_on_unit = array && Texture::query_binding(unit) == array;
        }
        if (has("env_eye_matrix")) {
            const float *m = dynamic_cast<const UniformMatrix<float, 3, 3> &>(data.get_uniform("env_eye_matrix"))
                                 .get_values();
            std::copy(m, m + 9, d.eye_matrix.data());
        }
        // Scans every unit, not only the radiosity one, so a cube-map array left bound anywhere is
        // caught.
        for (unsigned u = 0; u < TexUnit::get_n_units(); ++u)
            if (dynamic_cast<const TextureCubeArray *>(Texture::query_binding(u)))
                d.any_cube_array = true;
        draws.push_back(d);

        // Only capture cameras clear, so draws through the scene's own camera leave the target as
        // it was.
        if (clear && d.camera != main_camera) {
            // Only the face looking along +X gets the wall colour; the other five faces of each
            // capture get grey 0.2, which expected_probe mixes in.
            const Color c = near(d.look, {1, 0, 0}) ? wall : Color(0.2f, 0.2f, 0.2f, 1);
            ::glClearColor(c.r, c.g, c.b, c.a);
            ::glClear(GL_COLOR_BUFFER_BIT);
        }
        Pipeline::render(renderer, tag);
    }

    const RadiosityMap *map = nullptr;
    const Camera *main_camera = nullptr;
    bool clear = false;
    Color wall{1, 0, 0, 1};
    int setups = 0;
    int finishes = 0;
    // Mutable because render is const but must still append.
    mutable std::vector<Draw> draws;
};

// Members are built in declaration order (camera, room, resources, map), and map takes resources
// and room by reference, so map must stay last.
struct Scene {
    // Without data the resources come from RadiosityResources::stand_ins(); with it, they come
    // from an empty text map with the flag set, which the tests that read real texels use.
    explicit Scene(bool with_data = false)
        : resources(with_data ? std::map<std::string, std::string>() : RadiosityResources::stand_ins(), with_data),
          map(resources, 64, room)
    {
        // The room needs the map for its uniform checks and the main camera to tell view draws
        // from capture draws.
        room.map = &map;
        room.main_camera = &camera;
        camera.set_position({100, 50, 25});
        camera.set_look_direction({0, 0, -1});
    }

    // One frame as a view runs it.
    void frame(bool render = false)
    {
        // A fresh renderer each frame, ended after finish_frame, mirrors how a view drives the
        // map.
        Renderer renderer(&camera);
        map.setup_frame(renderer);
        if (render)
            map.render(renderer, Tag());
        map.finish_frame();
        renderer.end();
    }

    // The probes captured by the draws since the last call, checking each
    // capture's six draws.
    std::vector<unsigned> captured()
    {
        // Keeps only draws through a camera other than the scene's, then clears the log, so each
        // call sees only the captures made since the previous call.
        std::vector<unsigned> probes;
        std::vector<Room::Draw> captures;
        for (const Room::Draw &d: room.draws)
            if (d.camera != &camera)
                captures.push_back(d);
        room.draws.clear();
        // A count that is not a multiple of six is reported here; the loop below skips the
        // trailing partial group because it needs i + 6 within bounds.
        EXPECT_EQ(captures.size() % 6, 0u);
        for (std::size_t i = 0; i + 6 <= captures.size(); i += 6) {
            const Vector3 position = captures[i].position;
            unsigned probe = 0;
            // Linear search by position. The points set_points makes, (i, 2i, -i), are at least 1
            // apart, so the 1e-5 match is unique; with no match, probe equals the point count and
            // is still pushed after the failed check.
            while (probe < map.get_points().size() && !near(map.get_points()[probe], position))
                ++probe;
            EXPECT_LT(probe, map.get_points().size()) << "a capture at no probe";
            probes.push_back(probe);
            // Draw f of a capture must be face f in enumerate_faces order: looking along the face
            // direction with the face's t direction as up, at object lod 1, into a non-default
            // framebuffer.
            for (unsigned f = 0; f < 6; ++f) {
                const Room::Draw &d = captures[i + f];
                const TextureCubeFace face = TextureCube::enumerate_faces(f);
                EXPECT_TRUE(d.tag == Tag()) << "probe " << probe << " face " << f;
                EXPECT_TRUE(near(d.position, position)) << "probe " << probe << " face " << f;
                EXPECT_TRUE(near(d.look, TextureCube::get_face_direction(face))) << "probe " << probe << " face " << f;
                EXPECT_TRUE(near(d.up, TextureCube::get_t_direction(face))) << "probe " << probe << " face " << f;
                EXPECT_EQ(d.lod, 1u) << "probe " << probe << " face " << f;
                EXPECT_NE(d.framebuffer, 0) << "probe " << probe << " face " << f;
            }
        }
        return probes;
    }

    // For n = 3 this gives (0, 0, 0), (1, 2, -1) and (2, 4, -2).
    void set_points(unsigned n)
    {
        std::vector<Vector3> points;
        for (unsigned i = 0; i < n; ++i)
            points.emplace_back(float(i), 2.f * float(i), -float(i));
        map.set_points(points);
    }

    Camera camera;
    Room room;
    RadiosityResources resources;
    RadiosityMap map;
};

using Probes = std::vector<unsigned>;

void watch_quad_draws(Testing::CallLog &log)
{
    // Loads the entry point, which the quad's draw uses when it exists.
    if (EXT_draw_range_elements)
        ORV_GL_WATCH(log, glDrawRangeElements);
}

// The room draws nothing itself: every indexed draw is a blur or a copy.
int quad_draws(const Testing::CallLog &log)
{
    // Counts both indexed entry points, since either may carry the quad draws.
    return log.count("glDrawElements") + log.count("glDrawRangeElements");
}

TEST_F(RadiosityFrame, ScheduleOfNineProbes)
{
    Scene s;
    s.set_points(9);
    // After the first frame captures all nine, each frame captures the probes congruent to one
    // residue mod 4, cycling 1, 2, 3, 0: frame 2 takes 1 and 5, and frame 5 takes 0, 4 and 8.
    const Probes expected[] = {{0, 1, 2, 3, 4, 5, 6, 7, 8}, {1, 5}, {2, 6}, {3, 7}, {0, 4, 8}, {1, 5}};
    for (unsigned frame = 0; frame < std::size(expected); ++frame) {
        const unsigned current = s.map.get_current_index();
        Testing::CallLog log;
        watch_quad_draws(log);
        s.frame();
        EXPECT_EQ(s.captured(), expected[frame]) << "frame " << frame + 1;
        // A blur per captured probe and a copy per other one: every probe
        // is written exactly once.
        EXPECT_EQ(quad_draws(log), 9) << "frame " << frame + 1;
        // The current index alternates between 0 and 1, so the map writes one array while the
        // other holds the previous frame.
        EXPECT_EQ(s.map.get_current_index(), 1 - current) << "frame " << frame + 1;
    }
    EXPECT_EQ(s.room.setups, int(std::size(expected)));
    EXPECT_EQ(s.room.finishes, int(std::size(expected)));
}

// With no points there is nothing to capture, blur or copy.
TEST_F(RadiosityFrame, NoPoints)
{
    Scene s;
    Testing::CallLog log;
    watch_quad_draws(log);
    for (int frame = 0; frame < 3; ++frame)
        s.frame(true);
    // No blur or copy draws ran over the three frames.
    EXPECT_EQ(quad_draws(log), 0);
    // Only the views' draws, with an empty unit.
    ASSERT_EQ(s.room.draws.size(), 3u);
    for (const Room::Draw &d: s.room.draws) {
        EXPECT_EQ(d.camera, &s.camera);
        EXPECT_FALSE(d.probes_on_unit);
        EXPECT_FALSE(d.any_cube_array);
    }
    // Without points the map allocates no array at all.
    EXPECT_EQ(s.map.get_probe_array(0), nullptr);
}

// Calls setup and finish twice without ending the frame in between, to check that the repeats
// neither capture again nor reach the content.
TEST_F(RadiosityFrame, OncePerFrame)
{
    Scene s;
    s.set_points(2);
    Renderer renderer(&s.camera);
    s.map.setup_frame(renderer);
    s.map.setup_frame(renderer);
    // With two points, the first setup captures both probes.
    EXPECT_EQ(s.captured(), Probes({0, 1}));
    EXPECT_EQ(s.room.setups, 1);
    s.map.finish_frame();
    s.map.finish_frame();
    EXPECT_EQ(s.room.finishes, 1);
    s.map.setup_frame(renderer);
    // The next frame's schedule takes only probe 1.
    EXPECT_EQ(s.captured(), Probes({1}));
    EXPECT_EQ(s.room.setups, 2);
    s.map.finish_frame();
    renderer.end();
}

// Binds a 32 by 16 target first, so restored state can be told apart from the map's 64-pixel
// captures.
TEST_F(RadiosityFrame, StateAfterSetup)
{
    Scene s;
    s.set_points(3);
    Renderbuffer color;
    color.storage(RGBA8, 32, 16);
    Framebuffer target;
    target.attach(GL_COLOR_ATTACHMENT0, color);
    target.bind();

    Renderer renderer(&s.camera);
    renderer.set_object_lod(2);
    // Two frames: the first captures every probe and the second only part of them, and the state
    // must come back the same both times.
    for (int frame = 0; frame < 2; ++frame) {
        s.map.setup_frame(renderer);
        EXPECT_EQ(renderer.get_object_lod(), 2u);
        EXPECT_EQ(renderer.get_camera(), &s.camera);
        EXPECT_EQ(Framebuffer::current(), &target);
        GLint binding = 0;
        ::glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &binding);
        EXPECT_EQ(GLuint(binding), target.get_id());
        ::glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &binding);
        EXPECT_EQ(GLuint(binding), target.get_id());
        GLint viewport[4] = {};
        ::glGetIntegerv(GL_VIEWPORT, viewport);
        // The viewport matches the bound target's 32 by 16, not the capture size.
        EXPECT_EQ(viewport[2], 32);
        EXPECT_EQ(viewport[3], 16);
        // The effect unit is free again.
        for (unsigned u = 0; u < TexUnit::get_n_units(); ++u)
            EXPECT_EQ(dynamic_cast<const TextureCubeArray *>(Texture::query_binding(u)), nullptr) << u;
        EXPECT_EQ(::glGetError(), GLenum(GL_NO_ERROR));
        s.map.finish_frame();
    }
    // Draining the log also confirms that captures did run between the checks.
    EXPECT_FALSE(s.captured().empty());
    renderer.end();
    Framebuffer::unbind();
}

// What the capture draws into, and the camera it looks through.
TEST_F(RadiosityFrame, CaptureObjects)
{
    Scene s;
    s.set_points(1);
    s.frame();
    // One point and no view render, so the log holds exactly one capture's six draws.
    ASSERT_EQ(s.room.draws.size(), 6u);
    const Camera &probe = *s.room.draws[0].camera;
    // The float nearest pi/2: a 90-degree square view covers exactly one cube face.
    EXPECT_EQ(probe.get_field_of_view(), 1.5707964f);
    EXPECT_EQ(probe.get_aspect_ratio(), 1.0f);
    EXPECT_EQ(probe.get_near_clip(), 0.01f);
    EXPECT_EQ(probe.get_far_clip(), 10.0f);

    // Every face has its own framebuffer, but all of them attach level 0 of the same cube texture,
    // whose name is taken from face 0, each at its own face with a 64 by 64 depth renderbuffer.
    GLuint cube = 0;
    std::set<GLint> framebuffers;
    for (unsigned f = 0; f < 6; ++f) {
        const GLint fb = s.room.draws[f].framebuffer;
        framebuffers.insert(fb);
        GLint value = 0;
        glGetNamedFramebufferAttachmentParameteriv(fb, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                                   &value);
        if (!f)
            cube = value;
        EXPECT_EQ(GLuint(value), cube) << f;
        glGetNamedFramebufferAttachmentParameteriv(fb, GL_COLOR_ATTACHMENT0,
                                                   GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE, &value);
        EXPECT_EQ(GLenum(value), GLenum(TextureCube::enumerate_faces(f))) << f;
        glGetNamedFramebufferAttachmentParameteriv(fb, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL,
                                                   &value);
        EXPECT_EQ(value, 0) << f;
        glGetNamedFramebufferAttachmentParameteriv(fb, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                                   &value);
        EXPECT_EQ(value, GL_RENDERBUFFER) << f;
        glGetNamedFramebufferAttachmentParameteriv(fb, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                                   &value);
        GLint size[2] = {};
        glGetNamedRenderbufferParameteriv(value, GL_RENDERBUFFER_WIDTH, &size[0]);
        glGetNamedRenderbufferParameteriv(value, GL_RENDERBUFFER_HEIGHT, &size[1]);
        EXPECT_EQ(size[0], 64) << f;
        EXPECT_EQ(size[1], 64) << f;
    }
    // Six distinct framebuffers, one per face.
    EXPECT_EQ(framebuffers.size(), 6u);

    struct Parameter {
        GLenum name;
        GLint value;
    };
    // Seven immutable levels follow from the 64 size: 64, 32, 16, 8, 4, 2 and 1.
    const Parameter parameters[] = {
        {GL_TEXTURE_TARGET, GL_TEXTURE_CUBE_MAP},
        {GL_TEXTURE_IMMUTABLE_LEVELS, 7},
        {GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST},
        {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
        {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
        {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE},
        {GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE},
    };
    for (const Parameter &p: parameters) {
        GLint value = 0;
        glGetTextureParameteriv(cube, p.name, &value);
        EXPECT_EQ(value, p.value) << std::hex << p.name;
    }
    GLint value = 0;
    glGetTextureLevelParameteriv(cube, 0, GL_TEXTURE_WIDTH, &value);
    EXPECT_EQ(value, 64);
    glGetTextureLevelParameteriv(cube, 0, GL_TEXTURE_INTERNAL_FORMAT, &value);
    EXPECT_EQ(value, GL_RGB16F);
}

TEST_F(RadiosityFrame, ProbeDataInThePasses)
{
    Scene s;
    s.set_points(3);
    // A diagonal look gives the camera matrix off-axis entries, so the element-by-element
    // comparison below is not satisfied by zeros and ones alone.
    s.camera.set_look_direction({1, 0, -1});
    s.camera.set_up_direction({0, 1, 0});
    s.frame(true);
    ASSERT_FALSE(s.room.draws.empty());
    // The view's draw runs after the captures, so it is the last one logged.
    const Room::Draw main = s.room.draws.back();
    EXPECT_EQ(main.camera, &s.camera);
    EXPECT_TRUE(main.tag == Tag());
    EXPECT_TRUE(main.probes_on_unit);
    EXPECT_EQ(main.lod, 0u);
    // env_eye_matrix is the upper-left 3 by 3 of the camera's matrix, compared element by element.
    const Matrix &placement = s.camera.get_matrix();
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned r = 0; r < 3; ++r)
            EXPECT_EQ(main.eye_matrix(r, c), placement(r, c)) << r << ", " << c;
    // Captures sample the array finished the frame before.
    EXPECT_TRUE(s.room.draws.front().probes_on_unit);

    // Another pass: the content only.
    s.camera.set_look_direction({-1, 0, 0});
    // The camera is turned before this pass, so an updated eye matrix would differ from the one
    // recorded above.
    s.room.draws.clear();
    {
        Renderer renderer(&s.camera);
        s.map.render(renderer, "shadow");
        renderer.end();
    }
    // Any tag other than the default draws the content once, with no captures and no probe array
    // bound.
    ASSERT_EQ(s.room.draws.size(), 1u);
    const Room::Draw &shadow = s.room.draws[0];
    EXPECT_TRUE(shadow.tag == Tag("shadow"));
    EXPECT_FALSE(shadow.any_cube_array);
    // The eye matrix still equals the view pass's matrix, although the camera was turned before
    // this pass.
    for (unsigned i = 0; i < 9; ++i)
        EXPECT_EQ(shadow.eye_matrix[i], main.eye_matrix[i]) << i;
}

// The room's probes as the data shaders make them: each face is uniform,
// the kernel's weights of the red wall over the rest.
struct Expected {
    // Indexed in enumerate_faces order, with +X first.
    Vector3 colors[6];
};

// The kernel weights each of the 17 directions by its z, the cosine of its ring angle: sum = 1 + 6
// cos 36 + 10 cos 72, about 8.944, the weight_sum the setup test checks.
Expected expected_probe(const Vector3 &wall)
{
    const double degree = std::numbers::pi / 180;
    const double sum = 1 + 6 * std::cos(36 * degree) + 10 * std::cos(72 * degree);
    // Facing the wall: the pole and the 36-degree ring see it. Beside it:
    // three of the 72-degree ring do. Facing away: none.
    const double facing = (1 + 6 * std::cos(36 * degree)) / sum;
    // beside = 3 * 0.309 / 8.944, about 0.1036, so red mixes to 0.1036 + 0.8964 * 0.2 = 0.2829 and
    // the other channels to 0.1793.
    const double beside = 3 * std::cos(72 * degree) / sum;
    const auto mix = [&](double share) {
        return Vector3(float(share * wall.x + (1 - share) * 0.2), float(share * wall.y + (1 - share) * 0.2),
                       float(share * wall.z + (1 - share) * 0.2));
    };
    return {{mix(facing), mix(0), mix(beside), mix(beside), mix(beside), mix(beside)}};
}

void expect_probe(const std::vector<float> &texels, unsigned probe, const Vector3 &wall)
{
    const Expected expected = expected_probe(wall);
    for (unsigned f = 0; f < 6; ++f)
        for (unsigned t = 0; t < 16; ++t) {
            // Texels are probe-major, then face, then the 16 texels of a 4 by 4 face, three floats
            // each: probe 1, face 2, texel 0 starts at ((6 + 2) * 16 + 0) * 3 = 384.
            const float *texel = texels.data() + ((6 * probe + f) * 16 + t) * 3;
            // The 2e-3 tolerance leaves room for 16-bit float storage.
            EXPECT_TRUE(near({texel[0], texel[1], texel[2]}, expected.colors[f], 2e-3f))
                << "probe " << probe << " face " << f << " texel " << t << ": " << texel[0] << " " << texel[1] << " "
                << texel[2] << ", expected " << expected.colors[f].x << " " << expected.colors[f].y << " "
                << expected.colors[f].z;
        }
}

TEST_F(RadiosityFrame, ProbesOfARoom)
{
    Scene s(true);
    s.room.clear = true;
    s.set_points(9);
    // The first frame captures all nine probes, so every probe sees the red wall.
    s.frame();
    const Vector3 red(1, 0, 0), green(0, 1, 0);
    // The worked values, once.
    const Expected worked = expected_probe(red);
    EXPECT_TRUE(near(worked.colors[0], {0.7236f, 0.0691f, 0.0691f}, 1e-3f));
    EXPECT_TRUE(near(worked.colors[2], {0.2829f, 0.1793f, 0.1793f}, 1e-3f));

    std::vector<float> texels = Testing::probe_texels(*s.map.get_probe_array(s.map.get_current_index()));
    for (unsigned p = 0; p < 9; ++p)
        expect_probe(texels, p, red);

    // Only the probes captured now see the new colour; the others were
    // copied forward.
    s.room.wall = Color(0, 1, 0, 1);
    // This frame's schedule captures only probes 1 and 5.
    s.frame();
    texels = Testing::probe_texels(*s.map.get_probe_array(s.map.get_current_index()));
    for (unsigned p = 0; p < 9; ++p)
        expect_probe(texels, p, p == 1 || p == 5 ? green : red);
    EXPECT_EQ(::glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RadiosityFrame, TwoProbesKeptOverFramesWithoutCapture)
{
    Scene s(true);
    s.room.clear = true;
    s.set_points(2);
    // The schedule for two points, including two frames that capture nothing.
    const Probes expected[] = {{0, 1}, {1}, {}, {}, {0}};
    const Vector3 red(1, 0, 0);
    for (unsigned frame = 0; frame < std::size(expected); ++frame) {
        s.frame();
        EXPECT_EQ(s.captured(), expected[frame]) << "frame " << frame + 1;
        // The array read is the one current after the frame, so a frame without captures must have
        // copied every probe into it.
        const std::vector<float> texels = Testing::probe_texels(*s.map.get_probe_array(s.map.get_current_index()));
        for (unsigned p = 0; p < 2; ++p)
            expect_probe(texels, p, red);
    }
}

std::string geometry_source(const Program &program)
{
    GLuint shaders[8];
    GLsizei count = 0;
    // Reads at most eight attached shaders, more than a program here carries.
    glGetAttachedShaders(program.get_id(), 8, &count, shaders);
    for (GLsizei i = 0; i < count; ++i) {
        GLint type = 0, length = 0;
        glGetShaderiv(shaders[i], GL_SHADER_TYPE, &type);
        if (type != GL_GEOMETRY_SHADER)
            continue;
        // The reported length includes the terminating NUL, which the resize below trims.
        glGetShaderiv(shaders[i], GL_SHADER_SOURCE_LENGTH, &length);
        std::string text(std::size_t(length), '\0');
        glGetShaderSource(shaders[i], length, nullptr, text.data());
        text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
        return text;
    }
    // With no geometry shader the result is empty, and the test's find fails its assertion showing
    // the empty source.
    return "";
}

TEST_F(RadiosityFrame, DataShadersLink)
{
    RadiosityResources resources({}, true);
    for (const char *name: {"radiosity_blur.glsl", "radiosity_copy.glsl"}) {
        const Program &program = *resources.get<Program>(name);
        GLint linked = 0;
        glGetProgramiv(program.get_id(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << name;
        const std::string source = geometry_source(program);
        const std::size_t at = source.find("#version ");
        ASSERT_NE(at, std::string::npos) << name << ":\n" << source;
        // Skips the nine characters of "#version "; stoi reads the leading digits of the number
        // that follows.
        EXPECT_GE(std::stoi(source.substr(at + 9)), 150) << name;
    }
}

} // namespace
} // namespace Orv::GL
