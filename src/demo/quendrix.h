#pragma once
// The production: the fade overlay over every stage, the monitor room, the
// four mini demos and the city fly-through, the production's five action
// types, and the timeline of "quendrix.seq".
//
// Construction builds the stages (programs, pipelines, textures and the
// city's 16384 x 16384 shadow map of 1 GiB), so the context must be
// current. It names the stages "main_stage", "c64_demo", "amiga_demo",
// "pc_demo", "gb_demo" and "city_stage" and the overlay "top_fade" before
// the sequence loads, and starts behind the overlay in opaque black.
//
// Owns the overlay and the stages, destroyed in reverse order of
// construction; they refer to the collection's items without owning them,
// so the collection must outlive the demo. Main thread only.
//
// Errors end construction, the members built so far destroyed: the
// collection's key_error for a missing item, IO::file_not_found
// "quendrix.seq" when no source holds the sequence, and the loader's
// "source:line" error for a fault in it.

#include "demo/city_stage.h"
#include "demo/main_stage.h"
#include "demo/mini_demo.h"
#include "demoscene/demo.h"
#include "demoscene/fade_overlay.h"

namespace Orv::DemoScene {
class Resources;
}

namespace Orv::Graphics {
class GLContext;
class Window;
} // namespace Orv::Graphics

class Quendrix: public Orv::DemoScene::Demo {
public:
    Quendrix(Orv::Graphics::Window &window, Orv::Graphics::GLContext &context,
             Orv::DemoScene::Resources &resources);

    // Opens the music ("quendrixtheme-22.mp3", from the timeline's
    // position) while none is open, then runs the frame. Without music the
    // call does nothing on every frame; a missing or unreadable file ends
    // the frame with the host's error.
    void tick() override;

    Orv::DemoScene::FadeOverlay &get_overlay() { return overlay; }
    MainStage &get_main_stage() { return main_stage; }
    CityStage &get_city_stage() { return city_stage; }

private:
    Orv::DemoScene::FadeOverlay overlay;
    MainStage main_stage;
    MiniDemo c64_demo;
    MiniDemo amiga_demo;
    MiniDemo pc_demo;
    MiniDemo gb_demo;
    CityStage city_stage;
};
