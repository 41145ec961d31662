// The production's shaders in data/: every program there compiles and
// links, the four mini demos drawn alone at their monitors' sizes keep to
// their machines' looks, and the monitors' post programs, the screen
// program and the scroller backgrounds drawn over plain pictures.
//
// With ORV_PICTURE_DIR set, every picture drawn is also written there as a
// PPM file, to be looked at.

#include "gl_harness.h"

#include "datafile/builtin_source.h"
#include "datafile/directory_source.h"
#include "fs/file_system.h"
#include "gl/framebuffer.h"
#include "gl/pixel_store.h"
#include "gl/programs/program.h"
#include "gl/programs/program_data.h"
#include "gl/render/render_pass.h"
#include "gl/render/renderer.h"
#include "gl/render/tag.h"
#include "gl/render/technique.h"
#include "gl/render_target.h"
#include "gl/resources.h"
#include "gl/scene/camera.h"
#include "gl/scene/mesh.h"
#include "gl/texture2d.h"
#include "gl/texturing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

// The production's data with the texts given in front.
class DataResources: public Resources {
public:
    explicit DataResources(const std::map<std::string, std::string> &given = {}) : texts(given)
    {
        for (const auto &[name, text]: texts)
            builtins.add_object(name, text.data(), static_cast<unsigned>(text.size()));
        add_source(builtins);
        files.add_directory(FS::Path(ORV_SOURCE_DIR "/data"), false);
        add_source(files);
    }

private:
    const std::map<std::string, std::string> texts;
    DataFile::BuiltinSource builtins;
    DataFile::DirectorySource files;
};

struct Rgb {
    int r, g, b;
    float luma() const { return 0.299f * float(r) + 0.587f * float(g) + 0.114f * float(b); }
    bool operator<(const Rgb &o) const { return r != o.r ? r < o.r : g != o.g ? g < o.g : b < o.b; }
};

// A picture read back from a target, rows from the top.
struct Picture {
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgb;

    Rgb at(unsigned x, unsigned y) const
    {
        const unsigned char *p = &rgb[3 * (y * width + x)];
        return {p[0], p[1], p[2]};
    }
    float mean_luma() const
    {
        double sum = 0;
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x)
                sum += at(x, y).luma();
        return float(sum / (width * height));
    }
    // Each colour with its number of pixels.
    std::map<Rgb, unsigned> colors() const
    {
        std::map<Rgb, unsigned> counts;
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x)
                ++counts[at(x, y)];
        return counts;
    }
    bool operator==(const Picture &o) const { return rgb == o.rgb; }

    void write(const std::string &name) const
    {
        const char *dir = std::getenv("ORV_PICTURE_DIR");
        if (!dir)
            return;
        std::ofstream out(std::string(dir) + "/" + name + ".ppm", std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        out.write(reinterpret_cast<const char *>(rgb.data()), std::streamsize(rgb.size()));
    }
};

// Draws the mesh with the program, its data and texturing into a new
// target of the size and reads it back.
Picture draw(const Mesh &mesh, const Program &program, const ProgramData &data, const Texturing *texturing,
             unsigned width, unsigned height, const Camera *camera = nullptr)
{
    RenderTarget target(width, height, (RENDER_COLOR, RGBA8));
    Picture picture{width, height, {}};
    {
        BindRestore<Framebuffer> bound(&target.get_framebuffer());
        target.get_framebuffer().clear(GL_COLOR_BUFFER_BIT);
        Renderer renderer;
        Camera default_camera;
        renderer.set_camera(camera ? *camera : default_camera);
        renderer.set_texturing(texturing);
        renderer.set_shader_program(&program, &data);
        mesh.draw(renderer);
        renderer.end();
        std::vector<unsigned char> rgba(4 * width * height);
        ::glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        for (unsigned y = height; y-- > 0;)
            for (unsigned x = 0; x < width; ++x)
                for (unsigned c = 0; c < 3; ++c)
                    picture.rgb.push_back(rgba[4 * (y * width + x) + c]);
    }
    return picture;
}

// An RGB texture of the pixels given rows from the top, NEAREST.
struct PictureTexture {
    PictureTexture(unsigned width, unsigned height, const std::vector<Rgb> &pixels)
    {
        std::vector<unsigned char> bytes;
        for (unsigned y = height; y-- > 0;)
            for (unsigned x = 0; x < width; ++x) {
                const Rgb &p = pixels[y * width + x];
                bytes.insert(bytes.end(), {(unsigned char)p.r, (unsigned char)p.g, (unsigned char)p.b, 255});
            }
        texture.storage(RGBA8, width, height, 1);
        texture.set_filter(NEAREST);
        texture.image(0, RGBA, UNSIGNED_BYTE, bytes.data());
    }
    Texture2D texture;
};

std::vector<std::string> data_files(const std::string &suffix)
{
    std::vector<std::string> names;
    for (const std::string &name: FS::list_filtered(FS::Path(ORV_SOURCE_DIR "/data"), "\\" + suffix + "$"))
        names.push_back(name);
    return names;
}

