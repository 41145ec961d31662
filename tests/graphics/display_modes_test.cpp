/*
 * Tests how Display turns a list of display devices into monitors and video modes, and how it
 * finds, sets and restores modes. Each fixture test opens a Display over FakeDevices that shares
 * the fixture's switches vector and refuse flag. The test can then read back each switch the
 * display asked for, and it can make the devices refuse. A recorded switch names a position in the
 * device's own list, while display modes drop duplicates and are numbered across all monitors, so
 * the two numbers can differ.
 */
#include "core/exceptions.h"
#include "fake_devices.h"
#include "graphics/display.h"
#include "graphics/unsupported_video_mode.h"
#include "platform/display_devices.h"
#include "platform/x11_message_box.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Orv::Graphics::Display;
using Orv::Graphics::Monitor;
using Orv::Graphics::unsupported_video_mode;
using Orv::Graphics::VideoMode;
using Orv::Platform::DisplayDevice;

using OrvTest::device;
using OrvTest::FakeDevices;
using OrvTest::Switch;
using Orv::Testing::thrown_text;

class DisplayModes: public ::testing::Test {
protected:
    // Assigning the unique_ptr destroys any Display opened before, so a test that opens again
    // inside a loop gets a fresh one each time.
    Display &open(std::vector<DisplayDevice> devices)
    {
        // FakeDevices holds switches and refuse by reference, so setting refuse after open still
        // takes effect, as SetModeFailures does.
        display = std::make_unique<Display>(std::make_unique<FakeDevices>(std::move(devices), switches, refuse));
        return *display;
    }

    // Two monitors. The first (primary) runs 1280x720 at 60 Hz and lists a
    // 1280x720 mode twice more (same rate as another depth, and 61 Hz).
    Display &open_two()
    {
        // The last argument is the position of the running mode in the device's list: 0 is DP-1's
        // first 1280x720 at 60, and 2 is HDMI-1's 800x600 at 60.
        return open({
            device("DP-1", true,
                   {{1280, 720, 60}, {1280, 720, 60}, {1280, 720, 61}, {1280, 720, 50}, {1280, 720, 75},
                    {1920, 1080, 60}},
                   0),
            device("HDMI-1", false, {{1280, 720, 50}, {1280, 720, 70}, {800, 600, 60}}, 2),
        });
    }

    std::vector<Switch> switches;
    bool refuse = false;
    std::unique_ptr<Display> display;
};

// DP-1 lists six modes and the second repeats the first, so five remain as display modes 0 to 4,
// and HDMI-1's three continue as 5 to 7. A monitor's desktop mode is the display mode matching its
// device's running entry, so HDMI-1's position 2 becomes mode 7.
TEST_F(DisplayModes, EnumerationDropsDuplicatesAndFindsTheDesktopMode)
{
    const Display &d = open_two();
    ASSERT_EQ(d.get_monitors().size(), 2u);
    const Monitor &first = d.get_monitors()[0];
    const Monitor &second = d.get_monitors()[1];
    EXPECT_EQ(d.get_primary_monitor(), &first);
    EXPECT_EQ(first.name, "DP-1");
    EXPECT_EQ(second.index, 1u);

    struct Expected {
        const Monitor *monitor;
        unsigned width, height;
        float rate;
    };
    const Expected expected[] = {
        {&first, 1280, 720, 60}, {&first, 1280, 720, 61}, {&first, 1280, 720, 50}, {&first, 1280, 720, 75},
        {&first, 1920, 1080, 60}, {&second, 1280, 720, 50}, {&second, 1280, 720, 70}, {&second, 800, 600, 60},
    };
    ASSERT_EQ(d.get_modes().size(), std::size(expected));
    for (unsigned i = 0; i < std::size(expected); ++i) {
        const VideoMode &m = d.get_modes()[i];
        EXPECT_EQ(m.index, i);
        EXPECT_EQ(m.monitor, expected[i].monitor) << i;
        EXPECT_EQ(m.width, expected[i].width) << i;
        EXPECT_EQ(m.height, expected[i].height) << i;
        EXPECT_EQ(m.rate, expected[i].rate) << i;
        EXPECT_EQ(m.rotation, Orv::Graphics::ROTATE_ANY);
    }
    ASSERT_EQ(first.video_modes.size(), 5u);
    ASSERT_EQ(second.video_modes.size(), 3u);
    EXPECT_EQ(first.video_modes[4], &d.get_modes()[4]);
    EXPECT_EQ(second.video_modes[0], &d.get_modes()[5]);

    EXPECT_EQ(first.desktop_settings.mode, &d.get_modes()[0]);
    EXPECT_EQ(first.desktop_settings.rotation, Orv::Graphics::ROTATE_NORMAL);
    EXPECT_EQ(second.desktop_settings.mode, &d.get_modes()[7]);
    EXPECT_EQ(first.current_settings.mode, first.desktop_settings.mode);
    EXPECT_EQ(&d.get_desktop_mode(), &d.get_modes()[0]);
}

