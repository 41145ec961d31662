#pragma once
// A text scroller in a small off-screen image, which wall displays of the
// room show side by side. Each frame it renders once, into the other of two
// RGB targets: a full-screen background effect reading the previous image
// (or a clear when there is none), then the text in the bitmap font
// "tavrin.font" at the scroll position, scaled so that the font's band from
// descent to ascent fills the image height.
//
// Position p puts the text's left edge at x = -p: -width starts it just
// right of the image, the text length takes it just off the left edge.
//
// Refers to the collection's "tavrin.font", "scroller.glsl",
// "effect2d.mesh" and the noise texture "<width>x<height>_ws.noise" without
// owning them (the collection's key_error when one is missing); owns its
// targets, camera and text mesh. The background program is only referred
// to. render binds a target's framebuffer and the previously bound one
// again when it leaves, also by exception. GL thread only.

#include "demoscene/action.h"
#include "gl/programs/program_data.h"
#include "gl/render_target.h"
#include "gl/scene/camera.h"
#include "gl/scene/mesh.h"
#include "gl/scene/object_instance.h"
#include "gl/texturing.h"

#include <memory>
#include <string>

namespace Orv::DataFile {
class Collection;
}

namespace Orv::GL {
class Font;
class Program;
class Renderer;
class Texture2D;
} // namespace Orv::GL

class WallScroller {
public:
    class Segment;
    class Scroll;
    class SetText;
    class SetBackground;

    WallScroller(Orv::DataFile::Collection &resources, unsigned width, unsigned height);
    ~WallScroller();
    WallScroller(const WallScroller &) = delete;
    WallScroller &operator=(const WallScroller &) = delete;

    // Decodes the whole text as UTF-8 first: a refused string throws the
    // decoder's invalid_sequence and changes nothing. Otherwise the text is
    // kept, the position goes back to -width and the length becomes the
    // right edge of the last drawn glyph, rounded half away from zero.
    void set_text(const std::string &text);
    // Null turns the background effect off: the image is cleared instead.
    void set_background(const Orv::GL::Program *program);
    void set_position(int p) { position = p; }

    // Does nothing more until a segment's finish_frame: the first caller of
    // a frame renders, the others only read the image. std::logic_error "No
    // texture" for a font without one.
    void render(Orv::GL::Renderer &renderer);

    int get_position() const { return position; }
    const std::string &get_text() const { return text; }
    int get_text_length() const { return text_length; }
    // 1 the second target, any other index the first.
    Orv::GL::RenderTarget &get_target(int index) { return index == 1 ? *targets[1] : *targets[0]; }
    const Orv::GL::RenderTarget &get_target(int index) const { return index == 1 ? *targets[1] : *targets[0]; }
    const Orv::GL::ProgramData &get_background_data() const { return background_data; }

private:
    unsigned width;
    unsigned height;
    std::unique_ptr<Orv::GL::RenderTarget> targets[2];
    // The target rendered last.
    int current = 0;
    std::string text;
    int position = 0;
    bool rendered = false;
    Orv::GL::Camera camera;
    const Orv::GL::Font &font;
    Orv::GL::Mesh text_mesh;
    int text_length = 0;
    const Orv::GL::Program &text_program;
    const Orv::GL::Mesh &background_mesh;
    const Orv::GL::Program *background_program = nullptr;
    // "source" 0, "noise" 1, and per frame "blank_region" and "frame".
    Orv::GL::ProgramData background_data;
    // Unit 0 the previous image, set per frame; unit 1 the noise.
    Orv::GL::Texturing background_texturing;
    int frame_counter = 0;
};

// A wall display: an instance of a display object that shows the
// scroller's image on unit 1 ("diffuse_map" 1) at its horizontal offset in
// scroller pixels (the ivec2 "offset"), with the object's own default-pass
// texture kept on unit 0. The data and texturing go to the default (empty)
// tag's pass only. Refers to the scroller and the object without owning
// them; both must outlive it.
class WallScroller::Segment: public Orv::GL::ObjectInstance {
public:
    // std::invalid_argument "WallScroller::Segment" when level 0 of the
    // object has no technique, or the technique's default pass has no
    // texture on unit 0.
    Segment(WallScroller &scroller, const Orv::GL::Object &object, int offset);

    // Renders the scroller (once a frame) and takes its current image.
    void setup_frame(Orv::GL::Renderer &renderer) override;
    // Lets the next frame render the scroller again.
    void finish_frame() override;
    void setup_render(Orv::GL::Renderer &renderer, const Orv::GL::Tag &tag) const override;

    const Orv::GL::Texturing &get_texturing() const { return texturing; }
    const Orv::GL::ProgramData &get_shader_data() const { return shader_data; }

private:
    WallScroller &scroller;
    Orv::GL::Texturing texturing;
    Orv::GL::ProgramData shader_data;
};

// "scroll": moves the text from where it is when the segment starts to
// end_position when that is 0 or more, else speed pixels per beat further
// when speed is positive, else to the text length ("through": the whole
// text across once). Linear, truncated to whole pixels.
class WallScroller::Scroll: public Orv::DemoScene::InterpolationAction {
public:
    class Loader;

    Scroll();

    // std::logic_error "null scroller".
    void validate() const override;
    void start(float start_beat, float length_beats) override;
    void interpolate(float value, float delta) override;

private:
    WallScroller *scroller = nullptr;
    int from = 0;
    int end_position = -1;
    int to = 0;
    float speed = 0;
};

// "set_scroll_text": replaces the scroller's text when it starts.
class WallScroller::SetText: public Orv::DemoScene::Action {
public:
    class Loader;

    // std::logic_error "null scroller".
    void validate() const override;
    void start(float start_beat, float length_beats) override;

private:
    WallScroller *scroller = nullptr;
    std::string text;
};

// "set_scroll_background": sets the background program when it starts;
// none turns the effect off.
class WallScroller::SetBackground: public Orv::DemoScene::Action {
public:
    class Loader;

    // std::logic_error "null scroller".
    void validate() const override;
    void start(float start_beat, float length_beats) override;

private:
    WallScroller *scroller = nullptr;
    const Orv::GL::Program *program = nullptr;
};

// "end_position" int, "scroller" name (the demo's thing as a WallScroller*:
// key_error when missing, type_mismatch when stored as another type),
// "speed" float, "through" (end_position -1).
class WallScroller::Scroll::Loader
    : public Orv::DataFile::DerivedObjectLoader<Scroll, Orv::DemoScene::Action::Loader> {
public:
    Loader(Scroll &scroll, Orv::DemoScene::Demo &demo);

private:
    void scroller(const std::string &name);
    void through();
};

// "scroller" name as for "scroll", "text" string.
class WallScroller::SetText::Loader
    : public Orv::DataFile::DerivedObjectLoader<SetText, Orv::DemoScene::Action::Loader> {
public:
    Loader(SetText &action, Orv::DemoScene::Demo &demo);

private:
    void scroller(const std::string &name);
};

// "scroller" name as for "scroll", "shader" name (the resources' program).
class WallScroller::SetBackground::Loader
    : public Orv::DataFile::DerivedObjectLoader<SetBackground, Orv::DemoScene::Action::Loader> {
public:
    Loader(SetBackground &action, Orv::DemoScene::Demo &demo);

private:
    void scroller(const std::string &name);
    void shader(const std::string &name);
};
