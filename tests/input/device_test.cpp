/*
 * Tests Orv::Input::Device: default names, state vectors that grow only when written, signals
 * fired only when a value changes, and emission that stops at the first handler returning true.
 * TestDevice exposes the protected setters and the vector sizes. Recorder turns each signal into
 * text and returns false, so handlers connected after it still run.
 */
#include "input/device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Orv::Input::Device;

// A device whose state the test sets, and whose vectors it can see.
struct TestDevice: Device {
    using Device::set_axis_value;
    using Device::set_button_state;
    // Shows whether a read or write grew the button vector.
    std::size_t button_count() const { return buttons.size(); }
    std::size_t axis_count() const { return axes.size(); }
};

// Records what a device signals, as text.
struct Recorder {
    explicit Recorder(Device &device)
    {
        // Each handler returns add's false, so the recorder never ends an emission.
        device.signal_button_press.connect([this](unsigned b) { return add("press " + std::to_string(b)); });
        device.signal_button_release.connect([this](unsigned b) { return add("release " + std::to_string(b)); });
        // The third argument is the change from the stored value, kept apart so the test can
        // compare it exactly.
        device.signal_axis_motion.connect([this](unsigned a, float v, float c) {
            axis_changes.push_back(c);
            return add("axis " + std::to_string(a) + " " + std::to_string(v));
        });
    }
    bool add(const std::string &what)
    {
        events.push_back(what);
        return false;
    }
    std::vector<std::string> events;
    std::vector<float> axis_changes;
};

TEST(Device, NamesAndEmptyState)
{
    TestDevice device;
    EXPECT_EQ(device.get_name(), "");
    // Unnamed buttons and axes get their index in the name, at any index.
    EXPECT_EQ(device.get_button_name(300), "Button 300");
    EXPECT_EQ(device.get_axis_name(2), "Axis 2");
    // Reading beyond the vectors grows nothing.
    EXPECT_FALSE(device.get_button_state(5));
    // An axis that was never set reads as 0.
    EXPECT_EQ(device.get_axis_value(7), 0.0f);
    EXPECT_EQ(device.button_count(), 0u);
    EXPECT_EQ(device.axis_count(), 0u);
}

TEST(Device, ButtonChangesAreReportedOnce)
{
    TestDevice device;
    Recorder recorded(device);
    // Writing index 3 grows the vector to four entries; the last argument chooses whether a change
    // is signalled.
    device.set_button_state(3, true, true);
    EXPECT_EQ(device.button_count(), 4u);
    EXPECT_TRUE(device.get_button_state(3));
    EXPECT_FALSE(device.get_button_state(2));
    device.set_button_state(3, true, true); // a repeat changes nothing
    device.set_button_state(1, false, true); // already released
    device.set_button_state(3, false, true);
    device.set_button_state(0, true, false); // silent
    EXPECT_TRUE(device.get_button_state(0));
    // The release is reported because the state changed, even though the press was stored
    // silently.
    device.set_button_state(0, false, true);
    EXPECT_EQ(recorded.events, (std::vector<std::string>{"press 3", "release 3", "release 0"}));
    // Writes within the vector do not grow it.
    EXPECT_EQ(device.button_count(), 4u);
}

TEST(Device, AxisChangesCarryTheDifference)
{
    TestDevice device;
    Recorder recorded(device);
    device.set_axis_value(2, 0.0f, true); // grows, equal to the new 0.0
    EXPECT_EQ(device.axis_count(), 3u);
    // From 0.0 to 0.5: a change of 0.5 is signalled.
    device.set_axis_value(2, 0.5f, true);
    device.set_axis_value(2, 0.5f, true);
    // Stored silently, so the next change is measured from -0.25.
    device.set_axis_value(2, -0.25f, false);
    // From -0.25 to 1.0, the change is 1.25.
    device.set_axis_value(2, 1.0f, true);
    EXPECT_EQ(device.get_axis_value(2), 1.0f);
    EXPECT_EQ(recorded.events, (std::vector<std::string>{"axis 2 0.500000", "axis 2 1.000000"}));
    EXPECT_EQ(recorded.axis_changes, (std::vector<float>{0.5f, 1.25f}));

    // A NaN never equals the stored value: each one is stored and reported.
    device.set_axis_value(2, NAN, true);
    // The second NaN is reported too, making four events.
    device.set_axis_value(2, NAN, true);
    EXPECT_TRUE(std::isnan(device.get_axis_value(2)));
    EXPECT_EQ(recorded.events.size(), 4u);
}

TEST(Device, FirstHandlerThatReturnsTrueEndsTheEmission)
{
    TestDevice device;
    std::vector<int> ran;
    auto blocked = device.signal_button_press.connect([&](unsigned) {
        ran.push_back(0);
        return true;
    });
    // A blocked handler is skipped, so its true never stops an emission.
    blocked.block();
    device.signal_button_press.connect([&](unsigned) {
        ran.push_back(1);
        return false;
    });
    device.signal_button_press.connect([&](unsigned b) {
        ran.push_back(2);
        return b == 4;
    });
    device.signal_button_press.connect([&](unsigned) {
        ran.push_back(3);
        return false;
    });
    // Handler 2 returns true for 4, so handler 3 is not run and the emission returns true.
    EXPECT_TRUE(device.signal_button_press(4));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    ran.clear();
    // For 5 every handler returns false, so all run and the emission returns false.
    EXPECT_FALSE(device.signal_button_press(5));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(Device, BlockedHandlersAloneHandleNothing)
{
    TestDevice device;
    // No handlers at all also gives false.
    EXPECT_FALSE(device.signal_button_release(1));
    auto connection = device.signal_button_release.connect([](unsigned) { return true; });
    connection.block();
    EXPECT_FALSE(device.signal_button_release(1));
    connection.unblock();
    // Unblocking brings back the handler's true.
    EXPECT_TRUE(device.signal_button_release(1));
}

} // namespace
