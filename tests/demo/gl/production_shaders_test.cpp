// The production's shaders in data/: every program there compiles and
// links, the four mini demos drawn alone at their monitors' sizes keep to
// their machines' looks, and the monitors' post programs, the screen
// program and the scroller backgrounds drawn over plain pictures.
//
// With ORV_PICTURE_DIR set, every picture drawn is also written there as a
// PPM file, to be looked at.

#include "gl_harness.h"

#include "datafile/builtin_source.h"
#include "demo/mini_demo.h"
#include "demo/wall_scroller.h"
#include "datafile/directory_source.h"
#include "fs/file_system.h"
#include "gl/framebuffer.h"
#include "gl/pixel_store.h"
#include "gl/programs/program.h"
#include "gl/programs/program_data.h"
#include "gl/render/render_pass.h"
#include "gl/render/pipeline.h"
#include "gl/render/renderer.h"
#include "gl/render/tag.h"
#include "gl/render/technique.h"
#include "gl/render_target.h"
#include "gl/resources.h"
#include "gl/scene/camera.h"
#include "gl/scene/mesh.h"
#include "gl/scene/object.h"
#include "gl/scene/offscreen_view.h"
#include "gl/texture2d.h"
#include "gl/texturing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

// The production's data with the texts given in front.
class DataResources: public Resources {
public:
    // The pointers handed to add_object point into this object's own copy of the texts. That copy
    // lives exactly as long as the sources that refer to it.
    explicit DataResources(const std::map<std::string, std::string> &given = {}) : texts(given)
    {
        for (const auto &[name, text]: texts)
            builtins.add_object(name, text.data(), static_cast<unsigned>(text.size()));
        // The builtin texts are added as a source before the data directory is. In the data
        // directory, a file with the same name as a given text therefore comes after the given
        // text.
        add_source(builtins);
        files.add_directory(FS::Path(ORV_SOURCE_DIR "/data"), false);
        add_source(files);
    }

private:
    // This member is declared before builtins, so it is built before the constructor body reads it
    // and destroyed after the sources that hold pointers into it.
    const std::map<std::string, std::string> texts;
    DataFile::BuiltinSource builtins;
    DataFile::DirectorySource files;
};

struct Rgb {
    int r, g, b;
    // These are the BT.601 weights, which sum to 1. Pure white (255, 255, 255) therefore gives
    // 255, and black gives 0.
    float luma() const { return 0.299f * float(r) + 0.587f * float(g) + 0.114f * float(b); }
    // This is a lexicographic order on red, then green, then blue. It is the only ordering Rgb
    // has, and std::map and std::set need it to use Rgb as a key.
    bool operator<(const Rgb &o) const { return r != o.r ? r < o.r : g != o.g ? g < o.g : b < o.b; }
};

// A picture read back from a target, rows from the top.
struct Picture {
    // These are the pixel counts. rgb holds exactly 3 * width * height bytes.
    unsigned width = 0, height = 0;
    // The bytes are packed R, G, B with no padding, with row 0 at the top of the image.
    std::vector<unsigned char> rgb;

    Rgb at(unsigned x, unsigned y) const
    {
        // There is no bounds check, so x must be below width and y below height. For example, with
        // width 100, pixel (2, 1) starts at byte 3 * (100 + 2) = 306.
        const unsigned char *p = &rgb[3 * (y * width + x)];
        return {p[0], p[1], p[2]};
    }
    float mean_luma() const
    {
        // The sum is kept in a double so that a 960 x 864 frame of lumas near 255 adds up without
        // float rounding. Callers only pass non-empty pictures, because the division is by the
        // pixel count.
        double sum = 0;
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x)
                sum += at(x, y).luma();
        return float(sum / (width * height));
    }
    // Each colour with its number of pixels.
    std::map<Rgb, unsigned> colors() const
    {
        // Each distinct colour gets one entry. Its size() is the number of distinct colours, which
        // the machine checks compare with 4, 16 and 64.
        std::map<Rgb, unsigned> counts;
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x)
                ++counts[at(x, y)];
        return counts;
    }
    // Only the bytes are compared. The tests use this to check that animation or a frame number
    // changed the output.
    bool operator==(const Picture &o) const { return rgb == o.rgb; }

    void write(const std::string &name) const
    {
        const char *dir = std::getenv("ORV_PICTURE_DIR");
        // With the variable unset, nothing is written. An unwritable directory also fails
        // silently, because the ofstream is never checked.
        if (!dir)
            return;
        std::ofstream out(std::string(dir) + "/" + name + ".ppm", std::ios::binary);
        // This is a binary PPM header. Its rows run top first, which matches the layout of rgb, so
        // the bytes can be written unchanged.
        out << "P6\n" << width << " " << height << "\n255\n";
        out.write(reinterpret_cast<const char *>(rgb.data()), std::streamsize(rgb.size()));
    }
};