// The device runs the 59.9 Hz entry, yet it is dropped as a duplicate of the 60 Hz one, and the
// desktop mode still resolves to the mode that was kept.
TEST_F(DisplayModes, DesktopModeListedAsDuplicateIsTheModeKept)
{
    const Display &d = open({device("A", true, {{800, 600, 60}, {800, 600, 59.9f}}, 1)});
    ASSERT_EQ(d.get_modes().size(), 1u);
    EXPECT_EQ(d.get_monitors()[0].desktop_settings.mode, &d.get_modes()[0]);
}

// Either no primary monitor, or a primary with no running mode (-1), leaves get_desktop_mode
// nothing to return, so it throws. B lists no modes and keeps an empty list.
TEST_F(DisplayModes, WithoutPrimaryOrCurrentModeThereIsNoDesktopMode)
{
    const struct {
        bool primary;
        int current;
    } cases[] = {{false, 0}, {true, -1}};
    for (const auto &c: cases) {
        const Display &d = open({device("A", c.primary, {{800, 600, 60}}, c.current),
                                 device("B", false, {}, -1)});
        EXPECT_EQ(d.get_modes().size(), 1u);
        EXPECT_TRUE(d.get_monitors()[1].video_modes.empty());
        EXPECT_EQ(thrown_text<std::logic_error>([&] { d.get_desktop_mode(); }), "no desktop mode");
    }
}

// find_mode matches width and height exactly and the rate within the tolerance, inclusive at both
// ends. A rate of 0 takes the rate nearest what the monitor now runs, and a null monitor allows
// any monitor.
TEST_F(DisplayModes, FindMode)
{
    const Display &d = open_two();
    const Monitor *first = &d.get_monitors()[0];
    const Monitor *second = &d.get_monitors()[1];
    struct Case {
        const Monitor *monitor;
        unsigned width, height;
        float rate;
        int found; // index in the modes, -1 for none
    };
    const Case cases[] = {
        {nullptr, 1280, 720, 59.5f, 0},  // within half a hertz of 60
        {nullptr, 1280, 720, 59.4f, -1}, // below 60 - 0.5; 59 is not offered
        {nullptr, 1280, 720, 60.5f, 0},  // both bounds inclusive; 60 comes first
        {nullptr, 1280, 720, 60.6f, 1},  // 61 only
        {nullptr, 1280, 720, 0, 0},      // first monitor runs 60
        {second, 1280, 720, 0, 5},       // runs 60: 50 and 70 tie, first listed wins
        {second, 1280, 720, 70, 6},
        {first, 800, 600, 0, -1},
        {nullptr, 800, 600, 0, 7},       // any monitor
        {nullptr, 1280, 1024, 0, -1},
    };
    for (const Case &c: cases) {
        VideoMode request(c.width, c.height);
        request.monitor = c.monitor;
        request.rate = c.rate;
        const VideoMode *found = d.find_mode(request, 0.5f);
        const VideoMode *expected = c.found < 0 ? nullptr : &d.get_modes()[c.found];
        EXPECT_EQ(found, expected) << c.width << "x" << c.height << "@" << c.rate;
    }
    EXPECT_EQ(d.find_mode(1920, 1080), &d.get_modes()[4]);
    EXPECT_EQ(d.find_mode(640, 480), nullptr);
}

