// The wall scroller over a stand-in font whose band from descent to ascent
// is 1 (so one font unit is 19 pixels): text lengths, refused texts, the
// image read back from its targets, one render a frame, the background's
// data and units, the segments, and the three actions from sequence files.

#include "gl_harness.h"

#include "core/exceptions.h"
#include "datafile/builtin_source.h"
#include "datafile/directory_source.h"
#include "datafile/load.h"
#include "demo/wall_scroller.h"
#include "demoscene/demo.h"
#include "demoscene/fade_overlay.h"
#include "demoscene/resources.h"
#include "gl/framebuffer.h"
#include "gl/pixel_store.h"
#include "gl/programs/program.h"
#include "gl/programs/uniform.h"
#include "gl/render/renderer.h"
#include "gl/render/technique.h"
#include "gl/renderbuffer.h"
#include "gl/scene/mesh.h"
#include "gl/scene/object.h"
#include "gl/texture2d.h"
#include "stringcodec/codec_error.h"
#include "support/missing_item.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Testing::missing_item_text;
using Testing::nothing_thrown;
using Testing::thrown_text;

using Texts = std::map<std::string, std::string>;

const char *const fixtures_dir = ORV_SOURCE_DIR "/tests/demo/gl/wall_scroller";
const char *const data_dir = ORV_SOURCE_DIR "/data";

constexpr unsigned strip_width = 350;
constexpr unsigned strip_height = 19;

// The stand-in noise: texel (x, y) is (x + 7y) mod 256.
unsigned char noise_at(unsigned x, unsigned y)
{
    return static_cast<unsigned char>((x + 7 * y) & 0xFF);
}

// The production's collection with the texts given, then the fixtures of
// tests/demo/gl/wall_scroller (the stand-in "tavrin.font") unless only the
// data is asked for, then data/; the noise texture is an R8 stand-in of its
// own.
class ScrollerResources: public DemoScene::Resources {
public:
    explicit ScrollerResources(const Texts &given, bool data_only = false) : texts(given)
    {
        for (const auto &[name, text]: texts)
            builtins.add_object(name, text.data(), static_cast<unsigned>(text.size()));
        add_source(builtins);
        if (!data_only)
            files.add_directory(FS::Path(fixtures_dir), false);
        files.add_directory(FS::Path(data_dir), false);
        add_source(files);

        auto noise = std::make_unique<Texture2D>();
        noise->storage(R8, strip_width, strip_height, 1);
        noise->set_filter(NEAREST);
        std::vector<unsigned char> texels;
        for (unsigned y = 0; y < strip_height; ++y)
            for (unsigned x = 0; x < strip_width; ++x)
                texels.push_back(noise_at(x, y));
        PixelStore unpadded;
        unpadded.set_alignment(1);
        unpadded.bind();
        noise->image(0, RED, UNSIGNED_BYTE, texels.data());
        PixelStore::unbind();
        add("350x19_ws.noise", noise.release());
    }

private:
    const Texts texts;
    DataFile::BuiltinSource builtins;
    DataFile::DirectorySource files;
};

// What a display shader reads of a segment: the texture of diffuse_map at
// the centre, and offset.x / 255 as alpha.
const char *const segment_probe = R"(uniform sampler2D diffuse_map;
uniform ivec2 offset;
#pragma ORV stage(vertex)
layout(location=0) in vec4 vertex;
void main()
{
	gl_Position = vertex;
}
#pragma ORV stage(fragment)
layout(location=0) out vec4 frag_color;
void main()
{
	frag_color = vec4(texture(diffuse_map, vec2(0.5)).rgb, float(offset.x)/255.0);
}
)";

// Test shaders: a background showing the noise in red and the previous
// image's red in green, and the segment probe twice, one program for each
// pass of a display.
const Texts test_shaders = {
    {"noise_probe.glsl", R"(import postprocess;
uniform sampler2D noise;
#pragma ORV stage(fragment)
void main()
{
	frag_color = vec4(texture(noise, texcoord).r, texture(source, texcoord).r, 0.0, 1.0);
}
)"},
    {"segment_probe.glsl", segment_probe},
    {"other_probe.glsl", segment_probe},
};

