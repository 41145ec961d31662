// Raster bars over a test shader that uses all three arrays: the bar files,
// the uniforms they give, the bounce and its sequence keyword, the bars
// drawn into a small target, and the stage that shows them.

#include "gl_harness.h"
#include "demoscene/gl/demo_testing.h"

#include "core/exceptions.h"
#include "core/variant.h"
#include "datafile/builtin_source.h"
#include "datafile/data_errors.h"
#include "datafile/directory_source.h"
#include "datafile/load.h"
#include "demo/raster_bar_stage.h"
#include "demo/raster_bars.h"
#include "demoscene/sequencer.h"
#include "gl/framebuffer.h"
#include "gl/programs/uniform.h"
#include "gl/render/pipeline.h"
#include "gl/render/renderer.h"
#include "gl/renderbuffer.h"
#include "gl/resources.h"
#include "gl/scene/offscreen_view.h"
#include "gl/scene/placeable.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Testing::nothing_thrown;
using Testing::thrown_text;

using RasterBarsState = Testing::GLTest;

using Texts = std::map<std::string, std::string>;

// The fixtures of tests/demo/gl/rasterbars and the production's data, with
// the texts given in front of both.
class BarResources: public GL::Resources {
public:
    // Each given text is handed on by pointer into the member `texts`, not into `given`, so the
    // pointers stay valid as long as this object. The builtin source is added before the
    // directories, and MissingItems and BounceErrors depend on that: their own rasterbars.glsl
    // must be found instead of the one on disk.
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
    // Declared before `builtins`, so it is built first and destroyed last, outliving the source
    // that points into it.
    const Texts texts;
    DataFile::BuiltinSource builtins;
    DataFile::DirectorySource files;
};

// Flattens a float array or a vec3 array into plain floats. Two vec3 colours give six floats,
// which is how BarFile can compare `bar_colors` with {1,0,0,0,1,0}.
std::vector<float> floats_of(const ProgramData &data, const std::string &name)
{
    const Uniform &value = data.get_uniform(name);
    if (const auto *array = dynamic_cast<const UniformArray<UniformScalar<float>> *>(&value))
        return {array->get_values(), array->get_values() + array->size()};
    if (const auto *array = dynamic_cast<const UniformArray<UniformVector<float, 3>> *>(&value))
        return {array->get_values(), array->get_values() + 3 * array->size()};
    // Any other uniform type, or a name the program data lacks, ends the comparison with an
    // exception instead of returning a wrong list.
    throw std::runtime_error(name + " is no float or vec3 array");
}

// A 64 × 32 colour target, bound while it exists.
struct Target {
    Target()
    {
        // 64 × 32 matches the view StageDrawsTheBars renders into, so its row arithmetic maps
        // -1..1 onto 32 rows.
        color.storage(RGBA8, 64, 32);
        framebuffer.attach(GL_COLOR_ATTACHMENT0, color);
        // Left bound so that `pixel` reads from this target; the mid-grey clear lets a test tell
        // "nothing drawn" (0x808080) from black.
        framebuffer.bind();
        ::glClearColor(0.5f, 0.5f, 0.5f, 1);
        framebuffer.clear(GL_COLOR_BUFFER_BIT);
    }
    ~Target() { Framebuffer::unbind(); }

