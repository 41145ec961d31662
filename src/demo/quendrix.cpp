/*
 * Assembles the production. The member initialisers build the stages in declaration order. The
 * constructor body then registers the stages and the overlay under the names the sequence uses and
 * registers the action keywords. Only after that does it load "quendrix.seq", since the loader
 * looks those names and keywords up.
 */
#include "demo/quendrix.h"

#include "datafile/load.h"
#include "demo/raster_bars.h"
#include "demo/wall_scroller.h"
#include "demoscene/resources.h"
#include "gl/color.h"
#include "gl/opengl.h"
#include "gl/render/technique.h"

Quendrix::Quendrix(Orv::Graphics::Window &window, Orv::Graphics::GLContext &context,
                   Orv::DemoScene::Resources &resources):
    Demo(window, context, resources),
    main_stage(resources, overlay),
    c64_demo(resources, *resources.get<Orv::GL::Technique>("c64_demo.tech")),
    amiga_demo(resources, *resources.get<Orv::GL::Technique>("amiga_demo.tech")),
    pc_demo(resources, *resources.get<Orv::GL::Technique>("pc_demo.tech")),
    gb_demo(resources, *resources.get<Orv::GL::Technique>("gb_demo.tech")),
    city_stage(resources, overlay, animation_player)
{
    // These names must match the ones "quendrix.seq" refers to; a mismatch surfaces as a loader
    // error at construction.
    add_stage("main_stage", main_stage);
    add_stage("c64_demo", c64_demo);
    add_stage("amiga_demo", amiga_demo);
    add_stage("pc_demo", pc_demo);
    add_stage("gb_demo", gb_demo);
    add_stage("city_stage", city_stage);
    add_thing<Orv::DemoScene::FadeOverlay>("top_fade", &overlay);
    overlay.set_color(Orv::GL::Color(0, 0, 0, 1));

    // No stage shows raster bars, but the keyword is the production's.
    sequencer.register_action_type<RasterBars::Bounce>("rasterbar_bounce");
    sequencer.register_action_type<WallScroller::SetBackground>("set_scroll_background");
    sequencer.register_action_type<WallScroller::SetText>("set_scroll_text");
    sequencer.register_action_type<WallScroller::Scroll>("scroll");
    sequencer.register_action_type<MiniDemo::Run>("run_minidemo");
    // The cast passes the Demo base as the loader's context, the type the action loaders take.
    Orv::DataFile::load(sequencer, resources, "quendrix.seq", static_cast<Demo &>(*this));

    // The radiosity probes sample cube-map arrays across face edges.
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
}

void Quendrix::tick()
{
    // Checked on every tick, so the music opens on the first frame rather than during
    // construction.
    if (!music_decoder)
        play_music("quendrixtheme-22.mp3");
    Demo::tick();
}