class ScrollerTest: public Testing::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        resources = std::make_unique<ScrollerResources>(test_shaders);
    }

    void TearDown() override
    {
        resources.reset();
        GLTest::TearDown();
    }

    std::unique_ptr<ScrollerResources> resources;
};

// The image of a target, rows from the bottom, 0xRRGGBB a pixel.
std::vector<unsigned> read_image(RenderTarget &target)
{
    const Framebuffer &previous = *Framebuffer::current();
    target.get_framebuffer().bind();
    std::vector<unsigned char> rgba(strip_width * strip_height * 4);
    ::glReadPixels(0, 0, strip_width, strip_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    previous.bind();
    std::vector<unsigned> pixels;
    for (unsigned i = 0; i < strip_width * strip_height; ++i)
        pixels.push_back(unsigned(rgba[4 * i]) << 16 | unsigned(rgba[4 * i + 1]) << 8 | rgba[4 * i + 2]);
    return pixels;
}

// The text "C" at position -100: the quad reaches from x 100 to 128.5 and,
// shifted up by -descent, from y 4.75 to 23.75.
bool in_c_at_100(unsigned x, unsigned y)
{
    return x >= 100 && x <= 127 && y >= 5;
}

// Every pixel of the image is white where lit says so and black elsewhere;
// the first mismatch is reported.
void expect_lit(const std::vector<unsigned> &image, bool (*lit)(unsigned, unsigned))
{
    for (unsigned y = 0; y < strip_height; ++y)
        for (unsigned x = 0; x < strip_width; ++x) {
            const unsigned expected = lit(x, y) ? 0xFFFFFFu : 0;
            if (image[y * strip_width + x] != expected) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << image[y * strip_width + x];
                return;
            }
        }
}

int int_of(const ProgramData &data, const std::string &name)
{
    return dynamic_cast<const UniformScalar<int> &>(data.get_uniform(name)).get_value();
}

std::vector<float> vec2_of(const ProgramData &data, const std::string &name)
{
    const float *v = dynamic_cast<const UniformVector<float, 2> &>(data.get_uniform(name)).get_values();
    return {v[0], v[1]};
}

std::vector<int> ivec2_of(const ProgramData &data, const std::string &name)
{
    const int *v = dynamic_cast<const UniformVector<int, 2> &>(data.get_uniform(name)).get_values();
    return {v[0], v[1]};
}

using WallScrollerText = ScrollerTest;

TEST_F(WallScrollerText, LengthIsTheLastQuadsRightEdge)
{
    WallScroller scroller(*resources, strip_width, strip_height);
    EXPECT_EQ(scroller.get_position(), 0);
    EXPECT_EQ(scroller.get_text_length(), 0);
    EXPECT_EQ(scroller.get_text(), "");

    struct Case {
        const char *text;
        int length;
    };
    // A's quad ends at 0.55 units (10.45 pixels), short of its advance;
    // C's at 28.5, which rounds away from zero; in AC, C starts at A's
    // advance, 0.6, and ends at 2.1 units, 39.9 pixels.
    const Case cases[] = {{"A", 10}, {"C", 29}, {"AC", 40}, {"", 0}, {"B", 0}};
    for (const Case &c: cases) {
        scroller.set_position(5);
        scroller.set_text(c.text);
        EXPECT_EQ(scroller.get_text_length(), c.length) << c.text;
        EXPECT_EQ(scroller.get_position(), -350) << c.text;
        EXPECT_EQ(scroller.get_text(), c.text);
    }
}

TEST_F(WallScrollerText, RefusedTextsChangeNothing)
{
    WallScroller scroller(*resources, strip_width, strip_height);
    scroller.set_text("C");
    scroller.set_position(-100);
    struct Case {
        const char *text;
        const char *error;
    };
    const Case cases[] = {{"\x80", "80 (stray UTF-8 head byte)"}, {"A\xC3", "C3 (incomplete UTF-8 character)"}};
    for (const Case &c: cases) {
        EXPECT_EQ(thrown_text<StringCodec::invalid_sequence>([&] { scroller.set_text(c.text); }), c.error);
        EXPECT_EQ(scroller.get_text(), "C");
        EXPECT_EQ(scroller.get_position(), -100);
        EXPECT_EQ(scroller.get_text_length(), 29);
    }
    // The mesh still holds the "C" alone.
    Renderer renderer;
    scroller.render(renderer);
    renderer.end();
    expect_lit(read_image(scroller.get_target(1)), in_c_at_100);
}

