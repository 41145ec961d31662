#pragma once
// Tone mapping at the end of a high-dynamic-range pipeline: an exposure in
// stops, a response curve on the brightest channel that fades what stays
// too bright towards white, and a 256-entry curve per channel (gamma, sRGB
// or the identity). Has no size and ignores the depth texture.
//
// Errors: std::invalid_argument "ColorCurve::set_brightness_response" and
// "ColorCurve::set_gamma" (the old values stay); shader errors from the
// constructor. GL thread only.

#include "gl/programs/program.h"
#include "gl/programs/program_data.h"
#include "gl/render/post_processor.h"
#include "gl/texture1d.h"
#include "gl/texturing.h"

#include "datafile/derived_object_loader.h"

namespace Orv::GL {

class ColorCurve: public PostProcessor {
public:
    class Template;

    ColorCurve();

    // "exposure" = 2^e.
    void set_exposure_adjust(float e);
    // b in (0, 1]: (b, a, a^b) with a = b^(1 / (1 - b)), or 0 for b = 1.
    void set_brightness_response(float b);
    void set_inverse_brightness_response(float x);
    // g in [0.1, 10].
    void set_gamma(float g);
    void set_srgb();
    void set_linear();

    void render(Renderer &renderer, const Texture &color, const Texture &depth) override;

    const ProgramData &get_shader_data() const { return shdata; }
    const Texture1D &get_curve() const { return curve; }

private:
    void upload_curve(const unsigned char *entries);

    Program program;
    ProgramData shdata;
    Texture1D curve;
    Texturing texturing;
};

class ColorCurve::Template: public PostProcessor::Template {
public:
    class Loader;

    // The size is ignored.
    ColorCurve *create(unsigned width, unsigned height) const override;

    float exposure_adjust = 0.0f;
    float brightness_response = 0.4f;
    float gamma = 1.0f;
    bool srgb = false;
};

// "brightness_response", "exposure_adjust", "gamma" (clears srgb), "srgb".
class ColorCurve::Template::Loader: public DataFile::DerivedObjectLoader<ColorCurve::Template, PostProcessor::Template::Loader> {
public:
    explicit Loader(Template &object);

private:
    void gamma(float g);
    void srgb();
};

} // namespace Orv::GL
