// A frame of a 640 × 360 high-dynamic-range pipeline with one
// post-processor, for each of the engine's effects, against the same
// pipeline ending in a plain copy post-processor. Each iteration renders one
// frame of each, interleaved so that both see the same machine load, and
// ends both with glFinish; the counters give the milliseconds per frame and
// effect_per_copy (goals: colour curve at most 1.5, bloom at most 4,
// ambient occlusion at most 10). The scene is the occlusion picture's floor
// meeting a wall (tests/render/gl/crease_scene.h), shaded by its normals.
// Output goes to an off-screen target of the frame's size.
// Needs a display: run under xvfb-run -a -s '-screen 0 1280x720x24'.
#include "gl/bind_restore.h"
#include "gl/framebuffer.h"
#include "gl/programs/program.h"
#include "gl/render/ambient_occlusion.h"
#include "gl/render/bloom.h"
#include "gl/render/color_curve.h"
#include "gl/render/depth_test.h"
#include "gl/render/pipeline.h"
#include "gl/render/post_processor.h"
#include "gl/render/renderer.h"
#include "gl/render_target.h"
#include "gl/scene/camera.h"
#include "gl/scene/mesh.h"
#include "gl_screen.h"
#include "gl/crease_scene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace Orv::GL;
using Orv::Bench::screen;

constexpr unsigned width = 640;
constexpr unsigned height = 360;

const char *const shaded_vertex = R"(#version 330
layout(location = 0) in vec4 vertex;
layout(location = 2) in vec3 normal;
uniform mat4 projection_matrix;
uniform mat4 eye_obj_matrix;
out vec3 color;
void main()
{
    color = abs(normal) * 2.0 + 0.25;
    gl_Position = projection_matrix * eye_obj_matrix * vertex;
}
)";

const char *const shaded_fragment = R"(#version 330
in vec3 color;
out vec4 frag_color;
void main() { frag_color = vec4(color, 1.0); }
)";

// The peer: the source drawn unchanged through the shared quad.
class Copy: public PostProcessor {
public:
    void render(Renderer &renderer, const Texture &color, const Texture &) override
    {
        renderer.push_state();
        renderer.set_texture(&color);
        renderer.set_shader_program(&program);
        get_fullscreen_quad().draw(renderer);
        renderer.pop_state();
    }

private:
    Program program{"import postprocess;\n"
                    "#pragma ORV stage(fragment)\n"
                    "void main() { frag_color = texture(source, texcoord); }\n"};
};

struct Frame {
    Frame(PostProcessor &postprocessor, Orv::GL::Testing::Crease &scene, const Camera &camera) :
        pipeline(width, height, true)
    {
        pipeline.add_pass("", scene).set_depth_test(&DepthTest::lequal());
        pipeline.add_postprocessor(postprocessor);
        pipeline.set_camera(&camera);
    }

    Pipeline pipeline;
};

struct Scene {
    Scene() { Orv::GL::Testing::Crease::place(camera, float(width) / float(height)); }

    // First, so that everything is made with a context current.
    Orv::Bench::GLScreen &gl = screen();
    Program shaded{shaded_vertex, shaded_fragment};
    Orv::GL::Testing::Crease crease{shaded};
    Camera camera;
    RenderTarget output{width, height, (RENDER_COLOR, RGBA8)};
    Copy copy;
};

Scene &scene()
{
    static Scene s;
    return s;
}

double seconds_of(Pipeline &pipeline)
{
    const auto start = std::chrono::steady_clock::now();
    pipeline.render_frame();
    ::glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void run(benchmark::State &state, PostProcessor &effect)
{
    Scene &s = scene();
    BindRestore<Framebuffer> bound(&s.output.get_framebuffer());
    Frame with_effect(effect, s.crease, s.camera);
    Frame with_copy(s.copy, s.crease, s.camera);
    // The first frames compile and upload.
    seconds_of(with_effect.pipeline);
    seconds_of(with_copy.pipeline);
    double effect_total = 0, copy_total = 0;
    for (auto _: state) {
        effect_total += seconds_of(with_effect.pipeline);
        copy_total += seconds_of(with_copy.pipeline);
    }
    const double frames = double(state.iterations());
    state.counters["effect_ms"] = effect_total * 1e3 / frames;
    state.counters["copy_ms"] = copy_total * 1e3 / frames;
    state.counters["effect_per_copy"] = effect_total / copy_total;
}

void BM_ColorCurve(benchmark::State &state)
{
    scene();
    ColorCurve curve;
    curve.set_srgb();
    run(state, curve);
}

void BM_Bloom(benchmark::State &state)
{
    scene();
    Bloom bloom(width, height);
    run(state, bloom);
}

// Arg: the template's size_divisor.
void BM_AmbientOcclusion(benchmark::State &state)
{
    scene();
    AmbientOcclusion::Template tmpl;
    tmpl.size_divisor = static_cast<unsigned>(state.range(0));
    std::unique_ptr<AmbientOcclusion> ao(tmpl.create(width, height));
    run(state, *ao);
}

BENCHMARK(BM_ColorCurve)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Bloom)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AmbientOcclusion)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
