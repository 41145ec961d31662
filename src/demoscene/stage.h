#pragma once
// One scene of a production with its own camera and render pipeline. A
// stage draws nothing by itself: "use_stage" puts it into a view, which then
// renders the stage's pipeline with the stage's camera, and "set_camera"
// copies a camera of the resources onto the stage's.
//
// Owns the pipelines it made: for each view it was set up for, the last one
// made for that view, since that view may still render it after the stage
// has moved to another. Stages are members of the production's demo,
// registered with Demo::add_stage, and never deleted through this type.
// Main thread only.

#include "core/variant.h"
#include "datafile/derived_object_loader.h"
#include "demoscene/action.h"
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
    class UseInView;
    class SetCamera;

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

// "use_stage": puts the stage into the view at the segment's start. Shown
// again in the view it was last set up for, the stage keeps its pipeline;
// shown in another view, it is set up for that one first. Either way the
// view gets the stage's camera (whose aspect ratio it then sets) and
// pipeline. The view and the stage are not owned.
class Stage::UseInView: public Action {
public:
    class Loader;

    UseInView();
    UseInView(GL::View &view, Stage &stage);

    // std::logic_error "null view", then "null stage".
    void validate() const override;
    // std::logic_error "null pipeline" when setup_view left none.
    void start(float start_beat, float length_beats) override;

private:
    GL::View *view = nullptr;
    Stage *stage = nullptr;
};

// "stage" name (the demo's thing as a Stage*) and "view" name (as a
// GL::View*; the window's is "window"): key_error when missing,
// type_mismatch when stored as another type.
class Stage::UseInView::Loader: public DataFile::DerivedObjectLoader<UseInView, Action::Loader> {
public:
    Loader(UseInView &action, Demo &demo);

private:
    void stage(const std::string &name);
    void view(const std::string &name);
};

// "set_camera": at the segment's start the stage's camera takes the given
// camera's placement, up direction, field of view and depth clip. The
// aspect ratio stays the view's, and the orthographic height, frustum axis
// and rotation stay the stage's. Neither camera is owned.
class Stage::SetCamera: public Action {
public:
    class Loader;

    SetCamera();
    SetCamera(Stage &stage, const GL::Camera &camera);

    // std::logic_error "null stage", then "null camera".
    void validate() const override;
    void start(float start_beat, float length_beats) override;

private:
    Stage *stage = nullptr;
    const GL::Camera *camera = nullptr;
};

// "camera" name (the resources' camera item, a ".camera" file) and "stage"
// name (the demo's thing as a Stage*).
class Stage::SetCamera::Loader: public DataFile::DerivedObjectLoader<SetCamera, Action::Loader> {
public:
    Loader(SetCamera &action, Demo &demo);

private:
    void camera(const std::string &name);
    void stage(const std::string &name);
};

} // namespace Orv::DemoScene