using WallScrollerFrames = ScrollerTest;

TEST_F(WallScrollerFrames, TextOverACleanImage)
{
    WallScroller scroller(*resources, strip_width, strip_height);
    scroller.set_text("C");
    scroller.set_position(-100);
    Renderbuffer colour;
    colour.storage(RGBA8, 4, 4);
    Framebuffer outer;
    outer.attach(GL_COLOR_ATTACHMENT0, colour);
    outer.bind();
    Renderer renderer;
    scroller.render(renderer);
    renderer.end();
    // The framebuffer bound before is bound again.
    EXPECT_EQ(Framebuffer::current(), &outer);
    Framebuffer::unbind();
    expect_lit(read_image(scroller.get_target(1)), in_c_at_100);
    // Index 1 is the second target, every other index the first.
    EXPECT_EQ(&scroller.get_target(0), &scroller.get_target(-1));
    EXPECT_EQ(&scroller.get_target(0), &scroller.get_target(2));
    EXPECT_NE(&scroller.get_target(0), &scroller.get_target(1));
}

// A quad over the whole view whose default pass samples a red texture on
// unit 0 through the probe; another pass, "other", does the same through a
// program of its own, which never gets the segment's data.
class Display {
public:
    explicit Display(DataFile::Collection &resources)
        : object(resources.get<Mesh>("effect2d.mesh"), &technique)
    {
        red.storage(RGBA8, 1, 1, 1);
        const unsigned char texel[4] = {255, 0, 0, 255};
        red.image(0, RGBA, UNSIGNED_BYTE, texel);
        RenderPass &pass = technique.add_pass(Tag());
        pass.set_shader_program(resources.get<Program>("segment_probe.glsl"), nullptr);
        pass.set_texture(0, &red);
        RenderPass &other = technique.add_pass("other");
        other.set_shader_program(resources.get<Program>("other_probe.glsl"), nullptr);
        other.set_texture(0, &red);
    }

    Texture2D red;
    Technique technique;
    Object object;
};

TEST_F(WallScrollerFrames, OnceAFrameIntoAlternatingTargets)
{
    WallScroller scroller(*resources, strip_width, strip_height);
    Display display(*resources);
    WallScroller::Segment first(scroller, display.object, 0);
    WallScroller::Segment second(scroller, display.object, 100);
    const Texture *images[2] = {&scroller.get_target(0).get_target_texture(0),
                                &scroller.get_target(1).get_target_texture(0)};
    Renderer renderer;
    for (int frame = 0; frame < 3; ++frame) {
        Testing::CallLog log;
        first.setup_frame(renderer);
        second.setup_frame(renderer);
        // The first frame renders into the second target.
        const Texture *image = images[(frame + 1) % 2];
        EXPECT_EQ(log.count("glClear"), 1) << frame;
        EXPECT_EQ(first.get_texturing().get_attached_texture(1), image) << frame;
        EXPECT_EQ(second.get_texturing().get_attached_texture(1), image) << frame;
        first.finish_frame();
        second.finish_frame();
    }
    renderer.end();
}

TEST_F(WallScrollerFrames, BackgroundData)
{
    WallScroller scroller(*resources, strip_width, strip_height);
    const ProgramData &data = scroller.get_background_data();
    EXPECT_EQ(data.get_uniform_names(), (std::vector<std::string>{"noise", "source"}));
    EXPECT_EQ(int_of(data, "source"), 0);
    EXPECT_EQ(int_of(data, "noise"), 1);

    scroller.set_background(resources->get<Program>("scroll_smear.glsl"));
    scroller.set_text("C");
    Display display(*resources);
    WallScroller::Segment segment(scroller, display.object, 0);
    Renderer renderer;
    struct Case {
        int position;
        float left, right;
    };
    // b = (-position - 2) / 350, then (29 + 4) / 350 + b.
    const Case cases[] = {{-350, 0.9942857f, 1.0885714f}, {10, -0.0342857f, 0.06f}, {10, -0.0342857f, 0.06f}};
    int frame = 0;
    for (const Case &c: cases) {
        scroller.set_position(c.position);
        Testing::CallLog log;
        segment.setup_frame(renderer);
        segment.setup_frame(renderer);
        segment.finish_frame();
        EXPECT_EQ(log.count("glClear"), 0);
        const std::vector<float> blank = vec2_of(data, "blank_region");
        EXPECT_NEAR(blank[0], c.left, 1e-6f) << c.position;
        EXPECT_NEAR(blank[1], c.right, 1e-6f) << c.position;
        // The counter before the frame's increment.
        EXPECT_EQ(int_of(data, "frame"), frame++);
    }
    // Off again: cleared.
    scroller.set_background(nullptr);
    Testing::CallLog log;
    segment.setup_frame(renderer);
    EXPECT_EQ(log.count("glClear"), 1);
    renderer.end();
}

