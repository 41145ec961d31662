#pragma once
// One scene of a production with its own camera and render pipeline. A
// stage draws nothing by itself: an action puts it into a view, which then
// renders the stage's pipeline with the stage's camera.
//
// Owns the pipelines it made: for each view it was set up for, the last one
// made for that view, since that view may still render it after the stage
// has moved to another. Stages are members of the production's demo,
// registered with Demo::add_stage, and never deleted through this type.
// Main thread only.

#include "core/variant.h"
#include "gl/scene/camera.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orv::GL {
class Pipeline;
class View;
} // namespace Orv::GL

namespace Orv::DemoScene {

class Sequencer;

class Stage {
public:
    // Stores the camera under prefix + "camera" as a GL::Placeable*,
    // replacing what was there; stages that add more things call this
    // first.
    virtual void add_things(std::map<std::string, Variant> &things, const std::string &prefix);
    // Defines the stage's named actions; none here.
    virtual void add_actions(Sequencer &sequencer, const std::string &prefix);
    // Builds or adapts the pipeline for the view (its size and framebuffer).
    virtual void setup_view(GL::View &view) = 0;

    GL::Camera &get_camera() { return camera; }
    // The pipeline made last, for the last view; null before.
    GL::Pipeline *get_pipeline() const { return pipeline; }
    GL::View *get_last_view() const { return last_view; }

protected:
    Stage();
    ~Stage();
    Stage(const Stage &) = delete;
    Stage &operator=(const Stage &) = delete;

    // Makes new_pipeline the stage's pipeline and the one kept for view,
    // deleting only the one it replaces for that same view.
    void set_pipeline(GL::View &view, std::unique_ptr<GL::Pipeline> new_pipeline);
    // The pipeline last made for view, or null.
    GL::Pipeline *get_pipeline(const GL::View &view) const;

    GL::Camera camera;

private:
    // Null until the stage makes one; owned through view_pipelines.
    GL::Pipeline *pipeline = nullptr;
    // The view the pipeline was last set up for; not owned.
    GL::View *last_view = nullptr;
    std::vector<std::pair<const GL::View *, std::unique_ptr<GL::Pipeline>>> view_pipelines;
};

} // namespace Orv::DemoScene
