// The city over the production's data set: its instance arrays, texts and
// signs as the layout places them, the draws they make and the depth they
// leave when drawn from above and from the side.
#include "demo/city.h"

#include "gl_harness.h"
#include "support/missing_item.h"
#include "support/thrown.h"

#include "core/exceptions.h"
#include "datafile/directory_source.h"
#include "fs/path.h"
#include "gl/extensions/arb_draw_instanced.h"
#include "gl/extensions/ext_draw_range_elements.h"
#include "gl/framebuffer.h"
#include "gl/render/depth_test.h"
#include "gl/render/renderer.h"
#include "gl/render/technique.h"
#include "gl/render_target.h"
#include "gl/resources.h"
#include "gl/scene/camera.h"
#include "gl/scene/instance_array.h"
#include "gl/scene/mesh.h"
#include "gl/scene/object.h"
#include "gl/scene/object_instance.h"
#include "gl/vertex_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace {

using namespace Orv::GL;
using Orv::Testing::missing_item_text;
using Orv::Testing::thrown_text;
using Vector3 = Matrix::Vector3;

using CityScene = Orv::Testing::GLTest;

// Instances per tile, indexed like CityLayout::TILE_OBJECTS. The 18 counts sum to 68126, the total
// checked below, and the instanced-draw test compares them, sorted, with each draw's instance
// count.
const unsigned stage_sizes[CityLayout::N_TILES] = {207,   46,    108,   36,  1196, 10177, 10104, 10061, 10201,
                                                   10401, 10264, 425,   387, 3092, 600,   400,   216,   205};

const char *const data_dir = ORV_SOURCE_DIR "/data";

// The production's data folder, but for the names hidden.
class DataFolder: public Orv::DataFile::DirectorySource {
public:
    // The hidden names are fixed at construction; Data passes its list through.
    explicit DataFolder(std::vector<std::string> hidden = {}): hidden(std::move(hidden))
    {
        add_directory(Orv::FS::Path(data_dir), false);
    }

    bool is_loadable(const Orv::DataFile::CollectionItemTypeBase &type, const std::string &name) const override
    {
        return !is_hidden(name) && DirectorySource::is_loadable(type, name);
    }
    void load(Orv::DataFile::Collection &collection, const Orv::DataFile::CollectionItemTypeBase &type,
              const std::string &name) override
    {
        if (!is_hidden(name))
            DirectorySource::load(collection, type, name);
    }
    Orv::IO::Seekable *open(const std::string &name) override
    {
        return is_hidden(name) ? nullptr : DirectorySource::open(name);
    }

private:
    // A linear search; the lists here hold at most one name.
    bool is_hidden(const std::string &name) const
    {
        return std::find(hidden.begin(), hidden.end(), name) != hidden.end();
    }

    std::vector<std::string> hidden;
};

struct Data {
    // Only the folder is added, so these tests read the production's files and nothing from
    // memory.
    explicit Data(std::vector<std::string> hidden = {}): folder(std::move(hidden)) { resources.add_source(folder); }

    DataFolder folder;
    Resources resources;
};

// The matrices are column-major (element 4 * column + row), so 12, 13 and 14 hold the
// translation's x, y and z.
Vector3 translation_of(const Matrix &m)
{
    return Vector3(m[12], m[13], m[14]);
}