TEST_F(WallScrollerFrames, BackgroundReadsNoiseAndThePreviousImage)
{
    WallScroller scroller(*resources, strip_width, strip_height);
    scroller.set_text("C");
    scroller.set_position(-100);
    Renderer renderer;
    scroller.render(renderer);
    // A segment's finish_frame is what lets the next frame render.
    Display display(*resources);
    WallScroller::Segment segment(scroller, display.object, 0);
    segment.finish_frame();

    scroller.set_background(resources->get<Program>("noise_probe.glsl"));
    scroller.set_position(-200);
    scroller.render(renderer);
    renderer.end();
    const std::vector<unsigned> image = read_image(scroller.get_target(0));
    for (unsigned y = 0; y < strip_height; ++y)
        for (unsigned x = 0; x < strip_width; ++x) {
            unsigned expected = noise_at(x, y) << 16 | (in_c_at_100(x, y) ? 0xFF00u : 0);
            if (in_c_at_100(x - 100, y))
                expected = 0xFFFFFF;
            if (image[y * strip_width + x] != expected) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << image[y * strip_width + x];
                return;
            }
        }
}

TEST_F(WallScrollerFrames, ProductionFontUnderTheSmear)
{
    ScrollerResources data(Texts{}, true);
    WallScroller scroller(data, strip_width, strip_height);
    scroller.set_text("HELLO WORLD");
    // Eleven advances of about 0.6 em at 19 / 1.16 pixels per em.
    const int length = scroller.get_text_length();
    EXPECT_GT(length, 100);
    EXPECT_LT(length, 110);
    scroller.set_background(data.get<Program>("scroll_smear.glsl"));

    // Ten frames, 8 pixels to the left each.
    Display display(*resources);
    WallScroller::Segment segment(scroller, display.object, 0);
    Renderer renderer;
    for (int frame = 0; frame < 10; ++frame) {
        scroller.set_position(-150 + 8 * frame);
        segment.setup_frame(renderer);
        segment.finish_frame();
    }
    renderer.end();
    // The text's left edge is at x 78 now; the trail lies right of its
    // blank span, which ends 2 pixels after the text, and fades; nothing
    // reaches left of the span.
    const std::vector<unsigned> image = read_image(scroller.get_target(0));
    const unsigned text_right = 78 + length;
    unsigned brightest_trail = 0, lit_text = 0, left = 0;
    for (unsigned y = 0; y < strip_height; ++y)
        for (unsigned x = 0; x < strip_width; ++x) {
            const unsigned red = image[y * strip_width + x] >> 16;
            if (x < 75)
                left = std::max(left, red);
            else if (x >= 78 && x < text_right && red >= 0x80)
                ++lit_text;
            else if (x > text_right + 2)
                brightest_trail = std::max(brightest_trail, red);
        }
    EXPECT_EQ(left, 0u);
    EXPECT_GT(lit_text, 150u);
    EXPECT_GT(brightest_trail, 0x20u);
    EXPECT_LT(brightest_trail, 0xF0u);
}

using WallScrollerSegment = ScrollerTest;

