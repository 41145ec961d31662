#pragma once
// The monitor room: the scene "main.scene" with four of its objects
// replaced by monitors showing the mini demos, five by segments of one wall
// scroller, lit through a radiosity map over a 64 × 64 pipeline of the
// scene, and five of its objects named for the sequence's animations.
//
// Owns the scene (which keeps owning every object its file created, the
// replaced ones too), the monitors, the segments, the scroller, the
// radiosity pipeline and map; the stage base owns the pipelines made for
// views. The template "main.pipe" and the fade overlay belong to others;
// the overlay is appended, not owned, as the last post-processor of every
// pipeline made for a view. The monitors end the renderer they are set up
// with and leave the system framebuffer bound, so the room draws correctly
// only in a view of the window.
//
// Construction makes GL objects and links the room's programs but draws
// nothing. Each frame then renders the four monitor views and the scroller
// strip once, and the scene six times at 64 × 64 for each of a quarter of
// the probes (all of them in the first frame). Main thread only.
//
// Errors at construction: the collection's key_error for a missing item,
// IO::file_not_found for a missing "main.scene" or "main_radiosity.txt",
// key_error with the name for a scene object the file does not define,
// type_mismatch when that name is no object instance.

#include "demo/radiosity_map.h"
#include "demo/wall_scroller.h"
#include "demoscene/stage.h"
#include "gl/scene/simple_scene.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orv::DataFile {
class Collection;
}

namespace Orv::GL {
class AnimatedObject;
class Pipeline;
class PipelineTemplate;
class PostProcessor;
} // namespace Orv::GL

class Monitor;

class MainStage: public Orv::DemoScene::Stage {
public:
    enum MonitorIndex { C64, AMIGA, PC, GAME_BOY };

    MainStage(Orv::DataFile::Collection &collection, Orv::GL::PostProcessor &overlay);
    ~MainStage();

    // The camera, then the four monitors and their ".view"s, "wall_scroll"
    // and the animated objects, each under prefix + its name.
    void add_things(std::map<std::string, Orv::Variant> &things, const std::string &prefix) override;
    // A pipeline of "main.pipe" at the view's size drawing the radiosity
    // map, with the overlay appended. The pipeline made before for the same
    // view is deleted; those of other views are kept.
    void setup_view(Orv::GL::View &view) override;

    Orv::GL::SimpleScene &get_scene() { return scene; }
    const Orv::GL::SimpleScene &get_scene() const { return scene; }
    Monitor &get_monitor(MonitorIndex index) const { return *monitors[index]; }
    // In the order of their offsets.
    const std::vector<std::unique_ptr<WallScroller::Segment>> &get_segments() const { return segments; }
    WallScroller &get_wall_scroller() { return wall_scroller; }
    const std::map<std::string, Orv::GL::AnimatedObject *> &get_animated_objects() const { return animated; }
    RadiosityMap &get_radiosity_map() const { return *radiosity_map; }
    Orv::GL::Pipeline &get_radiosity_pipeline() const { return *radiosity_pipeline; }

private:
    const Orv::GL::PipelineTemplate &main_template;
    Orv::GL::PostProcessor &overlay;
    Orv::GL::SimpleScene scene;
    std::unique_ptr<Orv::GL::Pipeline> radiosity_pipeline;
    std::unique_ptr<RadiosityMap> radiosity_map;
    std::unique_ptr<Monitor> monitors[4];
    WallScroller wall_scroller;
    // After the scroller they draw from.
    std::vector<std::unique_ptr<WallScroller::Segment>> segments;
    // Owned by the scene.
    std::map<std::string, Orv::GL::AnimatedObject *> animated;
};
