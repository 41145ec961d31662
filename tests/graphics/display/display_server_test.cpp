/*
 * Checks Display against an X server offering one 1280 x 720 output. Its monitor list, mode list,
 * desktop mode and the monitor's current settings must all point at the same objects. set_mode
 * must reject any mode that is not listed and leave restore_mode able to go back to the desktop
 * mode.
 */
#include "graphics/display.h"
#include "graphics/unsupported_video_mode.h"
#include "support/thrown.h"
#include "x_probe.h"

#include <gtest/gtest.h>

namespace {

using Orv::Graphics::Display;
using Orv::Graphics::VideoMode;

// Xvfb: one output, one mode of the screen's size at 0 Hz, no primary.
TEST(DisplayServer, ListsOutputsAndModes)
{
    Display display;
    ASSERT_EQ(display.get_monitors().size(), 1u);
    const Orv::Graphics::Monitor &monitor = display.get_monitors()[0];
    EXPECT_EQ(monitor.name, "screen");
    EXPECT_EQ(display.get_primary_monitor(), &monitor); // the first connected output
    ASSERT_EQ(display.get_modes().size(), 1u);
    const VideoMode &mode = display.get_modes()[0];
    EXPECT_EQ(mode.monitor, &monitor);
    EXPECT_EQ(mode.width, 1280u);
    EXPECT_EQ(mode.height, 720u);
    EXPECT_EQ(mode.rate, 0.0f);
    ASSERT_EQ(monitor.video_modes.size(), 1u);
    // The monitor's mode list holds pointers into the display's own mode list, not copies.
    EXPECT_EQ(monitor.video_modes[0], &mode);
    EXPECT_EQ(&display.get_desktop_mode(), &mode);
    EXPECT_EQ(monitor.current_settings.mode, &mode);
    EXPECT_EQ(display.find_mode(1280, 720), &mode);
}

TEST(DisplayServer, SetsOnlyAvailableModes)
{
    Display display;
    // A size missing from the mode list throws unsupported_video_mode, whose text is the requested
    // size.
    EXPECT_EQ(Orv::Testing::thrown_text<Orv::Graphics::unsupported_video_mode>(
                  [&] { display.set_mode(VideoMode(1920, 1080), true); }),
              "1920x1080");
    display.set_mode(VideoMode(1280, 720), true);
    // After switching to the one listed mode, restore_mode returns the monitor's current setting
    // to the desktop mode.
    display.restore_mode();
    EXPECT_EQ(display.get_monitors()[0].current_settings.mode, &display.get_desktop_mode());
}

} // namespace