    // The pixel at x of row y (from the bottom), 0xRRGGBB.
    unsigned pixel(int x, int y) const
    {
        // glReadPixels reads from the currently bound framebuffer. Alpha is read but dropped, so
        // results compare as 0xRRGGBB.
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
    // Before any file is loaded: no bars, bounce bottom -1 and gravity 1. These are the values the
    // bounce tests spell out again in their own files.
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
    // Positions are not part of the loaded data; they appear only once a Bounce ticks.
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
    // A bar block with no settings gets white, width 0.1 and bounce height 1.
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
    // The message is the missing uniform's name in quotes. The file loads up to the point where
    // widths are stored.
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
    // Only the default tag draws, so this leaves the grey clear untouched.
    bars.render(renderer, "shadow");
    EXPECT_EQ(target.pixel(10, 16), 0x808080u);
    // Unmoved, both bars lie on the middle rows; the green one is drawn
    // over the red one.
    bars.render(renderer, Tag());
    renderer.end();
    EXPECT_EQ(target.pixel(10, 16), 0x00ff00u);
    // Row 1 reads black, not grey, so the default-tag pass covers rows away from the bars too.
    EXPECT_EQ(target.pixel(10, 1), 0x000000u);
}

std::vector<float> positions_of(const RasterBars &bars)
{
    std::vector<float> positions;
    for (const RasterBars::Bar &bar: bars.get_bars())
        positions.push_back(bar.position);
    return positions;
}

TEST_F(RasterBarsState, BounceTouchesTheBottomAtTheStart)
{
    BarResources resources(Texts{{"bars.txt", "bar { bounce_height 2; };\ngravity 1;\nbounce_bottom -1;\n"}});
    RasterBars bars(resources);
    DataFile::load(bars, resources, "bars.txt");
    RasterBars::Bounce bounce(bars);
    EXPECT_EQ(thrown_text([&] { bounce.validate(); }), nothing_thrown);
    // The bounce runs from beat 4 to beat 8. Beat 10 is still evaluated as the next top, since the
    // cycle repeats every 4 beats.
    bounce.start(4, 8);
    struct Case {
        float beat;
        float position;
    };
    // Two beats from the bottom to the top; back at the bottom after four.
    const Case cases[] = {{4, -1}, {5, 0.5f}, {6, 1}, {7, 0.5f}, {8, -1}, {10, 1}};
    for (const Case &c: cases) {
        bounce.tick(c.beat, 0.25f);
        EXPECT_EQ(bars.get_bars()[0].position, c.position) << c.beat;
        EXPECT_EQ(floats_of(bars.get_shader_data(), "bar_positions"), std::vector<float>({c.position})) << c.beat;
    }
}

TEST_F(RasterBarsState, BounceDefaultsAndPeriods)
{
    // The red bar bounces 2 high, the green one keeps the default height.
    BarResources resources(Texts{{"defaults.txt", "bar { };\n"}});
    RasterBars defaults(resources);
    DataFile::load(defaults, resources, "defaults.txt");
    RasterBars two(resources);
    DataFile::load(two, resources, "rasterbars.txt");
    RasterBars::Bounce bounce(defaults), other(two);
    bounce.start(0, 16);
    other.start(0, 16);
    float low = 1, high = -1;
    // 65 ticks, an eighth of a beat apart, cover beats 0 to 8 inclusive.
    for (int step = 0; step <= 64; ++step) {
        const float beat = step * 0.125f;
        bounce.tick(beat, 0.125f);
        const float position = defaults.get_bars()[0].position;
        low = std::min(low, position);
        high = std::max(high, position);
        // Every tick gives the shader every bar's position.
        other.tick(beat, 0.125f);
        EXPECT_EQ(floats_of(two.get_shader_data(), "bar_positions"), positions_of(two)) << beat;
    }
    // The top at u = 0 falls between the ticks (T = √2).
    EXPECT_NEAR(low, -1, 1e-6);
    EXPECT_GE(low, -1 - 1e-6f);
    // Height 1 puts the top at 0. √2 is no multiple of 1/8, so the sampled maximum stays just
    // below it.
    EXPECT_GT(high, -0.01f);
    EXPECT_LE(high, 0);
    // Different heights, different periods: at beat 2 the red bar is at its
    // top (T = 2), the green one (T = √2) falling again.
    other.tick(2, 0.125f);
    EXPECT_EQ(two.get_bars()[0].position, 1.0f);
    // The green bar starts at the bottom at beat 0 and tops at √2. At beat 2 it has fallen for u =
    // 2 - √2 beats: 0 - 0.5·u².
    EXPECT_NEAR(two.get_bars()[1].position, -0.5f * std::pow(2 - std::sqrt(2.0f), 2.0f), 1e-6);
}

TEST_F(RasterBarsState, BounceErrors)
{
    // A default-constructed Bounce has no bars to act on.
    EXPECT_EQ(thrown_text<std::logic_error>([] { RasterBars::Bounce().validate(); }), "null bars");

    // The data is tied: a program without the positions refuses them.
    const std::string without_positions = R"(uniform vec3 bar_colors[8];
uniform float bar_widths[8];
#pragma ORV stage(vertex)
layout(location=0) in vec4 vertex;
void main() { gl_Position = vertex; }
#pragma ORV stage(fragment)
layout(location=0) out vec4 frag_color;
void main() { frag_color = vec4(bar_colors[1]*bar_widths[0], 1.0); }
)";
    BarResources resources(Texts{{"rasterbars.glsl", without_positions}});
    RasterBars bars(resources);
    // Loading succeeds because colours and widths exist. The missing positions are only found on
    // the first tick.
    DataFile::load(bars, resources, "rasterbars.txt");
    RasterBars::Bounce bounce(bars);
    bounce.start(0, 4);
    EXPECT_EQ(thrown_text<key_error>([&] { bounce.tick(1, 1); }), "\"bar_positions\"");
}

