// The monitor room over the room in data/: what construction puts
// in place of the replaced objects, the things it names, its errors, the
// pipelines it builds for views, frames with their probe captures, and a
// mini demo seen on the first monitor through the room's camera.

#include "gl_harness.h"

#include "core/exceptions.h"
#include "core/variant.h"
#include "datafile/builtin_source.h"
#include "datafile/directory_source.h"
#include "datafile/load.h"
#include "demo/main_stage.h"
#include "demo/mini_demo.h"
#include "demo/monitor.h"
#include "demoscene/fade_overlay.h"
#include "demoscene/resources.h"
#include "demoscene/screen_effects.h"
#include "gl/pixel_store.h"
#include "gl/programs/uniform.h"
#include "gl/render/pipeline.h"
#include "gl/render/renderer.h"
#include "gl/render_target.h"
#include "gl/scene/animated_object.h"
#include "gl/scene/offscreen_view.h"
#include "gl/scene/window_view.h"
#include "gl/texture2d.h"
#include "io/file.h"
#include "platform/glx_context.h"
#include "support/leak_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Texts = std::map<std::string, std::string>;
using Vector3 = RadiosityMap::Vector3;

using MainStageSetup = Testing::GLTest;
using MainStageViews = Testing::GLTest;

// The data folder without the names given.
class HidingSource: public DataFile::CollectionSource {
public:
    // Each override looks at the hidden set before forwarding, so a hidden name looks absent
    // however the collection asks. The wrapped source is held by reference and must outlive this
    // one, while the hidden set is kept as a copy.
    HidingSource(DataFile::CollectionSource &source, const std::set<std::string> &hidden)
        : source(source), hidden(hidden)
    {
    }

    bool is_loadable(const DataFile::CollectionItemTypeBase &type, const std::string &name) const override
    {
        return !hidden.count(name) && source.is_loadable(type, name);
    }
    std::list<std::string> get_names(const DataFile::CollectionItemTypeBase &type) const override
    {
        std::list<std::string> names = source.get_names(type);
        // Filtering after the wrapped source builds its list keeps the order of the names that
        // remain.
        names.remove_if([this](const std::string &name) { return hidden.count(name) != 0; });
        return names;
    }
    void load(DataFile::Collection &collection, const DataFile::CollectionItemTypeBase &type,
              const std::string &name) override
    {
        if (!hidden.count(name))
            source.load(collection, type, name);
    }
    // A hidden name opens as null, as an absent file would, and never reaches the wrapped source.
    IO::Seekable *open(const std::string &name) override { return hidden.count(name) ? nullptr : source.open(name); }

private:
    DataFile::CollectionSource &source;
    const std::set<std::string> hidden;
};

// The "point" lines of the room's probe file.
unsigned probe_count()
{
    // If the file cannot be opened, the first getline fails and the count is 0.
    std::ifstream in(ORV_SOURCE_DIR "/data/main_radiosity.txt");
    std::string line;
    unsigned n = 0;
    while (std::getline(in, line))
        n += line.rfind("point ", 0) == 0;
    return n;
}

