// The city's data set as the engine loads it: the 18 tiles in the frames
// the city generator places them in, drawn by programs that read
// "instance_transform" in every pass; the 29 neon letters inside their
// advances and in front of a sign's backing box, glowing without lights;
// the backing box's technique reading positions only; the pipeline, its
// moon and the city post's interface; the neon texts over real plots.
#include "demo/city.h"
#include "demo/city_layout.h"
#include "demo/city_stage.h"
#include "demoscene/screen_effects.h"

#include "gl_harness.h"
#include "lens_and_film.h"

#include "datafile/directory_source.h"
#include "datafile/load.h"
#include "fs/path.h"
#include "gl/programs/program.h"
#include "gl/render/light.h"
#include "gl/render/lighting.h"
#include "gl/render/pipeline_template.h"
#include "gl/render/render_pass.h"
#include "gl/render/technique.h"
#include "gl/scene/object_instance.h"
#include "gl/resources.h"
#include "gl/scene/mesh.h"
#include "gl/scene/object.h"
#include "gl/vertex_array.h"
#include "gl/vertex_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Orv::GL;
using Vector3 = Matrix::Vector3;

using CityContent = Orv::Testing::GLTest;

struct Data {
    Orv::DataFile::DirectorySource directory;
    Resources resources;

    Data()
    {
        // As the launcher, before "city.pipe" is read.
        Orv::DemoScene::register_screen_effects();
        directory.add_directory(Orv::FS::Path(ORV_SOURCE_DIR "/data"), false);
        resources.add_source(directory);
    }
};

struct Extent {
    Vector3 low{1e9f, 1e9f, 1e9f};
    Vector3 high{-1e9f, -1e9f, -1e9f};
    // The lowest x of any normal.
    float lowest_normal_x = 1e9f;
};

Extent extent_of(const Mesh &mesh)
{
    const VertexArray &vertices = mesh.get_vertices();
    const VertexFormat &format = vertices.get_format();
    const int position = format.offset(VERTEX3);
    const int normal = format.offset(NORMAL3);
    EXPECT_GE(position, 0);
    Extent e;
    const unsigned stride = vertices.get_stride();
    for (unsigned i = 0; i + stride <= vertices.size(); i += stride) {
        const float *v = vertices.get_data() + i;
        for (unsigned k = 0; k < 3; ++k) {
            e.low[k] = std::min(e.low[k], v[position + k]);
            e.high[k] = std::max(e.high[k], v[position + k]);
        }
        if (normal >= 0)
            e.lowest_normal_x = std::min(e.lowest_normal_x, v[normal]);
    }
    return e;
}

// Every pass of the technique, with its tag's name where it is one of
// the two the city draws.
std::vector<std::pair<std::string, const Program *>> programs_of(const Technique &technique)
{
    std::vector<std::pair<std::string, const Program *>> programs;
    for (const auto &[tag, pass]: technique.get_passes())
        programs.emplace_back(tag == Tag("") ? "main" : tag == Tag("shadow") ? "shadow" : std::to_string(tag.id),
                              pass.get_shader_program());
    return programs;
}

