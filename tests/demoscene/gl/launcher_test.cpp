// The launcher in the test's process, on the display the scenario runs
// under: the countdown's numbers as its ticks show them, and the keys.

#include "datafile/directory_source.h"
#include "demoscene/demo.h"
#include "demoscene/info_screen.h"
#include "demoscene/launcher.h"
#include "demoscene/resources.h"
#include "fs/path.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace Orv::DemoScene {
namespace {

char program[] = "launcher", no_music[] = "--no-music", no_vsync[] = "--no-vsync";
char *args[] = {program, no_music, no_vsync, nullptr};

// A production of an empty demo over the UI font; exit is recorded.
class TestLauncher: public LauncherBase {
public:
    TestLauncher(): LauncherBase(3, args)
    {
        directory.add_directory(FS::Path(ORV_SOURCE_DIR "/data"), false);
        directory.add_directory(FS::Path(ORV_UI_FONT_DIR), false);
        resources.add_source(directory);
        resources.set_ui_font("pallimo.font", "distancefield.tech");
    }
    ~TestLauncher() { destroy_demo(); }

    Resources &get_resources() override { return resources; }
    Demo *create_demo() override { return new Demo(get_window(), get_context(), resources); }
    void exit(int code) override { exit_codes.push_back(code); }

    std::vector<int> exit_codes;

private:
    DataFile::DirectorySource directory;
    Resources resources;
};

// 5 first, never 0; at the end the demo starts in full screen and the
// screen goes.
TEST(Launcher, CountdownFromFiveThenFullScreen)
{
    TestLauncher launcher;
    launcher.launch();
    ASSERT_NE(launcher.get_info_screen(), nullptr);
    EXPECT_EQ(launcher.get_info_screen()->get_countdown(), 0);

    std::vector<int> shown;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!launcher.get_demo() && std::chrono::steady_clock::now() < deadline) {
        launcher.tick();
        if (const InfoScreen *info = launcher.get_info_screen())
            if (shown.empty() || shown.back() != info->get_countdown())
                shown.push_back(info->get_countdown());
    }
    EXPECT_EQ(shown, (std::vector<int>{5, 4, 3, 2, 1}));
    ASSERT_NE(launcher.get_demo(), nullptr);
    EXPECT_EQ(launcher.get_info_screen(), nullptr);
    EXPECT_TRUE(launcher.get_window().get_options().fullscreen);
    EXPECT_TRUE(launcher.exit_codes.empty());
}

// Enter starts the demo in the window once; Escape exits with 0.
TEST(Launcher, Keys)
{
    TestLauncher launcher;
    launcher.launch();
    launcher.tick();
    EXPECT_FALSE(launcher.key_press(32));
    EXPECT_EQ(launcher.get_demo(), nullptr);
    EXPECT_FALSE(launcher.key_press(10));
    const Demo *demo = launcher.get_demo();
    ASSERT_NE(demo, nullptr);
    EXPECT_FALSE(launcher.get_window().get_options().fullscreen);
    EXPECT_FALSE(launcher.key_press(10));
    EXPECT_EQ(launcher.get_demo(), demo);
    EXPECT_TRUE(launcher.exit_codes.empty());
    EXPECT_FALSE(launcher.key_press(27));
    EXPECT_EQ(launcher.exit_codes, std::vector<int>{0});
}

} // namespace
} // namespace Orv::DemoScene