Picture read_picture(RenderTarget &target)
{
    const unsigned width = target.get_width(), height = target.get_height();
    // BindRestore binds the target's framebuffer for the read. It puts back the earlier binding
    // when it goes out of scope.
    BindRestore<Framebuffer> bound(&target.get_framebuffer());
    std::vector<unsigned char> rgba(4 * width * height);
    ::glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    Picture picture{width, height, {}};
    // Walking y from height - 1 down to 0 flips the rows so that they run top first, and the alpha
    // byte is dropped. With height 2, GL row 1 becomes picture row 0.
    for (unsigned y = height; y-- > 0;)
        for (unsigned x = 0; x < width; ++x)
            for (unsigned c = 0; c < 3; ++c)
                picture.rgb.push_back(rgba[4 * (y * width + x) + c]);
    return picture;
}

// Draws the mesh with the program, its data and texturing into a new
// target of the size and reads it back.
Picture draw(const Mesh &mesh, const Program &program, const ProgramData &data, const Texturing *texturing,
             unsigned width, unsigned height, const Camera *camera = nullptr)
{
    // The target has a colour attachment only, so these flat 2D draws need no depth.
    RenderTarget target(width, height, (RENDER_COLOR, RGBA8));
    {
        BindRestore<Framebuffer> bound(&target.get_framebuffer());
        // The new target is cleared before the draw, so its whatever-was-there contents can never
        // show where the mesh leaves gaps.
        target.get_framebuffer().clear(GL_COLOR_BUFFER_BIT);
        Renderer renderer;
        // A default Camera is used when none is given. It lives in this scope, which outlasts the
        // renderer's use of it.
        Camera default_camera;
        renderer.set_camera(camera ? *camera : default_camera);
        renderer.set_texturing(texturing);
        renderer.set_shader_program(&program, &data);
        mesh.draw(renderer);
        // end() is called inside the scope, so the draw is finished and the binding restored
        // before read_picture binds the target again.
        renderer.end();
    }
    return read_picture(target);
}

// An RGB texture of the pixels given rows from the top, NEAREST.
struct PictureTexture {
    // pixels must hold width * height entries, with rows from the top.
    PictureTexture(unsigned width, unsigned height, const std::vector<Rgb> &pixels)
    {
        std::vector<unsigned char> bytes;
        // Rows are written bottom first because GL texture row 0 is the bottom row, so the texture
        // comes out upright.
        for (unsigned y = height; y-- > 0;)
            for (unsigned x = 0; x < width; ++x) {
                const Rgb &p = pixels[y * width + x];
                // Alpha is always 255, so the texture is opaque.
                bytes.insert(bytes.end(), {(unsigned char)p.r, (unsigned char)p.g, (unsigned char)p.b, 255});
            }
        // There is only one level, so with NEAREST each texel is read back exactly, unblended with
        // its neighbours.
        texture.storage(RGBA8, width, height, 1);
        texture.set_filter(NEAREST);
        texture.image(0, RGBA, UNSIGNED_BYTE, bytes.data());
    }
    Texture2D texture;
};

std::vector<std::string> data_files(const std::string &suffix)
{
    std::vector<std::string> names;
    // The suffix becomes a regex anchored at the end, with its dot escaped. For ".glsl" the
    // pattern is "\.glsl$", so "x.glsl" matches but "x.glsl.bak" does not.
    for (const std::string &name: FS::list_filtered(FS::Path(ORV_SOURCE_DIR "/data"), "\\" + suffix + "$"))
        names.push_back(name);
    return names;
}