TEST_F(WallScrollerSegment, UnitsAndDataOfTheDefaultPass)
{
    WallScroller scroller(*resources, strip_width, strip_height);
    scroller.set_text("C");
    Display display(*resources);
    WallScroller::Segment segment(scroller, display.object, 150);
    EXPECT_EQ(segment.get_texturing().get_attached_texture(0), &display.red);
    EXPECT_EQ(segment.get_texturing().get_attached_texture(1), nullptr);
    const ProgramData &data = segment.get_shader_data();
    EXPECT_EQ(data.get_uniform_names(), (std::vector<std::string>{"diffuse_map", "offset"}));
    EXPECT_EQ(int_of(data, "diffuse_map"), 1);
    EXPECT_EQ(ivec2_of(data, "offset"), (std::vector<int>{150, 0}));

    // The text over the image's centre, x 175.
    scroller.set_text("C");
    scroller.set_position(-160);
    Renderbuffer colour;
    colour.storage(RGBA8, 4, 4);
    Framebuffer view;
    view.attach(GL_COLOR_ATTACHMENT0, colour);
    view.bind();
    auto pixel = [] {
        unsigned char rgba[4] = {};
        ::glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return unsigned(rgba[0]) << 24 | unsigned(rgba[1]) << 16 | unsigned(rgba[2]) << 8 | rgba[3];
    };
    Renderer renderer;
    segment.setup_frame(renderer);
    EXPECT_EQ(segment.get_texturing().get_attached_texture(1), &scroller.get_target(1).get_target_texture(0));
    segment.render(renderer, "other");
    renderer.end();
    EXPECT_EQ(pixel(), 0xFF000000u);
    segment.render(renderer, Tag());
    renderer.end();
    EXPECT_EQ(pixel(), 0xFFFFFF96u);
    segment.render(renderer, "other");
    renderer.end();
    EXPECT_EQ(pixel(), 0xFF000000u);
    segment.finish_frame();
    Framebuffer::unbind();
}

TEST_F(WallScrollerSegment, ObjectsWithoutADefaultTextureAreRefused)
{
    WallScroller scroller(*resources, strip_width, strip_height);
    Texture2D texture;
    texture.storage(RGBA8, 1, 1, 1);

    Object bare;
    Technique untextured;
    untextured.add_pass(Tag());
    Object plain(nullptr, &untextured);
    Technique elsewhere;
    elsewhere.add_pass("other").set_texture(0, &texture);
    Object other_pass(nullptr, &elsewhere);
    Technique on_unit_1;
    on_unit_1.add_pass(Tag()).set_texture(1, &texture);
    Object second_unit(nullptr, &on_unit_1);
    for (const Object *object: {&bare, &plain, &other_pass, &second_unit})
        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { WallScroller::Segment segment(scroller, *object, 0); }),
                  "WallScroller::Segment");
}

// The three actions from sequence files of a demo whose things hold the
// scroller as "wall_scroll" and a fade overlay as "top_fade".
class WallScrollerActions: public ScrollerTest {
protected:
    void SetUp() override
    {
        ScrollerTest::SetUp();
        resources->add_source(files);
        demo = std::make_unique<DemoScene::Demo>(screen().window, screen().context, *resources);
        DemoScene::Sequencer &sequencer = demo->get_sequencer();
        sequencer.register_action_type<WallScroller::Scroll>("scroll");
        sequencer.register_action_type<WallScroller::SetText>("set_scroll_text");
        sequencer.register_action_type<WallScroller::SetBackground>("set_scroll_background");
        scroller = std::make_unique<WallScroller>(*resources, strip_width, strip_height);
        demo->add_thing("wall_scroll", scroller.get());
        fade = std::make_unique<DemoScene::FadeOverlay>();
        demo->add_thing("top_fade", fade.get());
    }

    void TearDown() override
    {
        demo.reset();
        scroller.reset();
        fade.reset();
        ScrollerTest::TearDown();
    }

    std::string load(const std::string &text)
    {
        const std::string name = "seq" + std::to_string(++loads);
        file_texts.push_back(text);
        files.add_object(name, file_texts.back().data(), static_cast<unsigned>(file_texts.back().size()));
        return thrown_text([&] { DataFile::load(demo->get_sequencer(), *resources, name, *demo); });
    }

    // Beats at 120 per minute.
    void tick(float beats) { demo->get_sequencer().tick(Time::TimeDelta(static_cast<std::int64_t>(beats * 500000))); }

    int loads = 0;
    std::list<std::string> file_texts;
    DataFile::BuiltinSource files;
    std::unique_ptr<DemoScene::FadeOverlay> fade;
    std::unique_ptr<WallScroller> scroller;
    std::unique_ptr<DemoScene::Demo> demo;
};