bool same(const Matrix &a, const Matrix &b)
{
    for (unsigned i = 0; i < 16; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

TEST_F(CityScene, ArraysHoldTheLayoutsTiles)
{
    Data data;
    const City city(data.resources, 170, 70, 16, 16);
    unsigned total = 0;
    for (unsigned tile = 0; tile < CityLayout::N_TILES; ++tile) {
        const InstanceArray &array = city.get_tile_array(tile);
        EXPECT_EQ(array.size(), stage_sizes[tile]) << CityLayout::TILE_OBJECTS[tile];
        total += array.size();
        // The array's first instance uses the very Object the resources hold under the tile's
        // name.
        EXPECT_EQ(&array.get_instance(0).get_object(),
                  data.resources.get<Object>(CityLayout::TILE_OBJECTS[tile]));
    }
    EXPECT_EQ(total, 68126U);
    // N_TILES is one past the last tile, and get_tile_array rejects it.
    EXPECT_THROW(city.get_tile_array(CityLayout::N_TILES), std::out_of_range);
    EXPECT_TRUE(city.get_neon_instances().empty());
    EXPECT_EQ(city.get_n_signs(), 0U);

    // Every instance where the layout puts it, in the layout's order, and
    // its row of instance data holding the first three rows of its matrix.
    unsigned next[CityLayout::N_TILES] = {};
    unsigned wrong = 0, wrong_rows = 0;
    city.get_layout().place_tiles([&](unsigned tile, const Matrix &m) {
        const InstanceArray &array = city.get_tile_array(tile);
        const unsigned i = next[tile]++;
        if (!same(array.get_instance(i).get_matrix(), m))
            ++wrong;
        // Each instance has 12 floats: rows 0 to 2 of its matrix, 4 floats each. Comparing row[4 *
        // r + c] with m[4 * c + r] reads the column-major matrix by rows; for r 0 and c 3 it
        // compares row[3] with m[12], the x translation.
        const float *row = array.get_instance_data()->get_data() + 12 * i;
        for (unsigned r = 0; r < 3; ++r)
            for (unsigned c = 0; c < 4; ++c)
                wrong_rows += row[4 * r + c] != m[4 * c + r];
    });
    EXPECT_EQ(wrong, 0U);
    EXPECT_EQ(wrong_rows, 0U);
    EXPECT_EQ(translation_of(city.get_tile_array(1).get_instance(0).get_matrix()), Vector3(260, 100, 0));
    // A height of 108 is 4 per floor at 27 floors, the roof rule FromAboveEveryPieceIsInPlace
    // applies to plots.
    EXPECT_EQ(translation_of(city.get_tile_array(15).get_instance(0).get_matrix()), Vector3(160, 60, 108));

    // The layout's queries, through the city.
    EXPECT_EQ(city.get_plots().size(), 110U);
    EXPECT_EQ(city.get_nodes().size(), 397U);
    EXPECT_TRUE(city.is_street(City::Cell(3, 1)));
    EXPECT_EQ(city.generate_route(30, 101), city.get_layout().generate_route(30, 101));
    // Two separate flythroughs are created, so their durations are compared rather than their
    // addresses.
    EXPECT_EQ(city.create_flythrough(30, 101)->get_duration(), city.get_layout().create_flythrough(30, 101)->get_duration());
}

TEST_F(CityScene, NeonTextsAndSigns)
{
    Data data;
    City city(data.resources, 170, 70, 16, 16);
    const Object *a = data.resources.get<Object>("Neon A.object");
    const Object *b = data.resources.get<Object>("Neon B.object");

    // "AB" gives A and B. In "aB" the lowercase letter gives no instance, and the escaped bytes
    // give none at all, so there are four instances in all.
    city.add_roof_text(200, 100, 0, 2, "AB");
    city.add_roof_text(200, 100, 0, 2, "aB");
    // 260, 100 is where tile 1's first instance stands at z 0, so this letter sits at ground
    // level, not on a roof.
    city.add_roof_text(260, 100, 0, 2, "A");
    city.add_roof_text(200, 100, 0, 2, "\xC3\x89");
    const struct {
        const Object *object;
        Vector3 at;
    } letters[] = {
        {a, {201, 100, 108}},
        {b, {202.8f, 100, 108}},
        {b, {200.8f, 100, 108}},
        {a, {261, 100, 0}},
    };
    const auto &neon = city.get_neon_instances();
    ASSERT_EQ(neon.size(), 4U);
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(&neon[i]->get_object(), letters[i].object) << i;
        const Vector3 at = translation_of(neon[i]->get_matrix());
        EXPECT_NEAR(at.x, letters[i].at.x, 1e-4f) << i;
        EXPECT_NEAR(at.y, letters[i].at.y, 1e-4f) << i;
        // The heights are compared exactly, since they come out as 108 and 0 with no rounding.
        EXPECT_EQ(at.z, letters[i].at.z) << i;
    }

    // On the wall y = 50 of the first plot, facing the point.
    city.add_wall_text(200, 40, 20, 0, 1, "A");
    ASSERT_EQ(neon.size(), 5U);
    const Vector3 centre = translation_of(neon[4]->get_matrix());
    EXPECT_NEAR(centre.x, 200, 1e-4f);
    EXPECT_NEAR(centre.y, 49.9f, 1e-4f);
    EXPECT_NEAR(centre.z, 20.5f, 1e-4f);
    ASSERT_EQ(city.get_n_signs(), 1U);
    EXPECT_TRUE(same(city.get_sign(0).get_matrix(), city.get_layout().wall_sign_matrix(200, 40, 20, 0, 1, 1)));
    EXPECT_EQ(city.get_sign(0).get_object().get_technique(0), data.resources.get<Technique>("neon_sign_bg.tech"));

    // A sign of no letters: a box 0.1 long and nothing else.
    city.add_wall_text(300, 40, 20, 3, 1, "abc");
    EXPECT_EQ(neon.size(), 5U);
    ASSERT_EQ(city.get_n_signs(), 2U);
    struct Extent {
        // Starts beyond any vertex, so the first vertex sets both corners.
        Vector3 low{1e9f, 1e9f, 1e9f};
        Vector3 high{-1e9f, -1e9f, -1e9f};
    };
    auto extent_of = [](const ObjectInstance &sign) {
        const VertexArray &vertices = sign.get_object().get_mesh(0)->get_vertices();
        // Three floats per vertex, positions only, so the loop steps by 3 and stops before a
        // partial vertex.
        EXPECT_EQ(vertices.get_stride(), 3U);
        Extent e;
        for (unsigned i = 0; i + 2 < vertices.size(); i += 3) {
            const float *v = vertices.get_data() + i;
            for (unsigned k = 0; k < 3; ++k) {
                e.low[k] = std::min(e.low[k], v[k]);
                e.high[k] = std::max(e.high[k], v[k]);
            }
        }
        return e;
    };
    const struct {
        unsigned sign;
        Vector3 low, high;
    } boxes[] = {
        {0, {-0.05f, -0.7f, -0.1f}, {1.05f, 0.7f, 0}},
        {1, {-0.05f, -0.7f, -0.1f}, {0.05f, 0.7f, 0}},
    };
    for (const auto &box: boxes) {
        const Extent e = extent_of(city.get_sign(box.sign));
        for (unsigned k = 0; k < 3; ++k) {
            EXPECT_NEAR(e.low[k], box.low[k], 1e-6f) << box.sign << " " << k;
            EXPECT_NEAR(e.high[k], box.high[k], 1e-6f) << box.sign << " " << k;
        }
    }
    // There are two signs, so index 2 throws.
    EXPECT_THROW(city.get_sign(2), std::out_of_range);
}

TEST_F(CityScene, MissingItemsStopConstruction)
{
    for (const char *name: {"Short street.object", "Roof with penthouse.object", "Neon A.object",
                            "Neon slash.object", "neon_sign_bg.tech"}) {
        // Each name is hidden alone; construction must then fail with a key_error naming that item
        // in the data folder.
        Data data({name});
        EXPECT_EQ(thrown_text<Orv::key_error>([&] { City city(data.resources, 170, 70, 4, 4); }),
                  missing_item_text({data_dir}, name));
    }
}

TEST_F(CityScene, EachArrayIsOneInstancedDraw)
{
    Data data;
    City city(data.resources, 170, 70, 16, 16);
    city.add_roof_text(200, 100, 0, 2, "AB");
    city.add_wall_text(200, 40, 20, 0, 1, "A");
    RenderTarget target(64, 64, (RENDER_COLOR, RENDER_DEPTH));
    target.get_framebuffer().bind();
    Camera camera;
    // An orthographic view 960 wide, centred at 620, 520, takes in the whole city, so every tile
    // array is drawn.
    camera.set_orthographic(960, 960);
    camera.set_position(Vector3(620, 520, 500));
    camera.set_depth_clip(1, 1000);

    for (const char *tag: {"", "shadow"}) {
        SCOPED_TRACE(tag);
        Orv::Testing::CallLog log;
        ORV_GL_WATCH(log, glDrawElementsInstanced);
        ORV_GL_WATCH(log, glDrawRangeElements);
        Renderer renderer(&camera);
        city.setup_frame(renderer);
        renderer.render(city, Tag(tag));
        renderer.end();
        // finish_frame pairs with setup_frame and follows the end of the renderer.
        city.finish_frame();
        std::vector<long long> counts;
        for (const Orv::Testing::Call &call: log.calls())
            if (call.name == "glDrawElementsInstanced")
                counts.push_back(call.args.at(4).integer);
        std::sort(counts.begin(), counts.end());
        std::vector<long long> expected(stage_sizes, stage_sizes + CityLayout::N_TILES);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(counts, expected);
        // The three letters and the sign each by itself; letters have no
        // shadow pass.
        EXPECT_EQ(log.count("glDrawElements") + log.count("glDrawRangeElements"), *tag ? 1 : 4) << log.text();
    }
    // The target was bound directly, not through BindRestore, so it is unbound by hand.
    Framebuffer::unbind();
}

// Depth pictures: a target read back as the height (or distance) of what
// was drawn, through an orthographic camera.
struct DepthPicture {
    DepthPicture(unsigned size, const Vector3 &position, float extent, const Vector3 &look, const Vector3 &up)
        : size(size), target(size, size, (RENDER_COLOR, RENDER_DEPTH))
    {
        camera.set_orthographic(extent, extent);
        camera.set_position(position);
        camera.set_look_direction(look);
        camera.set_up_direction(up);
        // The clip of 1 to 1000 is what distance() undoes.
        camera.set_depth_clip(1, 1000);
    }

    void draw(City &city, const Tag &tag)
    {
        target.get_framebuffer().bind();
        glViewport(0, 0, GLsizei(size), GLsizei(size));
        // Cleared to 1, so a pixel that no draw touches keeps depth 1 and reads as nothing.
        glClearDepth(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DepthTest::lequal().bind();
        Renderer renderer(&camera);
        city.setup_frame(renderer);
        renderer.render(city, tag);
        renderer.end();
        city.finish_frame();
        DepthTest::unbind();
        depth.assign(size_t(size) * size, 0);
        // The depth values are 4-byte floats, so alignment 4 leaves no padding between rows.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, GLsizei(size), GLsizei(size), GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        Framebuffer::unbind();
    }

    // Distance from the camera of pixel (i, j), or a negative value where
    // nothing was drawn.
    float distance(unsigned i, unsigned j) const
    {
        const float d = depth[j * size + i];
        // Orthographic depth is linear between the clips 1 and 1000: a d of 0.5 gives 1 + 499.5 =
        // 500.5.
        return d >= 1 ? -1 : 1 + d * 999;
    }

    unsigned size;
    RenderTarget target;
    Camera camera;
    std::vector<float> depth;
};

// Seen from above, every roof stands at its plot's height (furniture on it
// up to 12.5 higher), every street at ground level (street lights up to
// 6), and nothing lies outside the city.
TEST_F(CityScene, FromAboveEveryPieceIsInPlace)
{
    Data data;
    City city(data.resources, 170, 70, 16, 16);
    const unsigned size = 512;
    const float extent = 960;
    // Looking straight down from z 500 over a 960 square, the pixels cover x 140 to 1100 and y 40
    // to 1000, at 1.875 units per pixel.
    DepthPicture picture(size, Vector3(620, 520, 500), extent, Vector3(0, 0, -1), Vector3(0, 1, 0));
    for (const char *tag: {"", "shadow"}) {
        SCOPED_TRACE(tag);
        picture.draw(city, Tag(tag));
        unsigned roofs = 0, streets = 0, outside = 0;
        std::string failures;
        auto fail = [&](float x, float y, float z, const char *what) {
            // Messages stop at 400 characters, so a bad picture does not flood the output.
            if (failures.size() < 400)
                failures += std::string(what) + " at " + std::to_string(x) + " " + std::to_string(y) + ": " +
                            std::to_string(z) + "\n";
        };
        for (unsigned j = 0; j < size; ++j) {
            for (unsigned i = 0; i < size; ++i) {
                // The centre of pixel i: for i 0, x is 140 + 0.9375 = 140.9375, which falls
                // outside.
                const float x = 620 - extent / 2 + (float(i) + 0.5f) * extent / float(size);
                const float y = 520 - extent / 2 + (float(j) + 0.5f) * extent / float(size);
                const float d = picture.distance(i, j);
                const float z = 500 - d;
                // Beyond x 149 to 1091 and y 49 to 991 nothing may be drawn.
                if (x < 149 || x > 1091 || y < 49 || y > 991) {
                    ++outside;
                    if (d >= 0)
                        fail(x, y, z, "drawn outside");
                    continue;
                }
                // Pixels within 1 of that border are skipped, since the edge of the drawing may
                // fall on either side of them.
                if (x < 151 || x > 1089 || y < 51 || y > 989)
                    continue;
                const City::Plot *plot = nullptr;
                bool edge = false;
                for (const City::Plot &p: city.get_plots()) {
                    const float dx = std::fabs(x - p.x) - p.width / 2;
                    const float dy = std::fabs(y - p.y) - p.depth / 2;
                    // A pixel more than 1 inside a plot belongs to it. One within 1 of a plot's
                    // edge is ambiguous and is skipped unless another plot holds it.
                    if (dx < -1 && dy < -1)
                        plot = &p;
                    else if (dx < 1 && dy < 1)
                        edge = true;
                }
                if (edge && !plot)
                    continue;
                if (d < 0) {
                    fail(x, y, z, "nothing");
                } else if (plot) {
                    ++roofs;
                    // A roof stands at 4 per floor, so 27 floors give 108. Furniture may reach
                    // 12.5 above, with 0.01 of slack both ways.
                    const float roof = 4 * float(plot->floors);
                    if (z < roof - 0.01f || z > roof + 12.51f)
                        fail(x, y, z, "roof");
                } else {
                    ++streets;
                    if (z < -0.01f || z > 6.01f)
                        fail(x, y, z, "street");
                }
            }
        }
        EXPECT_EQ(failures, "");
        // Lower bounds on the counts keep the checks from passing on a picture that mostly skipped
        // its pixels.
        EXPECT_GT(roofs, 150000U);
        EXPECT_GT(streets, 30000U);
        EXPECT_GT(outside, 2000U);
    }
}

// A roof text stands on the roof; a wall sign stands off its wall with its
// letters in front of its box.
TEST_F(CityScene, TextsStandOnRoofsAndWalls)
{
    Data data;
    City city(data.resources, 170, 70, 16, 16);
    city.add_roof_text(200, 100, 0, 10, "I");
    city.add_wall_text(200, 40, 20, 0, 2, "I");

    const unsigned size = 128;
    // 8 units over 128 pixels gives 0.0625 per pixel, centred on the roof text.
    DepthPicture above(size, Vector3(200, 100, 500), 8, Vector3(0, 0, -1), Vector3(0, 1, 0));
    above.draw(city, Tag());
    // Pixel of a world point in the picture of the given centre.
    auto pixel = [&](float a, float b, float centre_a, float centre_b, float extent) {
        // Truncates to a pixel index: for 201 against centre 200 and extent 8, (1 + 4) / 8 * 128 =
        // 80.
        return std::pair(unsigned((a - centre_a + extent / 2) / extent * float(size)),
                         unsigned((b - centre_b + extent / 2) / extent * float(size)));
    };
    // The letter is a tube 0.12 thick (1.2 at size 10) lying on the roof;
    // its ridge falls off to the sides, so a pixel beside it reads a little
    // lower.
    const struct {
        float x, y, z, tolerance;
    } tops[] = {
        {201, 100, 109.2f, 0.05f},
        {201, 103, 109.2f, 0.05f},
        {199, 100, 108, 0.01f},
        {202.5f, 100, 108, 0.01f},
    };
    for (const auto &t: tops) {
        const auto [i, j] = pixel(t.x, t.y, 200, 100, 8);
        EXPECT_NEAR(500 - above.distance(i, j), t.z, t.tolerance) << t.x << " " << t.y;
    }

    // From the street in front of the wall, looking north at it: the
    // sign's run goes up the wall, its letters' height along it.
    DepthPicture side(size, Vector3(200, -100, 20.2f), 8, Vector3(0, 1, 0), Vector3(0, 0, 1));
    side.draw(city, Tag());
    // The letter's tube stands 0.24 in front of the box, which stands 0.2
    // off the wall; the wall is bare below its windows and above the band
    // at each storey's foot.
    const struct {
        float x, z, y, tolerance;
    } fronts[] = {
        {200, 20.2f, 49.56f, 0.04f},
        {200.8f, 20.2f, 49.56f, 0.04f},
        {200, 20.45f, 49.8f, 0.01f},
        {201.2f, 20.45f, 49.8f, 0.01f},
        {203, 20.6f, 50, 0.01f},
        {200, 21, 50, 0.01f},
    };
    for (const auto &f: fronts) {
        const auto [i, j] = pixel(f.x, f.z, 200, 20.2f, 8);
        // Subtracting the camera's 100 gives the world y of the surface; 49.56 is the wall's 50
        // less 0.2 and 0.24.
        EXPECT_NEAR(side.distance(i, j) - 100, f.y, f.tolerance) << f.x << " " << f.z;
    }
}

} // namespace