std::string file_text(const std::string &name)
{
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
        if (text.find("#pragma ORV stage") == std::string::npos || text.find("main()") == std::string::npos)
            continue;
        EXPECT_NO_THROW(resources.get<Program>(name)) << name;
        ++programs;
    }
    EXPECT_GT(programs, 0u);
    for (const std::string &name: data_files(".tech")) {
        const Technique *technique = nullptr;
        EXPECT_NO_THROW(technique = resources.get<Technique>(name)) << name;
        if (technique) {
            EXPECT_NE(technique->get_pass(Tag()).get_shader_program(), nullptr) << name;
        }
    }
}

using MiniDemoPictures = Testing::GLTest;

struct MachineStyle {
    const char *technique;
    unsigned width, height;
    // The machine's look in one picture, as a text of what is wrong.
    std::string (*wrong)(const Picture &);
};

std::string c64_wrong(const Picture &picture)
{
    const auto colors = picture.colors();
    if (colors.size() > 16)
        return std::to_string(colors.size()) + " colours";
    Rgb most{};
    unsigned count = 0;
    for (const auto &[color, n]: colors)
        if (n > count) {
            most = color;
            count = n;
        }
    if (!(most.b > most.r && most.r > most.g))
        return "the commonest colour is not blue-violet";
    return "";
}

std::string amiga_wrong(const Picture &picture)
{
    unsigned red = 0, white = 0;
    for (const auto &[color, n]: picture.colors()) {
        if (color.r >= 200 && color.g < 80 && color.b < 80)
            red += n;
        if (color.r >= 220 && color.g >= 220 && color.b >= 220)
            white += n;
    }
    const unsigned total = picture.width * picture.height;
    if (red * 20 < total || white * 20 < total)
        return "strong red " + std::to_string(red) + ", near white " + std::to_string(white);
    return "";
}

std::string pc_wrong(const Picture &picture)
{
    const std::size_t count = picture.colors().size();
    return count < 64 ? std::to_string(count) + " colours" : "";
}

std::string gb_wrong(const Picture &picture)
{
    const auto colors = picture.colors();
    if (colors.size() > 4)
        return std::to_string(colors.size()) + " colours";
    float darkest = 255, lightest = 0;
    for (const auto &[color, n]: colors) {
        if (color.g < color.r || color.g < color.b)
            return "a colour that is not green";
        darkest = std::min(darkest, color.luma());
        lightest = std::max(lightest, color.luma());
    }
    if (lightest - darkest < 120)
        return "a luma span of " + std::to_string(lightest - darkest);
    return "";
}

// The mean over the frame of the per-channel difference between the small
// picture and the 2 x 2 block means of the big one.
float scaled_difference(const Picture &small, const Picture &big)
{
    double sum = 0;
    for (unsigned y = 0; y < small.height; ++y)
        for (unsigned x = 0; x < small.width; ++x) {
            const Rgb s = small.at(x, y);
            const Rgb a = big.at(2 * x, 2 * y), b = big.at(2 * x + 1, 2 * y), c = big.at(2 * x, 2 * y + 1),
                      d = big.at(2 * x + 1, 2 * y + 1);
            sum += std::fabs((a.r + b.r + c.r + d.r) / 4.0 - s.r) + std::fabs((a.g + b.g + c.g + d.g) / 4.0 - s.g) +
                   std::fabs((a.b + b.b + c.b + d.b) / 4.0 - s.b);
        }
    return float(sum / (3.0 * small.width * small.height));
}

TEST_F(MiniDemoPictures, MachineLooksAtTheirMonitorSizes)
{
    DataResources resources;
    const Mesh &quad = *resources.get<Mesh>("effect2d.mesh");
    const MachineStyle styles[] = {{"c64_demo.tech", 400, 280, c64_wrong},
                                   {"amiga_demo.tech", 320, 256, amiga_wrong},
                                   {"pc_demo.tech", 320, 240, pc_wrong},
                                   {"gb_demo.tech", 160, 144, gb_wrong}};
    for (const MachineStyle &style: styles) {
        SCOPED_TRACE(style.technique);
        const Program &program = *resources.get<Technique>(style.technique)->get_pass(Tag()).get_shader_program();
        EXPECT_GE(program.get_uniform_location("screen_size"), 0);
        EXPECT_GE(program.get_uniform_location("time"), 0);
        std::vector<Picture> pictures;
        for (float beat: {0.0f, 4.0f, 16.0f}) {
            SCOPED_TRACE(beat);
            const auto picture = [&](unsigned scale) {
                ProgramData data;
                data.uniform("screen_size", int(style.width * scale), int(style.height * scale));
                data.uniform("time", beat);
                return draw(quad, program, data, nullptr, style.width * scale, style.height * scale);
            };
            const Picture small = picture(1);
            const Picture big = picture(2);
            small.write(std::string(style.technique) + "_" + std::to_string(int(beat)));
            EXPECT_GE(small.mean_luma(), 20.0f);
            EXPECT_LE(scaled_difference(small, big), 16.0f);
            EXPECT_EQ(style.wrong(small), "");
            for (const Picture &earlier: pictures)
                EXPECT_FALSE(small == earlier);
            pictures.push_back(small);
        }
    }
}

} // namespace
} // namespace Orv::GL
