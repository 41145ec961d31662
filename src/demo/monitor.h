#pragma once
// A screen showing a live picture: an object instance that renders an
// off-screen view into a texture of the screen's size every time its
// setup_frame runs, optionally enlarges it through a post program into a
// bigger target, and in the default pass draws the object through
// "screen.glsl" with its own surface texture on unit 0 and the picture on
// unit 1 ("screen_map"). Other passes draw the object as its technique
// says.
//
// setup_frame ends the given renderer first (Renderer::end throws while a
// state is pushed) and leaves the system framebuffer bound, not the one
// that was bound before: a stage with monitors draws correctly only in a
// view of the window.
//
// Owns the screen target, its view, the post target, the texturing and the
// shader data; the object, "screen.glsl", "effect2d.mesh" and the post
// program belong to others. The view renders whatever is put into it.
// Costs per setup_frame: the whole view, then one quad at the enlarged
// size. GL thread only.
//
// Errors at construction: the collection's key_error for a missing item;
// std::invalid_argument "Monitor::Monitor" for an object without a
// level-0 technique or whose default pass has no texture on unit 0; the
// technique's key_error when it has no default pass.

#include "gl/programs/program_data.h"
#include "gl/render_target.h"
#include "gl/scene/object_instance.h"
#include "gl/scene/offscreen_view.h"
#include "gl/texturing.h"

#include <memory>

namespace Orv::DataFile {
class Collection;
}

namespace Orv::GL {
class Mesh;
class Program;
} // namespace Orv::GL

class Monitor: public Orv::GL::ObjectInstance {
public:
    Monitor(Orv::DataFile::Collection &collection, const Orv::GL::Object &object, unsigned width,
            unsigned height);
    ~Monitor() override;

    // Replaces the post target: with a program, one RGB target of scale
    // times the screen size whose texture the screen shows, the screen
    // target filtered linearly so that the program can blend neighbouring
    // pixels in one lookup; without, the screen target is shown again,
    // filtered to the nearest pixel.
    void set_postprocess(const Orv::GL::Program *program, unsigned scale);

    // Ends the renderer (invalid_operation "Renderer::end" while it has a
    // state pushed, before anything else), renders the view and runs the
    // post program; the system framebuffer is bound afterwards, also when
    // the view or the post draw throws.
    void setup_frame(Orv::GL::Renderer &renderer) override;
    // In the default pass the screen program and the monitor's texturing
    // replace what the object's pass set.
    void setup_render(Orv::GL::Renderer &renderer, const Orv::GL::Tag &tag) const override;

    Orv::GL::View &get_view() { return view; }
    const Orv::GL::Texturing &get_texturing() const { return texturing; }
    const Orv::GL::RenderTarget &get_screen_target() const { return screen_target; }
    // Null without a post program.
    const Orv::GL::RenderTarget *get_post_target() const { return post_target.get(); }
    const Orv::GL::ProgramData &get_shader_data() const { return shader_data; }

private:
    Orv::GL::RenderTarget screen_target;
    Orv::GL::OffscreenView view;
    const Orv::GL::Program &screen_program;
    Orv::GL::Texturing texturing;
    Orv::GL::ProgramData shader_data;
    std::unique_ptr<Orv::GL::RenderTarget> post_target;
    const Orv::GL::Mesh &quad;
    const Orv::GL::Program *post_program = nullptr;
};