// The production's collection with the texts given, then the mini-demo
// fixtures (the green demo), then data/ less the hidden names. The wall
// scroller's noise texture is a black stand-in.
class RoomResources: public DemoScene::Resources {
public:
    // Sources are added as builtins, then fixtures, then room. A given text such as main.scene
    // takes the place of data/'s file of that name, which the missing-object case relies on. texts
    // is a member, so the buffers passed to add_object live as long as this object.
    explicit RoomResources(const Texts &given = {}, const std::set<std::string> &hidden = {})
        : texts(given), room(data, hidden)
    {
        // As the launcher, before "main.pipe" is read.
        DemoScene::register_screen_effects();
        for (const auto &[name, text]: texts)
            builtins.add_object(name, text.data(), static_cast<unsigned>(text.size()));
        add_source(builtins);
        fixtures.add_directory(FS::Path(ORV_SOURCE_DIR "/tests/demo/gl/minidemo"), false);
        add_source(fixtures);
        data.add_directory(FS::Path(ORV_SOURCE_DIR "/data"), false);
        // room, not data, is added, so hidden names stay out of the collection.
        add_source(room);

        auto noise = std::make_unique<Texture2D>();
        // Rows of 350 one-byte texels are not a multiple of 4. Under the default unpack alignment
        // of 4, each row would be read as 352 bytes, past the 6650-byte buffer, so the alignment
        // is set to 1 around the upload.
        noise->storage(R8, 350, 19, 1);
        const std::vector<unsigned char> texels(350 * 19, 0);
        PixelStore unpadded;
        unpadded.set_alignment(1);
        unpadded.bind();
        noise->image(0, RED, UNSIGNED_BYTE, texels.data());
        PixelStore::unbind();
        // release gives up the unique_ptr's ownership, so add receives the only pointer to the
        // texture.
        add("350x19_ws.noise", noise.release());
    }

private:
    const Texts texts;
    DataFile::BuiltinSource builtins;
    DataFile::DirectorySource fixtures;
    // data is declared before room because room keeps a reference to it, and members are built in
    // declaration order.
    DataFile::DirectorySource data;
    HidingSource room;
};

// The room with the overlay of the production.
struct Room {
    // overlay is declared first, so it exists before the stage is given it and is destroyed after
    // the stage.
    explicit Room(RoomResources &resources) : stage(resources, overlay) {}

    DemoScene::FadeOverlay overlay;
    MainStage stage;
};

// "main.scene" loaded again into a scene of its own.
struct PlainScene {
    // Reloads the file apart from the stage, as a reference for where the replaced objects were
    // and what they drew.
    explicit PlainScene(DataFile::Collection &collection)
    {
        DataFile::load<Scene>(scene, collection, "main.scene", names);
    }

    const Matrix &matrix_of(const std::string &name) const
    {
        // at throws std::out_of_range for an unknown name, and the reference cast throws
        // std::bad_cast if the name is not an ObjectInstance.
        return dynamic_cast<const ObjectInstance &>(*names.at(name)).get_matrix();
    }

    SimpleScene scene;
    Scene::NameMap names;
};

// Entry i is the scene name of the monitor at MonitorIndex(i).
const char *const monitor_names[] = {"Commodore 1084 1", "Commodore 1084 2", "PC monitor", "Game Boy"};
// In the order of get_segments, matched by position with the offsets below.
const char *const segment_names[] = {"Wall display 1", "Curved wall display 1", "Curved wall display 2",
                                     "Curved wall display 3", "Wall display 2"};

void expect_same(const Matrix &actual, const Matrix &expected, const std::string &what)
{
    // All sixteen elements must be equal exactly: the stage must keep the replaced instance's
    // matrix as it is.
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(actual.data()[i], expected.data()[i]) << what << " element " << i;
}