TEST_F(CityContent, TilesInTheirFrames)
{
    Data data;
    // Low and high corners of the streets' and the street light's extents.
    struct Frame {
        Vector3 low, high;
    };
    const Frame street{Vector3(-10, -20, 0), Vector3(10, 20, 0.15f)};
    const Frame junction{Vector3(-10, -10, 0), Vector3(10, 10, 0.15f)};
    const Frame frames[CityLayout::N_TILES] = {
        street,
        {Vector3(-10, -50, 0), Vector3(10, 50, 0.15f)},
        junction,
        junction,
        {Vector3(-1.45f, -0.22f, 0), Vector3(0.2f, 0.22f, 5.45f)},
    };
    for (unsigned tile = 0; tile < CityLayout::N_TILES; ++tile) {
        const char *name = CityLayout::TILE_OBJECTS[tile];
        SCOPED_TRACE(name);
        const Object *object = data.resources.get<Object>(name);
        ASSERT_NE(object->get_mesh(0), nullptr);
        ASSERT_NE(object->get_technique(0), nullptr);
        const Mesh &mesh = *object->get_mesh(0);
        EXPECT_LE(mesh.get_n_vertices(), 256U);
        EXPECT_GT(mesh.get_n_vertices(), 3U);
        const Extent e = extent_of(mesh);
        if (tile <= 4) {
            for (unsigned k = 0; k < 3; ++k) {
                EXPECT_NEAR(e.low[k], frames[tile].low[k], 1e-4f) << k;
                EXPECT_NEAR(e.high[k], frames[tile].high[k], 1e-4f) << k;
            }
        } else if (tile <= 12) {
            // Wall panels: the plane x = 0 facing +x, 10 wide and 4 high,
            // nothing behind it or facing into the building.
            EXPECT_EQ(e.low.x, 0);
            EXPECT_LE(e.high.x, 2);
            EXPECT_EQ(e.low.y, -5);
            EXPECT_EQ(e.high.y, 5);
            EXPECT_EQ(e.low.z, 0);
            EXPECT_EQ(e.high.z, 4);
            EXPECT_GE(e.lowest_normal_x, 0);
        } else if (tile == 13) {
            // The roof edge: behind the wall's plane, along the panel.
            EXPECT_LE(e.high.x, 0.05f);
            EXPECT_GE(e.low.x, -1);
            EXPECT_EQ(e.low.y, -5);
            EXPECT_EQ(e.high.y, 5);
            EXPECT_EQ(e.low.z, 0);
            EXPECT_LE(e.high.z, 1.5f);
        } else {
            // Roof pieces: 20 x 20 from their storey up.
            EXPECT_EQ(e.low.x, -10);
            EXPECT_EQ(e.high.x, 10);
            EXPECT_EQ(e.low.y, -10);
            EXPECT_EQ(e.high.y, 10);
            EXPECT_EQ(e.low.z, 0);
            EXPECT_LE(e.high.z, 15);
        }

        // Placed by "instance_transform" at 12 in every pass, the shadow
        // pass among them.
        const Technique &technique = *object->get_technique(0);
        EXPECT_TRUE(technique.has_pass(Tag("")));
        EXPECT_TRUE(technique.has_pass(Tag("shadow")));
        for (const auto &[tag, program]: programs_of(technique)) {
            ASSERT_NE(program, nullptr) << tag;
            EXPECT_EQ(program->get_attribute_location("instance_transform"), 12) << tag;
        }
    }
    // One technique for all.
    const Technique *shared = data.resources.get<Object>(CityLayout::TILE_OBJECTS[0])->get_technique(0);
    for (const char *name: CityLayout::TILE_OBJECTS)
        EXPECT_EQ(data.resources.get<Object>(name)->get_technique(0), shared) << name;
}

TEST_F(CityContent, LettersFitTheirAdvancesAndGlow)
{
    Data data;
    unsigned letters = 0;
    for (unsigned row = 1; row < CityLayout::N_GLYPHS; ++row) {
        const CityLayout::Glyph &glyph = CityLayout::GLYPHS[row];
        SCOPED_TRACE(glyph.object);
        const Object *object = data.resources.get<Object>(glyph.object);
        ASSERT_NE(object->get_mesh(0), nullptr);
        const Extent e = extent_of(*object->get_mesh(0));
        EXPECT_GE(e.low.x, -glyph.advance / 2);
        EXPECT_LE(e.high.x, glyph.advance / 2);
        EXPECT_GE(e.low.y, -0.7f);
        EXPECT_LE(e.high.y, 0.7f);
        // In front of the backing box (z -0.1 to 0), and thin.
        EXPECT_GE(e.low.z, 0);
        EXPECT_LE(e.high.z, 0.3f);
        if (glyph.character >= 'A' && glyph.character <= 'Z') {
            ++letters;
            EXPECT_GE(e.high.y - e.low.y, 0.8f);
            // Centred in its advance, within a tenth of a unit.
            EXPECT_NEAR(e.low.x + e.high.x, 0, 0.2f);
        }

        // Glowing: no lights or materials read, and single instances,
        // placed by their own matrix.
        const Technique *technique = object->get_technique(0);
        ASSERT_NE(technique, nullptr);
        EXPECT_TRUE(technique->has_pass(Tag("")));
        for (const auto &[tag, program]: programs_of(*technique)) {
            ASSERT_NE(program, nullptr) << tag;
            EXPECT_EQ(program->get_attribute_location("instance_transform"), -1) << tag;
            for (const auto &[uniform, info]: program->get_uniforms()) {
                EXPECT_EQ(uniform.find("light_sources"), std::string::npos) << tag << " " << uniform;
                EXPECT_EQ(uniform.find("material"), std::string::npos) << tag << " " << uniform;
            }
        }
    }
    EXPECT_EQ(letters, 26U);
}

TEST_F(CityContent, SignBoxesNeedPositionsOnly)
{
    Data data;
    const Technique *technique = data.resources.get<Technique>("neon_sign_bg.tech");
    EXPECT_TRUE(technique->has_pass(Tag("")));
    for (const auto &[tag, program]: programs_of(*technique)) {
        ASSERT_NE(program, nullptr) << tag;
        EXPECT_EQ(program->get_attribute_location("vertex"), 0) << tag;
        for (const char *input: {"normal", "texcoord", "color", "instance_transform"})
            EXPECT_EQ(program->get_attribute_location(input), -1) << tag << " " << input;
    }
}

