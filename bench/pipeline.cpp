// Frame time of the end-to-end scene of the pipeline picture test
// (tests/render/gl/pipeline_scene: floor and box, shadow map, one lit pass)
// at 640 × 360 in a window view: "Post" through hdr targets, bloom and
// colour curve; "Straight", the peer, from a template without
// post-processors, drawn into the window. "Post4" adds four samples (no
// goal). PostPerStraight alternates both in one run and reports
// post_per_straight, which should stay at or below 5. Every frame swaps
// and ends with glFinish.
// Needs a display: run under xvfb-run -a -s '-screen 0 1280x720x24'.
#include "datafile/directory_source.h"
#include "datafile/parser.h"
#include "fs/path.h"
#include "gl/render/lighting.h"
#include "gl/render/pipeline.h"
#include "gl/render/pipeline_builder.h"
#include "gl/render/pipeline_template.h"
#include "gl/render/renderer.h"
#include "gl/render/shadow_map.h"
#include "gl/resources.h"
#include "gl/scene/camera.h"
#include "gl/scene/object.h"
#include "gl/scene/window_view.h"
#include "gl_screen.h"
#include "io/memory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Orv::GL;

const char *const pass_text = "pass \"main\" \"scene\" { depth_test \"lequal\"; lighting \"sun.lightn\"; };\n";
const std::string post_text = std::string("hdr true;\n") + pass_text +
                              "bloom { radius 2; strength 0.2; };\ncolorcurve { srgb; };\n";

struct Group: Renderable {
    std::vector<const Renderable *> members;

    void render(Renderer &renderer, const Tag &tag) const override
    {
        for (const Renderable *member: members)
            renderer.render(*member, tag);
    }
};

struct Scene {
    Scene()
    {
        source.add_directory(Orv::FS::Path(ORV_SOURCE_DIR "/tests/render/gl/pipeline_scene"), false);
        resources.add_source(source);
        group.members = {resources.get<Object>("floor.object"), resources.get<Object>("box.object")};
        shadow = std::make_unique<ShadowMap>(1024, group,
                                             *resources.get<Lighting>("sun.lightn")->get_attached_light(0));
        shadow->set_target(Matrix::Vector3(0, 0, 0), 5);
        shadow->enable_for_pass("main");
        camera.set_position(Camera::Vector3(0, 0, 10));
        camera.set_depth_clip(1, 100);
        view.set_camera(&camera);
        post = build(post_text);
        straight = build(pass_text);
        post4 = build(post_text + "multisample 4;\n");
    }

    std::unique_ptr<Pipeline> build(const std::string &text)
    {
        auto &templ = templates.emplace_back(std::make_unique<PipelineTemplate>());
        Orv::IO::Memory in(text.data(), unsigned(text.size()));
        Orv::DataFile::Parser parser(in, "bench.pipe");
        PipelineTemplate::Loader(*templ, resources).load(parser);
        PipelineBuilder builder(*templ);
        builder.set_renderable("scene", *shadow);
        return std::unique_ptr<Pipeline>(builder.build(view));
    }

    void frame(Pipeline &pipeline)
    {
        view.set_content(&pipeline);
        view.render();
        ::glFinish();
    }

    // A window of the test's size, its context current before anything GL.
    Orv::Graphics::Display display;
    Orv::Graphics::Window window{display, 640, 360, false};
    Orv::Graphics::GLContext context{window, Orv::Bench::GLScreen::options()};
    Orv::DataFile::DirectorySource source;
    Resources resources;
    Group group;
    std::unique_ptr<ShadowMap> shadow;
    Camera camera;
    WindowView view{window, context};
    std::vector<std::unique_ptr<PipelineTemplate>> templates;
    std::unique_ptr<Pipeline> post, straight, post4;
};

Scene &scene()
{
    static Scene s;
    return s;
}

void run(benchmark::State &state, Pipeline &pipeline)
{
    Scene &s = scene();
    // The first frames compile the driver's draw code.
    for (int i = 0; i < 3; ++i)
        s.frame(pipeline);
    for (auto _: state)
        s.frame(pipeline);
}

void Post(benchmark::State &state)
{
    run(state, *scene().post);
}

void Straight(benchmark::State &state)
{
    run(state, *scene().straight);
}

void Post4(benchmark::State &state)
{
    run(state, *scene().post4);
}

double seconds(Scene &s, Pipeline &pipeline)
{
    const auto start = std::chrono::steady_clock::now();
    s.frame(pipeline);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PostPerStraight(benchmark::State &state)
{
    Scene &s = scene();
    for (int i = 0; i < 3; ++i) {
        s.frame(*s.post);
        s.frame(*s.straight);
    }
    double post_total = 0, straight_total = 0;
    for (auto _: state) {
        const double p = seconds(s, *s.post);
        const double q = seconds(s, *s.straight);
        post_total += p;
        straight_total += q;
        state.SetIterationTime(p + q);
    }
    state.counters["post_ms"] = 1000 * post_total / double(state.iterations());
    state.counters["straight_ms"] = 1000 * straight_total / double(state.iterations());
    state.counters["post_per_straight"] = post_total / straight_total;
}

BENCHMARK(Post)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Straight)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Post4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PostPerStraight)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