TEST_F(WallScrollerActions, ScrollBySpeedThroughAndToAnEnd)
{
    scroller->set_position(10);
    ASSERT_EQ(load("segment 0 4 { scroll { scroller \"wall_scroll\"; speed 2.5; }; };\n"
                   "segment 5 6 { set_scroll_text { scroller \"wall_scroll\"; text \"C\"; }; };\n"
                   "segment 6 8 { scroll { scroller \"wall_scroll\"; end_position 5; through; }; };\n"
                   "segment 9 10 { scroll { scroller \"wall_scroll\"; end_position 0; }; };\n"),
              nothing_thrown);
    tick(0);
    EXPECT_EQ(scroller->get_position(), 10);
    // 0.25 × 20 + 10 × 0.75 = 12.5.
    tick(1);
    EXPECT_EQ(scroller->get_position(), 12);
    tick(3);
    EXPECT_EQ(scroller->get_position(), 20);
    // The text resets the position; "through" undoes an earlier
    // end_position and runs the text to its length: 0.5 × 29 - 350 × 0.5 is
    // -160.5 half way.
    tick(1);
    EXPECT_EQ(scroller->get_text(), "C");
    EXPECT_EQ(scroller->get_position(), -350);
    tick(1);
    EXPECT_EQ(scroller->get_position(), -350);
    tick(1);
    EXPECT_EQ(scroller->get_position(), -160);
    tick(1);
    EXPECT_EQ(scroller->get_position(), 29);
    // An end position of 0 is used as it is.
    tick(1);
    EXPECT_EQ(scroller->get_position(), 29);
    tick(1);
    EXPECT_EQ(scroller->get_position(), 0);
}

TEST_F(WallScrollerActions, BackgroundOnAndOff)
{
    ASSERT_EQ(load("segment 0 1 { set_scroll_background { scroller \"wall_scroll\"; shader \"scroll_smear.glsl\"; }; };\n"
                   "segment 2 3 { set_scroll_background { scroller \"wall_scroll\"; }; };\n"),
              nothing_thrown);
    Display display(*resources);
    WallScroller::Segment segment(*scroller, display.object, 0);
    Renderer renderer;
    auto clears = [&] {
        Testing::CallLog log;
        segment.setup_frame(renderer);
        segment.finish_frame();
        return log.count("glClear");
    };
    EXPECT_EQ(clears(), 1);
    tick(0);
    EXPECT_EQ(clears(), 0);
    tick(2.5f);
    EXPECT_EQ(clears(), 1);
    renderer.end();
}

TEST_F(WallScrollerActions, LoadingErrors)
{
    struct Case {
        const char *text;
        std::string error;
    };
    const Case cases[] = {
        {"segment 0 1 {\n    scroll { speed 1; };\n};", "seq:2: std::logic_error (null scroller)"},
        {"segment 0 1 {\n    set_scroll_text { text \"x\"; };\n};", "seq:2: std::logic_error (null scroller)"},
        {"segment 0 1 {\n    set_scroll_background { };\n};", "seq:2: std::logic_error (null scroller)"},
        {"segment 0 1 {\n    scroll {\n        scroller \"top_fade\";\n    };\n};",
         "seq:3: Orv::type_mismatch (expected: WallScroller*\nactual: Orv::DemoScene::FadeOverlay*)"},
        {"segment 0 1 {\n    set_scroll_text {\n        scroller \"nosuch\";\n    };\n};",
         "seq:3: Orv::key_error (\"nosuch\")"},
        {"segment 0 1 {\n    set_scroll_background {\n        shader \"nosuch.glsl\";\n    };\n};",
         "seq:3: Orv::DataFile::missing_item (" + missing_item_text({fixtures_dir, data_dir}, "nosuch.glsl") + ")"},
    };
    for (const Case &c: cases) {
        std::string error = load(c.text);
        // The file's name carries its number.
        const std::string::size_type colon = error.find(':');
        if (colon != std::string::npos)
            error = "seq" + error.substr(colon);
        EXPECT_EQ(error, c.error) << c.text;
    }
}

} // namespace
} // namespace Orv::GL
