// Sequence files as they come, in any form, loaded into a fresh sequencer
// that takes the framework's and the production's action types, with a
// demo host holding stand-ins under the names the production uses: its
// stages (the four mini demos real, so that "run_minidemo" finds them), the
// fade overlay, the placeables and monitor views of the main stage, its
// wall scroller (a pointer only: nothing is ever ticked) and the city's
// fly-through as a named action. Where a file loads, its segments lie in
// order on the timeline.

#include "demo_host.h"

#include "data_errors.h"
#include "invariant.h"

#include "datafile/parser.h"
#include "demo/mini_demo.h"
#include "demo/raster_bars.h"
#include "demo/wall_scroller.h"
#include "demoscene/fade_overlay.h"
#include "demoscene/sequencer.h"
#include "demoscene/stage.h"
#include "gl/render/technique.h"
#include "gl/scene/placeable.h"
#include "io/memory.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Orv;

class StandInStage: public DemoScene::Stage {
public:
    void setup_view(GL::View &) override {}
};

class Host: public OrvFuzz::DemoHost {
public:
    class Demo: public DemoScene::Demo {
    public:
        explicit Demo(Host &host): DemoScene::Demo(host.window, host.context, host.resources)
        {
            add_stage("main_stage", host.main_stage);
            add_stage("city_stage", host.city_stage);
            const char *const mini_demos[] = {"c64_demo", "amiga_demo", "pc_demo", "gb_demo"};
            for (const char *name: mini_demos)
                add_stage(name, *host.mini_demos.emplace_back(std::make_unique<MiniDemo>(resources, host.technique)));
            add_thing<DemoScene::FadeOverlay>("top_fade", &host.overlay);
            const char *const placeables[] = {"tavrin_roll", "party_banner", "credits_roll", "big_amiga",
                                              "amiga_ball"};
            for (const char *name: placeables)
                add_thing<GL::Placeable>(std::string("main_stage.") + name, &host.placeable);
            const char *const monitors[] = {"c64_monitor", "amiga_monitor", "pc_monitor", "gb_monitor"};
            for (const char *name: monitors) {
                add_thing<GL::Placeable>(std::string("main_stage.") + name, &host.placeable);
                add_thing<GL::View>(std::string("main_stage.") + name + ".view", &window_view);
            }
            add_thing<WallScroller>("main_stage.wall_scroll", reinterpret_cast<WallScroller *>(&host.stand_in));
            add_thing<RasterBars>("rasterbars", reinterpret_cast<RasterBars *>(&host.stand_in));
        }
    };

    StandInStage main_stage, city_stage;
    GL::Technique technique;
    std::vector<std::unique_ptr<MiniDemo>> mini_demos;
    DemoScene::FadeOverlay overlay;
    GL::Placeable placeable;
    alignas(std::max_align_t) char stand_in[1] = {};
    DemoScene::Action flythrough;
    Demo demo{*this};
};

void check_segments(const DemoScene::Sequencer &sequencer)
{
    float last = 0;
    for (const DemoScene::Sequencer::Segment &segment: sequencer.get_segments()) {
        if (!(segment.start >= last && segment.start <= segment.end))
            OrvFuzz::broken("a segment out of order or ending before it starts");
        last = segment.start;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Host host;
    DemoScene::Sequencer sequencer(120);
    // As the production registers them.
    sequencer.register_action_type<RasterBars::Bounce>("rasterbar_bounce");
    sequencer.register_action_type<WallScroller::SetBackground>("set_scroll_background");
    sequencer.register_action_type<WallScroller::SetText>("set_scroll_text");
    sequencer.register_action_type<WallScroller::Scroll>("scroll");
    sequencer.register_action_type<MiniDemo::Run>("run_minidemo");
    sequencer.define_action("city_stage.flythrough", &host.flythrough);

    IO::Memory stream(reinterpret_cast<const char *>(data), static_cast<unsigned>(size));
    DataFile::Parser parser(stream, "fuzz.seq");
    const bool loaded = OrvFuzz::loads([&] {
        DemoScene::Sequencer::Loader loader(sequencer, host.demo);
        loader.load(parser);
    });
    if (loaded)
        check_segments(sequencer);
    return 0;
}