// Asking for 75 Hz picks display mode 3, but the device is told position 4 because its dropped
// duplicate still occupies position 1. A demanded rate sets with_rate, and only the current
// settings move while the desktop settings keep mode 0.
TEST_F(DisplayModes, SetModeFollowsTheCurrentRate)
{
    Display &d = open_two();
    const Monitor &first = d.get_monitors()[0];

    VideoMode request(1280, 720);
    request.rate = 75;
    d.set_mode(request, true);
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].device, 0u);
    EXPECT_EQ(switches[0].mode, 4u); // the fifth listed: the duplicate is counted
    EXPECT_TRUE(switches[0].with_rate);
    EXPECT_EQ(first.current_settings.mode, &d.get_modes()[3]);
    EXPECT_EQ(first.desktop_settings.mode, &d.get_modes()[0]);

    // Without a rate: the one nearest what now runs, and none demanded.
    d.set_mode(VideoMode(1280, 720), false);
    ASSERT_EQ(switches.size(), 2u);
    // 75 Hz now runs, so the nearest 1280x720 is again display mode 3, device position 4.
    EXPECT_EQ(switches[1].mode, 4u);
    EXPECT_FALSE(switches[1].with_rate);
}

// An unknown size and a device refusal both throw unsupported_video_mode, whose text is just the
// requested size. Neither records a switch or changes the current settings.
TEST_F(DisplayModes, SetModeFailures)
{
    Display &d = open_two();
    const Monitor &first = d.get_monitors()[0];
    EXPECT_EQ(thrown_text<unsupported_video_mode>([&] { d.set_mode(VideoMode(1920, 1200), false); }), "1920x1200");
    refuse = true;
    VideoMode request(1920, 1080);
    request.rate = 59.8f;
    EXPECT_EQ(thrown_text<unsupported_video_mode>([&] { d.set_mode(request, false); }), "1920x1080");
    EXPECT_EQ(first.current_settings.mode, first.desktop_settings.mode);
    EXPECT_TRUE(switches.empty());
}

// B runs no mode, so it has no desktop mode and is skipped. A and C are switched in device order.
TEST_F(DisplayModes, RestoreModeSwitchesEveryMonitorWithADesktopMode)
{
    Display &d = open({device("A", true, {{800, 600, 60}, {640, 480, 60}}, 0), device("B", false, {{800, 600, 0}}, -1),
                       device("C", false, {{1024, 768, 0}}, 0)});
    d.set_mode(VideoMode(640, 480), false);
    switches.clear();
    d.restore_mode();
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(switches[0].device, 0u);
    EXPECT_EQ(switches[0].mode, 0u);
    EXPECT_EQ(switches[1].device, 2u); // never changed, switched all the same
    EXPECT_EQ(d.get_monitors()[0].current_settings.mode, &d.get_modes()[0]);
}

// Naming a display that no server answers makes the constructor throw a system_error naming
// XOpenDisplay, while the message box reports the failure by returning false.
TEST(DisplayWithoutServer, OpeningFails)
{
    EXPECT_EQ(thrown_text<Orv::system_error>([] { Display display(":987"); }),
              "XOpenDisplay(:987): cannot open display");
    EXPECT_FALSE(Orv::Platform::show_message_box(":987", "Uncaught exception", "text"));
}

// A Display built over fake devices has no X connection: process_event returns false, tick emits
// no focus signal and no window has focus.
TEST_F(DisplayModes, WithoutConnectionNothingIsPumped)
{
    Display &d = open_two();
    EXPECT_FALSE(d.process_event());
    int focus_signals = 0;
    d.signal_got_focus.connect([&] { ++focus_signals; });
    d.signal_lost_focus.connect([&] { ++focus_signals; });
    d.tick();
    EXPECT_EQ(focus_signals, 0);
    EXPECT_EQ(d.get_focus_window(), nullptr);
}

} // namespace
