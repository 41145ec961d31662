// The colour curve: its curve texture and response read back from GL, its
// template, and pixels through the shader.

#include "postfx_testing.h"
#include "../uniform_floats.h"

#include "datafile/parser.h"
#include "gl/render/color_curve.h"
#include "io/memory.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace Orv::GL {
namespace {

using Testing::Image;
using Testing::Source;

// Plain GL fixture, so that the shared bodies below can be registered as tests.
class ColorCurves: public Orv::Testing::GLTest {};

// The curve's 256 entries as GL holds them.
std::vector<unsigned char> curve_entries(const ColorCurve &cc)
{
    // The entries are read from level 0 of the curve's 1D texture, red channel only, one byte per
    // entry. The previous 1D binding is saved and put back so that reading does not change GL's
    // binding.
    std::vector<unsigned char> entries(256);
    GLint previous = 0;
    ::glGetIntegerv(GL_TEXTURE_BINDING_1D, &previous);
    ::glBindTexture(GL_TEXTURE_1D, cc.get_curve().get_id());
    ::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    ::glGetTexImage(GL_TEXTURE_1D, 0, GL_RED, GL_UNSIGNED_BYTE, entries.data());
    ::glBindTexture(GL_TEXTURE_1D, previous);
    return entries;
}

void CurveEntries()
{
    ColorCurve cc;
    auto entries = curve_entries(cc);
    // A default curve is the identity: entry i holds i.
    for (unsigned i = 0; i < 256; ++i)
        ASSERT_EQ(entries[i], i) << "identity at " << i;

    cc.set_gamma(2.2f);
    entries = curve_entries(cc);
    EXPECT_EQ(entries[0], 0);
    // Gamma 2.2 maps x to x^(1/2.2). For entry 1, 255 * (1/255)^(1/2.2) ≈ 20.6, which rounds to
    // 21; for entry 128 it gives ≈ 186.4, which rounds to 186.
    EXPECT_EQ(entries[1], 21);
    EXPECT_EQ(entries[128], 186);
    EXPECT_EQ(entries[255], 255);

    cc.set_srgb();
    entries = curve_entries(cc);
    EXPECT_EQ(entries[0], 0);
    // The sRGB curve gives entry 1 as 255 * (1.055 * (1/255)^(1/2.4) - 0.055) ≈ 12.7, which rounds
    // to 13, and entry 128 as ≈ 187.9, which rounds to 188.
    EXPECT_EQ(entries[1], 13);
    EXPECT_EQ(entries[128], 188);
    EXPECT_EQ(entries[255], 255);

    // Gamma values from 0.1 to 10 are accepted at both ends.
    EXPECT_NO_THROW(cc.set_gamma(0.1f));
    EXPECT_NO_THROW(cc.set_gamma(10.0f));
    const auto before = curve_entries(cc);
    EXPECT_EQ(Orv::Testing::thrown_text<std::invalid_argument>([&] { cc.set_gamma(0.09f); }), "ColorCurve::set_gamma");
    EXPECT_EQ(Orv::Testing::thrown_text<std::invalid_argument>([&] { cc.set_gamma(10.5f); }), "ColorCurve::set_gamma");
    // A refused gamma leaves the texture exactly as it was.
    EXPECT_EQ(curve_entries(cc), before);
}

void BrightnessResponse()
{
    ColorCurve cc;
    const struct {
        float b;
        float x, y, z;
    } cases[] = {{0.4f, 0.4f, 0.217153f, 0.542884f}, {1.0f, 1.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.25f, 0.5f}};
    for (const auto &c: cases) {
        cc.set_brightness_response(c.b);
        // The uniform brightness_response holds three floats for each accepted value.
        const auto v = Orv::Testing::uniform_floats(cc.get_shader_data(), "brightness_response");
        ASSERT_EQ(v.size(), 3u);
        EXPECT_NEAR(v[0], c.x, 1e-6) << c.b;
        EXPECT_NEAR(v[1], c.y, 1e-6) << c.b;
        EXPECT_NEAR(v[2], c.z, 1e-6) << c.b;
    }
    for (float bad: {0.0f, -1.0f, 1.01f}) {
        EXPECT_EQ(Orv::Testing::thrown_text<std::invalid_argument>([&] { cc.set_brightness_response(bad); }),
                  "ColorCurve::set_brightness_response")
            << bad;
        // A refused value keeps the last one that was accepted, 0.5 from the final case of the
        // table.
        EXPECT_EQ(Orv::Testing::uniform_floats(cc.get_shader_data(), "brightness_response")[0], 0.5f);
    }
    cc.set_inverse_brightness_response(2.5f);
    // The inverse setter takes the reciprocal, so 1 / 2.5 = 0.4.
    EXPECT_NEAR(Orv::Testing::uniform_floats(cc.get_shader_data(), "brightness_response")[0], 0.4f, 1e-6);

    cc.set_exposure_adjust(-1.0f);
    // The exposure uniform is 2 raised to the adjustment: 2^-1 = 0.5.
    EXPECT_EQ(Orv::Testing::uniform_floats(cc.get_shader_data(), "exposure")[0], 0.5f);
}

std::unique_ptr<ColorCurve> from_template(const std::string &text)
{
    ColorCurve::Template tmpl;
    IO::Memory in(text.data(), static_cast<unsigned>(text.size()));
    DataFile::Parser parser(in, "text");
    ColorCurve::Template::Loader loader(tmpl);
    loader.load(parser);
    // Parses the text into a template, then builds a curve with a 640 by 360 size.
    return std::unique_ptr<ColorCurve>(tmpl.create(640, 360));
}

void Templates()
{
    // Statements apply in order, so the later one wins: srgb after gamma gives sRGB's 188, while
    // gamma 2.0 last gives 255 * (128/255)^0.5 ≈ 180.7, which rounds to 181.
    EXPECT_EQ(curve_entries(*from_template("gamma 2.0; srgb;"))[128], 188);
    EXPECT_EQ(curve_entries(*from_template("srgb; gamma 2.0;"))[128], 181);
    const auto cc = from_template("size_divisor 3; exposure_adjust 1; brightness_response 1;");
    // An exposure_adjust of 1 gives 2^1 = 2. The curve stays the identity because the text sets no
    // gamma.
    EXPECT_EQ(Orv::Testing::uniform_floats(cc->get_shader_data(), "exposure")[0], 2.0f);
    EXPECT_EQ(Orv::Testing::uniform_floats(cc->get_shader_data(), "brightness_response")[0], 1.0f);
    EXPECT_EQ(curve_entries(*cc)[100], 100);
    // Invalid values in a template fail through the same setters, with the same messages.
    EXPECT_EQ(Orv::Testing::thrown_text<std::invalid_argument>([&] { from_template("brightness_response 0;"); }),
              "ColorCurve::set_brightness_response");
    EXPECT_EQ(Orv::Testing::thrown_text<std::invalid_argument>([&] { from_template("gamma 20;"); }),
              "ColorCurve::set_gamma");
}

// Each pixel's input beside its expected bytes, within 3.
void TonesHdrPixels()
{
    const struct {
        float exposure;
        float in[3];
        int out[3];
    } cases[] = {
        {0, {4, 2, 1}, {255, 168, 124}},         {0, {0.5f, 0.25f, 0.125f}, {85, 42, 21}},
        {-1, {1, 0.5f, 0.25f}, {85, 42, 21}},    {0, {4, 4, 4}, {255, 255, 255}},
        {0, {0.5f, 0.5f, 0.5f}, {85, 85, 85}},   {0, {0, 0, 0}, {0, 0, 0}},
    };
    ColorCurve cc;
    for (const auto &c: cases) {
        Source source(4, 4);
        Image input;
        for (unsigned i = 0; i < 16; ++i)
            input.insert(input.end(), c.in, c.in + 3);
        source.set_color(input);
        cc.set_exposure_adjust(c.exposure);
        const Image out = Testing::run(cc, source, (RENDER_COLOR, RGB8));
        for (unsigned p = 0; p < 16; ++p)
            for (unsigned k = 0; k < 3; ++k) {
                ASSERT_FALSE(std::isnan(out[3 * p + k]));
                // Each channel is scaled back to a byte and compared within 3.
                ASSERT_NEAR(std::lround(out[3 * p + k] * 255), c.out[k], 3)
                    << "(" << c.in[0] << ", " << c.in[1] << ", " << c.in[2] << ") at exposure " << c.exposure
                    << ", channel " << k;
            }
    }
}

// Registers each of the four bodies twice, under the suffixes Core and Compatibility, so the same
// checks appear as separate tests.
#define COLOR_CURVE_SCENARIO(suffix) \
    TEST_F(ColorCurves, CurveEntries##suffix) { CurveEntries(); } \
    TEST_F(ColorCurves, BrightnessResponse##suffix) { BrightnessResponse(); } \
    TEST_F(ColorCurves, Templates##suffix) { Templates(); } \
    TEST_F(ColorCurves, TonesHdrPixels##suffix) { TonesHdrPixels(); }

COLOR_CURVE_SCENARIO(Core)
COLOR_CURVE_SCENARIO(Compatibility)

} // namespace
} // namespace Orv::GL