TEST_F(MainStageSetup, ScreensTakeThePlacesOfTheObjectsTheyReplace)
{
    RoomResources resources;
    Room room(resources);
    const MainStage &stage = room.stage;
    PlainScene plain(resources);

    struct Screen {
        unsigned width, height;
        // 0: no post target.
        unsigned post_width, post_height;
    };
    // Post targets are 4 times the screen size for the first two monitors (400 × 280 to 1600 ×
    // 1120) and 6 times for the Game Boy (160 × 144 to 960 × 864). The PC monitor has none.
    const Screen screens[] = {{400, 280, 1600, 1120}, {320, 256, 1280, 1024}, {320, 240, 0, 0}, {160, 144, 960, 864}};
    for (unsigned i = 0; i < 4; ++i) {
        SCOPED_TRACE(monitor_names[i]);
        const Monitor &monitor = stage.get_monitor(MainStage::MonitorIndex(i));
        const auto &replaced = dynamic_cast<const ObjectInstance &>(*plain.names.at(monitor_names[i]));
        // Same address: the monitor draws the very Object the collection loaded for the instance
        // it replaces.
        EXPECT_EQ(&monitor.get_object(), &replaced.get_object());
        expect_same(monitor.get_matrix(), replaced.get_matrix(), "matrix");
        EXPECT_EQ(monitor.get_screen_target().get_width(), screens[i].width);
        EXPECT_EQ(monitor.get_screen_target().get_height(), screens[i].height);
        const RenderTarget *post = monitor.get_post_target();
        // A post width of 0 means no post target is expected, and continue skips the size checks.
        if (!screens[i].post_width) {
            EXPECT_EQ(post, nullptr);
            continue;
        }
        ASSERT_NE(post, nullptr);
        EXPECT_EQ(post->get_width(), screens[i].post_width);
        EXPECT_EQ(post->get_height(), screens[i].post_height);
    }

    const int offsets[] = {0, 100, 150, 200, 250};
    ASSERT_EQ(stage.get_segments().size(), 5u);
    for (unsigned i = 0; i < 5; ++i) {
        SCOPED_TRACE(segment_names[i]);
        const WallScroller::Segment &segment = *stage.get_segments()[i];
        const auto &replaced = dynamic_cast<const ObjectInstance &>(*plain.names.at(segment_names[i]));
        EXPECT_EQ(&segment.get_object(), &replaced.get_object());
        expect_same(segment.get_matrix(), replaced.get_matrix(), "matrix");
        // The reference cast throws if "offset" is not an int 2-vector, and only its x varies
        // between segments.
        const auto &offset = dynamic_cast<const UniformVector<int, 2> &>(segment.get_shader_data().get_uniform("offset"));
        EXPECT_EQ(offset.get_values()[0], offsets[i]);
        EXPECT_EQ(offset.get_values()[1], 0);
    }

    // The scene: what the file made, less the nine replaced, plus the nine
    // screens. No object the file made of a screen's kind is left in it.
    const std::vector<Renderable *> &members = stage.get_scene().get_members();
    const auto is_member = [&](const Renderable *r) { return std::ranges::find(members, r) != members.end(); };
    // The sizes are equal because nine objects, four monitors and five segments, are swapped one
    // for one.
    EXPECT_EQ(members.size(), plain.scene.get_members().size());
    std::set<const Object *> screen_objects;
    for (unsigned i = 0; i < 4; ++i) {
        Monitor &monitor = stage.get_monitor(MainStage::MonitorIndex(i));
        EXPECT_TRUE(is_member(&monitor)) << monitor_names[i];
        screen_objects.insert(&monitor.get_object());
    }
    for (const auto &segment: stage.get_segments()) {
        EXPECT_TRUE(is_member(segment.get()));
        screen_objects.insert(&segment->get_object());
    }
    unsigned loaded = 0;
    // Every member that is not a screen must be an AnimatedObject that draws no screen's Object,
    // and these number the file's members less nine.
    for (Renderable *member: members) {
        if (dynamic_cast<Monitor *>(member) || dynamic_cast<WallScroller::Segment *>(member))
            continue;
        const auto *object = dynamic_cast<AnimatedObject *>(member);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(screen_objects.count(&object->get_object()), 0u);
        ++loaded;
    }
    EXPECT_EQ(loaded, plain.scene.get_members().size() - 9);

    // The animated objects stay in the scene where the file put them.
    const std::map<std::string, std::string> animated = {{"amiga_ball", "Amiga ball"},
                                                         {"big_amiga", "Amiga 1200.001"},
                                                         {"party_banner", "Party banner.001"},
                                                         {"credits_roll", "Roll-up 1"},
                                                         {"tavrin_roll", "Roll-up 2"}};
    ASSERT_EQ(stage.get_animated_objects().size(), animated.size());
    for (const auto &[thing, name]: animated) {
        SCOPED_TRACE(thing);
        AnimatedObject *object = stage.get_animated_objects().at(thing);
        EXPECT_TRUE(is_member(object));
        expect_same(object->get_matrix(), plain.matrix_of(name), "matrix");
        EXPECT_EQ(&object->get_object(), &dynamic_cast<const ObjectInstance &>(*plain.names.at(name)).get_object());
    }

    // The probe file's points, six layers each in both arrays; the probe
    // pipeline 64 × 64.
    const RadiosityMap &map = stage.get_radiosity_map();
    // The count comes from the file itself, not from the map's parser.
    const unsigned points = probe_count();
    EXPECT_EQ(map.get_points().size(), points);
    for (unsigned i = 0; i < 2; ++i) {
        ASSERT_NE(map.get_probe_array(i), nullptr);
        // Six layers a point: with 24 points, each array is 144 deep.
        EXPECT_EQ(map.get_probe_array(i)->get_depth(), 6 * points);
    }
    EXPECT_EQ(stage.get_radiosity_pipeline().get_width(), 64u);
    EXPECT_EQ(stage.get_radiosity_pipeline().get_height(), 64u);
}

