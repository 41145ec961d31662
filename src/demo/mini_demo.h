#pragma once
// A small full-screen effect as a stage: one technique drawn over the quad
// "effect2d.mesh" through the pipeline template "effect2d.pipe", whose slot
// "effect" takes the quad. The quad's own shader data carries the integer
// "screen_size" of the view it was last set up for and the float "time"
// that a "run_minidemo" action feeds it with the beat.
//
// Refers to the template, the mesh and the technique without owning them;
// owns the quad object and its instance, and (through the stage base) the
// pipelines it builds. A technique without a program in any pass leaves
// the quad without shader data: setup_view and Run::tick then throw
// invalid_operation "AnimatedObject::get_shader_data". Main thread only.

#include "datafile/derived_object_loader.h"
#include "demoscene/action.h"
#include "demoscene/stage.h"
#include "gl/scene/animated_object.h"
#include "gl/scene/object.h"

#include <string>

namespace Orv::DataFile {
class Collection;
}

namespace Orv::GL {
class PipelineTemplate;
class ProgramData;
class Technique;
} // namespace Orv::GL

class MiniDemo: public Orv::DemoScene::Stage {
public:
    class Run;

    // The collection's key_error for a missing "effect2d.pipe" or
    // "effect2d.mesh".
    MiniDemo(Orv::DataFile::Collection &collection, const Orv::GL::Technique &technique);

    // A new pipeline for the view, with "screen_size" set to its width and
    // height; the builder's key_error "effect" when the template has no
    // such slot.
    void setup_view(Orv::GL::View &view) override;

    // The quad's, which holds "screen_size" and "time".
    Orv::GL::ProgramData &get_shader_data() { return quad.get_shader_data(); }

private:
    const Orv::GL::PipelineTemplate &pipeline_template;
    Orv::GL::Object quad_object;
    Orv::GL::AnimatedObject quad;
};

// "run_minidemo": gives the mini demo's "time" the beat on every tick.
class MiniDemo::Run: public Orv::DemoScene::Action {
public:
    class Loader;

    Run();
    explicit Run(MiniDemo &demo);

    // std::logic_error "null minidemo".
    void validate() const override;
    // "time" is the beat reached, not the step.
    void tick(float beat, float delta_beats) override;

    MiniDemo *get_minidemo() const { return minidemo; }

private:
    MiniDemo *minidemo = nullptr;
};

// "demo" name: the demo's thing of that name as a stage (key_error when
// missing, type_mismatch for another type); a stage that is no mini demo
// leaves the action without one, which validation refuses.
class MiniDemo::Run::Loader: public Orv::DataFile::DerivedObjectLoader<Run, Orv::DemoScene::Action::Loader> {
public:
    Loader(Run &run, Orv::DemoScene::Demo &demo);

private:
    void demo_name(const std::string &name);
};
