// Frames of the production, 640 x 360 in a window, from the run folder's
// data (<build>/run/data, as the program reads it), each case against its
// peer, one frame of each per iteration, so that the machine's load falls
// on both alike. Every frame ends with glFinish. The demo is built once,
// played to beat 32 (the room lit, its demos running) and then to beat 304
// (the city 16 beats into its fly-through); nothing moves during the
// frames.
//
// Ratios (the median over the iterations of the case's time over its
// peer's) and the frames per second of both sides ("fps" the case,
// "<peer>_fps" the peer):
// - capture_per_plain: the room, "main.pipe" over the radiosity map,
//   against the same pipeline with the room's scene itself in the slot
//   "scene" (no capture, no probes bound).
// - post_per_nopost: the room against a pipeline of the same passes without
//   post-processors (not even the fade).
// - room_per_nomonitor: the room against "main.scene" loaded plainly under
//   a radiosity map and pipelines of its own, the monitor and wall display
//   objects left in place: no off-screen views, post targets or scroller.
// - shadow_per_small: the city stage against the same city through a
//   shadow map of 2048 (the case of bench/city); with peak_rss_mb, the
//   process's peak resident memory after it.
// - effect_per_flat: each mini demo full-screen against "effect2d.pipe"
//   drawing one flat colour through the same quad.
// Startup gives startup_ms, the collection, the demo's construction and its
// first frame (the programs it links), and city_generation_ms, one City of
// the stage's size over the warm collection.
//
// The room's peers find what they draw by the names the main stage uses,
// so they follow the room's data as it changes.
// Needs a display: run under xvfb-run -a -s '-screen 0 1280x720x24'.
#include "city_peer.h"

#include "datafile/builtin_source.h"
#include "datafile/load.h"
#include "demo/city.h"
#include "demo/main_stage.h"
#include "demo/mini_demo.h"
#include "demo/quendrix.h"
#include "demo/radiosity_map.h"
#include "demo/resources.h"
#include "demoscene/screen_effects.h"
#include "demoscene/stage.h"
#include "gl/render/pipeline.h"
#include "gl/render/pipeline_builder.h"
#include "gl/render/pipeline_template.h"
#include "gl/render/technique.h"
#include "gl/scene/scene.h"
#include "gl/scene/simple_scene.h"
#include "gl/scene/window_view.h"
#include "graphics/display.h"
#include "graphics/gl_context.h"
#include "graphics/gl_options.h"
#include "graphics/window.h"

#include <GL/gl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace Orv;

constexpr unsigned width = 640;
constexpr unsigned height = 360;
constexpr float room_beat = 32;
constexpr float city_beat = 304;

Time::TimeDelta beat_time(float beat)
{
    // 120 beats a minute.
    return Time::TimeDelta(static_cast<std::int64_t>(beat * 500000));
}

Graphics::GLOptions gl_options()
{
    // As the launcher asks.
    Graphics::GLOptions o;
    o.core_profile = true;
    o.gl_version = {3, 2};
    return o;
}

// The flat peer of the mini demos: the same quad and uniforms, one colour.
const char *const flat_program = "import minidemo;\n"
                                 "#pragma ORV stage(fragment)\n"
                                 "void main() { frag_color = vec4(0.2, 0.4, 0.6, 1.0); }\n";
const char *const flat_technique = "pass \"\" { shader \"bench_flat.glsl\"; };\n";

struct Production {
    Production()
    {
        // The collection reads "data" in the working directory.
        if (chdir(ORV_RUN_DIR) != 0)
            throw std::runtime_error("no run folder " ORV_RUN_DIR);
        // What the launcher registers before any template is read.
        DemoScene::register_screen_effects();

        startup_ms = 1000 * Bench::seconds([&] {
            resources = std::make_unique<Resources>("quendrix.ovp");
            demo = std::make_unique<Quendrix>(window, context, *resources);
            demo->seek(beat_time(room_beat));
            demo->tick();
            ::glFinish();
        });
        demo->seek(beat_time(city_beat));
        demo->tick();
        ::glFinish();

        builtins.add_object("bench_flat.glsl", flat_program);
        builtins.add_object("bench_flat.tech", flat_technique);
        resources->add_source(builtins);
    }

    GL::WindowView &view() { return demo->get_window_view(); }

    // The view keeps neither: a case's peer may go with the case.
    void frame(GL::Renderable &content, GL::Camera &camera)
    {
        view().set_camera(&camera);
        view().set_content(&content);
        view().render();
        view().set_content(nullptr);
        view().set_camera(nullptr);
        ::glFinish();
    }

    Graphics::Display display;
    Graphics::Window window{display, width, height, false};
    Graphics::GLContext context{window, gl_options()};
    DataFile::BuiltinSource builtins;
    std::unique_ptr<Resources> resources;
    std::unique_ptr<Quendrix> demo;
    double startup_ms = 0;
};

Production &production()
{
    static Production p;
    return p;
}

GL::PipelineBuilder main_builder(Production &p)
{
    return GL::PipelineBuilder(*p.resources->get<GL::PipelineTemplate>("main.pipe"));
}