TEST_F(MainStageSetup, ThingsUnderThePrefix)
{
    RoomResources resources;
    Room room(resources);
    MainStage &stage = room.stage;

    std::map<std::string, Variant> things;
    things["main_stage.wall_scroll"] = 42;
    things["other.camera"] = 7;
    stage.add_things(things, "main_stage.");
    // Sixteen entries are other.camera plus fifteen under the prefix: the camera, four monitors,
    // four views, the wall scroller and five animated objects. The preset wall_scroll value 42 is
    // overwritten rather than added.
    EXPECT_EQ(things.size(), 16u);
    // A key outside the prefix keeps its value.
    EXPECT_EQ(things.at("other.camera").value<int>(), 7);

    EXPECT_EQ(things.at("main_stage.camera").value<Placeable *>(), &stage.get_camera());
    const char *const monitors[] = {"c64_monitor", "amiga_monitor", "pc_monitor", "gb_monitor"};
    for (unsigned i = 0; i < 4; ++i) {
        Monitor &monitor = stage.get_monitor(MainStage::MonitorIndex(i));
        const std::string name = std::string("main_stage.") + monitors[i];
        EXPECT_EQ(things.at(name).value<Placeable *>(), static_cast<Placeable *>(&monitor)) << name;
        EXPECT_EQ(things.at(name + ".view").value<View *>(), &monitor.get_view()) << name;
    }
    EXPECT_EQ(things.at("main_stage.wall_scroll").value<WallScroller *>(), &stage.get_wall_scroller());
    for (const auto &[name, object]: stage.get_animated_objects())
        EXPECT_EQ(things.at("main_stage." + name).value<Placeable *>(), static_cast<Placeable *>(object)) << name;
}

