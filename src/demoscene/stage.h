#pragma once
// One scene of a production with its own camera and render pipeline. A
// stage draws nothing by itself: an action puts it into a view, which then
// renders the stage's pipeline with the stage's camera.
//
// Owns its pipeline, made by setup_view for the view it was last set up
// for. Stages are members of the production's demo, registered with
// Demo::add_stage, and never deleted through this type. Main thread only.

#include "core/variant.h"
#include "gl/scene/camera.h"

#include <map>
#include <memory>
#include <string>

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

protected:
    Stage();
    ~Stage();
    Stage(const Stage &) = delete;
    Stage &operator=(const Stage &) = delete;

    // Null until the stage makes one.
    std::unique_ptr<GL::Pipeline> pipeline;
    GL::Camera camera;
    // The view the pipeline was last set up for; not owned.
    GL::View *last_view = nullptr;
};

} // namespace Orv::DemoScene