// The bars of the stage in a 64 × 32 view: each bar's row has its colour.
TEST_F(RasterBarsState, StageDrawsTheBars)
{
    BarResources resources;
    RasterBarStage stage(resources);
    std::map<std::string, Variant> things;
    // The prefix makes the names "bars.bars" and "bars.camera", which the sequence tests look up.
    stage.add_things(things, "bars.");
    EXPECT_EQ(things.size(), 2u);
    EXPECT_EQ(things.at("bars.bars").value<RasterBars *>(), &stage.get_bars());
    EXPECT_EQ(things.at("bars.camera").value<Placeable *>(), &stage.get_camera());

    // Red half way up at 0.5, green just below its top of 0.
    RasterBars::Bounce bounce(stage.get_bars());
    bounce.start(0, 4);
    // At beat 1 of a bounce starting at 0: red (height 2, top at beat 2) is at 1 - 0.5 = 0.5.
    // Green (top at √2) is at -0.5·(1-√2)², about -0.086.
    bounce.tick(1, 1);

    Target target;
    OffscreenView view(target.framebuffer);
    // The stage has no pipeline until a view is set up.
    EXPECT_EQ(stage.get_pipeline(), nullptr);
    stage.setup_view(view);
    ASSERT_NE(stage.get_pipeline(), nullptr);
    view.set_camera(&stage.get_camera());
    view.set_content(stage.get_pipeline());
    view.render();
    // Bound again so `pixel` reads the target whatever the render left bound.
    target.framebuffer.bind();

    const unsigned colors[] = {0xff0000, 0x00ff00};
    for (unsigned i = 0; i < 2; ++i) {
        // The row whose centre is nearest the bar's centre.
        const float position = stage.get_bars().get_bars()[i].position;
        // Maps -1..1 onto rows 0..32. Red at 0.5 gives floor(1.5·16) = 24; green at about -0.086
        // gives floor(14.6) = 14.
        const int row = static_cast<int>(std::floor((position + 1) * 16));
        for (int x: {0, 31, 63})
            EXPECT_EQ(target.pixel(x, row), colors[i]) << "bar " << i << " row " << row << " x " << x;
    }
    // The bottom and top rows are far from both bars and stay black.
    EXPECT_EQ(target.pixel(5, 0), 0x000000u);
    EXPECT_EQ(target.pixel(5, 31), 0x000000u);
}

// "rasterbar_bounce" in a sequence, on the bars of a stage.
class RasterBarSequence: public DemoScene::Testing::DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        // Fixtures first, then the production data. The loader of "x.seq" finds the bar files
        // through these.
        files.add_directory(FS::Path(ORV_SOURCE_DIR "/tests/demo/gl/rasterbars"), false);
        files.add_directory(FS::Path(ORV_SOURCE_DIR "/data"), false);
        resources->add_source(files);
        demo = make_demo();
        // Registered before any sequence is loaded, so the keyword "rasterbar_bounce" is known by
        // load time.
        demo->get_sequencer().register_action_type<RasterBars::Bounce>("rasterbar_bounce");
        stage = std::make_unique<RasterBarStage>(*resources);
        // The stage name "bars" combined with the stage's own names gives "bars.bars" for the
        // sequence to refer to.
        demo->add_stage("bars", *stage);
    }

    void TearDown() override
    {
        // The demo was given the stage by reference, so it goes first.
        demo.reset();
        stage.reset();
        DemoTest::TearDown();
    }

    std::string load(const std::string &text)
    {
        add_file("x.seq", text);
        // Returns the caught exception's text, or `nothing_thrown` when the sequence loads.
        return thrown_text([&] { DataFile::load(demo->get_sequencer(), *resources, "x.seq", *demo); });
    }

    DataFile::DirectorySource files;
    std::unique_ptr<DemoScene::Testing::TestDemo> demo;
    std::unique_ptr<RasterBarStage> stage;
};

TEST_F(RasterBarSequence, BouncesTheNamedBars)
{
    EXPECT_EQ(load("segment 4 8 {\n    rasterbar_bounce { rasterbars \"bars.bars\"; };\n};"), nothing_thrown);
    DemoScene::Sequencer &sequencer = demo->get_sequencer();
    // The first tick starts the clock at zero; the second moves it to beat 5.
    sequencer.tick(Time::TimeDelta(0));
    // Beat 5: one beat into the segment.
    sequencer.tick(Time::TimeDelta(2500000));
    const RasterBars &bars = stage->get_bars();
    // Same formula as BounceTouchesTheBottomAtTheStart: one beat past the bottom at 4, with a
    // 2-beat rise, gives 0.5.
    EXPECT_EQ(bars.get_bars()[0].position, 0.5f);
    EXPECT_EQ(floats_of(bars.get_shader_data(), "bar_positions"), positions_of(bars));
}

TEST_F(RasterBarSequence, Errors)
{
    struct Case {
        const char *text;
        const char *error;
    };
    // Each error names the file and the line where it arose. A name that is absent, a thing of the
    // wrong type, and a bounce with no `rasterbars` at all each fail at load rather than at a
    // later tick.
    const Case cases[] = {
        {"segment 0 1 {\n    rasterbar_bounce {\n        rasterbars \"nosuch\";\n    };\n};",
         "x.seq:3: Orv::key_error (\"nosuch\")"},
        {"segment 0 1 {\n    rasterbar_bounce {\n        rasterbars \"bars.camera\";\n    };\n};",
         "x.seq:3: Orv::type_mismatch (expected: RasterBars*\nactual: Orv::GL::Placeable*)"},
        {"segment 0 1 {\n    rasterbar_bounce { };\n};", "x.seq:2: std::logic_error (null bars)"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(load(c.text), c.error) << c.text;
}

} // namespace
} // namespace Orv::GL