// The pipeline draws the city in one pass, lit by "city.lightn", and runs
// the city post first and the lens and film last, with at most four
// samples.
TEST_F(CityContent, PipelineLightingAndPost)
{
    Data data;
    const PipelineTemplate &pipe = *data.resources.get<PipelineTemplate>("city.pipe");
    ASSERT_EQ(pipe.get_passes().size(), 1U);
    EXPECT_EQ(pipe.get_passes()[0].tag, "");
    EXPECT_EQ(pipe.get_passes()[0].renderable, "scene");
    EXPECT_TRUE(pipe.get_passes()[0].lighting);
    EXPECT_TRUE(pipe.get_passes()[0].depth_test);
    // The moon's share of each colour rides in alpha to the post.
    EXPECT_TRUE(pipe.get_alpha());
    EXPECT_LE(pipe.get_max_multisample(), 4U);
    ASSERT_FALSE(pipe.get_postprocessors().empty());
    EXPECT_EQ(pipe.get_postprocessors()[0].slot_name, "citypost");
    EXPECT_EQ(pipe.get_postprocessors()[0].postproc_template, nullptr);
    // Then bloom, and the lens and film last.
    EXPECT_EQ(pipe.get_postprocessors().size(), 4U);
    Orv::Testing::expect_lens_and_film(pipe);

    // Light 0 is the moon: directional, and low.
    const Lighting &lighting = *data.resources.get<Lighting>("city.lightn");
    EXPECT_EQ(pipe.get_passes()[0].lighting.get(), &lighting);
    const Light *moon = lighting.get_attached_light(0);
    ASSERT_NE(moon, nullptr);
    const Light::Position &p = moon->get_position();
    EXPECT_EQ(p[3], 0);
    const float elevation = std::asin(p[2] / std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
    EXPECT_GT(elevation, 0.1f);
    EXPECT_LT(elevation, 0.6f);

    // The post compares depths in the shadow map and reads what the stage
    // gives it.
    const Program &post = *data.resources.get<Program>("citypost.glsl");
    EXPECT_EQ(post.get_uniform_info("shadow").type, GLenum(GL_SAMPLER_2D_SHADOW));
    EXPECT_EQ(post.get_uniform_info("depth").type, GLenum(GL_SAMPLER_2D));
    EXPECT_EQ(post.get_uniform_info("source").type, GLenum(GL_SAMPLER_2D));
    for (const char *name: {"inverse_projection", "world_eye_matrix", "shadow_matrix", "base_point"})
        EXPECT_NO_THROW(post.get_uniform_info(name)) << name;
    EXPECT_EQ(post.get_uniform_info("shadow_offset").array_size, 9);
    EXPECT_EQ(post.get_uniform_info("streetlights").array_size, 8);
}

// The neon texts use only bytes with glyphs (A-Z, space and ". : /") and
// stand over real plots: every sign on the edge of a building below its
// roof, every letter above the ground.
TEST_F(CityContent, TextsUseTheGlyphsOverRealPlots)
{
    Data data;
    std::ifstream in(ORV_SOURCE_DIR "/data/city_text.txt");
    ASSERT_TRUE(in);
    unsigned wall_texts = 0, roof_texts = 0, letters = 0;
    std::string others;
    for (std::string line; std::getline(in, line);) {
        const std::size_t open = line.find('"');
        if (line.starts_with("//") || open == std::string::npos)
            continue;
        const std::size_t close = line.find('"', open + 1);
        ASSERT_NE(close, std::string::npos) << line;
        for (const char c: line.substr(open + 1, close - open - 1)) {
            if ((c >= 'A' && c <= 'Z') || c == '.' || c == ':' || c == '/')
                ++letters;
            else if (c != ' ')
                others += c;
        }
        wall_texts += line.starts_with("wall_text");
        roof_texts += line.starts_with("roof_text");
    }
    EXPECT_EQ(others, "");
    EXPECT_GE(wall_texts, 2U);
    EXPECT_GE(roof_texts, 1U);

    City city(data.resources, 170, 70, 16, 16);
    CityStage::Text text{city};
    Orv::DataFile::load(text, data.resources, "city_text.txt");
    ASSERT_EQ(city.get_n_signs(), wall_texts);
    EXPECT_EQ(city.get_neon_instances().size(), letters);
    for (unsigned i = 0; i < city.get_n_signs(); ++i) {
        const Matrix &m = city.get_sign(i).get_matrix();
        const float size = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
        // Blade signs start their box 0.7 letters out from the wall.
        const float reach = 0.75f * size + 0.2f;
        bool on_edge = false;
        for (const City::Plot &p: city.get_plots()) {
            const float off = std::max(std::fabs(m[12] - p.x) - p.width / 2, std::fabs(m[13] - p.y) - p.depth / 2);
            on_edge = on_edge || (std::fabs(off) <= reach && m[14] > 0 && m[14] < 4 * float(p.floors));
        }
        EXPECT_TRUE(on_edge) << "sign " << i << " at " << m[12] << " " << m[13] << " " << m[14];
    }
    for (const auto &letter: city.get_neon_instances())
        EXPECT_GT(letter->get_matrix()[14], 1) << letter->get_matrix()[12] << " " << letter->get_matrix()[13];
}

} // namespace
