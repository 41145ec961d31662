#pragma once
// One colour blended over the finished image by the colour's alpha, alpha
// included: source × (1 − a) + colour × a. The production ends its stage
// pipelines with one and fades through it with "fade". Not a registered
// post-processor type: code makes it and adds it to pipelines.
//
// The program is the shared resources' "fade.glsl", so every overlay uses
// the same one and the shared collection must be usable (a current
// context) when one is made; a program that fails to build fails the
// construction. Render pushes a renderer state and pops it, also when the
// draw throws. Owns its shader data only. GL thread only.

#include "datafile/derived_object_loader.h"
#include "demoscene/action.h"
#include "gl/color.h"
#include "gl/programs/program_data.h"
#include "gl/render/post_processor.h"

#include <string>

namespace Orv::GL {
class Mesh;
class Program;
} // namespace Orv::GL

namespace Orv::DemoScene {

class FadeOverlay: public GL::PostProcessor {
public:
    class Fade;

    // Transparent black: the image passes unchanged.
    FadeOverlay();

    void set_color(const GL::Color &color);
    const GL::Color &get_color() const { return color; }

    // The depth texture is not used.
    void render(GL::Renderer &renderer, const GL::Texture &color, const GL::Texture &depth) override;

    const GL::ProgramData &get_shader_data() const { return shdata; }

private:
    const GL::Mesh *quad;
    const GL::Program *program;
    GL::ProgramData shdata;
    GL::Color color{0, 0, 0, 0};
};

// "fade": the overlay's colour from what it is at the segment's start to the
// target, smoothly; a transparent end keeps the other end's red, green and
// blue. The overlay is not owned.
class FadeOverlay::Fade: public ColorFadeAction {
public:
    class Loader;

    // No overlay; the target is all 0.
    Fade();
    Fade(FadeOverlay &overlay, const GL::Color &target);

    // std::logic_error "null overlay".
    void validate() const override;
    GL::Color get_color() const override;
    void set_color(const GL::Color &color) override;

private:
    FadeOverlay *overlay = nullptr;
};

// "overlay" name (the demo's thing as a FadeOverlay*: key_error when
// missing, type_mismatch when stored as another type) and "color" red
// green blue alpha (the target).
class FadeOverlay::Fade::Loader: public DataFile::DerivedObjectLoader<Fade, Action::Loader> {
public:
    Loader(Fade &fade, Demo &demo);

private:
    void color(float r, float g, float b, float a);
    void overlay(const std::string &name);
};

} // namespace Orv::DemoScene
