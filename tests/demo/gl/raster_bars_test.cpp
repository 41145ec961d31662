// Raster bars over a test shader that uses all three arrays: the bar files,
// the uniforms they give, and the bars drawn into a small target.

#include "gl_harness.h"

#include "core/exceptions.h"
#include "datafile/builtin_source.h"
#include "datafile/data_errors.h"
#include "datafile/directory_source.h"
#include "datafile/load.h"
#include "demo/raster_bars.h"
#include "gl/framebuffer.h"
#include "gl/programs/uniform.h"
#include "gl/render/renderer.h"
#include "gl/renderbuffer.h"
#include "gl/resources.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Testing::thrown_text;

using RasterBarsState = Testing::GLTest;

using Texts = std::map<std::string, std::string>;

// The fixtures of tests/demo/gl/rasterbars and the production's data, with
// the texts given in front of both.
class BarResources: public GL::Resources {
public:
    explicit BarResources(const Texts &given = {}) : texts(given)
    {
        for (const auto &[name, text]: texts)
            builtins.add_object(name, text.data(), static_cast<unsigned>(text.size()));
        add_source(builtins);
        files.add_directory(FS::Path(ORV_SOURCE_DIR "/tests/demo/gl/rasterbars"), false);
        files.add_directory(FS::Path(ORV_SOURCE_DIR "/data"), false);
        add_source(files);
    }

private:
    const Texts texts;
    DataFile::BuiltinSource builtins;
    DataFile::DirectorySource files;
};

std::vector<float> floats_of(const ProgramData &data, const std::string &name)
{
    const Uniform &value = data.get_uniform(name);
    if (const auto *array = dynamic_cast<const UniformArray<UniformScalar<float>> *>(&value))
        return {array->get_values(), array->get_values() + array->size()};
    if (const auto *array = dynamic_cast<const UniformArray<UniformVector<float, 3>> *>(&value))
        return {array->get_values(), array->get_values() + 3 * array->size()};
    throw std::runtime_error(name + " is no float or vec3 array");
}

// A 64 × 32 colour target, bound while it exists.
struct Target {
    Target()
    {
        color.storage(RGBA8, 64, 32);
        framebuffer.attach(GL_COLOR_ATTACHMENT0, color);
        framebuffer.bind();
        ::glClearColor(0.5f, 0.5f, 0.5f, 1);
        framebuffer.clear(GL_COLOR_BUFFER_BIT);
    }
    ~Target() { Framebuffer::unbind(); }

    // The pixel at x of row y (from the bottom), 0xRRGGBB.
    unsigned pixel(int x, int y) const
    {
        unsigned char rgba[4] = {};
        ::glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return unsigned(rgba[0]) << 16 | unsigned(rgba[1]) << 8 | rgba[2];
    }

    Renderbuffer color;
    Framebuffer framebuffer;
};

TEST_F(RasterBarsState, BarFile)
{
    BarResources resources;
    RasterBars bars(resources);
    EXPECT_TRUE(bars.get_bars().empty());
    EXPECT_EQ(bars.get_bounce_bottom(), -1.0f);
    EXPECT_EQ(bars.get_gravity(), 1.0f);
    DataFile::load(bars, resources, "rasterbars.txt");

    ASSERT_EQ(bars.get_bars().size(), 2u);
    const RasterBars::Bar &red = bars.get_bars()[0];
    EXPECT_EQ(red.color, Color(1, 0, 0, 1));
    EXPECT_EQ(red.width, 0.25f);
    EXPECT_EQ(red.bounce_height, 2.0f);
    EXPECT_EQ(red.position, 0.0f);
    // Defaults where the file says nothing.
    const RasterBars::Bar &green = bars.get_bars()[1];
    EXPECT_EQ(green.color, Color(0, 1, 0, 1));
    EXPECT_EQ(green.width, 0.5f);
    EXPECT_EQ(green.bounce_height, 1.0f);

    const ProgramData &data = bars.get_shader_data();
    EXPECT_EQ(floats_of(data, "bar_colors"), std::vector<float>({1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(floats_of(data, "bar_widths"), std::vector<float>({0.25f, 0.5f}));
    EXPECT_THROW(data.get_uniform("bar_positions"), key_error);
}

TEST_F(RasterBarsState, FileSettings)
{
    BarResources resources(Texts{{"bars.txt", "bar { };\ngravity 3.5;\nbounce_bottom -0.25;\n"}});
    RasterBars bars(resources);
    DataFile::load(bars, resources, "bars.txt");
    ASSERT_EQ(bars.get_bars().size(), 1u);
    const RasterBars::Bar &bar = bars.get_bars()[0];
    EXPECT_EQ(bar.color, Color(1, 1, 1, 1));
    EXPECT_EQ(bar.width, 0.1f);
    EXPECT_EQ(bar.bounce_height, 1.0f);
    EXPECT_EQ(bars.get_gravity(), 3.5f);
    EXPECT_EQ(bars.get_bounce_bottom(), -0.25f);
    EXPECT_EQ(floats_of(bars.get_shader_data(), "bar_colors"), std::vector<float>({1, 1, 1}));
}

TEST_F(RasterBarsState, MissingItems)
{
    // The data is tied to the program: its arrays must exist.
    const std::string without_widths = R"(uniform vec3 bar_colors[8];
#pragma ORV stage(vertex)
layout(location=0) in vec4 vertex;
void main() { gl_Position = vertex; }
#pragma ORV stage(fragment)
layout(location=0) out vec4 frag_color;
void main() { frag_color = vec4(bar_colors[1], 1.0); }
)";
    BarResources partial(Texts{{"rasterbars.glsl", without_widths}});
    RasterBars bars(partial);
    EXPECT_EQ(thrown_text<key_error>([&] { DataFile::load(bars, partial, "rasterbars.txt"); }), "\"bar_widths\"");

    BarResources resources;
    RasterBars other(resources);
    EXPECT_EQ(thrown_text<IO::file_not_found>([&] { DataFile::load(other, resources, "none.txt"); }), "none.txt");
}

TEST_F(RasterBarsState, DrawsForTheDefaultTagOnly)
{
    BarResources resources;
    RasterBars bars(resources);
    DataFile::load(bars, resources, "rasterbars.txt");
    Target target;
    Renderer renderer;
    bars.render(renderer, "shadow");
    EXPECT_EQ(target.pixel(10, 16), 0x808080u);
    // Unmoved, both bars lie on the middle rows; the green one is drawn
    // over the red one.
    bars.render(renderer, Tag());
    renderer.end();
    EXPECT_EQ(target.pixel(10, 16), 0x00ff00u);
    EXPECT_EQ(target.pixel(10, 1), 0x000000u);
}

} // namespace
} // namespace Orv::GL
