/*
 * Loads the main scene and swaps some of its objects for live ones. Each named monitor instance
 * and wall display is removed and replaced by a Monitor or a WallScroller::Segment that takes over
 * the removed instance's object and matrix. The animated objects are looked up by name and
 * collected. A 64 x 64 radiosity pipeline over the scene then feeds the radiosity map, which
 * setup_view renders through the main template with the overlay appended last. add_things
 * publishes the monitors, their views, the scroller and the animated objects under prefixed names.
 */
#include "demo/main_stage.h"

#include "core/exceptions.h"
#include "datafile/collection.h"
#include "datafile/load.h"
#include "demo/monitor.h"
#include "gl/programs/program.h"
#include "gl/render/pipeline.h"
#include "gl/render/pipeline_builder.h"
#include "gl/render/pipeline_template.h"
#include "gl/scene/animated_object.h"
#include "gl/scene/view.h"

#include <typeinfo>

using namespace Orv;

namespace {

struct MonitorRow {
    const char *object;
    unsigned width;
    unsigned height;
    // Null: the screen target is shown as it is.
    const char *post_program;
    unsigned scale;
};

// In the order of MainStage::MonitorIndex.
const MonitorRow monitor_rows[] = {
    {"Commodore 1084 1", 400, 280, "scanlines.glsl", 4},
    {"Commodore 1084 2", 320, 256, "scanlines.glsl", 4},
    {"PC monitor", 320, 240, nullptr, 0},
    {"Game Boy", 160, 144, "gb_screen.glsl", 6},
};

const char *const monitor_things[] = {"c64_monitor", "amiga_monitor", "pc_monitor", "gb_monitor"};

struct SegmentRow {
    const char *object;
    int offset;
};

// Each offset goes to the segment built from that display.
const SegmentRow segment_rows[] = {
    {"Wall display 1", 0},
    {"Curved wall display 1", 100},
    {"Curved wall display 2", 150},
    {"Curved wall display 3", 200},
    {"Wall display 2", 250},
};

struct AnimatedRow {
    const char *thing;
    const char *object;
};

const AnimatedRow animated_rows[] = {
    {"amiga_ball", "Amiga ball"},
    {"big_amiga", "Amiga 1200.001"},
    {"party_banner", "Party banner.001"},
    {"credits_roll", "Roll-up 1"},
    {"tavrin_roll", "Roll-up 2"},
};

const unsigned radiosity_size = 64;

// Looks a name up in the scene's name map: key_error when it is absent, and type_mismatch, with
// the wanted and the actual type, when the object is not a T.
template<class T>
T &scene_object(const GL::Scene::NameMap &names, const std::string &name)
{
    const auto found = names.find(name);
    if (found == names.end())
        throw key_error(name);
    auto &member = *found->second;
    T *object = dynamic_cast<T *>(&member);
    if (!object)
        throw type_mismatch(typeid(T), typeid(member));
    return *object;
}

} // namespace

MainStage::MainStage(DataFile::Collection &collection, GL::PostProcessor &overlay)
    : main_template(*collection.get<GL::PipelineTemplate>("main.pipe")),
      overlay(overlay),
      wall_scroller(collection, 350, 19)
{
    GL::Scene::NameMap names;
    DataFile::load<GL::Scene>(scene, collection, "main.scene", names);

    for (unsigned i = 0; i < std::size(monitor_rows); ++i) {
        const MonitorRow &row = monitor_rows[i];
        GL::ObjectInstance &replaced = scene_object<GL::ObjectInstance>(names, row.object);
        scene.remove(replaced);
        // The monitor renders the replaced instance's object at the row's width and height.
        monitors[i] = std::make_unique<Monitor>(collection, replaced.get_object(), row.width, row.height);
        if (row.post_program)
            monitors[i]->set_postprocess(collection.get<GL::Program>(row.post_program), row.scale);
        monitors[i]->set_matrix(replaced.get_matrix());
        scene.add(*monitors[i]);
    }

    for (const SegmentRow &row: segment_rows) {
        GL::ObjectInstance &replaced = scene_object<GL::ObjectInstance>(names, row.object);
        scene.remove(replaced);
        segments.push_back(std::make_unique<WallScroller::Segment>(wall_scroller, replaced.get_object(), row.offset));
        segments.back()->set_matrix(replaced.get_matrix());
        scene.add(*segments.back());
    }

    for (const AnimatedRow &row: animated_rows)
        animated[row.thing] = &scene_object<GL::AnimatedObject>(names, row.object);

    GL::PipelineBuilder builder(*collection.get<GL::PipelineTemplate>("main_radiosity.pipe"));
    builder.set_renderable("scene", scene);
    // Built before the radiosity map, because the map takes the pipeline by reference.
    radiosity_pipeline.reset(builder.build(radiosity_size, radiosity_size));
    radiosity_map = std::make_unique<RadiosityMap>(collection, radiosity_size, *radiosity_pipeline);
    // Loaded into the map only after the map has been constructed with its pipeline.
    DataFile::load(*radiosity_map, collection, "main_radiosity.txt");
}

MainStage::~MainStage() = default;

void MainStage::add_things(std::map<std::string, Variant> &things, const std::string &prefix)
{
    // The base stage's things go in first, so an entry below with the same key replaces them.
    Stage::add_things(things, prefix);
    for (unsigned i = 0; i < std::size(monitor_things); ++i) {
        // The cast makes the Variant hold a Placeable pointer, not a Monitor pointer.
        things[prefix + monitor_things[i]] = static_cast<GL::Placeable *>(monitors[i].get());
        things[prefix + monitor_things[i] + ".view"] = &monitors[i]->get_view();
    }
    things[prefix + "wall_scroll"] = &wall_scroller;
    for (const auto &[name, object]: animated)
        things[prefix + name] = static_cast<GL::Placeable *>(object);
}

void MainStage::setup_view(GL::View &view)
{
    GL::PipelineBuilder builder(main_template);
    // The main pipeline's scene slot renders the radiosity map, which wraps the scene, not the
    // scene directly.
    builder.set_renderable("scene", *radiosity_map);
    std::unique_ptr<GL::Pipeline> pipeline(builder.build(view));
    pipeline->add_postprocessor(overlay);
    set_pipeline(view, std::move(pipeline));
}