// The room's peers, made on first use.
struct Room {
    Room() : stage(p.demo->get_main_stage()), room(*stage.get_pipeline())
    {
        GL::PipelineBuilder plain_builder = main_builder(p);
        plain_builder.set_renderable("scene", stage.get_scene());
        plain.reset(plain_builder.build(p.view()));
        plain->add_postprocessor(p.demo->get_overlay());

        nopost = std::make_unique<GL::Pipeline>(p.view());
        nopost->set_hdr(room.get_hdr());
        nopost->set_alpha(p.resources->get<GL::PipelineTemplate>("main.pipe")->get_alpha());
        nopost->set_multisample(room.get_multisample());
        for (const GL::Pipeline::Pass &pass: room.get_passes()) {
            GL::Pipeline::Pass &copy = pass.renderable ? nopost->add_pass(pass.tag, *pass.renderable)
                                                       : nopost->add_pass(pass.tag);
            copy.set_lighting(pass.lighting);
            copy.set_depth_test(pass.depth_test);
            copy.set_blend(pass.blend);
            copy.set_clipping(pass.clipping);
        }

        GL::Scene::NameMap names;
        DataFile::load<GL::Scene>(plain_scene, *p.resources, "main.scene", names);
        GL::PipelineBuilder probe_builder(*p.resources->get<GL::PipelineTemplate>("main_radiosity.pipe"));
        probe_builder.set_renderable("scene", plain_scene);
        const unsigned probe_size = stage.get_radiosity_pipeline().get_width();
        probe_pipeline.reset(probe_builder.build(probe_size, probe_size));
        probe_map = std::make_unique<RadiosityMap>(*p.resources, probe_size, *probe_pipeline);
        DataFile::load(*probe_map, *p.resources, "main_radiosity.txt");
        GL::PipelineBuilder nomonitor_builder = main_builder(p);
        nomonitor_builder.set_renderable("scene", *probe_map);
        nomonitor.reset(nomonitor_builder.build(p.view()));
        nomonitor->add_postprocessor(p.demo->get_overlay());
    }

    void frame(GL::Renderable &content) { p.frame(content, stage.get_camera()); }

    Production &p = production();
    MainStage &stage;
    GL::Pipeline &room;
    std::unique_ptr<GL::Pipeline> plain;
    std::unique_ptr<GL::Pipeline> nopost;
    GL::SimpleScene plain_scene;
    std::unique_ptr<GL::Pipeline> probe_pipeline;
    std::unique_ptr<RadiosityMap> probe_map;
    std::unique_ptr<GL::Pipeline> nomonitor;
};

Room &room()
{
    static Room r;
    return r;
}

// The case and its peer in one run, with the median of the iterations'
// ratios under `ratio` and the frames per second under "fps" and `peer` +
// "_fps".
template<class A, class B>
void report_pair(benchmark::State &state, const char *ratio, const std::string &peer, A &&first, B &&second)
{
    const Bench::PairTimes t = Bench::interleave(state, first, second);
    const double n = double(state.iterations());
    state.counters[ratio] = t.median_ratio();
    state.counters["fps"] = n / t.first;
    state.counters[peer + "_fps"] = n / t.second;
}

void CapturePerPlain(benchmark::State &state)
{
    Room &r = room();
    report_pair(state, "capture_per_plain", "plain", [&] { r.frame(r.room); }, [&] { r.frame(*r.plain); });
}

void PostPerNopost(benchmark::State &state)
{
    Room &r = room();
    report_pair(state, "post_per_nopost", "nopost", [&] { r.frame(r.room); }, [&] { r.frame(*r.nopost); });
}

void RoomPerNomonitor(benchmark::State &state)
{
    Room &r = room();
    report_pair(state, "room_per_nomonitor", "nomonitor", [&] { r.frame(r.room); }, [&] { r.frame(*r.nomonitor); });
}

void ShadowPerSmall(benchmark::State &state)
{
    Production &p = production();
    CityStage &stage = p.demo->get_city_stage();
    Bench::CityPeer peer(*p.resources, stage, p.demo->get_overlay(), p.view());
    report_pair(
        state, "shadow_per_small", "small", [&] { p.frame(*stage.get_pipeline(), stage.get_camera()); },
        [&] { p.frame(peer.get_pipeline(), stage.get_camera()); });
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Kilobytes on Linux.
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024;
}

// Each mini demo full-screen in the window, then back in its monitor.
void EffectPerFlat(benchmark::State &state, const std::string &name)
{
    Production &p = production();
    MiniDemo &effect = dynamic_cast<MiniDemo &>(*p.demo->get_thing<DemoScene::Stage>(name + "_demo"));
    MiniDemo flat(*p.resources, *p.resources->get<GL::Technique>("bench_flat.tech"));
    for (MiniDemo *d: {&effect, &flat}) {
        d->setup_view(p.view());
        MiniDemo::Run(*d).tick(room_beat, 0);
    }
    report_pair(
        state, "effect_per_flat", "flat", [&] { p.frame(*effect.get_pipeline(), effect.get_camera()); },
        [&] { p.frame(*flat.get_pipeline(), flat.get_camera()); });
    GL::View &monitor = *p.demo->get_thing<GL::View>("main_stage." + name + "_monitor.view");
    DemoScene::Stage::UseInView(monitor, effect).start(0, 0);
}

void Startup(benchmark::State &state)
{
    Production &p = production();
    double city = 0;
    for (auto _: state)
        city += Bench::seconds([&] { City c(*p.resources, 170, 70, 16, 16); });
    state.counters["startup_ms"] = p.startup_ms;
    state.counters["city_generation_ms"] = 1000 * city / double(state.iterations());
}

BENCHMARK(Startup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(CapturePerPlain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(PostPerNopost)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(RoomPerNomonitor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK_CAPTURE(EffectPerFlat, c64, "c64")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(EffectPerFlat, amiga, "amiga")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(EffectPerFlat, pc, "pc")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(EffectPerFlat, gb, "gb")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(ShadowPerSmall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