std::string file_text(const std::string &name)
{
    // A name that cannot be opened leaves the stream failed, so the function returns an empty
    // string.
    std::ifstream in(ORV_SOURCE_DIR "/data/" + name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using ProductionShaders = Testing::GLTest;

// Programs are the files with a stage line and a main; the others are
// modules that programs import.
TEST_F(ProductionShaders, EveryProgramAndTechniqueLinks)
{
    DataResources resources;
    unsigned programs = 0;
    for (const std::string &name: data_files(".glsl")) {
        const std::string text = file_text(name);
        // This is a plain substring search, so a file is taken as a program only when both markers
        // appear anywhere in its text.
        if (text.find("#pragma ORV stage") == std::string::npos || text.find("main()") == std::string::npos)
            continue;
        // Fetching the program builds it. Any exception fails the check, and the file's name is
        // printed.
        EXPECT_NO_THROW(resources.get<Program>(name)) << name;
        ++programs;
    }
    // This guards against every file having been skipped, for example if the data path matched
    // nothing.
    EXPECT_GT(programs, 0u);
    for (const std::string &name: data_files(".tech")) {
        const Technique *technique = nullptr;
        // When the fetch throws, technique stays null, and the default-pass check below is
        // skipped.
        EXPECT_NO_THROW(technique = resources.get<Technique>(name)) << name;
        // A technique without a default pass draws nothing there (the room's
        // things the probes leave out).
        if (technique && technique->has_pass(Tag())) {
            EXPECT_NE(technique->get_pass(Tag()).get_shader_program(), nullptr) << name;
        }
    }
}

using MiniDemoPictures = Testing::GLTest;

struct MachineStyle {
    // The technique is named in the data directory, and width and height are its monitor's size in
    // pixels.
    const char *technique;
    unsigned width, height;
    // The machine's look in one picture, as a text of what is wrong.
    std::string (*wrong)(const Picture &);
};

std::string c64_wrong(const Picture &picture)
{
    const auto colors = picture.colors();
    // The picture may have at most 16 distinct colours.
    if (colors.size() > 16)
        return std::to_string(colors.size()) + " colours";
    Rgb most{};
    unsigned count = 0;
    // The comparison is strict, so on a tie the colour that comes first in Rgb order stays the
    // commonest.
    for (const auto &[color, n]: colors)
        if (n > count) {
            most = color;
            count = n;
        }
    // The commonest colour needs blue above red and red above green.
    if (!(most.b > most.r && most.r > most.g))
        return "the commonest colour is not blue-violet";
    return "";
}

std::string amiga_wrong(const Picture &picture)
{
    unsigned red = 0, white = 0;
    for (const auto &[color, n]: picture.colors()) {
        // A pixel can count as strong red or as near white, but never as both.
        if (color.r >= 200 && color.g < 80 && color.b < 80)
            red += n;
        if (color.r >= 220 && color.g >= 220 && color.b >= 220)
            white += n;
    }
    const unsigned total = picture.width * picture.height;
    // Multiplying instead of dividing keeps the test to whole numbers. Each class needs at least a
    // twentieth of the pixels, which for 320 x 256 = 81920 pixels is 4096.
    if (red * 20 < total || white * 20 < total)
        return "strong red " + std::to_string(red) + ", near white " + std::to_string(white);
    return "";
}

std::string pc_wrong(const Picture &picture)
{
    const std::size_t count = picture.colors().size();
    // A picture with 64 or more distinct colours passes.
    return count < 64 ? std::to_string(count) + " colours" : "";
}

std::string gb_wrong(const Picture &picture)
{
    const auto colors = picture.colors();
    // The picture may have at most four distinct colours.
    if (colors.size() > 4)
        return std::to_string(colors.size()) + " colours";
    // These start at the ends of luma's 0 to 255 range, so the first colour sets both.
    float darkest = 255, lightest = 0;
    for (const auto &[color, n]: colors) {
        // Every colour must have green at least as high as its red and its blue.
        if (color.g < color.r || color.g < color.b)
            return "a colour that is not green";
        darkest = std::min(darkest, color.luma());
        lightest = std::max(lightest, color.luma());
    }
    // The darkest and lightest colours must be at least 120 apart in luma.
    if (lightest - darkest < 120)
        return "a luma span of " + std::to_string(lightest - darkest);
    return "";
}

// The mean over the frame of the per-channel difference between the small
// picture and the 2 x 2 block means of the big one.
float scaled_difference(const Picture &small, const Picture &big)
{
    // big must be exactly twice small in each direction. For example, a block of 100, 100, 200,
    // 200 against a small value of 150 adds 0 for that channel.
    double sum = 0;
    for (unsigned y = 0; y < small.height; ++y)
        for (unsigned x = 0; x < small.width; ++x) {
            const Rgb s = small.at(x, y);
            const Rgb a = big.at(2 * x, 2 * y), b = big.at(2 * x + 1, 2 * y), c = big.at(2 * x, 2 * y + 1),
                      d = big.at(2 * x + 1, 2 * y + 1);
            sum += std::fabs((a.r + b.r + c.r + d.r) / 4.0 - s.r) + std::fabs((a.g + b.g + c.g + d.g) / 4.0 - s.g) +
                   std::fabs((a.b + b.b + c.b + d.b) / 4.0 - s.b);
        }
    // Dividing by three channels and the pixel count gives the mean per channel, on a 0 to 255
    // scale.
    return float(sum / (3.0 * small.width * small.height));
}

TEST_F(MiniDemoPictures, MachineLooksAtTheirMonitorSizes)
{
    DataResources resources;
    const MachineStyle styles[] = {{"c64_demo.tech", 400, 280, c64_wrong},
                                   {"amiga_demo.tech", 320, 256, amiga_wrong},
                                   {"pc_demo.tech", 320, 240, pc_wrong},
                                   {"gb_demo.tech", 160, 144, gb_wrong}};
    for (const MachineStyle &style: styles) {
        SCOPED_TRACE(style.technique);
        // The technique must exist in the data directory, because the pointer is dereferenced
        // unchecked.
        const Technique &technique = *resources.get<Technique>(style.technique);
        const Program &program = *technique.get_pass(Tag()).get_shader_program();
        // A location of -1 means the linked program has no active uniform of that name, so the
        // program must actually use both screen_size and time.
        EXPECT_GE(program.get_uniform_location("screen_size"), 0);
        EXPECT_GE(program.get_uniform_location("time"), 0);
        MiniDemo demo(resources, technique);
        MiniDemo::Run run(demo);
        // Each call renders into a fresh target with a depth attachment. Scale 1 gives the
        // monitor's own size, and scale 2 gives double for scaled_difference.
        const auto picture = [&](float beat, unsigned scale) {
            RenderTarget target(style.width * scale, style.height * scale, ((RENDER_COLOR, RGBA8), RENDER_DEPTH));
            OffscreenView view(target);
            demo.setup_view(view);
            view.set_content(demo.get_pipeline());
            run.tick(beat, 0);
            view.render();
            return read_picture(target);
        };
        std::vector<Picture> pictures;
        // The three beats are drawn with the same Run.
        for (float beat: {0.0f, 4.0f, 16.0f}) {
            SCOPED_TRACE(beat);
            const Picture small = picture(beat, 1);
            const Picture big = picture(beat, 2);
            small.write(std::string(style.technique) + "_" + std::to_string(int(beat)));
            // A mean luma of 20 or more rules out an almost black frame.
            EXPECT_GE(small.mean_luma(), 20.0f);
            // The picture at double size, averaged down over 2 x 2 blocks, must match the picture
            // at the monitor's size to within 16 levels per channel on average.
            EXPECT_LE(scaled_difference(small, big), 16.0f);
            EXPECT_EQ(style.wrong(small), "");
            // Each beat's picture must differ from those of the earlier beats, so the demo visibly
            // moves.
            for (const Picture &earlier: pictures)
                EXPECT_FALSE(small == earlier);
            pictures.push_back(small);
        }
    }
}

using PostPictures = Testing::GLTest;

// Draws a post program over the picture, enlarged by the scale, as a
// monitor's post pass does.
Picture post(DataResources &resources, const std::string &program, const Texture2D &picture, unsigned scale)
{
    Texturing texturing;
    // The picture is on texture unit 0, and the program's "source" sampler is set to that unit.
    texturing.attach(0, picture);
    ProgramData data;
    data.uniform("source", 0);
    // The target is the picture's size times scale, so each picture pixel covers a scale x scale
    // block.
    return draw(*resources.get<Mesh>("effect2d.mesh"), *resources.get<Program>(program), data, &texturing,
                scale * picture.get_width(), scale * picture.get_height());
}

TEST_F(PostPictures, ScanlinesDarkenOneRowInFour)
{
    DataResources resources;
    // White input makes every screen row's luma depend only on the program's darkening.
    const PictureTexture white(100, 70, std::vector<Rgb>(100 * 70, Rgb{255, 255, 255}));
    const Picture picture = post(resources, "scanlines.glsl", white.texture, 4);
    picture.write("scanlines_white");
    // Each picture row: four screen rows, at least one of them at most 75 %
    // of the brightest.
    for (unsigned row = 0; row < 70; ++row) {
        // Each screen row is reduced to its mean luma. darkest and brightest are taken over the
        // four screen rows of one picture row.
        float darkest = 255, brightest = 0;
        for (unsigned y = 4 * row; y < 4 * row + 4; ++y) {
            float sum = 0;
            for (unsigned x = 0; x < picture.width; ++x)
                sum += picture.at(x, y).luma();
            darkest = std::min(darkest, sum / float(picture.width));
            brightest = std::max(brightest, sum / float(picture.width));
        }
        EXPECT_GT(brightest, 240.0f) << row;
        // For example, a brightest row of 250 requires the darkest row to be at most 187.5.
        EXPECT_LE(darkest, 0.75f * brightest) << row;
    }
}

// The handheld's screen over white, and over its own mini demo: each 6 x 6
// cell has darker pixels on its border than inside, and the inside is one
// of the four greens, the one the picture's pixel has.
TEST_F(PostPictures, HandheldGridAndGreens)
{
    DataResources resources;
    const PictureTexture white(160, 144, std::vector<Rgb>(160 * 144, Rgb{255, 255, 255}));

    // The handheld demo is rendered at its own 160 x 144 to get a real four-colour picture.
    MiniDemo demo(resources, *resources.get<Technique>("gb_demo.tech"));
    RenderTarget screen(160, 144, ((RENDER_COLOR, RGBA8), RENDER_DEPTH));
    OffscreenView view(screen);
    demo.setup_view(view);
    view.set_content(demo.get_pipeline());
    // The Run is a temporary that lives only for this tick at beat 6.25.
    MiniDemo::Run(demo).tick(6.25f, 0);
    view.render();
    const Picture gb = read_picture(screen);
    // The pixels are copied out top first. PictureTexture flips them back for GL, so the texture
    // shows the demo upright.
    std::vector<Rgb> gb_pixels;
    for (unsigned y = 0; y < 144; ++y)
        for (unsigned x = 0; x < 160; ++x)
            gb_pixels.push_back(gb.at(x, y));
    const PictureTexture demo_picture(160, 144, gb_pixels);

    // These are the demo picture's distinct colours. The assertion stops the test unless there are
    // exactly four.
    std::set<Rgb> greens;
    for (const auto &[color, n]: gb.colors())
        greens.insert(color);
    ASSERT_EQ(greens.size(), 4u);

    struct Case {
        const char *name;
        // Case holds a reference, so both textures must outlive the loop. They do, because they
        // are locals declared above it.
        const Texture2D &texture;
        const Picture *source;
    };
    for (const Case &c: {Case{"gb_screen_white", white.texture, nullptr}, Case{"gb_screen_demo", demo_picture.texture, &gb}}) {
        SCOPED_TRACE(c.name);
        // At scale 6 the result is 960 x 864, and each picture pixel becomes one 6 x 6 cell.
        const Picture picture = post(resources, "gb_screen.glsl", c.texture, 6);
        picture.write(c.name);
        unsigned wrong_inside = 0, light_border = 0;
        for (unsigned cy = 0; cy < 144; ++cy)
            for (unsigned cx = 0; cx < 160; ++cx) {
                // The inside sample is cell pixel (3, 2), which is neither in the left column nor
                // in the bottom row.
                const Rgb inside = picture.at(6 * cx + 3, 6 * cy + 2);
                // Over white, the expected colour is the greatest of the four by Rgb's order. Over
                // the demo, it is that cell's own pixel.
                const Rgb expected = c.source ? c.source->at(cx, cy) : *greens.rbegin();
                for (unsigned y = 0; y < 6; ++y)
                    for (unsigned x = 0; x < 6; ++x) {
                        const Rgb p = picture.at(6 * cx + x, 6 * cy + y);
                        // The border is the left column and the bottom row of the cell, which is
                        // 11 pixels out of the 36.
                        const bool border = x == 0 || y == 5;
                        // A border pixel must be strictly darker than the inside sample. Equal
                        // luma counts as too light.
                        if (border && p.luma() >= inside.luma())
                            ++light_border;
                        // Each of the 25 inner pixels must match the expected colour exactly in
                        // all three channels.
                        if (!border && (p.r != expected.r || p.g != expected.g || p.b != expected.b))
                            ++wrong_inside;
                    }
            }
        EXPECT_EQ(wrong_inside, 0u);
        EXPECT_EQ(light_border, 0u);
    }
}

// The screen program fills a view with a quad whose texture coordinates go
// from 0 at the bottom left to 1 at the top right.
TEST_F(PostPictures, ScreenIsUprightAndFillsTheGlass)
{
    // The mesh is a unit square as a four-vertex strip, with texture coordinates equal to the
    // positions. It is given as a builtin text, so it is found under this name.
    DataResources resources(std::map<std::string, std::string>{{"glass_quad.mesh", "vertices TEXCOORD2 VERTEX2\n{\n"
                                                 "texcoord 0 0; vertex 0 0;\n texcoord 1 0; vertex 1 0;\n"
                                                 "texcoord 0 1; vertex 0 1;\n texcoord 1 1; vertex 1 1;\n};\n"
                                                 "batch TRIANGLE_STRIP { indices 0 1 2 3; };\n"}});
    // A picture of four quarters, rows from the top: red, green over blue,
    // white.
    std::vector<Rgb> quarters;
    // The picture is 80 x 64. Its top 32 rows are red then green, split at x = 40, and the bottom
    // rows are blue then white.
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 80; ++x)
            quarters.push_back(y < 32 ? (x < 40 ? Rgb{255, 0, 0} : Rgb{0, 255, 0})
                                      : (x < 40 ? Rgb{0, 0, 255} : Rgb{255, 255, 255}));
    const PictureTexture picture(80, 64, quarters);
    // The glass is a single mid-grey texel on unit 0, and the picture is on unit 1. The samplers
    // are named by unit below.
    const PictureTexture glass(1, 1, {Rgb{128, 128, 128}});
    Texturing texturing;
    texturing.attach(0, glass.texture);
    texturing.attach(1, picture.texture);
    ProgramData data;
    data.uniform("diffuse_map", 0);
    data.uniform("screen_map", 1);
    Camera camera;
    camera.set_orthographic(1, 1);
    camera.set_frustum_axis(1, 1);
    camera.set_depth_clip(-1, 1);
    // The view is 200 x 160, so a hundredth of its width is 2 pixels and a hundredth of its height
    // is 1.6.
    const Picture shown = draw(*resources.get<Mesh>("glass_quad.mesh"), *resources.get<Program>("screen.glsl"), data,
                               &texturing, 200, 160, &camera);
    shown.write("screen_quarters");

    // Which of the four colours dominates at a point, in hundredths of the
    // view from the top left.
    const auto quarter = [&](unsigned x, unsigned y) {
        // Hundredths map to pixels by integer division. For example, (98, 98) reads pixel (196,
        // 156), which is inside the 200 x 160 view.
        const Rgb p = shown.at(x * 200 / 100, y * 160 / 100);
        // White is tried first. Otherwise a colour wins only when its channel is more than twice
        // both others, and anything else is '?'.
        if (p.r > 120 && p.g > 120 && p.b > 120)
            return 'w';
        if (p.r > 2 * std::max(p.g, p.b))
            return 'r';
        if (p.g > 2 * std::max(p.r, p.b))
            return 'g';
        if (p.b > 2 * std::max(p.r, p.g))
            return 'b';
        return '?';
    };
    // Near every edge and corner the picture is still there.
    EXPECT_EQ(std::string({quarter(1, 1), quarter(25, 1), quarter(75, 1), quarter(98, 1)}), "rrgg");
    EXPECT_EQ(std::string({quarter(1, 25), quarter(25, 25), quarter(75, 25), quarter(98, 25)}), "rrgg");
    EXPECT_EQ(std::string({quarter(1, 75), quarter(25, 75), quarter(75, 75), quarter(98, 75)}), "bbww");
    EXPECT_EQ(std::string({quarter(1, 98), quarter(25, 98), quarter(75, 98), quarter(98, 98)}), "bbww");
    // The picture dominates the centre of each quarter.
    const Rgb white_quarter = shown.at(150, 120);
    // Point (150, 120) is at 75 % across and down, which is the centre of the white quarter. Its
    // luma must stay above 200 with the grey glass drawn in.
    EXPECT_GT(white_quarter.luma(), 200.0f);
}

using ScrollerBackgrounds = Testing::GLTest;

// A stand-in for the production's generated noise: the low bytes of the
// minimal standard generator, an R8 texture of the strip's size.
constexpr unsigned strip_width = 350, strip_height = 19;

std::unique_ptr<Texture2D> strip_noise()
{
    std::vector<unsigned char> bytes;
    // The state is 64 bits, so x * 48271 cannot overflow, since x stays below 2147483647. With the
    // fixed seed, every run gets the same bytes.
    unsigned long long x = 12345;
    for (unsigned i = 0; i < strip_width * strip_height; ++i) {
        x = x * 48271 % 2147483647;
        bytes.push_back(static_cast<unsigned char>(x & 0xFF));
    }
    auto noise = std::make_unique<Texture2D>();
    // This is a single-channel texture with one level, filtered linearly.
    noise->storage(R8, strip_width, strip_height, 1);
    noise->set_filter(LINEAR);
    PixelStore unpadded;
    // Rows of 350 one-byte texels are not a multiple of 4. Under GL's default unpack alignment of
    // 4, the upload would expect 352-byte rows.
    unpadded.set_alignment(1);
    unpadded.bind();
    noise->image(0, RED, UNSIGNED_BYTE, bytes.data());
    // The unpack state is reset after the upload, so later uploads are not read with alignment 1.
    PixelStore::unbind();
    return noise;
}

const char *const backgrounds[] = {"scroll_smear.glsl", "scroll_fade.glsl", "scroll_sparkle.glsl",
                                   "scroll_fire.glsl"};

TEST_F(ScrollerBackgrounds, BlankSpanStaysDarkAndTheRestComesFromThePreviousImage)
{
    // The background is drawn at exactly the noise strip's size, 350 x 19.
    constexpr unsigned width = strip_width, height = strip_height;
    DataResources resources;
    const std::unique_ptr<Texture2D> noise_texture = strip_noise();
    const Texture2D &noise = *noise_texture;
    const PictureTexture white(width, height, std::vector<Rgb>(width * height, Rgb{255, 255, 255}));
    const PictureTexture black(width, height, std::vector<Rgb>(width * height, Rgb{0, 0, 0}));
    const Mesh &quad = *resources.get<Mesh>("effect2d.mesh");
    // Pixels 105 to 209 lie in the span.
    const float left = 0.3f, right = 0.6f;
    // 0.3 * 350 = 105 and 0.6 * 350 = 210, so the span is the half-open range [105, 210) in x.
    const auto blank = [&](unsigned x) { return x >= 105 && x < 210; };

    for (const char *name: backgrounds) {
        SCOPED_TRACE(name);
        const Program &program = *resources.get<Program>(name);
        // Each uniform must be active in the program. Otherwise, setting it would change nothing.
        for (const char *uniform: {"source", "noise", "blank_region", "frame"})
            EXPECT_GE(program.get_uniform_location(uniform), 0) << uniform;
        // The previous image goes on unit 0 and the noise on unit 1. blank_region is passed as two
        // floats, the span's left and right, and each call draws into a fresh target.
        const auto background = [&](const Texture2D &previous, int frame) {
            Texturing texturing;
            texturing.attach(0, previous);
            texturing.attach(1, noise);
            ProgramData data;
            data.uniform("source", 0);
            data.uniform("noise", 1);
            data.uniform("blank_region", left, right);
            data.uniform("frame", frame);
            return draw(quad, program, data, &texturing, width, height);
        };
        // Mean luma outside the span, the brightest inside it, and the
        // share of outside pixels that are not white.
        struct Measure {
            // inside is the highest luma in the span, not a mean, so a single bright pixel there
            // fails the check.
            float outside = 0, inside = 0, not_white = 0;
        };
        // Outside pixels are the 245 columns left and right of the span, times 19 rows, which is
        // 4655 pixels to divide by.
        const auto measure = [&](const Picture &picture) {
            Measure m;
            unsigned count = 0;
            for (unsigned y = 0; y < height; ++y)
                for (unsigned x = 0; x < width; ++x) {
                    const Rgb p = picture.at(x, y);
                    if (blank(x)) {
                        m.inside = std::max(m.inside, p.luma());
                        continue;
                    }
                    m.outside += p.luma();
                    m.not_white += (p.r < 255 || p.g < 255 || p.b < 255) ? 1 : 0;
                    ++count;
                }
            m.outside /= float(count);
            m.not_white /= float(count);
            return m;
        };
        const Picture over_white = background(white.texture, 0);
        over_white.write(std::string(name) + "_white");
        const Measure w = measure(over_white);
        // Over white, the span must stay dark, while outside it some brightness comes from the
        // previous image and at least a tenth of those pixels are changed from pure white.
        EXPECT_LE(w.inside, 16.0f);
        EXPECT_GE(w.outside, 40.0f);
        EXPECT_GE(w.not_white, 0.1f);
        const Measure b = measure(background(black.texture, 0));
        EXPECT_LE(b.inside, 16.0f);
        // Over black, nothing bright appears anywhere, so outside brightness has to come from the
        // previous image.
        EXPECT_LE(b.outside, 16.0f);
        // Frame 1 must differ from frame 0 over the same input, so the frame uniform changes the
        // output.
        EXPECT_FALSE(background(white.texture, 1) == over_white);
    }
}

// The scroller with the production's font moving text to the left over
// each background: right of the text's blank span the text leaves a trail
// that fades with distance, and little reaches left of it.
TEST_F(ScrollerBackgrounds, TextLeavesAFadingTrail)
{
    DataResources resources;
    // The pointer is released from its unique_ptr and handed to resources.add under the name the
    // scroller looks up.
    resources.add("350x19_ws.noise", strip_noise().release());
    Texture2D surface;
    const unsigned char grey[4] = {128, 128, 128, 255};
    // This is a 1 x 1 grey texture set on the default pass, so the display object is drawn with
    // the effect2d mesh under this technique.
    surface.storage(RGBA8, 1, 1, 1);
    surface.image(0, RGBA, UNSIGNED_BYTE, grey);
    Technique technique;
    technique.add_pass(Tag()).set_texture(0, &surface);
    const Object display(resources.get<Mesh>("effect2d.mesh"), &technique);

    for (const char *name: backgrounds) {
        SCOPED_TRACE(name);
        // Each background gets a fresh scroller, so no trail from a previous background carries
        // over.
        WallScroller scroller(resources, strip_width, strip_height);
        scroller.set_text("QUENDRIX");
        scroller.set_background(resources.get<Program>(name));
        WallScroller::Segment segment(scroller, display, 0);
        Renderer renderer;
        constexpr int frames = 25;
        for (int frame = 0; frame < frames; ++frame) {
            // With 25 frames the position goes from -200 to -56 in steps of 6, so the text moves
            // left by 6 pixels each frame.
            scroller.set_position(-200 + 6 * frame);
            segment.setup_frame(renderer);
            // setup_frame and finish_frame are paired for every frame, and renderer.end() follows
            // only after all 25.
            segment.finish_frame();
        }
        renderer.end();
        // With 25 frames, frames % 2 selects target 1.
        const Picture image = read_picture(scroller.get_target(frames % 2));
        image.write(std::string(name) + "_trail");

        // This is 200 - 6 * 24 = 56, the negative of the last position.
        const unsigned text_left = 200 - 6 * (frames - 1);
        // The blank span ends two pixels past the text's right end.
        const unsigned span_right = text_left + unsigned(scroller.get_text_length()) + 2;
        const auto mean_luma = [&](unsigned from, unsigned to) {
            float sum = 0;
            for (unsigned y = 0; y < strip_height; ++y)
                for (unsigned x = from; x < to; ++x)
                    sum += image.at(x, y).luma();
            // The columns must satisfy from < to <= 350. span_right + 121 stays in range only
            // while the text is at most 171 pixels long.
            return sum / float(strip_height * (to - from));
        };
        // near is the 30 columns just right of the span, and far is 30 columns starting 90 further
        // on.
        const float near = mean_luma(span_right + 1, span_right + 31);
        const float far = mean_luma(span_right + 91, span_right + 121);
        EXPECT_GT(near, 12.0f);
        EXPECT_LT(far, near);
        // The columns are 0 to 52, which stops three short of where the text starts.
        EXPECT_LT(mean_luma(0, text_left - 3), 8.0f);
    }
}

} // namespace
} // namespace Orv::GL
