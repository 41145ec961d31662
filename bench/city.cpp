// Construction of the city stage's city (16 x 16 blocks, about 68,000 tile
// instances) over the production's data folder. "City" builds the whole
// City: its 18 instance arrays with one instance and one row of instance
// data per tile. "Placement", the peer, only has the layout place the same
// tiles into a vector of (tile, matrix) pairs. CityPerPlacement alternates
// both in one run and reports city_per_placement; the city's own cost must
// stay well under a second. The objects, techniques and programs are loaded
// once, before the first measured run, as the production loads them with
// its first city.
//
// "StageFrame" renders one 320 x 180 frame of the city stage (the stage's
// pipeline at the start of its fly-through, through its 16384 x 16384
// shadow map, the city post and a transparent fade) into an off-screen
// view; "Map2048Frame", the peer, the same frame of the same city, light,
// camera and fade through a shadow map of 2048 with a city post of its
// own. StagePerMap2048 alternates both in one run and reports
// stage_per_map2048 beside both frame times. Every frame ends with
// glFinish.
// Needs a display: run under xvfb-run -a -s '-screen 0 1280x720x24'.
#include "core/time_delta.h"
#include "datafile/directory_source.h"
#include "demo/city.h"
#include "demo/city_stage.h"
#include "demoscene/demo.h"
#include "demoscene/fade_overlay.h"
#include "demoscene/screen_effects.h"
#include "demoscene/sequencer.h"
#include "fs/path.h"
#include "gl/render/pipeline.h"
#include "gl/render_target.h"
#include "gl/resources.h"
#include "gl/scene/animation_player.h"
#include "gl/scene/instance_array.h"
#include "gl/scene/view.h"
#include "city_peer.h"
#include "gl_screen.h"

#include <GL/gl.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using Orv::GL::Matrix;

struct Data {
    Data()
    {
        Orv::Bench::screen();
        // What the launcher registers before "city.pipe" is read.
        Orv::DemoScene::register_screen_effects();
        folder.add_directory(Orv::FS::Path(ORV_SOURCE_DIR "/data"), false);
        resources = std::make_unique<Orv::GL::Resources>();
        resources->add_source(folder);
        City warm(*resources, 170, 70, 16, 16);
    }

    Orv::DataFile::DirectorySource folder;
    std::unique_ptr<Orv::GL::Resources> resources;
};

Data &data()
{
    static Data d;
    return d;
}

std::size_t build_city()
{
    City city(*data().resources, 170, 70, 16, 16);
    return city.get_tile_array(5).size();
}

std::size_t place(const CityLayout &layout)
{
    std::vector<std::pair<unsigned, Matrix>> tiles;
    layout.place_tiles([&](unsigned tile, const Matrix &m) { tiles.emplace_back(tile, m); });
    return tiles.size();
}

const CityLayout &layout()
{
    static const CityLayout l(170, 70, 16, 16);
    return l;
}

void CityConstruction(benchmark::State &state)
{
    data();
    for (auto _: state)
        benchmark::DoNotOptimize(build_city());
}

void Placement(benchmark::State &state)
{
    for (auto _: state)
        benchmark::DoNotOptimize(place(layout()));
}

void CityPerPlacement(benchmark::State &state)
{
    data();
    const Orv::Bench::PairTimes t = Orv::Bench::interleave(
        state, [] { benchmark::DoNotOptimize(build_city()); }, [] { benchmark::DoNotOptimize(place(layout())); },
        0);
    state.counters["city_ms"] = 1000 * t.first / double(state.iterations());
    state.counters["placement_ms"] = 1000 * t.second / double(state.iterations());
    state.counters["city_per_placement"] = t.first / t.second;
}

struct Frames {
    Frames() : stage(*loaded.resources, fade, player)
    {
        // The start of the fly-through, seen as the production's camera
        // file sees it.
        Orv::DemoScene::Sequencer sequencer(120);
        stage.add_actions(sequencer, "city_stage.");
        Orv::DemoScene::Demo::AnimationAction animation(player);
        sequencer.add_action(animation);
        sequencer.add_action(sequencer.get_named_action("city_stage.flythrough"), 0, 60);
        sequencer.tick(Orv::Time::TimeDelta(0));
        Orv::GL::Camera &camera = stage.get_camera();
        camera.set_field_of_view(1.0f);
        camera.set_depth_clip(0.5f, 1500);
        view.set_camera(&camera);

        stage.setup_view(view);
        peer = std::make_unique<Orv::Bench::CityPeer>(*loaded.resources, stage, fade, view);
    }

    void frame(Orv::GL::Pipeline &pipeline)
    {
        view.set_content(&pipeline);
        view.render();
        ::glFinish();
    }

    // The context and the collection before anything of GL.
    Data &loaded = data();
    Orv::DemoScene::FadeOverlay fade;
    Orv::GL::AnimationPlayer player;
    CityStage stage;
    Orv::GL::RenderTarget target{320, 180, (Orv::GL::RENDER_COLOR, Orv::GL::RENDER_DEPTH)};
    Orv::GL::View view{target.get_framebuffer()};
    std::unique_ptr<Orv::Bench::CityPeer> peer;
};

Frames &frames()
{
    static Frames f;
    return f;
}

void run_frames(benchmark::State &state, Orv::GL::Pipeline &pipeline)
{
    Frames &f = frames();
    // The first frames compile the driver's draw code.
    for (int i = 0; i < 2; ++i)
        f.frame(pipeline);
    for (auto _: state)
        f.frame(pipeline);
}

void StageFrame(benchmark::State &state)
{
    run_frames(state, *frames().stage.get_pipeline());
}

void Map2048Frame(benchmark::State &state)
{
    run_frames(state, frames().peer->get_pipeline());
}

void StagePerMap2048(benchmark::State &state)
{
    Frames &f = frames();
    Orv::GL::Pipeline &stage = *f.stage.get_pipeline();
    Orv::GL::Pipeline &peer = f.peer->get_pipeline();
    const Orv::Bench::PairTimes t = Orv::Bench::interleave(state, [&] { f.frame(stage); }, [&] { f.frame(peer); });
    state.counters["stage_ms"] = 1000 * t.first / double(state.iterations());
    state.counters["map2048_ms"] = 1000 * t.second / double(state.iterations());
    state.counters["stage_per_map2048"] = t.first / t.second;
}

BENCHMARK(CityConstruction)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Placement)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CityPerPlacement)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(StageFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(Map2048Frame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(StagePerMap2048)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