TEST_F(MainStageSetup, MissingSceneObjectOrProbeFile)
{
    Orv::Platform::keep_gl_driver_loaded();
    struct Case {
        Texts texts;
        std::set<std::string> hidden;
        std::string error;
    };
    // The monitors before the Game Boy are made first.
    const Texts without_game_boy = {{"main.scene", R"(object "Commodore 1084.object" "Commodore 1084 1" { };
object "Commodore 1084.object" "Commodore 1084 2" { };
object "PC monitor.object" "PC monitor" { };
object "Game Boy.object" "Gameboy" { };
)"}};
    // The given scene names the last object "Gameboy", so looking up "Game Boy" fails after the
    // other three monitors are made. Hiding a file instead gives file_not_found.
    const Case cases[] = {
        {without_game_boy, {}, "key_error \"Game Boy\""},
        {{}, {"main_radiosity.txt"}, "file_not_found main_radiosity.txt"},
        {{}, {"main.scene"}, "file_not_found main.scene"},
    };
    for (const Case &c: cases) {
        {
            // These live in the inner block, so they are destroyed before the leak check below.
            RoomResources resources(c.texts, c.hidden);
            DemoScene::FadeOverlay overlay;
            // The starting text makes a constructor that does not throw fail the comparison. Other
            // exception types escape and fail the test.
            std::string error = "nothing thrown";
            try {
                MainStage stage(resources, overlay);
            } catch (const key_error &e) {
                error = std::string("key_error ") + e.what();
            } catch (const IO::file_not_found &e) {
                error = std::string("file_not_found ") + e.what();
            }
            EXPECT_EQ(error, c.error);
        }
        // What the stage made before it failed is gone with it.
        EXPECT_TRUE(Testing::no_leak_now()) << c.error;
    }
}

TEST_F(MainStageViews, PipelinesPerViewEndWithTheOverlay)
{
    RoomResources resources;
    Room room(resources);
    MainStage &stage = room.stage;

    RenderTarget first_target(320, 180, (RENDER_COLOR, RENDER_DEPTH));
    OffscreenView first(first_target);
    stage.setup_view(first);
    Pipeline *first_pipeline = stage.get_pipeline();
    ASSERT_NE(first_pipeline, nullptr);
    EXPECT_EQ(first_pipeline->get_width(), 320u);
    EXPECT_EQ(first_pipeline->get_height(), 180u);
    ASSERT_FALSE(first_pipeline->get_postprocessors().empty());
    // The stage's own overlay, the one given at construction, is the pipeline's last
    // post-processor.
    EXPECT_EQ(first_pipeline->get_postprocessors().back().get(), &room.overlay);
    EXPECT_EQ(stage.get_radiosity_pipeline().get_width(), 64u);
    EXPECT_EQ(stage.get_radiosity_pipeline().get_height(), 64u);
    first.set_camera(&stage.get_camera());
    first.set_content(first_pipeline);

    // Another view gets its own pipeline; the first one still renders its
    // own (a deleted one would fail under the address sanitizer).
    RenderTarget second_target(160, 90, (RENDER_COLOR, RENDER_DEPTH));
    OffscreenView second(second_target);
    stage.setup_view(second);
    // A second setup_view makes a new pipeline. Rendering the first view afterwards shows that the
    // first pipeline was not freed when the second was made.
    ASSERT_NE(stage.get_pipeline(), first_pipeline);
    EXPECT_EQ(stage.get_pipeline()->get_width(), 160u);
    EXPECT_EQ(stage.get_pipeline()->get_postprocessors().back().get(), &room.overlay);
    first.render();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Records where the renderer's camera stands whenever the scene draws it.
class CameraSpy: public Renderable {
public:
    // render is const, so positions is mutable. A renderer with no camera records nothing.
    void render(Renderer &renderer, const Tag &) const override
    {
        if (const Camera *camera = renderer.get_camera())
            positions.push_back(camera->get_position());
    }

    mutable std::vector<Vector3> positions;
};

// The probes whose points the spy saw a camera at, six times each.
std::set<unsigned> captured(CameraSpy &spy, const std::vector<Vector3> &points)
{
    // Positions are matched to probe points by exact equality and counted per probe.
    std::map<unsigned, unsigned> seen;
    for (const Vector3 &p: spy.positions)
        for (unsigned i = 0; i < points.size(); ++i)
            if (p[0] == points[i][0] && p[1] == points[i][1] && p[2] == points[i][2])
                ++seen[i];
    // Cleared so that the next frame is counted from nothing.
    spy.positions.clear();
    std::set<unsigned> probes;
    for (const auto &[probe, count]: seen) {
        EXPECT_EQ(count, 6u) << "probe " << probe;
        probes.insert(probe);
    }
    return probes;
}

TEST(MainStageFrames, ProbesAreCapturedInTurn)
{
    Testing::GLScreen screen(Testing::core_options(), 320, 180);
    ASSERT_TRUE(screen.show());
    RoomResources resources;
    Room room(resources);
    MainStage &stage = room.stage;
    DataFile::load(stage.get_camera(), resources, "main.camera");
    CameraSpy spy;
    // The spy is drawn whenever the scene is, probe captures included. It is removed at the end,
    // before it is destroyed while the stage still holds it.
    stage.get_scene().add(spy);

    WindowView view(screen.window, screen.context);
    stage.setup_view(view);
    view.set_camera(&stage.get_camera());
    view.set_content(stage.get_pipeline());
    // All on the first frame, then every fourth from 1, 2, 3 and 0.
    const unsigned points = probe_count();
    std::set<unsigned> expected[5];
    // Frame 0 takes every probe. Afterwards, probes with i mod 4 equal to 1, 2 and 3 are taken on
    // frames 1, 2 and 3, and those with i mod 4 equal to 0 on frame 4: i = 4 gives 1 + 7 % 4 = 4.
    for (unsigned i = 0; i < points; ++i) {
        expected[0].insert(i);
        expected[1 + (i + 3) % 4].insert(i);
    }
    for (unsigned frame = 0; frame < 5; ++frame) {
        view.render();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "frame " << frame + 1;
        EXPECT_EQ(captured(spy, stage.get_radiosity_map().get_points()), expected[frame]) << "frame " << frame + 1;
    }
    stage.get_scene().remove(spy);
}

TEST(MainStageFrames, TheFirstMonitorShowsItsMiniDemo)
{
    Testing::GLScreen screen(Testing::core_options(), 320, 180);
    ASSERT_TRUE(screen.show());
    RoomResources resources;
    Room room(resources);
    MainStage &stage = room.stage;
    DataFile::load(stage.get_camera(), resources, "main.camera");

    // As "use_stage" puts a stage into a view.
    MiniDemo green(resources, *resources.get<Technique>("green_demo.tech"));
    // The mini demo is wired into the C64 monitor's view before the room's own view is set up and
    // rendered.
    View &screen_view = stage.get_monitor(MainStage::C64).get_view();
    green.setup_view(screen_view);
    screen_view.set_camera(&green.get_camera());
    screen_view.set_content(green.get_pipeline());

    WindowView view(screen.window, screen.context);
    stage.setup_view(view);
    view.set_camera(&stage.get_camera());
    view.set_content(stage.get_pipeline());
    view.render();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // The camera looks at the middle of the C64 screen: green there with
    // the scanlines' darker rows, the room around it not.
    const auto block = [](int x, int y, int w, int h) {
        std::vector<unsigned char> rgb(std::size_t(w) * h * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        unsigned sums[3] = {0, 0, 0}, highest[3] = {0, 0, 0};
        for (std::size_t i = 0; i < rgb.size(); ++i) {
            sums[i % 3] += rgb[i];
            highest[i % 3] = std::max<unsigned>(highest[i % 3], rgb[i]);
        }
        const unsigned n = unsigned(w * h);
        return std::array<unsigned, 6>{sums[0] / n, sums[1] / n, sums[2] / n, highest[0], highest[1], highest[2]};
    };
    // 40 × 30 pixels centred at (160, 90), the middle of the 320 × 180 window.
    const std::array<unsigned, 6> screen_block = block(140, 75, 40, 30);
    EXPECT_GT(screen_block[1], 150u) << "mean green";
    EXPECT_LT(screen_block[3], 40u) << "highest red";
    EXPECT_LT(screen_block[5], 40u) << "highest blue";
    const std::array<unsigned, 6> beside = block(10, 75, 40, 30);
    // The same height, but near the left edge at x 10 to 50, off the monitor.
    EXPECT_LT(beside[4], 100u) << "highest green beside the monitor";
}

} // namespace
} // namespace Orv::GL
